#include "speech/InlineCorrections.h"

#include <set>
#include <vector>

#include "core/Regex.h"
#include "core/RegexEscape.h"
#include "core/SpokenCorrections.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextSearch.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"

namespace dovren {

const std::array<std::string_view, 13> kInlineCommandPatterns{
    "actually i meant", "actually I meant", "no wait",    "scratch that",  "delete that",
    "no i meant",       "no I meant",       "wait no",    "sorry i meant", "sorry I meant",
    "erase that",       "forget that",      "never mind",
};

namespace {

// Words that can open an instruction without being dictation to correct ("please delete that
// file"): a phrase with only these before it is ordinary speech.
const std::set<std::string, std::less<>>& leadInWords() {
    static const std::set<std::string, std::less<>> kWords{
        "please", "kindly", "ok", "okay", "so", "now", "just", "and", "then",
    };
    return kWords;
}

const std::vector<core::Regex>& phrasePatterns() {
    static const std::vector<core::Regex> kPatterns = [] {
        std::vector<core::Regex> patterns;
        for (auto phrase : kInlineCommandPatterns) {
            patterns.emplace_back(core::wholeWordPattern(phrase),
                                  core::RegexFlags::caseInsensitive);
        }
        return patterns;
    }();
    return kPatterns;
}

struct CorrectionExpression {
    core::Regex regex;
    bool namesCount;
};

// Case matters in these: "no", "actually", "I mean" or "i mean" between two words at the end.
// A bare "no" between names is more often the word itself ("I told John no Mike").
const std::array<CorrectionExpression, 2>& correctionExpressions() {
    static const std::array<CorrectionExpression, 2> kExpressions{{
        {core::Regex(R"((\w+)\s+no\s+(\w+)$)"), false},
        {core::Regex(R"((\w+)\s+(?:actually|I mean|i mean)\s+(\w+)$)"), true},
    }};
    return kExpressions;
}

std::string normalizedWord(std::string_view word) {
    return core::foldCase(core::trimPunctuation(word));
}

bool hasSomethingToCorrect(std::string_view before) {
    for (const auto& word : core::splitWords(before)) {
        const auto normalized = normalizedWord(word);
        if (!normalized.empty() && !leadInWords().contains(normalized)) {
            return true;
        }
    }
    return false;
}

// "five no six", "Monday no Tuesday" and "John I mean Jim" are corrections; "have no idea" is
// not.
bool areInterchangeable(std::string_view first, std::string_view second, bool namesCount) {
    const auto kind = core::spokenItemKind(first);
    return !core::equalsCaseInsensitive(first, second) && kind != core::SpokenItemKind::none &&
           kind == core::spokenItemKind(second) &&
           (namesCount || kind != core::SpokenItemKind::name);
}

// The text after a phrase, without the blanks and punctuation that separate it from the phrase.
std::string_view textAfter(std::string_view text, std::size_t end) {
    auto rest = text.substr(end);
    while (!rest.empty()) {
        const auto decoded = core::codePointAt(rest, 0);
        if (!core::isPunctuation(decoded.value) && !core::isWhitespaceOrNewline(decoded.value)) {
            break;
        }
        rest.remove_prefix(decoded.size);
    }
    return core::trimWhitespace(rest);
}

enum class PhraseKind { any, erase, meant };

bool isOfKind(std::string_view phrase, PhraseKind kind) {
    const auto lower = core::toLower(phrase);
    switch (kind) {
        case PhraseKind::erase:
            return lower.ends_with(" that") || lower == "never mind";
        case PhraseKind::meant:
            return lower.find("i meant") != std::string::npos || lower == "no wait";
        case PhraseKind::any:
            break;
    }
    return true;
}

// Said alone, these phrases take back the dictation itself; "never mind" and "forget that"
// alone are replies.
bool takesBackWhenAlone(std::string_view phrase) {
    const auto lower = core::toLower(phrase);
    return lower == "scratch that" || lower == "delete that" || lower == "erase that";
}

bool saidAlone(std::string_view text, core::TextRange phrase) {
    return core::trimPunctuationAndWhitespace(text.substr(0, phrase.begin)).empty() &&
           textAfter(text, phrase.end).empty();
}

struct PhraseMatch {
    std::size_t index = 0;
    core::TextRange range;
};

// The first phrase of the list (of the kind) whose first occurrence has something before it to
// correct and is not part of the sentence ("there was no wait"), or that takes back the dictation
// said alone.
std::optional<PhraseMatch> findCorrectionPhrase(std::string_view text,
                                                PhraseKind kind = PhraseKind::any) {
    const auto& patterns = phrasePatterns();
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (!isOfKind(kInlineCommandPatterns[i], kind)) {
            continue;
        }
        const auto match = patterns[i].find(text);
        if (!match) {
            continue;
        }
        if ((takesBackWhenAlone(kInlineCommandPatterns[i]) && saidAlone(text, match->range)) ||
            (hasSomethingToCorrect(text.substr(0, match->range.begin)) &&
             !core::isBoundIntoSentence(text, match->range))) {
            return PhraseMatch{i, match->range};
        }
    }
    return std::nullopt;
}

struct Replacement {
    core::TextRange wrong;
    std::string right;
};

std::optional<Replacement> findTrailingReplacement(std::string_view text) {
    for (const auto& [expression, namesCount] : correctionExpressions()) {
        const auto match = expression.find(text);
        if (match && match->hasGroup(1) && match->hasGroup(2) &&
            areInterchangeable(match->group(1), match->group(2), namesCount)) {
            return Replacement{*match->groupRanges[1], match->group(2)};
        }
    }
    return std::nullopt;
}

std::string applyErase(std::string_view text) {
    const auto found = findCorrectionPhrase(text, PhraseKind::erase);
    if (!found) {
        return std::string(text);
    }
    return core::withdrawSpokenText(text, found->range).value_or(std::string(text));
}

std::string applyMeant(std::string_view text, const std::optional<std::string>& correction) {
    const auto found = findCorrectionPhrase(text, PhraseKind::meant);
    if (!found) {
        return std::string(text);
    }
    if (!correction || correction->empty()) {
        // Nothing was said in place of what the phrase takes back: only the phrase goes.
        return core::join(core::splitWords(text.substr(0, found->range.begin)), " ");
    }
    return core::withdrawSpokenText(text, found->range).value_or(std::string(text));
}

}  // namespace

std::optional<InlineCommand> detectInlineCommand(std::string_view text) {
    if (const auto found = findCorrectionPhrase(text)) {
        const auto rest = textAfter(text, found->range.end);
        return InlineCommand{std::string(kInlineCommandPatterns[found->index]),
                             rest.empty() ? std::nullopt : std::optional<std::string>(rest)};
    }
    if (const auto replacement = findTrailingReplacement(text)) {
        const auto wrong = std::string(replacement->wrong.of(text));
        return InlineCommand{"replace " + wrong + " with " + replacement->right,
                             replacement->right};
    }
    return std::nullopt;
}

std::string applyInlineCommand(std::string_view text, const InlineCommand& command) {
    const auto lower = core::toLower(command.command);
    if (lower.starts_with("replace ")) {
        const auto replacement = findTrailingReplacement(text);
        if (!replacement || !command.correction) {
            return std::string(text);
        }
        return std::string(text.substr(0, replacement->wrong.begin)) + replacement->right;
    }
    if (isOfKind(lower, PhraseKind::erase)) {
        return applyErase(text);
    }
    if (isOfKind(lower, PhraseKind::meant)) {
        return applyMeant(text, command.correction);
    }
    return std::string(text);
}

}  // namespace dovren
