#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pipeline/SentenceEndModel.h"

namespace dovren::pipeline::sentence {
namespace {

// The trainer writes each feature once, in order.
TEST(SentenceEndModelTest, EachFeatureHasOneWeight) {
    ASSERT_FALSE(kSentenceEndWeights.empty());
    EXPECT_TRUE(std::adjacent_find(kSentenceEndWeights.begin(), kSentenceEndWeights.end(),
                                   [](const FeatureWeight& a, const FeatureWeight& b) {
                                       return a.feature >= b.feature;
                                   }) == kSentenceEndWeights.end());
}

// The weights are keyed by the hash the trainer wrote them with; a change of hash would silently
// leave every feature unweighted.
TEST(SentenceEndModelTest, FeatureHashIsFnv1a) {
    EXPECT_EQ(featureHash(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(featureHash("a"), 0xaf63dc4c8601ec8cULL);
}

TEST(SentenceEndModelTest, FeaturesStayInsideTheWordsAtEitherEnd) {
    const std::vector<std::string> words{"thanks", "see", "you"};
    for (std::size_t next = 1; next < words.size(); ++next) {
        const auto features = gapFeatures(words, 0, next, StartVerdict::unsure);
        EXPECT_NE(std::find(features.begin(), features.end(), "B"), features.end());
        EXPECT_NE(std::find(features.begin(), features.end(), "R1=" + words[next]), features.end());
    }
    const auto first = gapFeatures(words, 0, 1, StartVerdict::unsure);
    EXPECT_NE(std::find(first.begin(), first.end(), "L2=<s>_thanks"), first.end());
    const auto last = gapFeatures(words, 0, 2, StartVerdict::unsure);
    EXPECT_NE(std::find(last.begin(), last.end(), "R2=you_</s>"), last.end());
}

// The model weighs the words, not only the verdict: the same verdict gives other odds on other
// words.
TEST(SentenceEndModelTest, OddsFollowTheWords) {
    const std::vector<std::string> start{"welcome", "to", "the", "team", "your",
                                         "desk",    "is", "by",  "the",  "window"};
    const std::vector<std::string> inside{"welcome", "to",     "the", "team", "meeting",
                                          "on",      "friday", "at",  "ten"};
    EXPECT_GT(sentenceStartLogit(start, 0, 4, StartVerdict::unsure),
              sentenceStartLogit(inside, 0, 4, StartVerdict::unsure) + 1.0);
}

}  // namespace
}  // namespace dovren::pipeline::sentence
