// The clean-up's learned stage with the spell checker, as the application wires it: what the
// learning store and the speaker profile learned replaces only words that are no words in their
// own right.
#include <gtest/gtest.h>

#include "linux/HunspellSpellChecker.h"
#include "orchestrator_rig.h"

namespace dovren {
namespace {

class LearnedCorrectionsTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(spelling.isAvailable()); }

    // The interim clean-up, which ends with the learned stage, of a text in the user's words.
    std::string cleaned(const std::string& text, std::vector<std::string> dictionary = {}) {
        return rig.brain
            .process(text, false, std::nullopt, "balanced", std::move(dictionary), "en",
                     TranscriptionMode::native)
            .result()
            .processedText;
    }

    void teach(const std::string& heard, const std::string& meant) {
        for (int i = 0; i < 5; ++i) {
            rig.learning.learnFromCorrection(heard, meant).result();
        }
        ASSERT_EQ(rig.learning.getCorrection(heard).result(), meant);
    }

    const desktop::HunspellSpellChecker spelling;
    pipelinetest::OrchestratorRig rig{&spelling};
};

TEST_F(LearnedCorrectionsTest, TheLearnedVocabularyReplacesOnlyMisrecognitions) {
    rig.profile
        .addToVocabulary(
            "we flew to Chile, where the State President met Charles, Caroline and Kubernetes "
            "fans from Europe on Tuesday")
        .result();
    for (const auto* kept :
         {"While the stage changes, the present European society waits.", "See you on Thursday.",
          "Say hello to Charlez.", "We toured the carolinas last year."}) {
        EXPECT_EQ(cleaned(kept, {"Charlez"}), kept);
    }
    EXPECT_EQ(cleaned("We deploy with kubernetis."), "We deploy with Kubernetes.");
    EXPECT_EQ(cleaned("Say hello to Charlez."), "Say hello to Charles.");
}

TEST_F(LearnedCorrectionsTest, TheLearningStoreReplacesOnlyMisrecognitions) {
    teach("Thursday.", "Tuesday.");
    teach("Kubernetis.", "Kubernetes.");
    EXPECT_EQ(cleaned("Thursday."), "Thursday.");
    EXPECT_EQ(cleaned("Kubernetis.", {"Kubernetis"}), "Kubernetis.");
    EXPECT_EQ(cleaned("Kubernetis."), "Kubernetes.");
}

}  // namespace
}  // namespace dovren
