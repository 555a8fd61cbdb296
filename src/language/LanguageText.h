#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/utf8.h>

// Text helpers of the language subsystem that the shared text layer does not offer.
namespace dovren::language_text {

// Calls visit(codePoint, beginByte, endByte) for every code point; a malformed sequence counts
// as one U+FFFD.
template <class Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t index = 0;
    while (index < length) {
        const int32_t begin = index;
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, index, length, c);
        visit(c, static_cast<std::size_t>(begin), static_cast<std::size_t>(index));
    }
}

// Splits at every space separator (Zs) and tab; a line break does not split. Each separator
// splits, so two in a row leave an empty piece (kept).
std::vector<std::string> splitAtBlanks(std::string_view text);

// The maximal runs of user-perceived characters whose first code point is Alphabetic or has a
// numeric type; every other character separates. No empty pieces.
std::vector<std::string> alphanumericRuns(std::string_view text);

// The pieces between code points that are not letters, marks or numbers (general categories
// L*, M*, N*). No empty pieces.
std::vector<std::string> splitAtNonAlphanumericScalars(std::string_view text);

// Upper / lower case of one user-perceived character: for one code point its Uppercase /
// Lowercase property; for several, equal to its own upper-cased (lower-cased) form and not to the
// other one.
bool isUppercaseCharacter(std::string_view character);
bool isLowercaseCharacter(std::string_view character);

// True when some character's first code point has a Unicode numeric type.
bool containsNumericCharacter(std::string_view text);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// The text itself when it is well-formed UTF-8, else with every malformed sequence replaced by
// U+FFFD, so that it can be stored as JSON.
std::string wellFormed(std::string text);

// Splits at every line break (LF, VT, FF, CR, NEL, U+2028, U+2029); "\r\n" leaves an empty piece
// between its two characters. Pieces are kept as they are, empty ones included.
std::vector<std::string> splitAtLineBreaks(std::string_view text);

// Canonical composition (NFC), so that canonically equivalent texts compare equal.
std::string canonical(std::string_view text);

}  // namespace dovren::language_text
