/*
 * Checks which characters each trimming function takes from the ends of a text, and how runs
 * inside a text are collapsed. The named functions share one signature, so a single table drives
 * them all; trimming with a set given by the caller and collapsing have tests of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/TextTrim.h"

namespace dovren::core {
namespace {

using TrimFunction = std::string_view (*)(std::string_view);

struct TrimCase {
    const char* name;
    // Takes and returns a view; the row's texts are string literals, so a view into them stays
    // valid for the comparison.
    TrimFunction trim;
    const char* text;
    const char* expected;
};

class TrimCases : public testing::TestWithParam<TrimCase> {};

// Trimming stops at the first character outside the function's set, even if more of the set lies
// behind it. With spaces and tabs, " hi\n " loses its last space but keeps the line break, and
// punctuation trimming leaves " hi, " whole because a space stands at each end.
TEST_P(TrimCases, TrimOnlyTheirOwnSet) {
    const auto& c = GetParam();
    EXPECT_EQ(c.trim(c.text), c.expected) << c.name << ": '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Trims, TrimCases,
    testing::Values(
        TrimCase{"spaces/tabs", trimSpacesAndTabs, " \t hi there \t", "hi there"},
        TrimCase{"spaces/tabs keeps newline", trimSpacesAndTabs, " hi\n ", "hi\n"},
        TrimCase{"spaces/tabs keeps nbsp", trimSpacesAndTabs, "\u00A0hi", "\u00A0hi"},
        TrimCase{"whitespace", trimWhitespace, "\u00A0\u3000 hi\t", "hi"},
        TrimCase{"whitespace keeps newline", trimWhitespace, "\nhi \n", "\nhi \n"},
        TrimCase{"whitespace+newlines", trimWhitespaceAndNewlines, "\r\n\u2028 hi \n\u00A0", "hi"},
        TrimCase{"whitespace+newlines all", trimWhitespaceAndNewlines, " \n\t ", ""},
        TrimCase{"punctuation", trimPunctuation, "\u201C(hello!)\u201D", "hello"},
        TrimCase{"punctuation keeps symbols", trimPunctuation, "$5.", "$5"},
        TrimCase{"punctuation keeps spaces", trimPunctuation, " hi, ", " hi, "},
        TrimCase{"punctuation danda", trimPunctuation, "नमस्ते।", "नमस्ते"},
        TrimCase{"punctuation+whitespace", trimPunctuationAndWhitespace, " \"word,\" \n", "word"},
        TrimCase{"leading", trimLeadingWhitespaceAndNewlines, "\n a \n", "a \n"},
        TrimCase{"trailing", trimTrailingWhitespaceAndNewlines, "\n a \n", "\n a"},
        TrimCase{"empty", trimWhitespaceAndNewlines, "", ""}));

// The second argument is a set of characters, not a string to match, so their order doesn't
// matter. The comma inside "hello, world" stays, and an empty set trims nothing.
TEST(Trim, ExplicitCharacterSets) {
    EXPECT_EQ(trimCharacters("...hello, world!?;", ".,!?;:"), "hello, world");
    EXPECT_EQ(trimCharacters("«quote»", "«»"), "quote");
    EXPECT_EQ(trimCharacters("abc", ""), "abc");
}

// Collapsing shortens a run to one space but doesn't trim, so "  a" keeps one space in front. Tabs
// are left alone by the first function; the second turns a space, a tab and a no-break space
// together into one space. Line breaks survive both.
TEST(Trim, CollapsingRuns) {
    EXPECT_EQ(collapseSpaces("a    b  c d"), "a b c d");
    EXPECT_EQ(collapseSpaces("  a\t\tb  "), " a\t\tb ");
    EXPECT_EQ(collapseSpaces("a \n b"), "a \n b");
    EXPECT_EQ(collapseWhitespace("a \t\u00A0b\n c"), "a b\n c");
}

}  // namespace
}  // namespace dovren::core
