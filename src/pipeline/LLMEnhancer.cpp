#include "pipeline/LLMEnhancer.h"

#include <optional>
#include <vector>

#include "core/RegexEscape.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "pipeline/CourseCorrectionWords.h"

namespace dovren {

namespace {

using pipeline::bindsFollowingPhrase;
using pipeline::isCorrectionPair;

bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// The text after a marker: spaces, tabs and the punctuation that separated it from the marker
// ("scratch that. Send it", "actually, Mary") go; line breaks stay.
std::string_view textAfter(std::string_view text) {
    const auto start = text.find_first_not_of(" \t,;:.!?");
    text = start == std::string_view::npos ? std::string_view{} : text.substr(start);
    return core::trimSpacesAndTabs(text);
}

// The word that directly precedes `end` (separated from it by spaces or tabs only), or "" when
// the marker starts the text or follows a line break.
std::string_view wordBefore(std::string_view text, std::size_t end) {
    while (end > 0 && isSpaceOrTab(text[end - 1])) {
        --end;
    }
    std::size_t begin = end;
    while (begin > 0 && !isSpaceOrTab(text[begin - 1]) && text[begin - 1] != '\n' &&
           text[begin - 1] != '\r') {
        --begin;
    }
    return text.substr(begin, end - begin);
}

bool endsWithPunctuation(std::string_view word) {
    return core::isPunctuation(core::lastCodePoint(word));
}

std::string_view firstWord(std::string_view text) {
    const auto end = text.find_first_of(" \t\r\n");
    return text.substr(0, end);
}

// Rows whose phrase takes back everything before it.
std::optional<std::string> applyDeletion(std::string_view text, const core::RegexMatch& match) {
    // "don't forget that", "please delete that": the phrase is part of the sentence, unless a
    // punctuation mark sets it off ("forget it, never mind").
    const auto before = wordBefore(text, match.range.begin);
    if (!before.empty() && !endsWithPunctuation(before) && bindsFollowingPhrase(before)) {
        return std::nullopt;
    }
    return std::string(textAfter(text.substr(match.range.end)));
}

// Rows whose phrase replaces the word before it by the words after it.
std::optional<std::string> applyReplacement(std::string_view text, const core::RegexMatch& match) {
    const auto before = core::trimSpacesAndTabs(text.substr(0, match.range.begin));
    const auto after = textAfter(text.substr(match.range.end));
    if (after.empty()) {
        return std::nullopt;
    }
    auto words = core::splitOn(before, " ", false);
    if (words.empty() || !isCorrectionPair(words.back(), firstWord(after))) {
        return std::nullopt;
    }
    words.pop_back();
    if (words.empty()) {
        return std::string(after);
    }
    return core::join(words, " ") + " " + std::string(after);
}

}  // namespace

LLMEnhancer& LLMEnhancer::shared() {
    static LLMEnhancer instance;
    return instance;
}

const std::array<core::Regex, LLMEnhancer::deletionPatterns.size()>&
LLMEnhancer::deletionRegexes() {
    static const auto regexes = [] {
        std::array<core::Regex, deletionPatterns.size()> compiled;
        for (std::size_t i = 0; i < deletionPatterns.size(); ++i) {
            compiled[i] = core::Regex(core::wholeWordPattern(deletionPatterns[i].phrase),
                                      core::RegexFlags::caseInsensitive);
        }
        return compiled;
    }();
    return regexes;
}

const std::array<core::Regex, 2>& LLMEnhancer::regexPatterns() {
    static const std::array<core::Regex, 2> regexes = {
        core::Regex(R"(\bnot\s+(\w+)\s+but\s+(\w+)\b)", core::RegexFlags::caseInsensitive),
        core::Regex(R"(\bat\s+(\d+)\s*(?:o'?clock)?\s*(?:actually|no|wait)\s+(\d+)\b)",
                    core::RegexFlags::caseInsensitive),
    };
    return regexes;
}

std::string LLMEnhancer::applyCourseCorrection(std::string_view text) const {
    // Only phrases that the case-folded text contains are searched for.
    const std::string folded = core::foldCase(text);
    const auto mentions = [&folded](std::string_view word) {
        return pipeline::mentionsWord(folded, word);
    };
    const auto& regexes = deletionRegexes();
    for (std::size_t row = 0; row < deletionPatterns.size(); ++row) {
        if (!mentions(deletionPatterns[row].phrase)) {
            continue;
        }
        for (const auto& match : regexes[row].findAll(text)) {
            auto corrected = deletionPatterns[row].replacesLastWord ? applyReplacement(text, match)
                                                                    : applyDeletion(text, match);
            if (corrected) {
                return *std::move(corrected);
            }
        }
    }

    const auto& [notButPattern, timePattern] = regexPatterns();
    for (const auto& match :
         mentions("not") ? notButPattern.findAll(text) : std::vector<core::RegexMatch>{}) {
        // "I did not go but she did" keeps its meaning.
        if (isCorrectionPair(match.group(1), match.group(2))) {
            return std::string(text.substr(0, match.range.begin)) + match.group(2) +
                   std::string(text.substr(match.range.end));
        }
    }
    if (const auto match = mentions("at") ? timePattern.find(text) : std::nullopt) {
        return std::string(text.substr(0, match->range.begin)) + "at " + match->group(2) +
               std::string(text.substr(match->range.end));
    }
    return std::string(text);
}

}  // namespace dovren
