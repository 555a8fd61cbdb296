/*
 * Sorts single words into kinds so that a spoken self-correction can be told from an ordinary
 * sentence. The pair test compares the kinds of both words first and turns to the function-word
 * lists only for names, while the whole-word search works on raw bytes and shares nothing with the
 * rest.
 */
#include "pipeline/CourseCorrectionWords.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/SpokenCorrections.h"
#include "core/TextCase.h"
#include "core/TextTrim.h"
#include "language/CommonWords.h"

namespace dovren::pipeline {

namespace {

// Sorted, for binary search.
constexpr auto kOtherFunctionWords = std::to_array<std::string_view>({
    "a",     "about", "all", "already", "an",   "any",  "because", "both", "each",  "even",
    "every", "here",  "him", "into",    "nor",  "only", "really",  "some", "still", "than",
    "these", "those", "too", "us",      "very", "whom", "whose",   "yes",
});

// The list must stay in ascending byte order and lower case, or a lookup can silently miss a word.
bool contains(const auto& sorted, std::string_view word) {
    return std::binary_search(sorted.begin(), sorted.end(), word);
}

// The word without the punctuation around it, lower-cased.
std::string key(std::string_view word) {
    return core::toLower(core::trimPunctuation(word));
}

bool isAsciiAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool mentionsWord(std::string_view foldedText, std::string_view word) {
    // Resuming one byte on lets a rejected hit be passed over: for "no" in "know no", offset 1
    // fails because of the "k" and offset 5 matches.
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

bool isFunctionWord(std::string_view word) {
    const std::string lowered = key(word);
    return core::bindsFollowingPhrase(word) || contains(kOtherFunctionWords, lowered) ||
           isCommonEnglishWord(lowered);
}

bool isNumberWord(std::string_view word) {
    return core::spokenItemKind(word) == core::SpokenItemKind::number;
}

bool isCorrectionPair(std::string_view before, std::string_view after, bool namesCount) {
    const auto kind = core::spokenItemKind(before);
    // Without the check for none, two words of no kind would compare equal and pass as a pair
    // below.
    if (kind == core::SpokenItemKind::none || kind != core::spokenItemKind(after)) {
        return false;
    }
    if (kind != core::SpokenItemKind::name) {
        return true;
    }
    return namesCount && !isFunctionWord(before) && !isFunctionWord(after);
}

}  // namespace dovren::pipeline
