/*
 * Checks that a RegexTable can pass over a rule by looking for the words its pattern opens with,
 * without changing any result. A rule's mayMatch is asked about the folded text, and its regex is
 * then run to confirm each skip. The later tests go through apply(), where skipped and applied
 * rules have to work together in table order.
 */
#include <gtest/gtest.h>

#include "core/RegexTable.h"
#include "core/TextUnicode.h"

namespace dovren::core {
namespace {

struct WordsCase {
    const char* pattern;
    const char* text;
    bool mayMatch;
    // Lets GoogleTest print a failing row as its pattern and text.
    friend std::ostream& operator<<(std::ostream& out, const WordsCase& c) {
        return out << c.pattern << " in \"" << c.text << '"';
    }
};

class LeadingWordsTest : public testing::TestWithParam<WordsCase> {};

// A rule is skipped only when no match can be in the text; where the pattern's opening is not
// a plain word or group of words, the rule always runs.
TEST_P(LeadingWordsTest, SkipsOnlyTextsThatCannotMatch) {
    const auto& [pattern, text, mayMatch] = GetParam();
    const RegexTable table({{pattern, "x"}}, RegexFlags::caseInsensitive);
    // front() below needs a rule in the table, so a pattern that does not compile must end the
    // test here.
    ASSERT_EQ(table.compiledCount(), 1u);
    const auto& rule = table.rules().front();
    // mayMatch expects text that is already folded. Folding turns both "Straße" and "STRASSE" into
    // "strasse", which is why that row may match.
    EXPECT_EQ(rule.mayMatch(foldedForMatching(toUnicode(text))), mayMatch);
    // The promise runs one way. False means the regex finds nothing, while true only means it has
    // to be tried: "colour" gives true for "nothing" and still has no match there.
    if (!mayMatch) {
        EXPECT_FALSE(rule.regex.contains(std::string_view(text)));
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, LeadingWordsTest,
                         testing::Values(WordsCase{R"(\b(two|too)\s+go\b)", "I want to go", false},
                                         WordsCase{R"(\b(two|too)\s+go\b)", "I want TOO go", true},
                                         WordsCase{R"(\b(?:don|won)t\b)", "I dont know", true},
                                         WordsCase{R"(\b(?:don|won)t\b)", "I do not know", false},
                                         WordsCase{R"(\btheir\s+is\b)", "there is", false},
                                         WordsCase{R"((?i)\bcolou?r\b)", "the color red", true},
                                         WordsCase{R"(\bStraße\b)", "STRASSE", true},
                                         // No words to test: an alternative outside the group, an
                                         // optional group, a look-behind first, no "\b" first.
                                         WordsCase{R"(\bfoo|bar\b)", "bar", true},
                                         WordsCase{R"(\b(foo|bar)?baz\b)", "baz", true},
                                         WordsCase{R"((?<=a)\bb\b)", "c", true},
                                         WordsCase{R"(colour)", "nothing", true}));

// This pattern opens with optional spaces and a comma, not with a word, so the rule brings its own
// list of trigger words, and those decide whether it runs.
TEST(LeadingWords, GivenTriggerWordsStandForThePatternsOwn) {
    const RegexTable table({{R"(\s*,?\s*\b(?:um|uh)\b\s*,?\s*)", " ", {"um", "uh"}}},
                           RegexFlags::caseInsensitive);
    const auto& rule = table.rules().front();
    EXPECT_FALSE(rule.mayMatch(foldedForMatching(toUnicode("so, what now"))));
    EXPECT_TRUE(rule.mayMatch(foldedForMatching(toUnicode("so, UM, what now"))));
    // The match takes in the commas and spaces on both sides, ", UM, ", and puts back one space.
    EXPECT_EQ(table.apply("so, UM, what now"), "so what now");
}

TEST(LeadingWords, TableSkipsRulesAndStillAppliesTheRestInOrder) {
    const RegexTable table({{R"(\bgonna\b)", "going to"},
                            {R"(\bgoing to go\b)", "leaving"},
                            {R"(\bwanna\b)", "want to"}},
                           RegexFlags::caseInsensitive);
    EXPECT_EQ(table.apply("I'm gonna go"), "I'm leaving");
    // The replacement goes in as written, so the capital of "Wanna" is not carried over.
    EXPECT_EQ(table.apply("Wanna go?"), "want to go?");
    EXPECT_EQ(table.apply("nothing here"), "nothing here");
}

}  // namespace
}  // namespace dovren::core
