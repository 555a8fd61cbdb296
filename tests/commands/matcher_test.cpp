/*
 * Checks two ways of comparing spoken commands: edit distance with a similarity threshold, and
 * Soundex codes for words and phrases. Both are called as static functions with no shared state,
 * so each row stands alone.
 */
#include <gtest/gtest.h>

#include "commands/FuzzyMatcher.h"
#include "commands/PhoneticMatcher.h"

namespace dovren {
namespace {

TEST(FuzzyMatcherTest, LevenshteinDistances) {
    struct Case {
        std::string_view a;
        std::string_view b;
        std::size_t distance;
    };
    const Case cases[] = {
        {"saturday", "sunday", 3},
        {"", "abc", 3},
        {"abc", "", 3},
        {"flaw", "lawn", 2},
        {"Bold", "bold", 1},
        {"condense", "condence", 1},
        // One user-perceived character each, however it is encoded.
        {"e\u0301", "\u00e9", 0},
        {"🇩🇪x", "x", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FuzzyMatcher::levenshteinDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
    }
}

TEST(FuzzyMatcherTest, SimilarityAgainstAThreshold) {
    // Dropping "3 " and the final "s" takes three edits, and the longer phrase has 18 characters,
    // so the similarity is 1 - 3/18, about 0.83, just above 0.8.
    const auto close =
        FuzzyMatcher::similarityAtLeast("erase last 3 words", "erase last word", 0.8);
    EXPECT_TRUE(close.reached);
    EXPECT_DOUBLE_EQ(close.value, 1.0 - 3.0 / 18.0);
    // Exactly on the threshold counts.
    EXPECT_TRUE(FuzzyMatcher::similarityAtLeast("abcd", "abcx", 0.75).reached);
    // Two changes in four characters give 0.5, below the threshold; the single change above gives
    // exactly 0.75.
    EXPECT_FALSE(FuzzyMatcher::similarityAtLeast("abcd", "abxx", 0.75).reached);
    EXPECT_FALSE(FuzzyMatcher::similarityAtLeast("undo", "select all text", 0.8).reached);
    EXPECT_NEAR(FuzzyMatcher::similarityAtLeast("summery", "summary", 0.75).value, 6.0 / 7.0,
                1e-12);
}

TEST(PhoneticMatcherTest, SoundexCodes) {
    struct Case {
        std::string_view word;
        std::string_view code;
    };
    // Neighbouring letters with the same code count once, even at the start: the "f" of "pfennig"
    // merges into its "P". An "h" does separate them here, so "ashcan" keeps both twos and gives
    // A225. Input without letters gives an empty code, and an accented first letter is kept as it
    // is.
    const Case cases[] = {
        {"robot", "R130"},
        {"rapid", "R130"},
        {"ticks", "T200"},
        {"jacks", "J200"},
        {"pfennig", "P520"},
        {"llama", "L500"},
        {"minimum", "M555"},
        {"ashcan", "A225"},
        {"a", "A000"},
        {"new", "N000"},
        {"x-ray", "X600"},
        {"123", ""},
        {"", ""},
        {"Élan", "É450"},
        {"title", "T340"},
        {"titel", "T340"},
        {"bold", "B430"},
        {"bowled", "B430"},
        {"straße", "S362"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PhoneticMatcher::soundex(c.word), c.code) << c.word;
    }
}

TEST(PhoneticMatcherTest, PhraseCodesSkipEmptyPieces) {
    // The doubled blank would otherwise add an empty code between "erase" and "last".
    EXPECT_EQ(PhoneticMatcher::phraseSoundex("erase  last word"),
              (std::vector<std::string>{"E620", "L230", "W630"}));
    EXPECT_EQ(PhoneticMatcher::phraseSoundex("  "), std::vector<std::string>{});
}

}  // namespace
}  // namespace dovren
