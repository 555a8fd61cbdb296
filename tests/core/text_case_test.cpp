/*
 * Checks the case conversions, the character classes and the conversions between UTF-8, UTF-16 and
 * code points. Strings go in and come out as UTF-8, while the class tests take single code points.
 * The last test follows one malformed string through both directions of the offset mapping, where
 * byte, UTF-16 and code point positions all differ.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextUnicode.h"

namespace dovren::core {
namespace {

struct CaseMapping {
    const char* text;
    const char* lower;
    const char* upper;
    const char* title;
};

class TextCaseMappings : public testing::TestWithParam<CaseMapping> {};

TEST_P(TextCaseMappings, UseTheRootLocale) {
    const auto& c = GetParam();
    EXPECT_EQ(toLower(c.text), c.lower);
    EXPECT_EQ(toUpper(c.text), c.upper);
    EXPECT_EQ(toTitle(c.text), c.title);
}

// Case changes can alter the length, as ß becomes SS in capitals. Devanagari has no case and stays
// as it is, and an apostrophe does not begin a new word: "Don't", not "Don'T".
INSTANTIATE_TEST_SUITE_P(
    Mappings, TextCaseMappings,
    testing::Values(CaseMapping{"hello WORLD", "hello world", "HELLO WORLD", "Hello World"},
                    CaseMapping{"straße", "straße", "STRASSE", "Straße"},
                    CaseMapping{"ΟΔΟΣ", "οδος", "ΟΔΟΣ", "Οδος"},                  // final sigma
                    CaseMapping{"Istanbul", "istanbul", "ISTANBUL", "Istanbul"},  // not Turkish
                    CaseMapping{"don't stop", "don't stop", "DON'T STOP", "Don't Stop"},
                    CaseMapping{"नमस्ते 42", "नमस्ते 42", "नमस्ते 42", "नमस्ते 42"},
                    CaseMapping{"", "", "", ""}));

TEST(TextCase, CapitalizeFirstChangesOnlyTheFirstCharacter) {
    EXPECT_EQ(capitalizeFirst("élan VITAL"), "Élan VITAL");
    EXPECT_EQ(capitalizeFirst("e\u0301lan"), "E\u0301lan");  // the whole first cluster
    // The capital of ß is two letters, and both are capitals here.
    EXPECT_EQ(capitalizeFirst("ßtart"), "SStart");
    // The first character is a quotation mark, which has no capital form; the letter behind it is
    // left alone.
    EXPECT_EQ(capitalizeFirst("\"quoted\""), "\"quoted\"");
    EXPECT_EQ(capitalizeFirst(""), "");
    EXPECT_EQ(lowercaseFirst("HELLO"), "hELLO");
    // Unlike capitalizeFirst, this also lowers the rest of each word. Runs of spaces and tabs are
    // kept as they are.
    EXPECT_EQ(capitalizeWords("hELLO   wORLD\tx"), "Hello   World\tX");
    EXPECT_EQ(capitalizeWords(" two  words "), " Two  Words ");
    EXPECT_EQ(foldCase("Straße"), "strasse");
}

TEST(TextCase, UppercaseTestsFollowTheCapitalsIdiom) {
    EXPECT_TRUE(isAllUppercase("HELLO, WORLD 42"));
    // The question is really whether anything in lower case is present, so text with no letters
    // passes.
    EXPECT_TRUE(isAllUppercase("123"));  // no letters
    EXPECT_FALSE(isAllUppercase("Hello"));
    EXPECT_FALSE(isAllUppercase("straße"));
    EXPECT_TRUE(isAllLowercase("hello, world"));
    EXPECT_FALSE(isAllLowercase("hello World"));
}

TEST(TextCharacters, ClassesFollowUnicodeProperties) {
    EXPECT_TRUE(isLetter('a'));
    EXPECT_TRUE(isLetter(0x093E));  // Devanagari vowel sign AA (a spacing mark)
    EXPECT_FALSE(isLetter('1'));
    // The letter set is wider than isLetter and takes in non-spacing marks. Without the virama,
    // the word "नमस्ते" would fail isAllLetterSet below.
    EXPECT_TRUE(isInLetterSet(0x094D));  // virama (a non-spacing mark)
    EXPECT_FALSE(isInLetterSet('-'));
    EXPECT_TRUE(isPunctuation('-'));
    EXPECT_TRUE(isPunctuation(0x0964));  // danda
    EXPECT_TRUE(isPunctuation(0x201C));  // left double quotation mark
    EXPECT_FALSE(isPunctuation('$'));    // a symbol, not punctuation
    EXPECT_TRUE(isWhitespace(0x00A0));
    EXPECT_TRUE(isWhitespace('\t'));
    EXPECT_FALSE(isWhitespace('\n'));
    EXPECT_TRUE(isWhitespaceOrNewline('\n'));
    EXPECT_TRUE(isWhitespaceOrNewline(0x2029));
    EXPECT_TRUE(isNewline('\r'));
    EXPECT_FALSE(isNewline(' '));
    EXPECT_TRUE(isUppercase(0x00C9));
    EXPECT_TRUE(isLowercase(0x00DF));
    EXPECT_TRUE(isDecimalDigit(0x0967));  // Devanagari one
    // firstCodePoint returns -1 for empty text, so a class test must answer false for it.
    EXPECT_FALSE(isLetter(-1));

    EXPECT_TRUE(isAllLetterSet("नमस्ते"));
    EXPECT_FALSE(isAllLetterSet("don't"));
    // Empty text gives false rather than being true for want of a counterexample.
    EXPECT_FALSE(isAllLetterSet(""));
    EXPECT_TRUE(containsLetter("42 a"));
    EXPECT_FALSE(containsLetter("42 !"));
    EXPECT_TRUE(startsWithUppercase("Éclair"));
    EXPECT_FALSE(startsWithUppercase("\"Hello"));
    EXPECT_TRUE(startsWithLowercase("hello"));
    EXPECT_TRUE(startsWithLetter("hello"));
    EXPECT_FALSE(startsWithLetter(""));
}

TEST(TextUnicode, ConversionsAndOffsetsSurviveAstralAndMalformedText) {
    // The emoji needs a surrogate pair, two units, and the letter adds one.
    EXPECT_EQ(utf16Length("😀a"), 3);
    EXPECT_EQ(toUtf8(toUnicode("नमस्ते 😀")), "नमस्ते 😀");
    EXPECT_EQ(toCodePoints("a😀"), (std::u32string{U'a', U'😀'}));
    EXPECT_EQ(firstCodePoint(""), -1);
    EXPECT_EQ(lastCodePoint("a😀"), 0x1F600);
    EXPECT_EQ(codePointToUtf8(0x00E9), "é");

    // The byte 0xFF can never occur in valid UTF-8. The bytes are a at 0, the bad byte at 1, the
    // emoji at 2 to 5 and b at 6, seven in all.
    const std::string malformed = "a\xFF😀b";
    const Utf16Text text(malformed);
    ASSERT_EQ(text.unicode().length(), 5);  // a, U+FFFD, surrogate pair, b
    EXPECT_EQ(text.unicode().charAt(1), 0xFFFD);
    // The bad byte becomes a single U+FFFD unit but still counts as one byte of the original, so
    // the emoji starts at 2 in both countings. After it they part: b is unit 4 and byte 6.
    EXPECT_EQ(text.byteOffset(2), 2u);
    EXPECT_EQ(text.byteOffset(4), 6u);
    EXPECT_EQ(text.byteOffset(5), malformed.size());
    EXPECT_EQ(text.utf16Index(2), 2);
    EXPECT_EQ(text.utf16Index(4), 2);  // inside the emoji
    EXPECT_EQ(text.utf16Index(6), 4);
    // An offset past the end is held to the length of the text, 5 units.
    EXPECT_EQ(text.utf16Index(99), 5);
    EXPECT_EQ(codePointAt(malformed, 1).value, 0xFFFD);
    EXPECT_EQ(codePointAt(malformed, 1).size, 1u);
    // Reading backwards from b, the whole four-byte emoji must be found, not just its last byte.
    EXPECT_EQ(codePointBefore(malformed, 6).value, 0x1F600);
}

}  // namespace
}  // namespace dovren::core
