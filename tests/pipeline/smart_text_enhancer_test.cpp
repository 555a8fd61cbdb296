#include <gtest/gtest.h>

#include "fakes/FakeNaturalLanguage.h"
#include "pipeline/FillerRemover.h"
#include "pipeline/GrammarEngine.h"
#include "pipeline/SmartTextEnhancer.h"

namespace dovren {
namespace {

SmartTextEnhancer& enhancer() {
    static fakes::FakeNaturalLanguage language;
    static GrammarEngine grammar(language);
    static SmartTextEnhancer instance(FillerRemover::shared(), grammar);
    return instance;
}

struct TextCase {
    const char* input;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& out, const TextCase& c) {
        return out << '"' << c.input << '"';
    }
};

class SentenceBoundaryTest : public testing::TestWithParam<TextCase> {};

TEST_P(SentenceBoundaryTest, Breaks) {
    EXPECT_EQ(SmartTextEnhancer::detectSentenceBoundaries(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SentenceBoundaryTest,
    testing::Values(
        TextCase{"hello there my friend", "hello there my friend"},
        TextCase{"see you soon", "see you soon"},
        TextCase{"that sounds good we can start now", "that sounds good. we can start now"},
        TextCase{"i wanted to go but it was raining", "i wanted to go. but it was raining"},
        TextCase{"i went to the store then we bought milk",
                 "i went to the store then. we bought milk"},
        TextCase{"we went to the shop and we bought milk",
                 "we went to the shop and we bought milk"},
        TextCase{"i need to know what time it is", "i need to know. what time it is"},
        // The recogniser's own sentence ends stand, and no break is guessed.
        TextCase{"that sounds good. we can start now", "that sounds good. we can start now"},
        TextCase{"It was fine all week. Can you send me the report when you get a chance?",
                 "It was fine all week. Can you send me the report when you get a chance?"},
        TextCase{"one  two   three    four", "one two three four"}));

class EnhanceTest : public testing::TestWithParam<TextCase> {};

TEST_P(EnhanceTest, SkippingPreProcessing) {
    EXPECT_EQ(enhancer().enhance(GetParam().input, true).result(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, EnhanceTest,
    testing::Values(TextCase{"what time is it", "What time is it?"},
                    TextCase{"is it true that we won", "Is it true that we won."},
                    TextCase{"wow", "Wow!"}, TextCase{"right", "Right!"},
                    TextCase{"Hello. how are you", "Hello! How are you?"},
                    TextCase{"however we decided to wait", "However, we decided to wait."},
                    TextCase{"in my opinion this is great", "In my opinion, this is great."},
                    TextCase{"first of all we start", "First, of all, we start."},
                    TextCase{"i tried but it failed", "I tried, but it failed."},
                    TextCase{"the car which has a dent", "The car, which has a dent."},
                    TextCase{"see you on monday", "See you on Monday."},
                    TextCase{"great!!", "Great!"}, TextCase{"   ", ""}, TextCase{"", ""},
                    TextCase{"i'm using iphone", "I'm using Iphone."}));

// Marks that the recogniser already set are kept; only sentences ending with "." or nothing are
// judged.
INSTANTIATE_TEST_SUITE_P(
    PunctuatedInput, EnhanceTest,
    testing::Values(TextCase{"How are you? I am fine.", "How are you? I am fine."},
                    TextCase{"I am fine! How are you?", "I am fine! How are you?"},
                    TextCase{"Really? yes", "Really? Yes!"},
                    TextCase{"We worked on it all week. can you send me the report when you "
                             "get a chance.",
                             "We worked on it all week. Can you send me the report when you get "
                             "a chance?"},
                    TextCase{"Visit example.com today. it is v1.2.3 now",
                             "Visit example.com today. It is v1.2.3 now."}));

TEST(SmartTextEnhancerStepsTest, FinalCleanupTidiesMarks) {
    EXPECT_EQ(SmartTextEnhancer::finalCleanup("..."), "..");
    EXPECT_EQ(SmartTextEnhancer::finalCleanup("done .?"), "done?");
    EXPECT_EQ(SmartTextEnhancer::finalCleanup("ok"), "ok.");
}

TEST(SmartTextEnhancerStepsTest, CapitalizationKeepsRunsOfSpaces) {
    EXPECT_EQ(SmartTextEnhancer::fixCapitalization("ok.  then i go, monday,"),
              "Ok.  Then I go, Monday,");
}

TEST(SmartTextEnhancerStepsTest, PreProcessingRemovesFillersAndFixesGrammar) {
    EXPECT_EQ(enhancer().enhance("um i dont know", false).result(), "I don't know.");
}

TEST(SmartTextEnhancerTablesTest, EveryTableCompilesInFull) {
    EXPECT_EQ(SmartTextEnhancer::compiledQuestionPatterns().size(), 24u);
    EXPECT_EQ(SmartTextEnhancer::compiledExclamatoryPatterns().size(), 19u);
    struct Table {
        const char* name;
        const core::RegexTable& table;
        std::size_t rows;
    };
    const Table tables[] = {
        {"introductory", SmartTextEnhancer::compiledIntroductoryPhraseRegexes(), 25},
        {"coordinating", SmartTextEnhancer::compiledCoordinatingRegexes(), 3},
        {"transitional", SmartTextEnhancer::compiledTransitionalRegexes(), 1},
        {"which", SmartTextEnhancer::compiledWhichCommaRegex(), 1},
    };
    for (const auto& [name, table, rows] : tables) {
        EXPECT_EQ(table.failedCount(), 0u) << name;
        EXPECT_EQ(table.compiledCount(), rows) << name;
    }
}

}  // namespace
}  // namespace dovren
