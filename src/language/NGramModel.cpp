/*
 * Keeps counts of single words, neighbouring pairs and triples in nested ordered maps and turns
 * them into scores for the next word. addSequence and merge add to the same tables through one
 * saturating increment, while predict only reads them. Both counting and lookup put words in
 * canonical form first, because a key stored in another form would not be found. merge takes the
 * other model's keys as they stand.
 */
#include "language/NGramModel.h"

#include <algorithm>

#include "language/LanguageText.h"
#include "language/SaturatingCount.h"

namespace dovren {

namespace {

// The weights add up to 1, but they are not rescaled when an order is absent: with unigrams alone,
// the scores add up to about 0.1.
constexpr float kTrigramWeight = 0.6f;
constexpr float kBigramWeight = 0.3f;
constexpr float kUnigramWeight = 0.1f;

void increment(NGramModel::Counts& counts, const std::string& word, std::int64_t by = 1) {
    auto& count = counts[word];
    count = saturatingAdd(count, by);
}

void mergeCounts(NGramModel::Counts& into, const NGramModel::Counts& from) {
    for (const auto& [word, count] : from) {
        increment(into, word, count);
    }
}

// Adds count / total × weight to each word's score; nothing when the counts add up to no
// positive total.
void addShares(const NGramModel::Counts& counts, float weight,
               std::map<std::string, float>& scores) {
    // With counts of 3 and 1 and weight 0.3, the words gain 0.225 and 0.075.
    std::int64_t total = 0;
    for (const auto& [word, count] : counts) {
        total = saturatingAdd(total, count);
    }
    // An empty table also ends here, before the division.
    if (total <= 0) {
        return;
    }
    const auto floatTotal = static_cast<float>(total);
    for (const auto& [word, count] : counts) {
        scores[word] += static_cast<float>(count) / floatTotal * weight;
    }
}

}  // namespace

void NGramModel::addSequence(const std::vector<std::string>& words) {
    std::vector<std::string> canonicalWords;
    canonicalWords.reserve(words.size());
    for (const auto& word : words) {
        canonicalWords.push_back(language_text::canonical(word));
    }
    const auto& w = canonicalWords;
    // The words a, b, c count three unigrams, the pairs a-b and b-c, and the triple a-b-c. Writing
    // the bounds as i + 1 and i + 2 avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i < w.size(); ++i) {
        increment(unigrams, w[i]);
        if (i + 1 < w.size()) {
            increment(bigrams[w[i]], w[i + 1]);
        }
        if (i + 2 < w.size()) {
            increment(trigrams[w[i]][w[i + 1]], w[i + 2]);
        }
    }
}

// After the single sequence a, b, c, the context a, b gives c 0.6 + 0.3 + 0.1/3, about 0.93, and a
// and b about 0.03 each.
std::vector<NGramModel::Prediction> NGramModel::predict(const std::vector<std::string>& context,
                                                        int topK) const {
    if (topK <= 0) {
        return {};
    }
    std::map<std::string, float> scores;
    const std::size_t m = context.size();
    if (m >= 2 && !trigrams.empty()) {
        // find is used because operator[] would insert an entry and cannot be called on a const
        // model.
        const auto first = trigrams.find(language_text::canonical(context[m - 2]));
        if (first != trigrams.end()) {
            const auto second = first->second.find(language_text::canonical(context[m - 1]));
            if (second != first->second.end()) {
                addShares(second->second, kTrigramWeight, scores);
            }
        }
    }
    if (m >= 1 && !bigrams.empty()) {
        const auto previous = bigrams.find(language_text::canonical(context[m - 1]));
        if (previous != bigrams.end()) {
            addShares(previous->second, kBigramWeight, scores);
        }
    }
    // Needs no context, so an unknown or empty one still yields predictions.
    addShares(unigrams, kUnigramWeight, scores);

    std::vector<Prediction> predictions;
    predictions.reserve(scores.size());
    for (auto& [word, score] : scores) {
        predictions.push_back({word, score});
    }
    // The map yields words in key order and the sort is stable, so equal scores stay in that
    // order.
    std::ranges::stable_sort(predictions, std::ranges::greater{}, &Prediction::score);
    if (predictions.size() > static_cast<std::size_t>(topK)) {
        predictions.resize(static_cast<std::size_t>(topK));
    }
    return predictions;
}

void NGramModel::merge(const NGramModel& other) {
    mergeCounts(unigrams, other.unigrams);
    for (const auto& [word, next] : other.bigrams) {
        mergeCounts(bigrams[word], next);
    }
    for (const auto& [first, seconds] : other.trigrams) {
        for (const auto& [second, next] : seconds) {
            mergeCounts(trigrams[first][second], next);
        }
    }
}

}  // namespace dovren
