/*
 * Verifies the word model behind the predictions: addSequence counts single words, adjacent pairs
 * and adjacent triples, merge adds one model's counts to another's, and predict turns counts into
 * ranked scores. A score mixes the candidate's share in each table, weighted 0.6 for triples, 0.3
 * for pairs and 0.1 for single words. Counts can be set directly as well, which lets the tests
 * supply inconsistent or extreme ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "language/NGramModel.h"

namespace dovren {
namespace {

using Prediction = NGramModel::Prediction;

TEST(NGramModel, CountsWordsPairsAndTriples) {
    NGramModel model;
    model.addSequence({});
    EXPECT_EQ(model, NGramModel());
    model.addSequence({"solo"});
    EXPECT_EQ(model.unigrams, (NGramModel::Counts{{"solo", 1}}));
    EXPECT_TRUE(model.bigrams.empty());

    model = NGramModel();
    model.addSequence({"a", "b", "c"});
    EXPECT_EQ(model.unigrams, (NGramModel::Counts{{"a", 1}, {"b", 1}, {"c", 1}}));
    EXPECT_EQ(model.bigrams.at("a"), (NGramModel::Counts{{"b", 1}}));
    EXPECT_EQ(model.bigrams.at("b"), (NGramModel::Counts{{"c", 1}}));
    EXPECT_EQ(model.trigrams.at("a").at("b"), (NGramModel::Counts{{"c", 1}}));
    EXPECT_EQ(model.trigrams.size(), 1u);

    // Canonically equivalent spellings are one word: "é" composed and decomposed.
    model.addSequence({"caf\u00e9", "cafe\u0301"});
    EXPECT_EQ(model.unigrams.at("caf\u00e9"), 2);
}

TEST(NGramModel, PredictsByMixingTheThreeOrders) {
    NGramModel model;
    model.addSequence({"a", "b", "c"});
    const auto predictions = model.predict({"a", "b"}, 3);
    ASSERT_EQ(predictions.size(), 3u);
    EXPECT_EQ(predictions[0].word, "c");
    // After "a b", "c" is the sole continuation in both higher tables: 0.6 * 1/1 + 0.3 * 1/1 + 0.1
    // * 1/3, about 0.933. The other two words have only their single-word share.
    EXPECT_FLOAT_EQ(predictions[0].score, 0.6f + 0.3f + 0.1f / 3);
    EXPECT_FLOAT_EQ(predictions[1].score, 0.1f / 3);
    EXPECT_FLOAT_EQ(predictions[2].score, 0.1f / 3);

    // With no context just the single-word shares remain, still weighted 0.1 rather than scaled up
    // to 1.
    const auto unigramOnly = model.predict({}, 5);
    ASSERT_EQ(unigramOnly.size(), 3u);
    for (const auto& prediction : unigramOnly) {
        EXPECT_FLOAT_EQ(prediction.score, 1.0f / 3 * 0.1f);
    }
    // Case counts: "A", "B" match nothing in the higher orders.
    EXPECT_FLOAT_EQ(model.predict({"A", "B"}, 1)[0].score, 0.1f / 3);
    // Only the last two context words matter.
    EXPECT_EQ(model.predict({"x", "y", "a", "b"}, 1), model.predict({"a", "b"}, 1));

    EXPECT_TRUE(model.predict({"a"}, 0).empty());
    EXPECT_TRUE(model.predict({"a"}, -1).empty());
    EXPECT_TRUE(NGramModel().predict({"a", "b"}, 3).empty());
}

// Imported counts need not be consistent; a table whose counts add up to nothing is skipped
// rather than divided by.
TEST(NGramModel, NeverDividesByZeroOrOverflows) {
    NGramModel model;
    model.unigrams = {{"x", 0}};
    model.bigrams = {{"a", {}}};
    model.trigrams = {{"a", {{"b", {{"y", 0}}}}}};
    // The one single-word count is 0, the pair table for "a" is empty and the triple table sums to
    // 0, so no candidate remains.
    EXPECT_TRUE(model.predict({"a", "b"}, 5).empty());
    model.unigrams["z"] = 2;
    // The single-word total is now 0 + 2. "z" gets 2/2 * 0.1, and "x" stays listed with a score of
    // 0.
    EXPECT_EQ(model.predict({"a", "b"}, 5), (std::vector<Prediction>{{"z", 0.1f}, {"x", 0.0f}}));

    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    NGramModel huge;
    huge.unigrams = {{"a", max}, {"b", max}};
    huge.bigrams = {{"a", {{"b", max}}}};
    // The model is merged into itself, so it is read while being changed. The sum max + max must
    // stop at max instead of wrapping.
    huge.merge(huge);
    EXPECT_EQ(huge.unigrams.at("a"), max);
    EXPECT_EQ(huge.bigrams.at("a").at("b"), max);
    huge.addSequence({"a", "b"});
    EXPECT_EQ(huge.unigrams.at("a"), max);
    // The total of the two single-word counts would not fit into 64 signed bits either, so the
    // shares must be computed without that overflow.
    const auto predictions = huge.predict({"a"}, 2);
    ASSERT_EQ(predictions.size(), 2u);
    for (const auto& prediction : predictions) {
        EXPECT_TRUE(std::isfinite(prediction.score));
    }
}

TEST(NGramModel, MergeAddsEveryCount) {
    NGramModel a;
    a.addSequence({"x", "y", "z"});
    NGramModel b;
    b.addSequence({"x", "y", "w"});
    a.merge(b);
    EXPECT_EQ(a.unigrams.at("x"), 2);
    EXPECT_EQ(a.bigrams.at("x").at("y"), 2);
    // After "y" the two sequences diverge, so both continuations are kept with a count of 1, while
    // the shared pair "x y" reaches 2.
    EXPECT_EQ(a.bigrams.at("y"), (NGramModel::Counts{{"w", 1}, {"z", 1}}));
    EXPECT_EQ(a.trigrams.at("x").at("y"), (NGramModel::Counts{{"w", 1}, {"z", 1}}));
}

}  // namespace
}  // namespace dovren
