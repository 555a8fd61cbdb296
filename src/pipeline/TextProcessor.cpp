#include "pipeline/TextProcessor.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include <unicode/uchar.h>

#include "core/PhraseInSentence.h"
#include "core/RegexEscape.h"
#include "core/SpokenCorrections.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextSearch.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "language/HinglishMishearings.h"
#include "pipeline/Abbreviations.h"
#include "pipeline/ContextFormatter.h"
#include "pipeline/CourseCorrectionWords.h"
#include "pipeline/FillerRemover.h"
#include "pipeline/ProtectedSpans.h"
#include "pipeline/RepeatedWords.h"
#include "pipeline/SentenceBoundaries.h"
#include "pipeline/TextProcessorTables.h"

namespace dovren {

namespace {

constexpr std::string_view kOpeningQuote = "\xE2\x80\x9C";  // U+201C
constexpr std::string_view kClosingQuote = "\xE2\x80\x9D";  // U+201D
constexpr std::string_view kApostrophe = "\xE2\x80\x99";    // U+2019

// The words that are fillers wherever they stand, and those that are fillers only where they
// are set off from the sentence, in the order of removal. A set-off filler goes between commas
// ("it was, like, huge"), and unless the table says otherwise also at the start of a sentence
// with a comma after it ("Like, I said") and after a comma at its end ("it is fine, you know.").
// "I mean," at the start restates what came before ("I mean, I was always wary of it"); a
// closing "right" asks a question ("we meet at 5, right").
struct FillerWord {
    std::string_view word;
    bool onlyWhereSetOff;
    bool atSentenceStart = true;
    bool atSentenceEnd = true;
};
constexpr FillerWord kFillerWords[] = {
    {"um", false},
    {"uh", false},
    {"er", false},
    {"ah", false},
    {"hmm", false},
    {"like", true},
    {"you know", true},
    {"basically", true},
    {"actually", true},
    {"literally", true},
    {"I mean", true, /*atSentenceStart=*/false},
    {"sort of", true},
    {"kind of", true},
    {"right", true, /*atSentenceStart=*/true, /*atSentenceEnd=*/false},
    {"so yeah", false},
    {"yeah so", false},
    {"well um", false},
    {"well uh", false},
};

std::vector<core::RegexRule> fillerRules(const FillerWord& filler) {
    if (!filler.onlyWhereSetOff) {
        const std::string word = FillerRemover::hesitationSound(filler.word);
        // Not a part of an address or a file name ("ah@example.com", "um.txt").
        return {{R"((?<![@./\-])\b)" + word + R"(\b(?![@/\-]|\.\w)[,]?\s*)", ""}};
    }
    const std::string word = core::escapePattern(filler.word);
    std::vector<core::RegexRule> rules;
    if (filler.atSentenceStart) {
        rules.push_back({R"((^\s*|[.!?;:]\s+))" + word + R"(\s*,\s*)", "$1"});
    }
    rules.push_back({R"(\s*,\s*)" + word + R"(\s*,\s*)", " "});
    if (filler.atSentenceEnd) {
        rules.push_back({R"(\s*,\s*)" + word + R"(\b(?=\s*[.!]|\s*$))", ""});
    }
    return rules;
}

// The table's keys as whole-word, case-insensitive patterns, longer keys first, so that a key
// inside a longer one gives way to it.
std::vector<TextProcessor::KeyedRegex> keyedRegexes(std::span<const CorrectionPair> table) {
    std::vector<TextProcessor::KeyedRegex> compiled;
    for (const auto& [heard, written] : table) {
        compiled.push_back(
            {core::foldCase(heard),
             core::Regex(core::wholeWordPattern(heard), core::RegexFlags::caseInsensitive),
             written});
    }
    std::stable_sort(compiled.begin(), compiled.end(), [](const auto& a, const auto& b) {
        return a.foldedKey.size() > b.foldedKey.size();
    });
    return compiled;
}

// Every whole-word match of each key, in the letter case of what was heard. Only keys that the
// case-folded text contains are searched for.
std::string applyWordTable(std::string_view text,
                           const std::vector<TextProcessor::KeyedRegex>& table) {
    std::string result(text);
    std::string folded = core::foldCase(result);
    for (const auto& entry : table) {
        if (!pipeline::mentionsWord(folded, entry.foldedKey)) {
            continue;
        }
        std::string replaced =
            entry.regex.replaceAll(result, [&entry](const core::RegexMatch& match) {
                return TextProcessor::matchCase(match.text, entry.replacement);
            });
        if (replaced != result) {
            result = std::move(replaced);
            folded = core::foldCase(result);
        }
    }
    return result;
}

// A whole word (or words) given by the user, in any letter case. The edges are tested for word
// characters rather than with "\b", so that a trigger such as "c++" can match too.
core::Regex userWordPattern(std::string_view word) {
    return core::Regex(R"((?<!\w))" + core::escapePattern(word) + R"((?!\w))",
                       core::RegexFlags::caseInsensitive);
}

// Whether the match [start, limit) touches a protected span (an e-mail or web address, a dotted
// name, a decimal, a version number). Such spans never hold white space, so only the
// white-space-delimited word around the match's last character is searched for them.
bool touchesProtectedSpan(const icu::UnicodeString& text, int32_t start, int32_t limit) {
    int32_t wordStart = limit - 1;
    while (wordStart > 0 && !u_isUWhiteSpace(text.char32At(wordStart - 1))) {
        --wordStart;
    }
    int32_t wordLimit = limit;
    while (wordLimit < text.length() && !u_isUWhiteSpace(text.char32At(wordLimit))) {
        ++wordLimit;
    }
    const icu::UnicodeString word(text, wordStart, wordLimit - wordStart);
    return pipeline::overlapsAny(pipeline::findProtectedSpans(word),
                                 std::max(start, wordStart) - wordStart, limit - wordStart);
}

// Replaces every match of the rule that touches no protected span.
void replaceOutsideProtectedSpans(const core::CompiledRegexRule& rule, icu::UnicodeString& text) {
    auto matcher = rule.regex.matcher(text);
    if (!matcher) {
        return;
    }
    icu::UnicodeString out;
    int32_t copied = 0;
    bool replaced = false;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t limit = matcher->end(status);
        if (limit == start || touchesProtectedSpan(text, start, limit)) {
            continue;
        }
        out.append(text, copied, start - copied);
        rule.replacement.appendExpansion(*matcher, out);
        copied = limit;
        replaced = true;
    }
    if (!replaced) {
        return;
    }
    out.append(text, copied, text.length() - copied);
    matcher.reset();
    text = std::move(out);
}

// Replaces every match of `regex` for which `decide` gives a replacement; a rejected match
// leaves its text and the search goes on from its last group, which may start the next match.
std::string replaceWhere(
    std::string_view text, const core::Regex& regex,
    const std::function<std::optional<std::string>(const core::RegexMatch&)>& decide) {
    std::string out;
    std::size_t copied = 0;
    std::size_t from = 0;
    while (auto match = regex.find(text, from)) {
        if (auto replacement = decide(*match)) {
            out.append(text.substr(copied, match->range.begin - copied));
            out += *replacement;
            copied = match->range.end;
            from = match->range.end;
            if (match->range.empty()) {
                break;
            }
            continue;
        }
        const auto& lastGroup = match->groupRanges.back();
        from = std::max(match->range.begin + 1, lastGroup ? lastGroup->begin : match->range.end);
        // Never resume inside a UTF-8 sequence.
        while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) {
            ++from;
        }
    }
    out.append(text.substr(copied));
    return out;
}

