/*
 * Tells a lone "a" or "i" that is a letter from the article and the pronoun by the words beside
 * it. One word list serves both the direct lookup and the look-behind fragment, so the two agree.
 */
#include "pipeline/LetterNames.h"

#include <algorithm>
#include <array>

#include "core/Regex.h"
#include "core/TextCase.h"
#include "core/TextTrim.h"

namespace dovren::pipeline {

namespace {

constexpr auto kNeverAfterArticle = std::to_array<std::string_view>({
    "and",
    "are",
    "as",
    "at",
    "if",
    "in",
    "into",
    "is",
    "of",
    "on",
    "onto",
    "or",
    "until",
    "was",
    "were",
});

}  // namespace

bool neverFollowsArticle(std::string_view word) {
    const std::string lowered = core::toLower(core::trimPunctuation(word));
    return std::find(kNeverAfterArticle.begin(), kNeverAfterArticle.end(), lowered) !=
           kNeverAfterArticle.end();
}

std::string notWordThatNeverFollowsArticle() {
    std::string words;
    for (const auto word : kNeverAfterArticle) {
        words += (words.empty() ? "" : "|") + std::string(word);
    }
    // The white space before the alternatives keeps the tail of a longer word from counting:
    // "band" is not taken for "and".
    return "(?<!\\s(?:" + words + "))";
}

bool holdsVariableI(std::string_view text) {
    // Not "I" of a contraction: "what we pay for i've run".
    static const core::Regex variable(
        std::string(R"(\b(?-i:i)\b(?!['\x{2019}])(?:(?<=)") + std::string(kVariableIBefore) +
            ")|(?=" + std::string(kVariableIAfter) + ")|(?<=" + std::string(kInBeforeVariableI) +
            ")(?!" + std::string(kWordAfterPronounI) + "))",
        core::RegexFlags::caseInsensitive);
    return variable.find(text).has_value();
}

}  // namespace dovren::pipeline
