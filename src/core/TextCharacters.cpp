/*
 * Classifies code points through ICU's property data and applies those classes to UTF-8 text,
 * either to its first code point or to the decoded whole. Negative values belong to no class.
 */
#include "core/TextCharacters.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "core/TextUnicode.h"

namespace dovren::core {

namespace {

bool hasCategory(int32_t c, uint32_t mask) {
    // The mask holds one bit per general category, so a single test covers several; the sign is
    // checked before ICU sees the value.
    return c >= 0 && (U_GET_GC_MASK(c) & mask) != 0;
}

}  // namespace

bool isLetter(int32_t c) {
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_ALPHABETIC);
}

bool isInLetterSet(int32_t c) {
    // Marks count too, so "e" followed by the combining accent U+0301 stays within the set, though
    // isLetter rejects that accent.
    return hasCategory(c, U_GC_L_MASK | U_GC_M_MASK);
}

bool isPunctuation(int32_t c) {
    return hasCategory(c, U_GC_P_MASK);
}

bool isWhitespace(int32_t c) {
    // Tab is a control character, not a space separator, so it needs its own test.
    return c == '\t' || hasCategory(c, U_GC_ZS_MASK);
}

bool isWhitespaceOrNewline(int32_t c) {
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

bool isNewline(int32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isUppercase(int32_t c) {
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_UPPERCASE);
}

bool isLowercase(int32_t c) {
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_LOWERCASE);
}

bool isDecimalDigit(int32_t c) {
    return hasCategory(c, U_GC_ND_MASK);
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAllLetterSet(std::string_view text) {
    // The loop finds no offender in an empty text and would report true.
    if (text.empty()) {
        return false;
    }
    for (const char32_t c : toCodePoints(text)) {
        if (!isInLetterSet(static_cast<int32_t>(c))) {
            return false;
        }
    }
    return true;
}

bool containsLetter(std::string_view text) {
    for (const char32_t c : toCodePoints(text)) {
        if (isLetter(static_cast<int32_t>(c))) {
            return true;
        }
    }
    return false;
}

bool startsWithUppercase(std::string_view text) {
    return isUppercase(firstCodePoint(text));
}

bool startsWithLowercase(std::string_view text) {
    return isLowercase(firstCodePoint(text));
}

bool startsWithLetter(std::string_view text) {
    return isLetter(firstCodePoint(text));
}

}  // namespace dovren::core
