#include "pipeline/RepeatedWords.h"

#include <algorithm>
#include <array>

#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "language/HinglishMishearings.h"
#include "pipeline/CourseCorrectionWords.h"

namespace dovren::pipeline {

namespace {

// Words that English says twice in a row on purpose: grammar ("had had", "that that", "what it
// is is", "what they do do", "gave her her keys"), emphasis ("very very", "far far away", "please
// please") and set doubles ("bye bye", "knock knock"). "so so" and "like like" are the filler
// remover's, which keeps "so so" where it means "so-so".
constexpr auto kDoublesOnPurpose = std::to_array<std::string_view>({
    "blah",   "boo",    "bye",   "chop", "choo",  "do",   "far",  "ha",   "had",   "her", "ho",
    "hush",   "is",     "knock", "la",   "long",  "many", "much", "na",   "night", "no",  "now",
    "please", "really", "so",    "that", "there", "tut",  "very", "well", "yada",  "yes",
});

// Whether the word is how the recogniser writes a word of romanised Hindi ("han" for "haan"):
// Hindi says such words twice on purpose ("haan haan").
bool isHeardHindiWord(std::string_view lowered) {
    const auto heard = hinglishMishearings();
    return std::any_of(heard.begin(), heard.end(), [&](const HinglishMishearing& row) {
        return row.heard == lowered && isRomanHindiWord(row.meant);
    });
}

const core::Regex& repetition() {
    // A whole word and the same word again, in any letter case, neither run into a contraction
    // or a hyphenated word ("can't T-Rexes").
    static const core::Regex regex(
        R"((?<![\p{L}\p{N}'\x{2019}-])(\p{L}[\p{L}'\x{2019}]*)\s+\1(?![\p{L}\p{N}'\x{2019}-]))",
        core::RegexFlags::caseInsensitive);
    return regex;
}

bool isSlip(const core::RegexMatch& match) {
    const auto& word = match.group(1);
    const std::string lowered = core::toLower(word);
    const std::string_view repeated =
        std::string_view(match.text).substr(match.text.size() - word.size());
    const bool name = word.size() > 1 && core::startsWithUppercase(repeated);
    return !name && !isNumberWord(word) && !isRomanHindiWord(lowered) &&
           !isHeardHindiWord(lowered) &&
           std::find(kDoublesOnPurpose.begin(), kDoublesOnPurpose.end(), lowered) ==
               kDoublesOnPurpose.end();
}

}  // namespace

std::vector<core::RegexMatch> findRepeatedWords(std::string_view text) {
    auto matches = repetition().findAll(text);
    std::erase_if(matches, [](const core::RegexMatch& match) { return !isSlip(match); });
    return matches;
}

std::string reduceRepeatedWords(std::string_view text) {
    return repetition().replaceAll(text, [](const core::RegexMatch& match) {
        return isSlip(match) ? match.group(1) : match.text;
    });
}

}  // namespace dovren::pipeline
