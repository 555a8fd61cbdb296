/*
 * Runs short dictated texts through one shared enhancer and compares the whole result with the
 * expected string. The case tables feed a single parameterised test that passes true to skip
 * pre-processing, so they cover sentence splitting, end marks, commas and capitals without filler
 * removal or grammar correction. Separate tests call the static cleanup and capitalisation steps
 * directly, and one runs the enhancer with pre-processing on. The last test checks that the
 * pattern tables behind these rules compiled and hold the expected number of rows.
 */
#include <gtest/gtest.h>

#include "fakes/FakeNaturalLanguage.h"
#include "pipeline/FillerRemover.h"
#include "pipeline/GrammarEngine.h"
#include "pipeline/SmartTextEnhancer.h"

namespace dovren {
namespace {

// Builds the enhancer on the first call and hands the same object to every later one, so a case
// must not depend on which cases ran before it. The statics are initialised from top to bottom and
// destroyed in reverse: the fake language exists before the grammar engine that takes it, and the
// grammar engine before the enhancer.
SmartTextEnhancer& enhancer() {
    static fakes::FakeNaturalLanguage language;
    static GrammarEngine grammar(language);
    static SmartTextEnhancer instance(FillerRemover::shared(), grammar);
    return instance;
}

// One input and the exact text it must become. Both pointers refer to string literals, which last
// for the whole run, so the test framework can copy a case freely.
struct TextCase {
    const char* input;
    const char* expected;
    // GoogleTest uses this to print the parameter when a case fails. Only the input is written, in
    // quotes, which keeps an empty or all-blank input visible.
    friend std::ostream& operator<<(std::ostream& out, const TextCase& c) {
        return out << '"' << c.input << '"';
    }
};

class EnhanceTest : public testing::TestWithParam<TextCase> {};

// Runs once for each row of every table instantiated below. A new rule for this path needs a new
// row, not a new test, and each table needs its own prefix because the suite is the same.
TEST_P(EnhanceTest, SkippingPreProcessing) {
    EXPECT_EQ(enhancer().enhance(GetParam().input, true).result(), GetParam().expected);
}

// One or two examples for each kind of decision. The end mark follows the wording: "what time is
// it" gets a question mark, "wow" an exclamation mark and "no one showed up" a full stop. In
// "Hello. how are you" the first sentence keeps its full stop while the second is judged by
// itself. Blank and empty input must both give an empty string, not a lone mark.
INSTANTIATE_TEST_SUITE_P(
    Examples, EnhanceTest,
    testing::Values(TextCase{"what time is it", "What time is it?"},
                    TextCase{"is it true that we won", "Is it true that we won?"},
                    TextCase{"wow", "Wow!"}, TextCase{"right", "Right!"},
                    TextCase{"Hello. how are you", "Hello. How are you?"},
                    TextCase{"however we decided to wait", "However, we decided to wait."},
                    TextCase{"well done everyone", "Well done everyone!"},
                    TextCase{"no one showed up", "No one showed up."},
                    TextCase{"in my opinion this is great", "In my opinion, this is great."},
                    TextCase{"first of all we start", "First of all, we start."},
                    TextCase{"i tried but it failed", "I tried, but it failed."},
                    TextCase{"the car which has a dent", "The car which has a dent."},
                    TextCase{"see you on monday", "See you on Monday."},
                    TextCase{"great!!", "Great!"}, TextCase{"   ", ""}, TextCase{"", ""},
                    TextCase{"i'm using iphone", "I'm using iPhone."}));

// Marks that the recogniser already set are kept; only sentences ending with nothing are judged.
INSTANTIATE_TEST_SUITE_P(
    PunctuatedInput, EnhanceTest,
    testing::Values(TextCase{"How are you? I am fine.", "How are you? I am fine."},
                    TextCase{"I am fine! How are you?", "I am fine! How are you?"},
                    TextCase{"Really? yes", "Really? Yes!"},
                    TextCase{"We worked on it all week. can you send me the report when you "
                             "get a chance.",
                             "We worked on it all week. Can you send me the report when you get "
                             "a chance."},
                    TextCase{"So let us work together and do it now.",
                             "So let us work together and do it now."},
                    TextCase{"She met a man who was worthy of him.",
                             "She met a man who was worthy of him."},
                    TextCase{"Well done, everyone.", "Well done, everyone."},
                    TextCase{"Visit example.com today. it is v1.2.3 now",
                             "Visit example.com today. It is v1.2.3 now."}));

// A text the recogniser punctuated gets no comma; elsewhere commas only where the phrase opens
// the sentence, and the words of the sentence stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Commas, EnhanceTest,
    testing::Values(
        TextCase{"Unfortunately the venue is closed.", "Unfortunately the venue is closed."},
        TextCase{"The car is not new but it runs well.", "The car is not new but it runs well."},
        TextCase{"after all it was his idea", "After all, it was his idea."},
        TextCase{"after all the trouble it worked", "After all the trouble it worked."},
        TextCase{"at first glance it looked fine", "At first glance it looked fine."},
        TextCase{"in addition to the report we need slides",
                 "In addition to the report we need slides."},
        TextCase{"i don't know which one to pick", "I don't know which one to pick."},
        TextCase{"it is not yet the time", "It is not yet the time."},
        TextCase{"i left early so that we could talk", "I left early so that we could talk."}));

// Names are capitalised where no common word has the same letters, a name that is also a word
// only where the words around it show the name, and a month that is also a word only in a date.
INSTANTIATE_TEST_SUITE_P(
    Names, EnhanceTest,
    testing::Values(
        TextCase{"I may go to the store later.", "I may go to the store later."},
        TextCase{"We will march to the town hall.", "We will march to the town hall."},
        TextCase{"I learned react and node last week.", "I learned React and Node last week."},
        TextCase{"I learned to react calmly.", "I learned to react calmly."},
        TextCase{"Open the windows, the apple pie is hot.",
                 "Open the windows, the apple pie is hot."},
        TextCase{"The swift fox hates rust and python.", "The swift fox hates rust and python."},
        TextCase{"The august hall opened.", "The august hall opened."},
        TextCase{"we met in may", "We met in May."},
        TextCase{"the deadline is march 3rd", "The deadline is March 3rd."},
        TextCase{"born on may 5, 1990", "Born on May 5, 1990."},
        TextCase{"since august we have tried", "Since August we have tried."},
        TextCase{"see you on monday in london", "See you on Monday in london."},
        TextCase{"I think the U.S. government should act.",
                 "I think the U.S. government should act."}));

// Calls the last tidying step directly. Three dots come back as two, a space before a mark goes
// and the later of two different marks wins, so "done .?" becomes "done?", and text without an end
// mark gets a full stop.
TEST(SmartTextEnhancerStepsTest, FinalCleanupTidiesMarks) {
    EXPECT_EQ(SmartTextEnhancer::finalCleanup("..."), "..");
    EXPECT_EQ(SmartTextEnhancer::finalCleanup("done .?"), "done?");
    EXPECT_EQ(SmartTextEnhancer::finalCleanup("ok"), "ok.");
}

// The two spaces after "ok." must survive, so the step may not split the text into words and join
// them again with single spaces. The commas after "i" and "monday" must not hide those words from
// the capital rules, and the trailing comma shows that no end mark is added here.
TEST(SmartTextEnhancerStepsTest, CapitalizationKeepsRunsOfSpaces) {
    EXPECT_EQ(SmartTextEnhancer::fixCapitalization("ok.  then i go, monday,"),
              "Ok.  Then I go, Monday,");
}

// The one case that passes false. The filler "um" goes and "dont" gains its apostrophe, and the
// later steps still supply the capital "I" and the full stop.
TEST(SmartTextEnhancerStepsTest, PreProcessingRemovesFillersAndFixesGrammar) {
    EXPECT_EQ(enhancer().enhance("um i dont know", false).result(), "I don't know.");
}

TEST(SmartTextEnhancerTablesTest, EveryTableCompilesInFull) {
    // The count is written out by hand, so adding or removing an exclamatory pattern means
    // changing it here too.
    EXPECT_EQ(SmartTextEnhancer::compiledExclamatoryPatterns().size(), 19u);
    struct Table {
        const char* name;
        const core::RegexTable& table;
        std::size_t rows;
    };
    // Each row count is the number of patterns that must have compiled, and has to change together
    // with its table.
    const Table tables[] = {
        {"introductory", SmartTextEnhancer::compiledIntroductoryPhraseRegexes(), 25},
        {"coordinating", SmartTextEnhancer::compiledCoordinatingRegexes(), 2},
        {"transitional", SmartTextEnhancer::compiledTransitionalRegexes(), 1},
    };
    // The two checks catch different faults: the first a pattern that does not compile, the second
    // a row added or lost while the rest still compile. They are EXPECT checks, so one bad table
    // does not stop the others from being tested, and the name in the message tells which one
    // failed.
    for (const auto& [name, table, rows] : tables) {
        EXPECT_EQ(table.failedCount(), 0u) << name;
        EXPECT_EQ(table.compiledCount(), rows) << name;
    }
}

}  // namespace
}  // namespace dovren
