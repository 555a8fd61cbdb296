/*
 * Tells whether a word belongs to a small fixed set of common English words, by binary search in a
 * sorted compile-time array.
 */
#include "language/CommonWords.h"

#include <algorithm>
#include <array>

namespace dovren {

namespace {

// Sorted, for a binary search.
constexpr std::array<std::string_view, 59> kCommonEnglishWords{
    "a",    "an",    "and",   "are",  "as",  "at",   "be",   "but",  "by",   "can",
    "do",   "for",   "from",  "go",   "had", "has",  "have", "he",   "her",  "his",
    "how",  "i",     "if",    "in",   "is",  "it",   "its",  "me",   "my",   "no",
    "not",  "of",    "on",    "or",   "our", "she",  "so",   "that", "the",  "their",
    "them", "then",  "there", "this", "to",  "want", "was",  "we",   "what", "whatever",
    "when", "where", "which", "who",  "why", "will", "with", "you",  "your",
};

// Stops the build if a word is added out of order, since the search could then miss words that are
// present.
static_assert(std::ranges::is_sorted(kCommonEnglishWords));

}  // namespace

// Compares exact bytes: "the" is found, "The" is not.
bool isCommonEnglishWord(std::string_view lowercasedWord) {
    return std::ranges::binary_search(kCommonEnglishWords, lowercasedWord);
}

}  // namespace dovren
