#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dovren {

// Word counts of dictated text: single words, word pairs and word triples, and a next-word
// prediction that mixes the three orders with fixed weights. Words are kept as given (case and
// punctuation count); canonically equivalent spellings are one word. Counts never wrap around.
struct NGramModel {
    struct Prediction {
        std::string word;
        float score = 0;
        bool operator==(const Prediction&) const = default;
    };

    using Counts = std::map<std::string, std::int64_t>;

    Counts unigrams;
    std::map<std::string, Counts> bigrams;
    std::map<std::string, std::map<std::string, Counts>> trigrams;

    // Counts every word, pair and triple of the sequence.
    void addSequence(const std::vector<std::string>& words);
    // The likely next words after the last one or two context words, best first: 0.6 of the
    // trigram share, 0.3 of the bigram share and 0.1 of the unigram share. Orders whose counts
    // add up to nothing positive take no part. A negative topK gives nothing.
    std::vector<Prediction> predict(const std::vector<std::string>& context, int topK) const;
    // Adds every count of the other model to this one.
    void merge(const NGramModel& other);

    bool operator==(const NGramModel&) const = default;
};

}  // namespace dovren
