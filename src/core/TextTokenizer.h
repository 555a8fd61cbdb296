#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/TextRange.h"

namespace dovren::core {

// A token of a text: its text and its byte range in the text.
struct TextToken {
    std::string text;
    TextRange range;
    bool operator==(const TextToken&) const = default;
};

// Words by ICU word boundaries (root rules): letters, numbers, kana and ideographs; white space
// and punctuation are skipped. "don't" and "3.5" are one word each.
std::vector<TextToken> wordTokens(std::string_view text);
// Sentences by ICU sentence boundaries for "en@ss=standard" (common abbreviations such as "Mr."
// do not end a sentence). Each sentence keeps its trailing white space, as ICU gives it.
std::vector<TextToken> sentenceTokens(std::string_view text);
std::size_t sentenceCount(std::string_view text);

// Splits at each occurrence of `separator` (a literal, e.g. " "); runs of separators give empty
// pieces, which are kept when `keepEmpty` (so that joining restores the text).
std::vector<std::string> splitOn(std::string_view text, std::string_view separator, bool keepEmpty);
// Splits at every white space or line-break code point (White_Space property).
std::vector<std::string> splitAtWhitespaceAndNewlines(std::string_view text, bool keepEmpty);
// The words of a text split at white space and line breaks, empty pieces dropped.
std::vector<std::string> splitWords(std::string_view text);
// Joins pieces with a separator.
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

}  // namespace dovren::core
