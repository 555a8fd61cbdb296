#pragma once

#include <cstdint>
#include <string_view>

namespace dovren::core {

// Character classes by Unicode property. Code points are UChar32 values.

// Alphabetic property (a "letter" as a character test; includes combining vowel signs).
bool isLetter(int32_t c);
// General categories L* and M*: the "letters" set of the text rules.
bool isInLetterSet(int32_t c);
// General categories P*: the "punctuation" set of the text rules.
bool isPunctuation(int32_t c);
// Space separators (Zs) and tab: "white space" without line breaks.
bool isWhitespace(int32_t c);
// White_Space property: spaces, tabs and line breaks of every kind.
bool isWhitespaceOrNewline(int32_t c);
// Line breaks: LF, VT, FF, CR, NEL, U+2028, U+2029.
bool isNewline(int32_t c);
// Uppercase / Lowercase properties.
bool isUppercase(int32_t c);
bool isLowercase(int32_t c);
// General category Nd.
bool isDecimalDigit(int32_t c);

// Text-level tests (on UTF-8).
// True when every byte is ASCII; true for "".
bool isAscii(std::string_view text);
// True when every code point is in the "letters" set (L*, M*); false for "".
bool isAllLetterSet(std::string_view text);
// True when the text has at least one Alphabetic code point.
bool containsLetter(std::string_view text);
// True when the first code point is an upper-case / lower-case letter; false for "".
bool startsWithUppercase(std::string_view text);
bool startsWithLowercase(std::string_view text);
// True when the first code point is a letter (Alphabetic); false for "".
bool startsWithLetter(std::string_view text);

}  // namespace dovren::core
