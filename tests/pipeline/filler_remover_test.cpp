#include <gtest/gtest.h>

#include "pipeline/FillerRemover.h"

namespace dovren {
namespace {

TEST(FillerRemoverTest, TableCompilesInFull) {
    const auto& table = FillerRemover::safeFillerPatterns();
    EXPECT_EQ(table.failedCount(), 0u) << table.failedPatterns().front();
    EXPECT_EQ(table.compiledCount(), 7u);
}

struct FillerCase {
    const char* input;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& out, const FillerCase& c) {
        return out << '"' << c.input << '"';
    }
};

class RemoveFillersTest : public testing::TestWithParam<FillerCase> {};

TEST_P(RemoveFillersTest, CleansTheText) {
    EXPECT_EQ(FillerRemover::shared().removeFillers(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fillers, RemoveFillersTest,
    testing::Values(FillerCase{"um, I think, uh, we should go", "I think we should go"},
                    FillerCase{"So, what now", "what now"}, FillerCase{"well done", "done"},
                    FillerCase{"so so good", "so good"},
                    FillerCase{"I like like this", "I like this"},
                    FillerCase{"I think you know the answer", "I think the answer"},
                    FillerCase{"it works you know", "it works."},
                    FillerCase{"It works, you know.", "It works."},
                    FillerCase{"You know, it works", "it works"},
                    FillerCase{"Is that all, you know?", "Is that all?"},
                    FillerCase{"we should go um", "we should go"},
                    FillerCase{"we should go um.", "we should go ."},
                    FillerCase{"Summer water yeah", "Summer water yeah"}, FillerCase{"um", ""},
                    FillerCase{"um.", "."}, FillerCase{"", ""},
                    FillerCase{"keep the break\n", "keep the break\n"},
                    FillerCase{"  padded  text\t", "padded text"}));

// Correct sentences in which the candidate fillers are real words.
INSTANTIATE_TEST_SUITE_P(
    CorrectSentencesStayUnchanged, RemoveFillersTest,
    testing::Values(FillerCase{"Do you know the answer?", "Do you know the answer?"},
                    FillerCase{"Do you know?", "Do you know?"},
                    FillerCase{"Did you know that?", "Did you know that?"},
                    FillerCase{"That's what I mean.", "That's what I mean."},
                    FillerCase{"As you know, the deadline moved.",
                               "As you know, the deadline moved."},
                    FillerCase{"You know the answer.", "You know the answer."},
                    FillerCase{"I mean it.", "I mean it."},
                    FillerCase{"Like the others, I agree.", "Like the others, I agree."},
                    FillerCase{"Write to er@example.com today", "Write to er@example.com today"},
                    FillerCase{"Open um.txt now", "Open um.txt now"}));

TEST(FillerRemoverTest, IsFillerInContext) {
    EXPECT_FALSE(FillerRemover::isFillerInContext("like", "I", "pizza"));
    EXPECT_TRUE(FillerRemover::isFillerInContext("like", "was", "really"));
    EXPECT_FALSE(FillerRemover::isFillerInContext("like", "it", "a"));
    EXPECT_TRUE(FillerRemover::isFillerInContext("Um", "", ""));
    EXPECT_FALSE(FillerRemover::isFillerInContext("so", "", ""));
    EXPECT_FALSE(FillerRemover::isFillerInContext("LIKE", "THEY", "x"));
}

}  // namespace
}  // namespace dovren
