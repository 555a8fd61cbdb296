#pragma once

#include <string>
#include <string_view>

namespace dovren::core {

// Trims from both ends. Each returns a view into the given text.

// ASCII space (U+0020) and tab only.
std::string_view trimSpacesAndTabs(std::string_view text);
// White space without line breaks: space separators (Zs) and tab.
std::string_view trimWhitespace(std::string_view text);
// White space and line breaks of every kind (White_Space property).
std::string_view trimWhitespaceAndNewlines(std::string_view text);
// Unicode punctuation (general categories P*).
std::string_view trimPunctuation(std::string_view text);
// Unicode punctuation, white space and line breaks.
std::string_view trimPunctuationAndWhitespace(std::string_view text);
// The code points listed in `characters` (UTF-8), e.g. ".,!?;:".
std::string_view trimCharacters(std::string_view text, std::string_view characters);

// One-sided trims of white space and line breaks.
std::string_view trimLeadingWhitespaceAndNewlines(std::string_view text);
std::string_view trimTrailingWhitespaceAndNewlines(std::string_view text);
// Closing quotation marks and brackets at the end ("”", "’", "\"", "'", ")"): what is left
// shows whether a quoted sentence ended (`He said, "I'll be there."`).
std::string_view trimTrailingClosingQuotes(std::string_view text);

// Every run of two or more ASCII spaces becomes one space ("while the text contains two blanks,
// replace them by one").
std::string collapseSpaces(std::string_view text);
// Every run of white space without line breaks (Zs, tab) becomes one ASCII space.
std::string collapseWhitespace(std::string_view text);

}  // namespace dovren::core
