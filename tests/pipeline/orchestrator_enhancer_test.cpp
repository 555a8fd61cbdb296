/*
 * Tests the enhancer on its own, fed with the rig's components but called directly instead of
 * through the orchestrator. The fixture builds it on first use and collects its log lines, so a
 * test can set the hardware before the enhancer reads it. The tests cover the time before
 * initialisation, what each level offers, the lines logged for different memory sizes and the
 * names of the tiers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orchestrator_rig.h"
#include "pipeline/MLTextEnhancer.h"

namespace dovren {
namespace {

using Tier = MLTextEnhancer::Tier;

class MLTextEnhancerTest : public testing::Test {
  protected:
    // Builds the enhancer on the first call and returns the same one until a test resets
    // enhancer_. It does not call initialize(); each test does that itself.
    MLTextEnhancer& enhancer() {
        if (!enhancer_) {
            enhancer_ = std::make_unique<MLTextEnhancer>(MLTextEnhancer::Components{
                rig_.textEnhancer, rig_.correctionPipeline, rig_.contextEngine, rig_.profile,
                rig_.hardware, [this](std::string_view line) { lines_.emplace_back(line); }});
        }
        return *enhancer_;
    }
    // Waits for the answer. An empty optional means that the enhancer has nothing to offer, which
    // differs from offering the text unchanged.
    std::optional<std::string> enhance(const std::string& text, const std::string& level) {
        return enhancer().enhance(text, std::nullopt, {}, level).result();
    }

    pipelinetest::OrchestratorRig rig_;
    std::vector<std::string> lines_;
    // Declared last so that it is destroyed first: its log callback writes to lines_ through this
    // fixture.
    std::unique_ptr<MLTextEnhancer> enhancer_;
};

TEST_F(MLTextEnhancerTest, OffersNothingBeforeInitialisation) {
    EXPECT_FALSE(enhancer().isInitialized());
    EXPECT_EQ(enhance("i dont know", "balanced"), std::nullopt);
    enhancer().initialize();
    EXPECT_TRUE(enhancer().isInitialized());
    EXPECT_EQ(enhancer().currentTier(), Tier::ruleBased);
}

TEST_F(MLTextEnhancerTest, MinimalRunsOnlyTheSmartEnhancerAndAlwaysAnswers) {
    enhancer().initialize();
    EXPECT_EQ(enhance("however we decided to wait", "minimal"), "However, we decided to wait.");
    // Minimal hands back even an unchanged text, where the other levels below give an empty
    // optional for the same sentence.
    EXPECT_EQ(enhance("I know.", "minimal"), "I know.");
}

TEST_F(MLTextEnhancerTest, StagedCorrectionsFirstThenTheSmartEnhancer) {
    enhancer().initialize();
    // An unknown or empty level must act like the three named ones, not like minimal.
    for (const char* level : {"balanced", "aggressive", "adaptive", "unknown", ""}) {
        // The staged corrections fix the contraction.
        EXPECT_EQ(enhance("i dont know", level), "I don't know") << level;
        // They leave a short capitalised text alone; the smart enhancer adds the comma and the
        // full stop.
        EXPECT_EQ(enhance("However we waited", level), "However, we waited.") << level;
        // A text the recogniser punctuated gets no comma.
        EXPECT_EQ(enhance("However we decided to wait.", level), std::nullopt) << level;
        // Neither has anything to offer.
        EXPECT_EQ(enhance("I know.", level), std::nullopt) << level;
    }
}

TEST_F(MLTextEnhancerTest, ReportsMemoryAndTier) {
    struct Case {
        std::uint64_t memory;
        std::vector<std::string> lines;
    };
    // The second case is 16 GB less 100 MB, about 15.9 GB. It must not get the MLX line, so the
    // size may not be rounded up before it is compared with 16. The tier stays RuleBased at every
    // size.
    const Case cases[] = {
        {8ull << 30, {"MLTextEnhancer: Initialized with tier=RuleBased"}},
        {(16ull << 30) - (100ull << 20), {"MLTextEnhancer: Initialized with tier=RuleBased"}},
        {16ull << 30,
         {"MLTextEnhancer: 16GB RAM detected, MLX capable (not yet integrated)",
          "MLTextEnhancer: Initialized with tier=RuleBased"}},
        {32ull << 30,
         {"MLTextEnhancer: 32GB RAM detected, MLX capable (not yet integrated)",
          "MLTextEnhancer: Initialized with tier=RuleBased"}},
    };
    for (const auto& c : cases) {
        // Without the reset, enhancer() would return the one already initialised for the previous
        // memory size. The lines are cleared because the comparison covers the whole list.
        enhancer_.reset();
        lines_.clear();
        rig_.hardware.memory = c.memory;
        enhancer().initialize();
        EXPECT_EQ(lines_, c.lines) << c.memory;
    }
}

TEST(MLTextEnhancerTierTest, RawValuesRoundTrip) {
    for (const auto& [tier, raw] :
         {std::pair{Tier::appleFoundation, "AppleFoundation"}, std::pair{Tier::mlxSmallLLM, "MLX"},
          std::pair{Tier::ruleBased, "RuleBased"}}) {
        EXPECT_EQ(MLTextEnhancer::toString(tier), raw);
        EXPECT_EQ(MLTextEnhancer::tierFromString(raw), tier);
    }
    // Raw values are matched with their case, so "rulebased" is not "RuleBased".
    EXPECT_FALSE(MLTextEnhancer::tierFromString("rulebased").has_value());
}

}  // namespace
}  // namespace dovren
