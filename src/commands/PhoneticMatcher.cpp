/*
 * Turns words into short sound codes, so that words spelled differently can share a code. soundex
 * keeps the letters of the upper-cased word, and codeOf gives each a digit or none. phraseSoundex
 * does this word by word.
 */
#include "commands/PhoneticMatcher.h"

#include "commands/CommandText.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextUnicode.h"

namespace dovren {
namespace {

// The Soundex consonant digit of an upper-case letter cluster, or '\0' when it has none.
char codeOf(std::string_view letter) {
    // A letter of several bytes has no digit.
    if (letter.size() != 1) {
        return '\0';
    }
    switch (letter.front()) {
        case 'B':
        case 'F':
        case 'P':
        case 'V':
            return '1';
        case 'C':
        case 'G':
        case 'J':
        case 'K':
        case 'Q':
        case 'S':
        case 'X':
        case 'Z':
            return '2';
        case 'D':
        case 'T':
            return '3';
        case 'L':
            return '4';
        case 'M':
        case 'N':
            return '5';
        case 'R':
            return '6';
        default:
            return '\0';
    }
}

}  // namespace

std::string PhoneticMatcher::soundex(std::string_view word) {
    const std::string upper = core::toUpper(word);
    std::vector<std::string_view> letters;
    core::forEachGrapheme(upper, [&](std::string_view cluster, core::TextRange) {
        // Digits and apostrophes are dropped here, so unlike vowels they don't separate equal
        // codes.
        if (core::isLetter(core::firstCodePoint(cluster))) {
            letters.push_back(cluster);
        }
        return true;
    });
    if (letters.empty()) {
        return {};
    }
    std::string code(letters.front());
    std::size_t length = 1;  // in characters; the first letter may take several bytes
    char previous = codeOf(letters.front());
    // '0' is no letter's digit, so the next coded letter is sure to count.
    if (previous == '\0') {
        previous = '0';
    }
    for (std::size_t i = 1; i < letters.size() && length <= 3; ++i) {
        const char digit = codeOf(letters[i]);
        if (digit == '\0') {
            // In "Tutt" the "u" resets this, so the second "t" adds 3 and the third adds nothing:
            // "T300".
            previous = '0';
        } else if (digit != previous) {
            code.push_back(digit);
            ++length;
            previous = digit;
        }
    }
    // Short codes are padded: "Lee" gives "L000".
    for (; length < 4; ++length) {
        code.push_back('0');
    }
    return code;
}

std::vector<std::string> PhoneticMatcher::phraseSoundex(std::string_view phrase) {
    std::vector<std::string> codes;
    for (const auto& word : commands::splitAtSpaces(phrase)) {
        // A word without letters keeps its place as "": "call 911" gives "C400" and "".
        codes.push_back(soundex(word));
    }
    return codes;
}

}  // namespace dovren
