/*
 * Checks the corrections, issue reports and article choice of GrammarEngine against fixed strings.
 * One engine is built on first use and shared by the tests, on top of a fake language service that
 * knows three names, so the results do not depend on a real name recogniser. The big tables go
 * through correct(), which takes the result() of correctGrammar; the code, quick and validation
 * entry points are called directly and expect fewer changes or a list of issues. Since the engine
 * is shared, an answer must not depend on earlier calls.
 */
#include <gtest/gtest.h>

#include "fakes/FakeNaturalLanguage.h"
#include "pipeline/GrammarEngine.h"

namespace dovren {
namespace {

using IssueType = GrammarEngine::GrammarIssue::IssueType;

// The static is built on the first call and lives until the program ends, so the returned
// reference stays valid. The lambda, called at once, fills the names before anyone can see the
// object.
fakes::FakeNaturalLanguage& language() {
    static fakes::FakeNaturalLanguage fake = [] {
        fakes::FakeNaturalLanguage nl;
        // The keys are in small letters, as in the inputs: "i met john in paris" must give "John"
        // and "Paris". "acme" also serves as a counterexample, since "acme.org" must keep its
        // small letter although the name is known.
        nl.nameTypeOf = {{"john", platform::NameType::personalName},
                         {"paris", platform::NameType::placeName},
                         {"acme", platform::NameType::organizationName}};
        return nl;
    }();
    return fake;
}

// language() runs while this static is being initialised, so the fake is complete first. Statics
// are destroyed in reverse order, so it also outlives the engine.
GrammarEngine& engine() {
    static GrammarEngine instance(language());
    return instance;
}

std::string correct(const std::string& text) {
    return engine().correctGrammar(text).result();
}

// Both counts are needed: zero failures would also hold for an empty table, and the row count
// catches a pattern that was dropped.
TEST(GrammarEngineTablesTest, EveryTableCompilesInFull) {
    struct Table {
        const char* name;
        const core::RegexTable& table;
        // The number of patterns the table must hold. Adding or removing a pattern means changing
        // this number too.
        std::size_t rows;
    };
    const Table tables[] = {
        {"homophones", GrammarEngine::homophonePatterns(), 13},
        {"contractions", GrammarEngine::contractionPatterns(), 10},
        {"subject-verb", GrammarEngine::subjectVerbPatterns(), 13},
        {"articles", GrammarEngine::articlePatterns(), 4},
        {"spacing", GrammarEngine::spacingPatterns(), 5},
        {"pronoun I", GrammarEngine::pronounIRegex(), 1},
        {"I contraction", GrammarEngine::iContractionPattern(), 1},
    };
    for (const auto& [name, table, rows] : tables) {
        EXPECT_EQ(table.failedCount(), 0u) << name;
        EXPECT_EQ(table.compiledCount(), rows) << name;
    }
}

struct GrammarCase {
    const char* input;
    const char* expected;
    // The quotes keep the empty string and outer spaces visible in the test output.
    friend std::ostream& operator<<(std::ostream& out, const GrammarCase& c) {
        return out << '"' << c.input << '"';
    }
};

class CorrectGrammarTest : public testing::TestWithParam<GrammarCase> {};

// Runs for the three instantiations below, whose prefixes keep their test names apart. Text that
// must stay as it is takes the same path, with input and expected alike.
TEST_P(CorrectGrammarTest, Corrects) {
    EXPECT_EQ(correct(GetParam().input), GetParam().expected);
}

// One row often needs several rules at once: "a apple and an banana" gets both articles changed, a
// capital and a full stop. A dot is split only where a new sentence seems to start, so
// "hello.World" gets a space while "example.com", "e.g." and "3.5" do not. Many rows have a
// counterpart in the next table that limits the rule: "i want two go" becomes "to go", but "We
// bought two play tickets." stays. When you widen a pattern, check both tables.
INSTANTIATE_TEST_SUITE_P(
    Corrections, CorrectGrammarTest,
    testing::Values(
        GrammarCase{"", ""}, GrammarCase{"i think its a good idea", "I think it's a good idea."},
        GrammarCase{"can you send me the file", "Can you send me the file?"},
        GrammarCase{"can it work", "Can it work?"}, GrammarCase{"how are you", "How are you?"},
        GrammarCase{"a apple and an banana", "An apple and a banana."},
        GrammarCase{"vitamin a and vitamin b", "Vitamin a and vitamin b."},
        GrammarCase{"return a or b", "Return a or b."},
        GrammarCase{"a orange or a apple", "An orange or an apple."},
        GrammarCase{"an university", "A university."}, GrammarCase{"an hour", "An hour."},
        GrammarCase{"A apple a day", "An apple a day."},
        GrammarCase{"a useful tool", "A useful tool."},
        // A first sound the spelling leaves open keeps the article that was written.
        GrammarCase{"make a u-turn", "Make a u-turn."}, GrammarCase{"an x-ray", "An x-ray."},
        GrammarCase{"a usual day", "A usual day."}, GrammarCase{"a ukulele", "A ukulele."},
        GrammarCase{"a eulogy", "A eulogy."}, GrammarCase{"a utility knife", "A utility knife."},
        GrammarCase{"she is a Utah native", "She is a Utah native."},
        GrammarCase{"an uninvited guest", "An uninvited guest."},
        GrammarCase{"an usher", "An usher."},
        GrammarCase{"a umbrella and a ugly one", "An umbrella and an ugly one."},
        GrammarCase{"it was great. 3 people came", "It was great. 3 people came."},
        GrammarCase{"the the cat sat", "The cat sat."},
        GrammarCase{"the meeting meeting starts at noon", "The meeting starts at noon."},
        GrammarCase{"that that is", "That that is."},
        GrammarCase{"she have a car", "She has a car."},
        GrammarCase{"he have to go", "He have to go."},
        GrammarCase{"he do the dishes", "He does the dishes."},
        GrammarCase{"i is happy", "I am happy."}, GrammarCase{"they was late", "They were late."},
        GrammarCase{"we loop for i in list", "We loop for i in list."},
        GrammarCase{"ok i'm done", "Ok I'm done."},
        GrammarCase{"for i in range", "For I in range."},
        GrammarCase{"it ends here:", "It ends here:"},
        GrammarCase{"i met john in paris", "I met John in Paris."},
        GrammarCase{"their going home", "They're going home."},
        GrammarCase{"their is a cat", "There is a cat."},
        GrammarCase{"thanks, your welcome", "Thanks, you're welcome."},
        GrammarCase{"dont worry", "Don't worry."}, GrammarCase{"lets go", "Let's go."},
        GrammarCase{"ok, lets go", "Ok, let's go."},
        GrammarCase{"bigger then me", "Bigger than me."},
        GrammarCase{"everyone accept for tom", "Everyone except for tom."},
        GrammarCase{"i want two go", "I want to go."},
        GrammarCase{"we need too talk about it", "We need to talk about it."},
        GrammarCase{"they want too call you tomorrow", "They want to call you tomorrow."},
        GrammarCase{"i need two close the door", "I need to close the door."},
        GrammarCase{"so, lets see", "So, let's see."},
        GrammarCase{"whether or not it will effect the result",
                    "Whether or not it will affect the result."},
        GrammarCase{"hello.World", "Hello. World."}, GrammarCase{"wait ,what", "Wait, what."},
        GrammarCase{"visit example.com today", "Visit example.com today."},
        GrammarCase{"use e.g. this", "Use e.g. this."}, GrammarCase{"3.5 apples", "3.5 apples."}));

// Correct English that no rule may touch.
INSTANTIATE_TEST_SUITE_P(
    CorrectSentencesStayUnchanged, CorrectGrammarTest,
    testing::Values(
        GrammarCase{"We were going home.", "We were going home."},
        GrammarCase{"First we ate, then I left.", "First we ate, then I left."},
        GrammarCase{"I accept that.", "I accept that."},
        GrammarCase{"I accept for now.", "I accept for now."},
        GrammarCase{"The weather was nice.", "The weather was nice."},
        GrammarCase{"He lets me drive.", "He lets me drive."},
        GrammarCase{"The app is free, lets you share files, and works offline.",
                    "The app is free, lets you share files, and works offline."},
        GrammarCase{"She is kind, lets the kids play.", "She is kind, lets the kids play."},
        GrammarCase{"We bought two play tickets.", "We bought two play tickets."},
        GrammarCase{"There are two help desks.", "There are two help desks."},
        GrammarCase{"The door is too open for me.", "The door is too open for me."},
        GrammarCase{"I sent an xkcd link.", "I sent an xkcd link."},
        GrammarCase{"Label an x-axis.", "Label an x-axis."},
        GrammarCase{"You need an SSH key and an ssh agent.",
                    "You need an SSH key and an ssh agent."},
        GrammarCase{"It is a pdf file.", "It is a pdf file."},
        GrammarCase{"I feel well.", "I feel well."},
        GrammarCase{"I feel ill today.", "I feel ill today."},
        GrammarCase{"The dog wagged its tail.", "The dog wagged its tail."},
        GrammarCase{"She shed a tear.", "She shed a tear."},
        GrammarCase{"Does she have a car?", "Does she have a car?"},
        GrammarCase{"What can he do?", "What can he do?"},
        GrammarCase{"Let it do its work.", "Let it do its work."},
        GrammarCase{"If it were up to me, I would go.", "If it were up to me, I would go."},
        GrammarCase{"The two play chess.", "The two play chess."},
        GrammarCase{"The effect the drug had was small.", "The effect the drug had was small."},
        GrammarCase{"Your right hand is cold.", "Your right hand is cold."},
        GrammarCase{"Their was no answer.", "Their was no answer."},
        GrammarCase{"I got an A on the test.", "I got an A on the test."},
        GrammarCase{"She had an MRI.", "She had an MRI."},
        GrammarCase{"It was an 8th place finish.", "It was an 8th place finish."},
        GrammarCase{"Write to john@example.com today.", "Write to john@example.com today."},
        GrammarCase{"The version is v1.2.3 now.", "The version is v1.2.3 now."},
        GrammarCase{"It costs 3.5 dollars.", "It costs 3.5 dollars."},
        GrammarCase{"Open the file notes.txt please.", "Open the file notes.txt please."},
        GrammarCase{"Rename it to .txt please.", "Rename it to .txt please."},
        GrammarCase{"See https://example.com/a?b=c for details.",
                    "See https://example.com/a?b=c for details."},
        GrammarCase{"Mail acme.org about it.", "Mail acme.org about it."},
        // Sound-alikes in the sense they have, words English doubles, names.
        GrammarCase{"It was all their doing.", "It was all their doing."},
        GrammarCase{"Your being late cost us.", "Your being late cost us."},
        GrammarCase{"That is your right.", "That is your right."},
        GrammarCase{"It's too close to call.", "It's too close to call."},
        GrammarCase{"Two have left already.", "Two have left already."},
        GrammarCase{"The company changed its time zone.", "The company changed its time zone."},
        GrammarCase{"My father had had enough.", "My father had had enough."},
        GrammarCase{"You can't T-Rexes are gone.", "You can't T-Rexes are gone."},
        GrammarCase{"Bora Bora is lovely.", "Bora Bora is lovely."},
        GrammarCase{"It was very very good.", "It was very very good."},
        GrammarCase{"We met in twenty twenty.", "We met in twenty twenty."},
        GrammarCase{"I think the U.S. government acted.", "I think the U.S. government acted."}));

// Unpunctuated text gets its sentence ends; a question mark only where a sentence opens as a
// question. A text the recogniser punctuated keeps its marks.
INSTANTIATE_TEST_SUITE_P(
    SentenceEnds, CorrectGrammarTest,
    testing::Values(
        GrammarCase{"could you send me the file i will review it tomorrow",
                    "Could you send me the file? I will review it tomorrow."},
        GrammarCase{"i finished the report can you check it",
                    "I finished the report. Can you check it?"},
        GrammarCase{"so let us work together and do it now",
                    "So let us work together and do it now."},
        GrammarCase{"she met a man who was worthy of him", "She met a man who was worthy of him."},
        GrammarCase{"which is why i bought the film", "Which is why I bought the film."},
        GrammarCase{"when i get home i will call you", "When I get home I will call you."},
        GrammarCase{"what time is the meeting", "What time is the meeting?"},
        GrammarCase{"It was fine. can you send it", "It was fine. Can you send it?"},
        GrammarCase{"So let us work together and do it now.",
                    "So let us work together and do it now."},
        GrammarCase{"So is everyone who is born of the Spirit.",
                    "So is everyone who is born of the Spirit."},
        GrammarCase{"Is it true.", "Is it true."},
        GrammarCase{"Well done, everyone.", "Well done, everyone."}));

// The neighbouring sentences must not change the result, not even for empty text. Comparing with
// correct() instead of fixed strings keeps this test valid when a grammar rule changes.
TEST(GrammarEngineTest, CorrectWithContextEqualsCorrectGrammar) {
    for (const char* text : {"i think its a good idea", "can you help", ""}) {
        EXPECT_EQ(engine().correctWithContext(text, {"Some other sentence.", "And more."}).result(),
                  correct(text));
    }
}

// Some inputs also stand in the prose table, which shows the difference: "return a or b" becomes
// "Return a or b." there and stays untouched here. Doubled words are still reduced to one in code.
TEST(GrammarEngineTest, CodeKeepsItsLetterCaseAndGetsNoSentenceMarks) {
    const std::pair<const char*, const char*> rows[] = {
        {"for i in list", "for i in list"},
        {"x equals y plus one", "x equals y plus one"},
        {"return a or b", "return a or b"},
        {"if the the value is set return it", "if the value is set return it"},
        {"", ""},
    };
    for (const auto& [code, corrected] : rows) {
        EXPECT_EQ(engine().correctCode(code).result(), corrected) << code;
    }
}

// The first input keeps its small "d" and gets no question mark, since capitals and sentence ends
// are left to correctGrammar. In the second the comma moves to its word, the two spaces become one
// and the trailing space goes.
TEST(GrammarEngineTest, QuickCorrectFixesContractionsPronounAndSpacingOnly) {
    EXPECT_EQ(engine().quickCorrect("dont i know"), "don't I know");
    EXPECT_EQ(engine().quickCorrect("hello ,  world "), "hello, world");
    EXPECT_EQ(engine().quickCorrect(""), "");
}

TEST(GrammarEngineTest, ValidateReportsCapitalDoubledWordAndMissingEnd) {
    using Issue = GrammarEngine::GrammarIssue;
    // Issues are compared as a whole list, so their order counts. A range is a start and an
    // exclusive end: "hello world" has 11 characters, so {10, 11} is its last letter. For a
    // missing end the string holds just the mark to add, not a replacement for that letter. The
    // extra parentheses keep the preprocessor from splitting the braces at their commas.
    EXPECT_EQ(engine().validate("hello world"),
              (std::vector<Issue>{{IssueType::capitalization, {0, 1}, "H"},
                                  {IssueType::missingPunctuation, {10, 11}, "."}}));
    EXPECT_TRUE(engine().validate("Hello world.").empty());
    // A colon is reported as a missing end here, although correctGrammar leaves "It ends here:"
    // without a full stop.
    EXPECT_EQ(engine().validate("It ends here:"),
              (std::vector<Issue>{{IssueType::missingPunctuation, {12, 13}, "."}}));
    // The range spans both words and the space between them, from 3 up to 10, and the string is
    // the single word to keep. The space after the full stop does not count as a missing end.
    EXPECT_EQ(engine().validate("So the the cat. "),
              (std::vector<Issue>{{IssueType::doubleWord, {3, 10}, "the"}}));
    // The offsets count characters and not UTF-8 bytes: the text has 18 characters but 20 bytes,
    // as "ü" and "ß" take two each, and the expected range ends at 18.
    EXPECT_EQ(engine().validate("Tschüß mein Freund"),
              (std::vector<Issue>{{IssueType::missingPunctuation, {17, 18}, "."}}));
}

struct ArticleCase {
    const char* word;
    bool an;
    friend std::ostream& operator<<(std::ostream& out, const ArticleCase& c) {
        return out << '"' << c.word << '"';
    }
};

class ShouldUseAnTest : public testing::TestWithParam<ArticleCase> {};

// shouldUseAn is static and sees only the word itself, so neither the engine nor the fake is
// involved.
TEST_P(ShouldUseAnTest, DecidesBySpelling) {
    EXPECT_EQ(GrammarEngine::shouldUseAn(GetParam().word), GetParam().an) << GetParam().word;
}

// The first letter alone does not decide: "university", "user" and "one" start with a vowel letter
// and take "a", while "hour", "honest" and "heir" start with "h" and take "an". Input that does
// not begin with a plain English letter, such as "8", "(apple", "élan" or an empty string, gives
// false. That false is no order to rewrite the article, since correctGrammar keeps "an 8th place
// finish".
INSTANTIATE_TEST_SUITE_P(
    Words, ShouldUseAnTest,
    testing::Values(
        ArticleCase{"apple", true}, ArticleCase{"Apple", true}, ArticleCase{"umbrella", true},
        ArticleCase{"unusual", true}, ArticleCase{"item", true}, ArticleCase{"banana", false},
        ArticleCase{"house", false}, ArticleCase{"hotel", false}, ArticleCase{"year", false},
        ArticleCase{"university", false}, ArticleCase{"unicorn", false}, ArticleCase{"user", false},
        ArticleCase{"useful", false}, ArticleCase{"European", false}, ArticleCase{"one", false},
        ArticleCase{"once", false}, ArticleCase{"onerous", false}, ArticleCase{"hour", true},
        ArticleCase{"hours", true}, ArticleCase{"honest", true}, ArticleCase{"honesty", true},
        ArticleCase{"honorable", true}, ArticleCase{"heir", true}, ArticleCase{"heiress", true},
        ArticleCase{"heirloom", true}, ArticleCase{"8", false}, ArticleCase{"(apple", false},
        ArticleCase{"", false}, ArticleCase{"élan", false}));

}  // namespace
}  // namespace dovren
