#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/unistr.h>

#include "core/TextRange.h"

namespace dovren::core {

// UTF-8 -> UTF-16. Malformed UTF-8 sequences become U+FFFD.
icu::UnicodeString toUnicode(std::string_view utf8);

// UTF-16 -> UTF-8. Unpaired surrogates become U+FFFD.
std::string toUtf8(const icu::UnicodeString& text);

// UTF-16 -> UTF-8 of the code units [start, limit).
std::string toUtf8(const icu::UnicodeString& text, int32_t start, int32_t limit);

// A UTF-8 text converted to UTF-16 together with the byte offset in the original UTF-8 of every
// UTF-16 index, so that positions found in the UTF-16 text (by ICU) map back exactly, also when
// the UTF-8 held malformed sequences.
class Utf16Text {
  public:
    explicit Utf16Text(std::string_view utf8);

    const icu::UnicodeString& unicode() const { return unicode_; }
    // Byte offset in the original UTF-8 of UTF-16 index `index` (0..length, inclusive). An
    // index inside a surrogate pair maps to the start of that code point.
    std::size_t byteOffset(int32_t index) const { return byteOffsets_[index]; }
    // The UTF-8 range of the UTF-16 range [start, limit).
    TextRange byteRange(int32_t start, int32_t limit) const {
        return {byteOffset(start), byteOffset(limit)};
    }
    // UTF-16 index of a UTF-8 byte offset; an offset inside a sequence maps to the start of its
    // code point, an offset past the end to the length.
    int32_t utf16Index(std::size_t byteOffset) const;

  private:
    icu::UnicodeString unicode_;
    std::vector<std::size_t> byteOffsets_;  // length + 1 entries
};

// The code points of a UTF-8 text (malformed sequences give U+FFFD).
std::u32string toCodePoints(std::string_view utf8);

// A code point decoded from UTF-8 with the number of bytes it takes there (a malformed sequence
// gives U+FFFD and the length of that sequence).
struct DecodedCodePoint {
    int32_t value = 0;
    std::size_t size = 0;
};
// The code point that starts at byte offset `offset` (< size of the text).
DecodedCodePoint codePointAt(std::string_view utf8, std::size_t offset);
// The code point that ends at byte offset `offset` (> 0).
DecodedCodePoint codePointBefore(std::string_view utf8, std::size_t offset);

// The first code point of a UTF-8 text, or U_SENTINEL (-1) when the text is empty.
int32_t firstCodePoint(std::string_view utf8);

// The last code point of a UTF-8 text, or U_SENTINEL (-1) when the text is empty.
int32_t lastCodePoint(std::string_view utf8);

// UTF-8 encoding of one code point.
std::string codePointToUtf8(int32_t codePoint);

// Length in UTF-16 code units (the unit of the few counts that are not in characters).
int32_t utf16Length(std::string_view utf8);

}  // namespace dovren::core