std::string_view lastWord(std::string_view text) {
    const auto trimmed = core::trimWhitespaceAndNewlines(text);
    const auto blank = trimmed.find_last_of(" \t\n");
    return blank == std::string_view::npos ? trimmed : trimmed.substr(blank + 1);
}

std::string_view firstWord(std::string_view text) {
    const auto trimmed = core::trimWhitespaceAndNewlines(text);
    return trimmed.substr(0, trimmed.find_first_of(" \t\n"));
}

bool followsApostrophe(std::string_view text, std::size_t offset) {
    if (offset == 0) {
        return false;
    }
    const int32_t before = core::codePointBefore(text, offset).value;
    return before == '\'' || before == 0x2019;
}

std::string handleQuotes(std::string_view text) {
    const std::u32string codePoints = core::toCodePoints(text);
    std::string out;
    out.reserve(text.size() + 8);
    bool quoteOpen = false;
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        if (c == U'"') {
            out += quoteOpen ? kClosingQuote : kOpeningQuote;
            quoteOpen = !quoteOpen;
        } else if (c == U'\'' && i > 0 && i + 1 < codePoints.size() &&
                   core::isLetter(static_cast<int32_t>(codePoints[i - 1])) &&
                   core::isLetter(static_cast<int32_t>(codePoints[i + 1]))) {
            out += kApostrophe;
        } else {
            out += core::codePointToUtf8(static_cast<int32_t>(c));
        }
    }
    static const core::Regex openingWithoutWordBefore(R"(\B\x{201C})");
    out = openingWithoutWordBefore.replaceAll(out, std::string(" ") + std::string(kOpeningQuote));
    out = core::replaceAll(out, std::string(kOpeningQuote) + " ", kOpeningQuote);
    return core::replaceAll(out, std::string(" ") + std::string(kClosingQuote), kClosingQuote);
}

