#include <gtest/gtest.h>

#include "commands/CommandNormalizer.h"
#include "core/TextGraphemes.h"

namespace dovren {
namespace {

TEST(CommandNormalizerTest, NormalisesSpokenCommands) {
    struct Case {
        std::string_view spoken;
        std::string_view normalised;
    };
    const Case cases[] = {
        {"Um, delete that!", "delete that"},
        {"summarize this", "summarize this"},
        {"highlight everything", "highlight everything"},
        {"please please undo", "undo"},
        {"I want to erase it", "erase"},
        {"a race last word", "erase last word"},
        {"translate to spanish", "translate spanish"},
        {"maybe undo", " undo"},  // the removed mis-hearing leaves its space
        {"adjust the font", "ad the font"},
        {"bold italic", "boldalic"},
        {"", ""},
        {"Um, okay.", ""},
        {"Wipe it", "erase all"},
        {"  Hey,   NEW   line?  ", "new line"},
        {"um um undo", "undo"},
        {"so some thing", "some thing"},   // "so" only as a whole word
        {"exit is near", "exerase near"},  // mis-hearings are plain substrings
        {"don't stop: 3-4", "don't stop: 3-4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandNormalizer::normalize(c.spoken), c.normalised) << c.spoken;
    }
}

TEST(CommandNormalizerTest, FillerListHasThirtyThreePatterns) {
    const auto fillers = CommandNormalizer::fillerPatterns();
    EXPECT_EQ(fillers.size(), 33u);
    EXPECT_EQ(fillers.front(), "please");
    EXPECT_EQ(fillers.back(), "fatafat");
}

TEST(CommandNormalizerTest, MishearingsAreSortedLongestFirst) {
    const auto& pairs = CommandNormalizer::sortedMishearings();
    EXPECT_EQ(pairs.size(), 164u);
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        EXPECT_GE(core::graphemeCount(pairs[i - 1].first), core::graphemeCount(pairs[i].first));
    }
    EXPECT_EQ(pairs.front().first, "could you delete");
}

}  // namespace
}  // namespace dovren
