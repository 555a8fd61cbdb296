#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LanguageTestSupport.h"
#include "core/DefaultsStoreInMemory.h"
#include "language/AutoLearningDictionary.h"

namespace dovren {
namespace {

using testing_support::await;
using testing_support::LogLines;
using testing_support::ManualClock;

class AutoLearningTest : public ::testing::Test {
  protected:
    core::DefaultsStoreInMemory defaults;
    ManualClock clock;
    LogLines log;
    // Declared last because it is built from the three members above; they are then also destroyed
    // after it.
    AutoLearningDictionary dictionary{defaults, clock.function(), log.sink()};
};

TEST_F(AutoLearningTest, TracksWordsAndLogsNoText) {
    await(dictionary.trackInsertion("Hello, world"));
    auto tracked = await(dictionary.recentInsertions());
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].text, "Hello, world");
    EXPECT_EQ(tracked[0].words, (std::vector<std::string>{"Hello", "world"}));
    EXPECT_EQ(tracked[0].timestamp, clock.now);
    ASSERT_EQ(log.lines.size(), 1u);
    // The 12 characters count the comma and the space: 5 + 1 + 1 + 5.
    EXPECT_EQ(log.lines[0],
              "AutoLearningDictionary: Tracking insertion of 12 characters (2 words)");
    EXPECT_EQ(log.lines[0].find("Hello"), std::string::npos);

    // The apostrophe splits a word, the vowel signs and joined consonants of Devanagari do not,
    // and digits count as a word.
    await(dictionary.trackInsertion("don't नमस्ते 42"));
    EXPECT_EQ(await(dictionary.recentInsertions())[1].words,
              (std::vector<std::string>{"don", "t", "नमस्ते", "42"}));

    // Text without a word is neither kept nor logged, so both counts stay at two from the
    // insertions before.
    await(dictionary.trackInsertion(" ... !? "));
    EXPECT_EQ(await(dictionary.recentInsertions()).size(), 2u);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(AutoLearningTest, KeepsTheLastTenInsertions) {
    // Eleven insertions are one more than is kept: "text 1" drops out and the rest stay in order,
    // oldest first.
    for (int i = 1; i <= 11; ++i) {
        await(dictionary.trackInsertion("text " + std::to_string(i)));
    }
    const auto tracked = await(dictionary.recentInsertions());
    ASSERT_EQ(tracked.size(), 10u);
    EXPECT_EQ(tracked.front().text, "text 2");
    EXPECT_EQ(tracked.back().text, "text 11");
}

// A stored correction that cannot be read costs only itself.
TEST_F(AutoLearningTest, ReadsEveryStoredCorrectionThatIsText) {
    EXPECT_TRUE(await(dictionary.getLearnedCorrections()).empty());
    defaults.set(AutoLearningDictionary::storageKey, {{"teh", "the"}, {"recieve", "receive"}});
    EXPECT_EQ(await(dictionary.getLearnedCorrections()),
              (std::map<std::string, std::string>{{"teh", "the"}, {"recieve", "receive"}}));
    // The number and the nested value are skipped while "teh" survives. The same dictionary object
    // sees each new stored value, so the corrections must not be cached from the first read.
    defaults.set(AutoLearningDictionary::storageKey,
                 {{"teh", "the"}, {"one", 1}, {"deep", {{{nullptr}}}}});
    EXPECT_EQ(await(dictionary.getLearnedCorrections()),
              (std::map<std::string, std::string>{{"teh", "the"}}));
    // A stored value that is not a set of pairs at all gives no corrections instead of an error.
    defaults.set(AutoLearningDictionary::storageKey, "teh");
    EXPECT_TRUE(await(dictionary.getLearnedCorrections()).empty());
}

}  // namespace
}  // namespace dovren
