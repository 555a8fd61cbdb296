/*
 * Romanises the non-Latin parts of a mixed-script transcript, then repairs spelling and spacing in
 * the joined result. process drives the work: segmentByScript cuts the text, romanize converts the
 * segments flagged for it, and smartMerge joins the pieces before the secondary language's
 * corrections run. The state shared between calls is the cache of romanised runs, which process,
 * clearCache and cacheSize reach under mutex_. romanize takes no lock itself and relies on process
 * to hold it.
 */
#include "pipeline/CodeSwitchProcessor.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "core/RegexEscape.h"
#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextSearch.h"
#include "core/TextTokenizer.h"
#include "core/TextTransliterator.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"

namespace dovren {

namespace {

using Script = CodeSwitchProcessor::Script;

// scriptFromString searches this list, so a script added to the enum is found by name only once it
// stands here too.
constexpr std::array<Script, 8> kAllScripts = {Script::latin,    Script::devanagari, Script::cjk,
                                               Script::japanese, Script::korean,     Script::arabic,
                                               Script::cyrillic, Script::other};

struct ScriptRange {
    int32_t first;
    int32_t last;
    Script script;
};

// Both ends of a range belong to it, and no two ranges overlap, so their order does not affect the
// result. 0x4E2D lies between 0x4E00 and 0x9FFF and is therefore cjk.
constexpr std::array<ScriptRange, 11> kScriptRanges = {{
    {0x0900, 0x097F, Script::devanagari},
    {0xA8E0, 0xA8FF, Script::devanagari},
    {0x4E00, 0x9FFF, Script::cjk},
    {0x3400, 0x4DBF, Script::cjk},
    {0x3040, 0x30FF, Script::japanese},
    {0xAC00, 0xD7AF, Script::korean},
    {0x1100, 0x11FF, Script::korean},
    {0x0600, 0x06FF, Script::arabic},
    {0x0750, 0x077F, Script::arabic},
    {0x0400, 0x052F, Script::cyrillic},
}};

// A run of nothing but spaces and tabs yields no segment, such as the blanks before a text that
// opens in Devanagari. The run is stored untrimmed; smartMerge trims it later.
void closeRun(std::string& run, Script script, std::vector<CodeSwitchProcessor::TextSegment>& out) {
    if (!core::trimSpacesAndTabs(run).empty()) {
        out.push_back({run, script, script != Script::latin});
    }
    // Cleared in both cases, or a dropped blank run would leak into the next script's segment.
    run.clear();
}

std::string characterCount(std::string_view text) {
    return std::to_string(core::graphemeCount(text)) + " characters";
}

}  // namespace

CodeSwitchProcessor::CodeSwitchProcessor() {
    std::cerr << "CodeSwitchProcessor: Initialized\n";
}

CodeSwitchProcessor& CodeSwitchProcessor::shared() {
    static CodeSwitchProcessor instance;
    return instance;
}

std::string_view CodeSwitchProcessor::toString(Script script) {
    switch (script) {
        case Script::latin:
            return "Latin";
        case Script::devanagari:
            return "Devanagari";
        case Script::cjk:
            return "CJK";
        case Script::japanese:
            return "Japanese";
        case Script::korean:
            return "Korean";
        case Script::arabic:
            return "Arabic";
        case Script::cyrillic:
            return "Cyrillic";
        case Script::other:
            return "Other";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // about an enumerator without a case.
    return "Other";
}

// Inverts toString by comparing the names exactly, so "latin" in lower case finds nothing.
std::optional<Script> CodeSwitchProcessor::scriptFromString(std::string_view value) {
    for (Script script : kAllScripts) {
        if (toString(script) == value) {
            return script;
        }
    }
    return std::nullopt;
}

Script CodeSwitchProcessor::scriptOf(int32_t codePoint) {
    for (const auto& range : kScriptRanges) {
        if (codePoint >= range.first && codePoint <= range.last) {
            return range.script;
        }
    }
    // Whatever no range claims counts as Latin, digits and symbols included. A digit "5" amid
    // Cyrillic words therefore closes their run and opens a Latin one.
    return Script::latin;
}

const core::RegexTable& CodeSwitchProcessor::hinglishCorrections() {
    static const core::RegexTable table = [] {
        // Romanised-Hindi spellings only, none of them English; a word is never replaced by
        // itself, which would only take its capital ("Bahut accha" keeps its "B").
        const std::array<std::pair<std::string_view, std::string_view>, 8> pairs = {{
            {"karana", "karna"},
            {"karanaa", "karna"},
            {"khaana", "khana"},
            {"khaanaa", "khana"},
            {"jaana", "jana"},
            {"jaanaa", "jana"},
            {"।", "."},
            {"॥", "."},
        }};
        std::vector<core::RegexRule> rules;
        for (const auto& [found, replacement] : pairs) {
            // Both sides are escaped so that the words are taken literally, in the pattern as well
            // as in the replacement template.
            rules.push_back({core::wholeWordPattern(found), core::escapeTemplate(replacement)});
        }
        return core::RegexTable(rules, core::RegexFlags::caseInsensitive);
    }();
    return table;
}

std::string CodeSwitchProcessor::applyHinglishCorrections(std::string_view text) {
    return hinglishCorrections().apply(text);
}

// Matches inside longer words too, unlike the whole-word Hinglish rules: "senorita" becomes
// "señorita".
std::string CodeSwitchProcessor::applySpanglishCorrections(std::string_view text) {
    std::string result = core::replaceAllCaseInsensitive(text, "manana", "mañana");
    result = core::replaceAllCaseInsensitive(result, "espanol", "español");
    return core::replaceAllCaseInsensitive(result, "senor", "señor");
}

// Blanks and punctuation never switch the script; they stay with the run before them. "да, ok"
// gives "да, " as cyrillic and "ok" as latin. Japanese text is cut wherever kanji and kana meet,
// because kanji fall in the cjk range.
std::vector<CodeSwitchProcessor::TextSegment> CodeSwitchProcessor::segmentByScript(
    std::string_view text) {
    std::vector<TextSegment> segments;
    Script current = Script::latin;
    std::string run;
    core::forEachGrapheme(text, [&](std::string_view character, core::TextRange) {
        // The first code point decides for the whole grapheme, so a combining vowel sign stays
        // with its base letter.
        const int32_t c = core::firstCodePoint(character);
        if (!core::isWhitespaceOrNewline(c) && !core::isPunctuation(c)) {
            const Script script = scriptOf(c);
            if (script != current) {
                closeRun(run, current, segments);
                current = script;
            }
        }
        run += character;
        return true;
    });
    // Runs are otherwise closed only when the script changes, so the last one has to be closed
    // here or the end of the text would be lost.
    closeRun(run, current, segments);
    return segments;
}

std::string CodeSwitchProcessor::smartMerge(const std::vector<std::string>& parts) {
    std::vector<std::string> kept;
    for (const auto& part : parts) {
        const std::string_view trimmed = core::trimSpacesAndTabs(part);
        if (!trimmed.empty()) {
            kept.emplace_back(trimmed);
        }
    }
    return core::join(kept, " ");
}

// The caller must hold mutex_. The key is the text alone: segmentByScript derives the script from
// the characters, so equal runs come with the same script.
std::string CodeSwitchProcessor::romanize(const std::string& text, Script script) {
    if (const auto cached = romanizationCache_.find(text); cached != romanizationCache_.end()) {
        return cached->second;
    }
    using core::TransliterationKind;
    std::string result = text;
    switch (script) {
        case Script::devanagari:
        case Script::korean:
        case Script::arabic:
            result = core::stripDiacritics(core::toLatin(result));
            break;
        case Script::cjk:
            result =
                core::stripDiacritics(core::transliterate(result, TransliterationKind::hanToLatin));
            break;
        case Script::japanese:
            result = core::transliterate(result, TransliterationKind::kanaToLatin);
            break;
        case Script::cyrillic:
            result = core::toLatin(result);
            break;
        case Script::latin:
        case Script::other:
            break;
    }
    // The cache is bounded by refusing new entries, not by eviction.
    if (romanizationCache_.size() < maxCacheSize) {
        // With 1999 entries one more still fits; from 2000 on, new runs are transliterated again
        // on each call while the stored ones are still served.
        romanizationCache_.emplace(text, result);
    }
    return result;
}

core::Task<std::string> CodeSwitchProcessor::process(std::string text, std::string,
                                                     std::string secondaryLanguage) {
    // An empty text returns before the lock and the log line.
    if (text.empty()) {
        co_return text;
    }
    // Held to the end of the call. The body has no co_await, so the coroutine does not suspend
    // with the lock held.
    std::lock_guard lock(mutex_);
    const auto started = std::chrono::steady_clock::now();

    std::vector<std::string> parts;
    for (auto& segment : segmentByScript(text)) {
        // Moving the segment's string is allowed because segments own copies; `text` must stay
        // intact for the character count in the log.
        parts.push_back(segment.needsRomanization ? romanize(segment.text, segment.script)
                                                  : std::move(segment.text));
    }
    std::string result = smartMerge(parts);
    if (secondaryLanguage == "hi") {
        result = applyHinglishCorrections(result);
    } else if (secondaryLanguage == "es") {
        result = applySpanglishCorrections(result);
    }
    // Blanks are collapsed first because the loop below removes a single blank before a mark: "ok
    // ?" must become "ok ?" before it can become "ok?". The marks are handled in turn, so "ok ? !"
    // ends as "ok?!".
    result = core::collapseSpaces(result);
    for (const char* mark : {".", ",", "?", "!"}) {
        result = core::replaceAll(result, std::string(" ") + mark, mark);
    }
    result = std::string(core::trimSpacesAndTabs(result));

    // The system log carries the sizes of the texts, never the dictated words.
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - started;
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.1f", elapsed.count());
    std::cerr << "CodeSwitchProcessor: Processed in " << milliseconds
              << "ms: " << characterCount(text) << " -> " << characterCount(result) << "\n";
    co_return result;
}

// Waits for a running process call to finish. Emptying a full cache also lets it accept new runs
// again.
void CodeSwitchProcessor::clearCache() {
    std::lock_guard lock(mutex_);
    romanizationCache_.clear();
}

std::size_t CodeSwitchProcessor::cacheSize() const {
    std::lock_guard lock(mutex_);
    return romanizationCache_.size();
}

}  // namespace dovren