bool endsWithAny(std::string_view text, std::initializer_list<std::string_view> endings) {
    return std::any_of(endings.begin(), endings.end(),
                       [text](std::string_view ending) { return text.ends_with(ending); });
}

std::unique_ptr<TextProcessor>& sharedTextProcessor() {
    static std::unique_ptr<TextProcessor> instance;
    return instance;
}

}  // namespace

TextProcessor::TextProcessor(SettingsProvider settings, CategoryProvider category)
    : settings_(std::move(settings)), category_(std::move(category)) {}

TextProcessor& TextProcessor::shared() {
    auto& instance = sharedTextProcessor();
    if (!instance) {
        throw std::logic_error("TextProcessor::shared() used before TextProcessor::makeShared()");
    }
    return *instance;
}

TextProcessor& TextProcessor::makeShared(SettingsProvider settings, CategoryProvider category) {
    static std::once_flag once;
    std::call_once(once, [&] {
        sharedTextProcessor() =
            std::make_unique<TextProcessor>(std::move(settings), std::move(category));
    });
    return *sharedTextProcessor();
}

core::Task<std::string> TextProcessor::processText(std::string text) const {
    // One snapshot per call: later changes to the settings do not affect this call.
    const DovrenaSettings settings = settings_();
    const AppCategory category = category_ ? category_() : AppCategory::unknown;
    if (ContextFormatter::writesCode(text, category)) {
        // Code, a command line or a formula keeps its words and spacing; only the user's own
        // snippets and dictionary apply.
        text = applySnippets(text, settings.snippets);
        co_return std::string(core::trimWhitespaceAndNewlines(
            applyCustomDictionary(text, settings.customDictionary)));
    }
    // Prose in a code editor or a terminal, a comment or a note, has its capitals and marks from
    // the earlier stages: none are added to it here.
    const bool prose = category != AppCategory::textEditor && category != AppCategory::terminal;

    text = fixSpellingErrors(text);
    const bool hinglish = settings.language == "hinglish" ||
                          (settings.transcriptionMode == TranscriptionMode::codeSwitch &&
                           settings.asItIsSpokenStyle != AsItIsSpokenStyle::english);
    if (hinglish) {
        text = applyHinglishCorrections(text);
    }
    if (settings.removeFillerWords) {
        text = removeFillerWords(text);
    }
    text = applySnippets(text, settings.snippets);
    text = applyCustomDictionary(text, settings.customDictionary);
    if (settings.autoPunctuation && prose) {
        text = addPunctuation(text);
    }
    if (settings.autoCapitalization && prose) {
        text = capitalizeText(text);
    }
    text = applySpeechPatterns(text, prose);
    if (settings.courseCorrectionEnabled) {
        text = applySelfCorrections(text);
    }
    co_return std::string(core::trimWhitespaceAndNewlines(text));
}

std::string TextProcessor::fixSpellingErrors(std::string_view text) {
    return applyWordTable(text, spellingRegexes());
}

std::string TextProcessor::applyHinglishCorrections(std::string_view text) {
    return std::string(
        core::trimSpacesAndTabs(core::collapseSpaces(correctHinglishMishearings(text))));
}

std::string TextProcessor::removeFillerWords(std::string_view text) {
    const std::string folded = core::foldCase(text);
    icu::UnicodeString unicode = core::toUnicode(text);
    bool changed = false;
    for (const auto& filler : fillerWordRegexes()) {
        if (pipeline::mentionsWord(folded, filler.foldedWord)) {
            changed = filler.rules.applyInPlace(unicode) || changed;
        }
    }
    return changed ? FillerRemover::leftOver(core::toUtf8(unicode)) : std::string(text);
}

