/*
 * Decodes UTF-8 with ICU's macros and converts between it and ICU's UTF-16 strings. The forward
 * loops go through nextCodePoint, which turns a malformed sequence into U+FFFD and still moves
 * ahead, so they end on any input. Utf16Text decodes once in its constructor and records where
 * each UTF-16 unit came from; utf16Index searches that table for the opposite direction. Offsets
 * are handled as int32_t, so a text has to be shorter than 2 GiB.
 */
#include "core/TextUnicode.h"

#include <algorithm>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace dovren::core {

namespace {

// Decodes one code point at byte offset i (advancing i); malformed input gives U+FFFD.
UChar32 nextCodePoint(std::string_view utf8, int32_t& i) {
    UChar32 c;
    U8_NEXT(utf8.data(), i, static_cast<int32_t>(utf8.size()), c);
    return c < 0 ? 0xFFFD : c;
}

}  // namespace

icu::UnicodeString toUnicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), utf8.size()));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string toUtf8(const icu::UnicodeString& text, int32_t start, int32_t limit) {
    std::string out;
    icu::UnicodeString(text, start, limit - start).toUTF8String(out);
    return out;
}

Utf16Text::Utf16Text(std::string_view utf8) {
    const auto length = static_cast<int32_t>(utf8.size());
    byteOffsets_.reserve(utf8.size() + 1);
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        const UChar32 c = nextCodePoint(utf8, i);
        unicode_.append(c);
        byteOffsets_.push_back(static_cast<std::size_t>(start));
        // A code point above U+FFFF takes two UTF-16 units, so its start is entered twice. For
        // "a", U+1F600, "b" (1, 4 and 1 bytes) the table becomes 0, 1, 1, 5, 6, the last entry
        // being the end of the text.
        if (U16_LENGTH(c) == 2) {
            byteOffsets_.push_back(static_cast<std::size_t>(start));
        }
    }
    byteOffsets_.push_back(utf8.size());
}

int32_t Utf16Text::utf16Index(std::size_t byteOffset) const {
    if (byteOffset >= byteOffsets_.back()) {
        return unicode_.length();
    }
    // The first index whose byte offset is beyond `byteOffset`, minus one, is the code point
    // holding it; step back to the lead of a surrogate pair.
    auto it = std::upper_bound(byteOffsets_.begin(), byteOffsets_.end(), byteOffset);
    // With the table 0, 1, 1, 5, 6, byte 3 finds the entry 5 at index 3, so index is 2, the trail
    // surrogate; the loop then steps back to 1.
    auto index = static_cast<int32_t>(it - byteOffsets_.begin()) - 1;
    while (index > 0 && byteOffsets_[index - 1] == byteOffsets_[index]) {
        --index;
    }
    return index;
}

std::u32string toCodePoints(std::string_view utf8) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(utf8.size());
    int32_t i = 0;
    while (i < static_cast<int32_t>(utf8.size())) {
        out.push_back(static_cast<char32_t>(nextCodePoint(utf8, i)));
    }
    return out;
}

DecodedCodePoint codePointAt(std::string_view utf8, std::size_t offset) {
    auto i = static_cast<int32_t>(offset);
    const UChar32 c = nextCodePoint(utf8, i);
    return {c, static_cast<std::size_t>(i) - offset};
}

DecodedCodePoint codePointBefore(std::string_view utf8, std::size_t offset) {
    auto i = static_cast<int32_t>(offset);
    UChar32 c;
    U8_PREV(utf8.data(), 0, i, c);
    return {c < 0 ? 0xFFFD : c, offset - static_cast<std::size_t>(i)};
}

int32_t firstCodePoint(std::string_view utf8) {
    if (utf8.empty()) {
        return U_SENTINEL;
    }
    int32_t i = 0;
    return nextCodePoint(utf8, i);
}

int32_t lastCodePoint(std::string_view utf8) {
    if (utf8.empty()) {
        return U_SENTINEL;
    }
    return codePointBefore(utf8, utf8.size()).value;
}

std::string codePointToUtf8(int32_t codePoint) {
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, U8_MAX_LENGTH, codePoint, error);
    // U8_APPEND reports surrogates and values outside 0 to U+10FFFF; these give the three bytes of
    // U+FFFD.
    if (error) {
        return "\xEF\xBF\xBD";
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

int32_t utf16Length(std::string_view utf8) {
    int32_t length = 0;
    int32_t i = 0;
    while (i < static_cast<int32_t>(utf8.size())) {
        length += U16_LENGTH(nextCodePoint(utf8, i));
    }
    return length;
}

}  // namespace dovren::core
