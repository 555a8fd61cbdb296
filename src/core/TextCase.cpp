/*
 * Changes the case of UTF-8 text and tests which case it is in. Lower and upper casing have a
 * byte-wise path for pure ASCII and otherwise go through an ICU string and back; the first-letter,
 * per-word and all-one-case functions are built on those two. No state is kept between calls.
 */
#include "core/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextUnicode.h"

namespace dovren::core {

std::string toLower(std::string_view text) {
    // ASCII letters map one byte to one byte under the root locale ('Q' is 81 - 65 + 97 = 113,
    // 'q'), so both paths agree and this one skips the conversions.
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return out;
    }
    return toUtf8(toUnicode(text).toLower(icu::Locale::getRoot()));
}

std::string toUpper(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return out;
    }
    return toUtf8(toUnicode(text).toUpper(icu::Locale::getRoot()));
}

std::string toTitle(std::string_view text) {
    // With nullptr, ICU opens its own word break iterator for the locale on each call.
    return toUtf8(toUnicode(text).toTitle(nullptr, icu::Locale::getRoot()));
}

std::string foldCase(std::string_view text) {
    return toUtf8(toUnicode(text).foldCase());
}

std::string capitalizeFirst(std::string_view text) {
    const std::string_view first = firstGrapheme(text);
    // The rest is cut by the size of the original grapheme, not of its upper-case form, which may
    // be longer: "ßa" gives "SSa".
    return toUpper(first) + std::string(text.substr(first.size()));
}

std::string lowercaseFirst(std::string_view text) {
    const std::string_view first = firstGrapheme(text);
    return toLower(first) + std::string(text.substr(first.size()));
}

std::string capitalizeWords(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t wordStart = 0;
    auto flushWord = [&](std::size_t wordEnd) {
        const std::string_view word = text.substr(wordStart, wordEnd - wordStart);
        const std::string_view first = firstGrapheme(word);
        out += toUpper(first);
        out += toLower(word.substr(first.size()));
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const DecodedCodePoint c = codePointAt(text, i);
        // "hI yOU" flushes "hI" at 2 as "Hi", copies the blank and starts the next word at 3.
        if (isWhitespaceOrNewline(c.value)) {
            flushWord(i);
            out.append(text.substr(i, c.size));
            wordStart = i + c.size;
        }
        i += c.size;
    }
    // The last word has no white space after it to flush it, so without this call it would be
    // lost.
    flushWord(text.size());
    return out;
}

bool isAllUppercase(std::string_view text) {
    return toUpper(text) == text;
}

bool isAllLowercase(std::string_view text) {
    return toLower(text) == text;
}

}  // namespace dovren::core
