/*
 * Pins down the numbers a ConfidenceScorer gives to whole segments and single words, and the order
 * of its replacement suggestions. Each test builds its input with the helpers below, passes it to
 * the scorer and unwraps the task with await(). The helpers' defaults add no bonus, so a row's
 * expected score shows the effect of what that row changes. Configuration is state of the scorer,
 * and a later configure() call affects the scores that follow it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "advanced/ConfidenceScorer.h"
#include "fakes/FinishedTask.h"

namespace dovren {
namespace {

using testing_support::await;

using Reason = ConfidenceScorer::SuggestionReason;

// The defaults are neutral: no vocabulary, a domain confidence of 0.5 and no words of conversation
// leave the score at its base.
EnhancementContext makeContext(std::vector<std::string> vocabulary = {},
                               float domainConfidence = 0.5f, int totalWords = 0) {
    ConversationContext conversation;
    conversation.totalWords = totalWords;
    DomainContext domain;
    domain.confidence = domainConfidence;
    domain.suggestedVocabulary = std::move(vocabulary);
    return EnhancementContext(std::nullopt, std::nullopt, conversation, domain);
}

// The raw text differs from the final text on purpose, so a score computed from the wrong field
// would not match.
TranscriptionSegment segmentWith(const std::string& finalText, bool isFinal) {
    TranscriptionSegment segment("raw", isFinal);
    segment.finalText = finalText;
    return segment;
}

// Gives up to 21 different words, the size of the list; a larger count would index past its end.
// Being distinct, they avoid the repetition penalty.
std::string distinctWords(int count) {
    static const std::vector<std::string> words = {
        "alpha", "bravo", "charlie", "delta", "echo",   "foxtrot", "golf",
        "hotel", "india", "juliet",  "kilo",  "lima",   "mike",    "november",
        "oscar", "papa",  "quebec",  "romeo", "sierra", "tango",   "uniform"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? " " : "") + words[static_cast<std::size_t>(i)];
    }
    return text;
}

TEST(ConfidenceScorerTest, ScoresSegmentsByTheirWordsAndShape) {
    struct Case {
        const char* name;
        std::string finalText;
        bool isFinal;
        EnhancementContext context;
        float expected;
    };
    // Three plain words score 0.8, and a final result adds 0.05. Misheard words cost 0.15 times
    // their share, so "the cat sat" gives 0.8 + 0.05 - 0.05. Fewer than three words cost 0.05,
    // which is how the line break row shows that "alpha\nbravo" counts as one word. The last row
    // reaches 0.8 + 0.05 + 0.1 + 0.05 = 1.0 before its domain bonus, so the total has to be
    // capped.
    const std::vector<Case> cases = {
        {"one misheard word in three, final", "the cat sat", true, makeContext(), 0.8f},
        {"short repeated misheard words", "no no no", false, makeContext(), 0.5f},
        {"repetition ignores letter case", "No no NO", false, makeContext(), 0.5f},
        {"empty final text", "", true, makeContext(), 0.8f},
        {"empty partial text", "", false, makeContext(), 0.75f},
        {"trailing punctuation does not hide a word", "there, friend", false, makeContext(),
         0.8f - 0.075f - 0.05f},
        {"a line break does not split", "alpha\nbravo charlie", false, makeContext(), 0.75f},
        {"21 words without an end mark", distinctWords(21), true, makeContext(), 0.75f},
        {"21 words ending in a question mark", distinctWords(21) + "?", true, makeContext(), 0.85f},
        {"expected vocabulary in any case", "kubernetes cluster node", false,
         makeContext({"Kubernetes"}), 0.8f + 0.1f / 3},
        {"domain confidence of exactly 0.7", distinctWords(3), false, makeContext({}, 0.7f), 0.8f},
        {"domain confidence of 0.9", distinctWords(3), false, makeContext({}, 0.9f), 0.845f},
        {"50 words of conversation", distinctWords(3), false, makeContext({}, 0.5f, 50), 0.8f},
        {"51 words of conversation", distinctWords(3), false, makeContext({}, 0.5f, 51), 0.85f},
        {"never above 1", distinctWords(3), true,
         makeContext({"alpha", "bravo", "charlie"}, 1.0f, 99), 1.0f},
    };
    ConfidenceScorer scorer;
    for (const Case& c : cases) {
        // The expected sums are float arithmetic, so an exact comparison would fail on rounding.
        EXPECT_NEAR(await(scorer.score(segmentWith(c.finalText, c.isFinal), c.context)), c.expected,
                    1e-5)
            << c.name;
    }
}

TEST(ConfidenceScorerTest, ResultStaysBetweenZeroAndOneForAnyConfiguration) {
    ConfidenceScorer scorer;
    const auto segment = segmentWith("the cat sat", true);
    // NaN needs its own handling, because every ordered comparison with it is false and a plain
    // clamp may let it through.
    for (float base : {-1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        ConfidenceScorer::ScoringConfig config;
        config.baseConfidence = base;
        await(scorer.configure(config));
        const float score = await(scorer.score(segment, makeContext()));
        EXPECT_GE(score, 0.0f) << base;
        EXPECT_LE(score, 1.0f) << base;
        // A base of 2 ends at 1, while -1 and NaN both end at 0; for NaN the test "base > 0" is
        // false.
        EXPECT_EQ(await(scorer.scoreWords({"to"}, makeContext())).at(0).confidence,
                  base > 0 ? 1.0f : 0.0f)
            << base;
    }
}

TEST(ConfidenceScorerTest, ScoresSingleWordsInPlace) {
    ConfidenceScorer scorer;
    const auto single = await(scorer.scoreWords({"database"}, makeContext()));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_NEAR(single[0].confidence, 0.9f, 1e-6);
    EXPECT_FALSE(single[0].isUncertain);

    const auto three = await(scorer.scoreWords({"A", "to", "Kafka,"}, makeContext({"kafka,"})));
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].word, "A");
    EXPECT_NEAR(three[0].confidence, 0.6f, 1e-6);
    // Of the values here, 0.6 and 0.65 count as uncertain and 0.9 does not.
    EXPECT_TRUE(three[0].isUncertain);
    EXPECT_NEAR(three[1].confidence, 0.65f, 1e-6);
    EXPECT_TRUE(three[1].isUncertain);
    // Taken as given: the comma stays part of the word that the vocabulary expects.
    EXPECT_EQ(three[2].word, "Kafka,");
    EXPECT_NEAR(three[2].confidence, 0.9f, 1e-6);
}

// "their" is in the vocabulary but is not offered for "Their", as the two differ only in case.
// "theirs" is one edit away and gets 0.8, "there" is two away and gets 0.6. "there" is listed
// twice because each reason makes its own entry.
TEST(ConfidenceScorerTest, SuggestsHomophonesAndNearVocabularyBestFirst) {
    ConfidenceScorer scorer;
    const auto suggestions =
        await(scorer.getSuggestions("Their", makeContext({"theirs", "there", "their"})));
    struct Expected {
        std::string word;
        float confidence;
        Reason reason;
    };
    const std::vector<Expected> expected = {{"theirs", 0.8f, Reason::similar},
                                            {"there", 0.7f, Reason::homophone},
                                            {"they're", 0.7f, Reason::homophone},
                                            {"there", 0.6f, Reason::similar}};
    ASSERT_EQ(suggestions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(suggestions[i].word, expected[i].word) << i;
        EXPECT_NEAR(suggestions[i].confidence, expected[i].confidence, 1e-6) << i;
        EXPECT_EQ(suggestions[i].reason, expected[i].reason) << i;
    }

    // The homophones of "to" are missing here: the near vocabulary words rank above them and fill
    // the list, so the limit must apply after sorting.
    const auto capped =
        await(scorer.getSuggestions("to", makeContext({"tog", "top", "tot", "toe", "tow"})));
    ASSERT_EQ(capped.size(), ConfidenceScorer::maxSuggestions);
    for (const auto& suggestion : capped) {
        EXPECT_EQ(suggestion.reason, Reason::similar);
    }
}

// The lookup is case-sensitive and leaves out the word itself. "Two" finds nothing, so a caller
// with spoken text has to lower-case it first.
TEST(ConfidenceScorerTest, HomophonesComeFromTheFirstGroupHoldingTheExactWord) {
    EXPECT_EQ(ConfidenceScorer::getHomophones("two"), (std::vector<std::string>{"to", "too"}));
    EXPECT_TRUE(ConfidenceScorer::getHomophones("Two").empty());
    EXPECT_EQ(ConfidenceScorer::getHomophones("lead"), std::vector<std::string>{"led"});
    EXPECT_EQ(ConfidenceScorer::getHomophones("for"), (std::vector<std::string>{"four", "fore"}));
    EXPECT_TRUE(ConfidenceScorer::getHomophones("database").empty());
}

}  // namespace
}  // namespace dovren
