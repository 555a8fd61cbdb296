/*
 * Splits, classifies and repairs UTF-8 text for the language code, on top of ICU. The splitters
 * walk code points or whole user-perceived characters and copy byte ranges of the input into new
 * strings, so the pieces stay valid after the input is gone. Character tests look at the first
 * code point, or at the case mappings when a character has several. No state is kept between
 * calls.
 */
#include "language/LanguageText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextUnicode.h"

namespace dovren::language_text {

namespace {

// Alphabetic is a Unicode property, wider than the letter categories, and the numeric type also
// takes in characters such as "½". isLetterMarkOrNumber asks for the general category instead, so
// the two splitters built on them can cut the same text differently.
bool isAlphabeticOrNumeric(int32_t c) {
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// U_GET_GC_MASK yields a single bit for the category of c, so one AND tests all three groups.
bool isLetterMarkOrNumber(int32_t c) {
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// Encodes the first code point again and compares byte lengths: a precomposed "é" is 2 bytes on
// both sides and is returned, while "e" plus a combining accent is 3 bytes against 1 and gives -1.
int32_t singleCodePoint(std::string_view character) {
    const int32_t first = core::firstCodePoint(character);
    if (first < 0 || core::codePointToUtf8(first).size() != character.size()) {
        return -1;
    }
    return first;
}

}  // namespace

std::vector<std::string> splitAtBlanks(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t pieceBegin = 0;
    forEachCodePoint(text, [&](int32_t c, std::size_t begin, std::size_t end) {
        if (core::isWhitespace(c)) {
            pieces.emplace_back(text.substr(pieceBegin, begin - pieceBegin));
            pieceBegin = end;
        }
    });
    // The rest is added even when empty, so n separators give n + 1 pieces: "a " becomes "a" and
    // "", and an empty text gives one empty piece.
    pieces.emplace_back(text.substr(pieceBegin));
    return pieces;
}

std::vector<std::string> alphanumericRuns(std::string_view text) {
    std::vector<std::string> runs;
    std::string current;
    core::forEachGrapheme(text, [&](std::string_view character, core::TextRange) {
        if (isAlphabeticOrNumeric(core::firstCodePoint(character))) {
            current.append(character);
        } else if (!current.empty()) {
            // A moved-from string has an unspecified value, so the clear() after it is what makes
            // the next run start empty.
            runs.push_back(std::move(current));
            current.clear();
        }
        return true;
    });
    // A run that reaches the end of the text has no separator behind it to push it.
    if (!current.empty()) {
        runs.push_back(std::move(current));
    }
    return runs;
}

std::vector<std::string> splitAtNonAlphanumericScalars(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t pieceBegin = 0;
    // Reads pieceBegin by reference, so it has to run before pieceBegin moves on. In "a--b" the
    // first dash flushes "a", the second finds an empty range and adds nothing, and the last call
    // adds "b".
    auto flush = [&](std::size_t end) {
        if (end > pieceBegin) {
            pieces.emplace_back(text.substr(pieceBegin, end - pieceBegin));
        }
    };
    forEachCodePoint(text, [&](int32_t c, std::size_t begin, std::size_t end) {
        if (!isLetterMarkOrNumber(c)) {
            flush(begin);
            pieceBegin = end;
        }
    });
    flush(text.size());
    return pieces;
}

bool isUppercaseCharacter(std::string_view character) {
    if (const int32_t c = singleCodePoint(character); c >= 0) {
        return core::isUppercase(c);
    }
    // A character without case, such as an emoji sequence, equals both of its mapped forms; the
    // second comparison is what keeps it from counting as upper case.
    return !character.empty() && core::toUpper(character) == character &&
           core::toLower(character) != character;
}

bool isLowercaseCharacter(std::string_view character) {
    if (const int32_t c = singleCodePoint(character); c >= 0) {
        return core::isLowercase(c);
    }
    return !character.empty() && core::toLower(character) == character &&
           core::toUpper(character) != character;
}

bool containsNumericCharacter(std::string_view text) {
    bool found = false;
    core::forEachGrapheme(text, [&](std::string_view character, core::TextRange) {
        found =
            u_getIntPropertyValue(core::firstCodePoint(character), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
        // Stops at the first hit. Going on would overwrite found with the answer for the next
        // character.
        return !found;
    });
    return found;
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t index = 0;
    while (index < length) {
        UChar32 c;
        U8_NEXT(bytes, index, length, c);
        // U8_NEXT reports a malformed sequence as a negative code point. An empty text never
        // enters the loop and counts as valid.
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::string wellFormed(std::string text) {
    return isValidUtf8(text) ? std::move(text) : core::toUtf8(core::toUnicode(text));
}

std::vector<std::string> splitAtLineBreaks(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t pieceBegin = 0;
    forEachCodePoint(text, [&](int32_t c, std::size_t begin, std::size_t end) {
        if (core::isNewline(c)) {
            pieces.emplace_back(text.substr(pieceBegin, begin - pieceBegin));
            pieceBegin = end;
        }
    });
    pieces.emplace_back(text.substr(pieceBegin));
    return pieces;
}

std::string canonical(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    const icu::UnicodeString unicode = core::toUnicode(text);
    // Text that is already composed goes back byte for byte, without the conversion from UTF-16.
    if (nfc->isNormalized(unicode, status) && U_SUCCESS(status)) {
        return std::string(text);
    }
    // ICU functions do nothing when they are handed a failed status, so an error of the check
    // above must be reset before normalize() can run.
    status = U_ZERO_ERROR;
    const icu::UnicodeString normalized = nfc->normalize(unicode, status);
    return U_SUCCESS(status) ? core::toUtf8(normalized) : std::string(text);
}

}  // namespace dovren::language_text