std::string TextProcessor::applySnippets(std::string_view text,
                                         const std::vector<Snippet>& snippets) {
    std::string result(text);
    std::string folded = core::foldCase(result);
    for (const auto& snippet : snippets) {
        if (snippet.trigger.empty() ||
            folded.find(core::foldCase(snippet.trigger)) == std::string::npos) {
            continue;
        }
        // The content is text, not a template: "$5 off" stays "$5 off".
        result = userWordPattern(snippet.trigger)
                     .replaceAll(result, core::escapeTemplate(snippet.content));
        folded = core::foldCase(result);
    }
    return result;
}

std::string TextProcessor::applyCustomDictionary(std::string_view text,
                                                 const std::vector<std::string>& dictionary) {
    std::string result(text);
    std::string folded = core::foldCase(result);
    for (const auto& word : dictionary) {
        if (word.empty() || folded.find(core::foldCase(word)) == std::string::npos) {
            continue;
        }
        result =
            userWordPattern(core::toLower(word)).replaceAll(result, core::escapeTemplate(word));
        folded = core::foldCase(result);
    }
    return result;
}

std::string TextProcessor::addPunctuation(std::string_view text) {
    icu::UnicodeString unicode = core::toUnicode(text);
    for (const auto& rule : smartSpacingRules().rules()) {
        replaceOutsideProtectedSpans(rule, unicode);
    }
    const std::string quoted = handleQuotes(core::toUtf8(unicode));

    const auto trimmed = core::trimWhitespaceAndNewlines(quoted);
    if (trimmed.empty() ||
        endsWithAny(trimmed, {".", "!", "?", "\"", kOpeningQuote, kClosingQuote})) {
        // The recogniser's own end mark stands.
        return quoted;
    }
    if (endsWithAny(trimmed, {":", ";"})) {
        // What the colon or semicolon opens follows ("see page 4:").
        return quoted;
    }
    return std::string(trimmed) + (pipeline::lastSentenceAsksQuestion(trimmed) ? "?" : ".");
}

std::string TextProcessor::capitalizeText(std::string_view text) {
    std::string result = core::capitalizeFirst(text);
    result = sentenceCapitalizationRegex().replaceAll(result, [&result](
                                                                  const core::RegexMatch& match) {
        // The full stop of "e.g." or "Mr." does not end the sentence.
        if (match.group(1) == "." &&
            pipeline::endsWithAbbreviation(std::string_view(result).substr(0, match.range.begin))) {
            return match.text;
        }
        const auto& letter = *match.groupRanges[2];
        return match.text.substr(0, letter.begin - match.range.begin) +
               core::toUpper(match.group(2));
    });
    result = core::replaceAll(result, " i ", " I ");
    result = core::replaceAll(result, " i'", " I'");
    // The punctuation step has already turned "i'm" into "i’m".
    return core::replaceAll(result, std::string(" i") + std::string(kApostrophe),
                            std::string(" I") + std::string(kApostrophe));
}

std::string TextProcessor::applySpeechPatterns(std::string_view text, bool spaceMarks) {
    const auto& rules = speechPatternRegexes().rules();
    icu::UnicodeString unicode = core::toUnicode(text);
    rules[0].regex.replaceAllInPlace(unicode, rules[0].replacement);
    unicode = core::toUnicode(pipeline::reduceRepeatedWords(core::toUtf8(unicode)));
    if (spaceMarks) {
        replaceOutsideProtectedSpans(rules[1], unicode);
        replaceOutsideProtectedSpans(rules[2], unicode);
    }
    return core::toUtf8(unicode);
}

