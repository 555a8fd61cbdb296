#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TextRange.h"
#include "core/TextSearch.h"

namespace dovren::core {
namespace {

TEST(TextSearch, FullCaseFoldingFindsStrasseBothWaysWithOriginalRanges) {
    // "Die " is 4 bytes; "Straße" is 7 (ß takes 2), "STRASSE" also 7.
    const std::string sharpS = "Die Straße ist";
    const auto inSharpS = findCaseInsensitive(sharpS, "STRASSE");
    ASSERT_TRUE(inSharpS.has_value());
    EXPECT_EQ(*inSharpS, (TextRange{4, 11}));
    EXPECT_EQ(inSharpS->of(sharpS), "Straße");

    const std::string capitals = "DIE STRASSE";
    const auto inCapitals = findCaseInsensitive(capitals, "straße");
    ASSERT_TRUE(inCapitals.has_value());
    EXPECT_EQ(inCapitals->of(capitals), "STRASSE");
}

TEST(TextSearch, RangesStayRightAfterFoldingChangesLengthsEarlierInTheText) {
    const std::string text = "ßß ﬁne Mango, MANGO";
    const auto matches = findAllCaseInsensitive(text, "mango");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].of(text), "Mango");
    EXPECT_EQ(matches[1].of(text), "MANGO");
    // The "ﬁ" ligature folds to "fi", so "FINE" finds it.
    EXPECT_EQ(findCaseInsensitive(text, "FINE")->of(text), "ﬁne");
}

struct SearchCase {
    const char* text;
    const char* needle;
    bool found;
};

class TextSearchCases : public testing::TestWithParam<SearchCase> {};

TEST_P(TextSearchCases, MatchesWholeCharactersOnly) {
    const auto& c = GetParam();
    EXPECT_EQ(containsCaseInsensitive(c.text, c.needle), c.found) << c.text << " / " << c.needle;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextSearchCases,
    testing::Values(SearchCase{"Straße", "s", true},          // the first "S"
                    SearchCase{"ß", "s", false},              // not half of a folded ß
                    SearchCase{"ß", "ss", true},              //
                    SearchCase{"Cafe\u0301", "CAFÉ", true},   // decomposed vs precomposed
                    SearchCase{"café", "CAFE\u0301", true},   //
                    SearchCase{"cafe\u0301", "cafe", false},  // not without its accent
                    SearchCase{"नमस्ते दुनिया", "दुनिया", true},  //
                    SearchCase{"ΟΔΟΣ", "οδος", true},         // final sigma folds to sigma
                    SearchCase{"anything", "", false}));

TEST(TextSearch, FindFromAnOffsetAndReplaceCaseInsensitively) {
    const std::string text = "manana, Manana y MANANA";
    EXPECT_EQ(findCaseInsensitive(text, "manana", 1)->begin, 8u);
    EXPECT_FALSE(findCaseInsensitive(text, "manana", text.size()).has_value());
    EXPECT_EQ(replaceAllCaseInsensitive(text, "manana", "mañana"), "mañana, mañana y mañana");
    EXPECT_EQ(replaceAllCaseInsensitive("no match", "xyz", "q"), "no match");
    EXPECT_TRUE(equalsCaseInsensitive("STRASSE", "straße"));
    EXPECT_FALSE(equalsCaseInsensitive("strasse", "strase"));
}

TEST(TextSearch, PlainReplaceIsOnePassLeftToRight) {
    EXPECT_EQ(replaceAll("a  b", "  ", " "), "a b");
    EXPECT_EQ(replaceAll("a   b", "  ", " "), "a  b");  // one pass leaves a pair
    EXPECT_EQ(replaceAll("aaa", "aa", "a"), "aa");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(findAll("a.b.c", "."), (std::vector<TextRange>{{1, 2}, {3, 4}}));
}

TEST(TextEdits, AppliesFromTheEndBackwardsAndSkipsOverlaps) {
    const std::string text = "i dont think ur right";
    EXPECT_EQ(applyEdits(text, {{{0, 1}, "I"}, {{13, 15}, "your"}, {{2, 6}, "don't"}}),
              "I don't think your right");
    // Overlapping edits: the later one in the text wins, the other is skipped.
    EXPECT_EQ(applyEdits("abcdef", {{{1, 4}, "X"}, {{3, 5}, "Y"}}), "abcYf");
    // An insertion where a replacement begins goes before it.
    EXPECT_EQ(applyEdits("abc", {{{1, 1}, "+"}, {{1, 2}, "B"}}), "a+Bc");
    EXPECT_EQ(applyEdits("abc", {{{2, 9}, "!"}}), "abc");
    EXPECT_EQ(applyEdits("abc", {{{3, 3}, "."}}), "abc.");
}

}  // namespace
}  // namespace dovren::core
