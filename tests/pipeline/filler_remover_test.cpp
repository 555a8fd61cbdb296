/*
 * Checks that hesitations and filler phrases are cut from dictated text along with the commas that
 * set them off, while the same words stay where they carry meaning. The removal cases and the
 * unchanged cases pull against each other: a wider pattern that satisfies the first set can break
 * the second. removeFillers() works on a whole text, while isFillerInContext() judges one word by
 * its neighbours and is tested apart.
 */
#include <gtest/gtest.h>

#include "pipeline/FillerRemover.h"

namespace dovren {
namespace {

TEST(FillerRemoverTest, TableCompilesInFull) {
    const auto& table = FillerRemover::safeFillerPatterns();
    // GoogleTest evaluates the streamed message only when the check fails, and then there is a
    // failed pattern to show. Moving front() out of the message would read the first element of an
    // empty list whenever the table compiles in full.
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
    testing::Values(
        FillerCase{"um, I think, uh, we should go", "I think we should go"},
        FillerCase{"So, what now", "what now"}, FillerCase{"Well, I think so.", "I think so."},
        FillerCase{"Actually, I think so.", "I think so."},
        FillerCase{"It was, I mean, fine.", "It was fine."},
        FillerCase{"hmm let me think", "let me think"}, FillerCase{"Um, so, what now", "what now"},
        // "ah" is a hesitation like "hmm"; an opening "actually" or "basically" is a filler with
        // or without a comma, when more follows.
        FillerCase{"Ah, I see what you mean.", "I see what you mean."},
        FillerCase{"I think ah we should go", "I think we should go"},
        FillerCase{"Actually it was fine.", "it was fine."},
        FillerCase{"basically we need more tests", "we need more tests"},
        FillerCase{"Actually.", "Actually."}, FillerCase{"Um, uh, I'm not sure.", "I'm not sure."},
        FillerCase{"Er, the file is open.", "the file is open."},
        // Nothing but fillers leaves nothing, not their marks; a number is no filler.
        FillerCase{"Um, uh.", ""}, FillerCase{"Um, 5.", "5."}, FillerCase{"so so good", "so good"},
        FillerCase{"I like like this", "I like this"},
        FillerCase{"We went there, you know, and it rained.", "We went there and it rained."},
        FillerCase{"It was, like, huge.", "It was huge."},
        FillerCase{"It works, you know.", "It works."},
        FillerCase{"You know, it works", "it works"},
        FillerCase{"Is that all, you know?", "Is that all?"},
        FillerCase{"we should go um", "we should go"},
        FillerCase{"we should go um.", "we should go ."},
        FillerCase{"Summer water yeah", "Summer water yeah"}, FillerCase{"um", ""},
        FillerCase{"um.", ""}, FillerCase{"", ""},
        FillerCase{"keep the break\n", "keep the break\n"},
        FillerCase{"  padded  text\t", "padded text"}));

// Correct sentences in which the candidate fillers are real words: not set off by commas or the
// start of the text, they carry meaning.
INSTANTIATE_TEST_SUITE_P(
    CorrectSentencesStayUnchanged, RemoveFillersTest,
    testing::Values(
        FillerCase{"Do you know the answer?", "Do you know the answer?"},
        FillerCase{"Do you know?", "Do you know?"},
        FillerCase{"Did you know that?", "Did you know that?"},
        FillerCase{"That's what I mean.", "That's what I mean."},
        FillerCase{"As you know, the deadline moved.", "As you know, the deadline moved."},
        FillerCase{"You know the answer.", "You know the answer."},
        FillerCase{"I think you know the answer", "I think you know the answer"},
        FillerCase{"it works you know", "it works you know"},
        FillerCase{"I mean it.", "I mean it."},
        FillerCase{"I mean, I was always wary of him.", "I mean, I was always wary of him."},
        FillerCase{"um so the plan is to leave", "so the plan is to leave"},
        FillerCase{"Like the others, I agree.", "Like the others, I agree."},
        FillerCase{"So it wouldn't be for days.", "So it wouldn't be for days."},
        FillerCase{"Well done, everyone.", "Well done, everyone."},
        FillerCase{"So is everyone who is born of the Spirit.",
                   "So is everyone who is born of the Spirit."},
        FillerCase{"My phone actually works now.", "My phone actually works now."},
        FillerCase{"I was tired, so, I went home.", "I was tired, so, I went home."},
        FillerCase{"Write to er@example.com today", "Write to er@example.com today"},
        FillerCase{"Open um.txt now", "Open um.txt now"},
        FillerCase{"Write to ah@example.com today", "Write to ah@example.com today"}));

// The arguments are the word, the one before it and the one after it. "Um", "hmm" and "ah" count
// as fillers even without neighbours, whereas "so" does not. "like" depends on its surroundings:
// between "was" and "really" it is a filler, between "I" and "pizza" it is the verb.
TEST(FillerRemoverTest, IsFillerInContext) {
    EXPECT_FALSE(FillerRemover::isFillerInContext("like", "I", "pizza"));
    EXPECT_TRUE(FillerRemover::isFillerInContext("like", "was", "really"));
    EXPECT_FALSE(FillerRemover::isFillerInContext("like", "it", "a"));
    EXPECT_TRUE(FillerRemover::isFillerInContext("Um", "", ""));
    EXPECT_TRUE(FillerRemover::isFillerInContext("hmm", "", ""));
    EXPECT_TRUE(FillerRemover::isFillerInContext("ah", "", ""));
    EXPECT_FALSE(FillerRemover::isFillerInContext("so", "", ""));
    EXPECT_FALSE(FillerRemover::isFillerInContext("LIKE", "THEY", "x"));
}

}  // namespace
}  // namespace dovren