std::string TextProcessor::applySelfCorrections(std::string_view text) {
    const auto& regexes = correctionRegexes();
    const std::string folded = core::foldCase(text);
    // The text each search runs on, which the matches' ranges refer to.
    std::string result(text);
    // "it's actually fine": a word after an apostrophe is the end of a contraction. "I told
    // Sarah actually Tom was right": a verb after a second name or day makes it a subject.
    const auto replacesWord = [&result](const core::RegexMatch& match, std::size_t marker) {
        const auto& before = match.group(1);
        const auto& after = match.group(marker + 1);
        const auto following = std::string_view(result).substr(match.groupRanges[marker + 1]->end);
        return !followsApostrophe(result, match.range.begin) &&
               pipeline::isCorrectionPair(before, after) &&
               (pipeline::isNumberWord(after) ||
                !core::isAuxiliaryVerb(core::toLower(firstWord(following))));
    };
    const auto secondWord = [&](const core::RegexMatch& match) {
        return replacesWord(match, 1) ? std::optional(match.group(2)) : std::nullopt;
    };
    if (pipeline::mentionsWord(folded, "actually")) {
        result = replaceWhere(result, regexes[0], secondWord);
    }
    if (pipeline::mentionsWord(folded, "i mean")) {
        result = replaceWhere(result, regexes[1], secondWord);
    }
    if (!pipeline::mentionsWord(folded, "no")) {
        return result;
    }
    return replaceWhere(result, regexes[2], [&](const core::RegexMatch& match) {
        // A bare "no" is most often the word itself ("I have no idea", "I said no to him"); only
        // between two numbers is it a correction. A number that is part of a longer one ("at
        // 9 30 no 10 30") is not the item corrected, and is left as said.
        const auto afterMarker = std::string_view(result).substr(match.groupRanges[2]->end);
        const bool isCorrection =
            core::equalsCaseInsensitive(match.group(2), "no wait")
                ? replacesWord(match, 2)
                : !core::opensNoOne(afterMarker) && pipeline::isNumberWord(match.group(1)) &&
                      pipeline::isNumberWord(match.group(3)) &&
                      !pipeline::isNumberWord(
                          lastWord(std::string_view(result).substr(0, match.range.begin))) &&
                      !pipeline::isNumberWord(
                          firstWord(std::string_view(result).substr(match.range.end)));
        return isCorrection ? std::optional(match.group(3)) : std::nullopt;
    });
}

std::string TextProcessor::matchCase(std::string_view matched, std::string_view replacement) {
    return matchLetterCase(matched, replacement);
}

const std::vector<TextProcessor::FillerRule>& TextProcessor::fillerWordRegexes() {
    static const auto rules = [] {
        std::vector<FillerRule> compiled;
        for (const auto& filler : kFillerWords) {
            compiled.push_back(FillerRule{
                filler.word, core::foldCase(filler.word),
                core::RegexTable(fillerRules(filler), core::RegexFlags::caseInsensitive)});
        }
        return compiled;
    }();
    return rules;
}

const std::vector<TextProcessor::KeyedRegex>& TextProcessor::spellingRegexes() {
    static const auto regexes = keyedRegexes(spellingCorrections());
    return regexes;
}

const core::RegexTable& TextProcessor::smartSpacingRules() {
    static const core::RegexTable table(std::vector<core::RegexRule>{
        {R"( ,)", ","},
        {R"( \.)", "."},
        {R"( !)", "!"},
        {R"( \?)", "?"},
        {R"( ;)", ";"},
        {R"( :)", ":"},
        {R"(,([A-Za-z]))", ", $1"},
        {R"(\.([A-Z]))", ". $1"},
    });
    return table;
}

const core::RegexTable& TextProcessor::speechPatternRegexes() {
    static const core::RegexTable table(
        std::vector<core::RegexRule>{
            {R"(\s+)", " "},
            {R"(\s+([.,!?;:]))", "$1"},
            {R"(([.,!?;:])(?=[A-Za-z]))", "$1 "},
        },
        core::RegexFlags::caseInsensitive);
    return table;
}

const std::vector<core::Regex>& TextProcessor::correctionRegexes() {
    static const std::vector<core::Regex> regexes = {
        core::Regex(R"((\w+)\s+actually\s+(\w+))", core::RegexFlags::caseInsensitive),
        core::Regex(R"((\w+)\s+I mean\s+(\w+))", core::RegexFlags::caseInsensitive),
        core::Regex(R"((\w+)\s+(no wait|no,?)\s+(\w+))", core::RegexFlags::caseInsensitive),
    };
    return regexes;
}

const core::Regex& TextProcessor::sentenceCapitalizationRegex() {
    static const core::Regex regex(R"(([.!?])\s+(\w))");
    return regex;
}

}  // namespace dovren
