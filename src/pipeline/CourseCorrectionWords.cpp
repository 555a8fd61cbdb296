#include "pipeline/CourseCorrectionWords.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "language/CommonWords.h"

namespace dovren::pipeline {

namespace {

// Sorted, for binary search.
constexpr auto kBindingWords = std::to_array<std::string_view>({
    "also", "am",    "are",  "be",    "been", "being",  "can",   "could", "did",    "do",
    "does", "had",   "has",  "have",  "he",   "i",      "is",    "it",    "just",   "let",
    "may",  "might", "must", "never", "not",  "please", "shall", "she",   "should", "they",
    "to",   "was",   "we",   "were",  "will", "would",  "you",
});

constexpr auto kOtherFunctionWords = std::to_array<std::string_view>({
    "a",     "about", "all", "already", "an",   "any",  "because", "both", "each",  "even",
    "every", "here",  "him", "into",    "nor",  "only", "really",  "some", "still", "than",
    "these", "those", "too", "us",      "very", "whom", "whose",   "yes",
});

constexpr auto kNumberWords = std::to_array<std::string_view>({
    "billion",  "eight",  "eighteen",  "eighty",  "eleven",  "fifteen", "fifty",    "five",
    "forty",    "four",   "fourteen",  "hundred", "million", "nine",    "nineteen", "ninety",
    "one",      "seven",  "seventeen", "seventy", "six",     "sixteen", "sixty",    "ten",
    "thirteen", "thirty", "thousand",  "three",   "twelve",  "twenty",  "two",      "zero",
});

bool contains(const auto& sorted, std::string_view word) {
    return std::binary_search(sorted.begin(), sorted.end(), word);
}

// The word without the punctuation around it, lower-cased.
std::string key(std::string_view word) {
    return core::toLower(core::trimPunctuation(word));
}

bool isContraction(std::string_view word) {
    const auto core = core::trimPunctuation(word);
    return core.find('\'') != std::string_view::npos ||
           core.find("\xE2\x80\x99") != std::string_view::npos;  // U+2019
}

bool isAsciiAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool mentionsWord(std::string_view foldedText, std::string_view word) {
    for (auto at = foldedText.find(word); at != std::string_view::npos;
         at = foldedText.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !isAsciiAlphanumeric(foldedText[at - 1])) &&
            (end == foldedText.size() || !isAsciiAlphanumeric(foldedText[end]))) {
            return true;
        }
    }
    return false;
}

bool bindsFollowingPhrase(std::string_view word) {
    return isContraction(word) || contains(kBindingWords, key(word));
}

bool isFunctionWord(std::string_view word) {
    const std::string lowered = key(word);
    return bindsFollowingPhrase(word) || contains(kOtherFunctionWords, lowered) ||
           isCommonEnglishWord(lowered);
}

bool isNumberWord(std::string_view word) {
    const auto core = core::trimPunctuation(word);
    if (core.empty()) {
        return false;
    }
    if (contains(kNumberWords, core::toLower(core))) {
        return true;
    }
    if (!core::isDecimalDigit(core::firstCodePoint(core))) {
        return false;
    }
    return std::all_of(core.begin(), core.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == ':' || c == ',';
    });
}

bool isCorrectionPair(std::string_view before, std::string_view after) {
    return !core::trimPunctuation(before).empty() && !core::trimPunctuation(after).empty() &&
           !isFunctionWord(before) && !isFunctionWord(after);
}

}  // namespace dovren::pipeline
