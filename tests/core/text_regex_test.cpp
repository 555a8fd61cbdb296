/*
 * Checks the Regex wrapper, the RegexTable that applies a list of rules, and the helpers that
 * escape literal text. Texts and results are UTF-8 with byte ranges, whatever the matcher uses
 * inside. Failures do not throw: a pattern that does not compile, or a search that hits a limit,
 * behaves as if nothing matched and leaves the text unchanged. A compiled table can be used by
 * several threads at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/Regex.h"
#include "core/RegexEscape.h"
#include "core/RegexTable.h"

namespace dovren::core {
namespace {

TEST(Regex, DevanagariWordMatchesOnlyAsAWholeWord) {
    const Regex word("\\bनमस्ते\\b");
    ASSERT_TRUE(word.isValid());

    const std::string text = "hello नमस्ते world";
    const auto match = word.find(text);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->text, "नमस्ते");
    // Ranges count bytes: the six code points of the word take three bytes each, so it runs from 6
    // to 24.
    EXPECT_EQ(match->range, (TextRange{6, 6 + std::string("नमस्ते").size()}));

    // The word boundary has to know Devanagari letters. Extra letters after or before the word
    // make it a different word, and neither may match.
    EXPECT_FALSE(word.contains(std::string_view("hello नमस्तेजी world")));
    EXPECT_FALSE(word.contains(std::string_view("hello अनमस्ते world")));
    EXPECT_EQ(word.replaceAll("नमस्ते, नमस्तेजी नमस्ते", "namaste"), "namaste, नमस्तेजी namaste");
}

struct TemplateCase {
    const char* pattern;
    const char* text;
    const char* replacement;
    const char* expected;
};

class RegexTemplateCases : public testing::TestWithParam<TemplateCase> {};

TEST_P(RegexTemplateCases, ExpandsLikeTheTemplateSyntaxSays) {
    const auto& c = GetParam();
    const Regex regex(c.pattern);
    ASSERT_TRUE(regex.isValid()) << c.pattern;
    EXPECT_EQ(regex.replaceAll(c.text, c.replacement), c.expected)
        << c.pattern << " / " << c.replacement;
}

// "$12" with a single group means group 1 followed by the digit 2. The pattern "x*" matches the
// empty string at each of the four positions in "abc", which gives "-a-b-c-".
INSTANTIATE_TEST_SUITE_P(
    Templates, RegexTemplateCases,
    testing::Values(TemplateCase{"(\\w+) (\\w+)", "hello world", "$2 $1", "world hello"},
                    TemplateCase{"cost", "the cost", "$", "the $"},            // bare dollar
                    TemplateCase{"cost", "the cost", "price$", "the price$"},  // dollar at the end
                    TemplateCase{"(a)", "cat", "[$5]", "c[$5]t"},              // no such group
                    TemplateCase{"(a)", "cat", "\\$1", "c$1t"},                // escaped dollar
                    TemplateCase{"(a)", "cat", "\\\\$1", "c\\at"},             // escaped backslash
                    TemplateCase{"(a)", "cat", "x\\", "cx\\t"},                // trailing backslash
                    TemplateCase{"a", "cat", "<$0>", "c<a>t"},                 // whole match
                    TemplateCase{"(a)", "cat", "$12", "ca2t"},          // longest existing group
                    TemplateCase{"(a)|(b)", "ab", "[$1$2]", "[a][b]"},  // group not taking part
                    TemplateCase{"x*", "abc", "-", "-a-b-c-"},          // empty matches
                    TemplateCase{"é", "café crème", "$0$0", "caféé crème"},       // non-ASCII
                    TemplateCase{"(?<=\\d) (?=%)", "50 % off", "", "50% off"}));  // look-around

TEST(Regex, CaseInsensitiveFlagUsesFullFolding) {
    // Full folding turns ß into ss, so a seven-letter pattern matches the six letters of "Straße".
    // Folding one character at a time could not do this.
    const Regex street("strasse", RegexFlags::caseInsensitive);
    EXPECT_TRUE(street.contains(std::string_view("Die Straße")));
    EXPECT_EQ(street.replaceAll("Die STRASSE", "road"), "Die road");
    EXPECT_FALSE(Regex("strasse").contains(std::string_view("STRASSE")));
}

TEST(Regex, MatchesReportByteRangesAndGroupsOfTheOriginalText) {
    const Regex regex("(\\p{L}+)(\\d)?");
    const auto matches = regex.findAll("ñá 😀 b2");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].range, (TextRange{0, 4}));
    // The optional group took no part in this match. group() then gives empty text, as it does for
    // group 9, which does not exist; hasGroup tells a missing group from an empty one.
    EXPECT_FALSE(matches[0].hasGroup(2));
    EXPECT_EQ(matches[0].group(2), "");
    // Before b come four bytes of letters, a space, four bytes of emoji and another space, so it
    // starts at byte 10.
    EXPECT_EQ(matches[1].range, (TextRange{10, 12}));
    EXPECT_EQ(matches[1].group(1), "b");
    EXPECT_EQ(matches[1].group(2), "2");
    EXPECT_EQ(matches[1].group(9), "");

    // The second argument is the byte to start from, here the space before "cd".
    const auto fromLater = regex.find("ab cd", 2);
    ASSERT_TRUE(fromLater.has_value());
    EXPECT_EQ(fromLater->text, "cd");
    // A start beyond the end of the text finds nothing and is not an error.
    EXPECT_FALSE(regex.find("ab", 3).has_value());
    EXPECT_EQ(regex.countMatches("a b c"), 3u);
    // matches() needs the pattern to cover the whole text, where contains() accepts any part of
    // it.
    EXPECT_TRUE(Regex("\\d+").matches("123"));
    EXPECT_FALSE(Regex("\\d+").matches("123a"));
}

TEST(Regex, MatchingATemporaryStringIsSafe) {
    // Every call owns the string its matcher reads, and results own their text, so nothing
    // refers to the temporary once it is gone.
    const Regex regex("\\b(\\w)(\\w*)\\b");
    const auto matches = regex.findAll(std::string("alpha ") + std::string("beta gamma"));
    std::string scratch(4096, 'x');  // reuse the freed memory
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[2].text, "gamma");
    EXPECT_EQ(matches[2].group(1), "g");

    const auto capitalised = regex.replaceAll(std::string("one two"), [](const RegexMatch& m) {
        // Subtracting 32 makes a capital only of the ASCII letters a to z, which is enough for
        // these two words.
        return std::string(1, static_cast<char>(m.group(1)[0] - 32)) + m.group(2);
    });
    EXPECT_EQ(capitalised, "One Two");
}

TEST(Regex, InvalidPatternNeverMatchesAndLeavesTextUnchanged) {
    const Regex broken("(unclosed");
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.errorName().empty());
    EXPECT_FALSE(broken.contains(std::string_view("(unclosed")));
    EXPECT_TRUE(broken.findAll("(unclosed").empty());
    // The text comes back as it was, so one bad pattern cannot damage what it is applied to.
    EXPECT_EQ(broken.replaceAll("keep (unclosed", "x"), "keep (unclosed");
}

// Backtracking can take exponential time, or a stack that grows with the text. The search must
// then end as a failure, in every method alike, and leave one log line behind.
TEST(Regex, SearchThatHitsALimitIsAFailedRuleForThatTextLoggedOnce) {
    struct Case {
        const char* name;
        const char* pattern;
        std::string text;
        // Shows that hitting the limit does not disable the Regex: after the failures, this short
        // text still matches.
        std::string matching;  // a text the same pattern still matches
    };
    // The first three texts have no match, but the engine would try a huge number of ways to split
    // them. The last text does fit its pattern; there it is the 400,000 repetitions that are too
    // much.
    const std::vector<Case> cases = {
        {"nested alternation", "(a|aa)+$", std::string(49, 'a') + "b", "aaaa"},
        {"nested quantifiers", "(x+x+)+y", std::string(50, 'x'), "xxxy"},
        {"words that never end the text", R"(^(\w+\s?)*$)", std::string(30, 'w') + " w!",
         "two words"},
        {"backtracking stack", "^(x|y)+$", std::string(400'000, 'x'), "xyyx"},
    };
    for (const auto& c : cases) {
        const Regex regex(c.pattern);
        ASSERT_TRUE(regex.isValid()) << c.name;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(regex.contains(std::string_view(c.text))) << c.name;
        EXPECT_FALSE(regex.matches(c.text)) << c.name;
        EXPECT_FALSE(regex.find(c.text)) << c.name;
        EXPECT_TRUE(regex.findAll(c.text).empty()) << c.name;
        EXPECT_EQ(regex.countMatches(c.text), 0u) << c.name;
        // A replacement that fails part of the way must return the original, not a half-replaced
        // text.
        EXPECT_EQ(regex.replaceAll(c.text, "X"), c.text) << c.name;
        EXPECT_EQ(regex.replaceAll(c.text, [](const RegexMatch&) { return "X"; }), c.text)
            << c.name;
        const std::string log = ::testing::internal::GetCapturedStderr();
        const std::string line = "Regex: the pattern '" + std::string(c.pattern) + "'";
        EXPECT_EQ(log.find(line), 0u) << c.name << ": " << log;
        // Seven calls have failed by now. The line stands at the start of the log, so looking from
        // position 1 finds only a repeat.
        EXPECT_EQ(log.find(line, 1), std::string::npos) << c.name << ": logged more than once";

        EXPECT_TRUE(regex.contains(std::string_view(c.matching))) << c.name;
    }
}

// The counterpart of the limit test: a long text with an ordinary pattern must not run into those
// limits. It is 320,000 characters long and has one match in every sixteen.
TEST(Regex, LongTextsAreSearchedInFull) {
    std::string text;
    for (int i = 0; i < 20'000; ++i) {
        text += "say word again, ";
    }
    const Regex word(R"((\w+)\s+again\b)", RegexFlags::caseInsensitive);
    EXPECT_EQ(word.countMatches(text), 20'000u);
    const std::string replaced = word.replaceAll(text, "$1");
    // Had the replacement stopped early, some "again" would be left over.
    EXPECT_EQ(Regex("again").countMatches(replaced), 0u);
}

TEST(RegexTable, AppliesRulesInOrderAndReportsPatternsThatFailToCompile) {
    const RegexTable table({{"\\bgonna\\b", "going to"},
                            {"[unclosed", "x"},
                            {"\\bgoing to go\\b", "will go"},
                            {"(?<=\\bi) am\\b", "'m"}},
                           RegexFlags::caseInsensitive);
    EXPECT_EQ(table.compiledCount(), 3u);
    EXPECT_EQ(table.failedCount(), 1u);
    EXPECT_EQ(table.failedPatterns(), std::vector<std::string>{"[unclosed"});
    // The third rule sees the first rule's output.
    EXPECT_EQ(table.apply("I am GONNA go home"), "I'm will go home");
    EXPECT_EQ(table.apply("nothing here"), "nothing here");
}

// All threads use the same const table, so apply() must not keep changing state that they would
// share unguarded.
TEST(RegexTable, IsSafeToShareBetweenThreads) {
    std::vector<RegexRule> rules;
    for (int i = 0; i < 20; ++i) {
        // The closing word boundary keeps the rule for word1 from matching the start of word10.
        rules.push_back({"\\bword" + std::to_string(i) + "\\b", "w" + std::to_string(i)});
    }
    const RegexTable table(rules, RegexFlags::caseInsensitive);
    std::string text;
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        text += "WORD" + std::to_string(i) + " ";
        expected += "w" + std::to_string(i) + " ";
    }
    std::vector<std::thread> threads;
    // One slot for each thread, so that they do not write to the same counter.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // only read, or indexed by t.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                failures[t] += table.apply(text) != expected;
            }
        });
    }
    // Joining first makes the counts complete and visible to this thread before they are read.
    for (auto& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    }
}

// Each literal holds something a pattern could read as syntax, or a space or accent that has to
// come through escaping intact.
TEST(RegexEscape, EscapedLiteralsMatchThemselvesOnly) {
    for (const std::string literal :
         {"a.b", "(x)", "$5", "c++", "\\d", "[a]", "x{2}", "^|$", "what?", "a b", "50%", "é*"}) {
        const Regex regex(escapePattern(literal));
        ASSERT_TRUE(regex.isValid()) << literal;
        EXPECT_TRUE(regex.matches(literal)) << literal;
        // Counting two finds inside other text catches an escape that matches too much as well as
        // one that matches too little.
        EXPECT_EQ(regex.countMatches("zz" + literal + "zz" + literal), 2u) << literal;
    }
    EXPECT_FALSE(Regex(escapePattern("a.b")).contains(std::string_view("axb")));

    const Regex word(wholeWordPattern("ur"), RegexFlags::caseInsensitive);
    // The "ur" at the end of "your" stays, since a letter stands before it.
    EXPECT_EQ(word.replaceAll("UR ok, your turn", "your"), "your ok, your turn");
}

TEST(RegexEscape, EscapedTemplatesInsertTheLiteral) {
    const std::string snippet = "costs $1 \\ $ and $$";
    // Unescaped, "$1" would insert the captured "price", and the backslash would be taken as an
    // escape.
    EXPECT_EQ(Regex("(price)").replaceAll("the price", escapeTemplate(snippet)), "the " + snippet);
}

}  // namespace
}  // namespace dovren::core
