#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pipeline/SentenceStarts.h"

namespace dovren::pipeline::sentence {

// Where the word rules can neither show nor rule out a sentence start, or show one by a reading
// that is often wrong, a model learnt from e-mail text weighs the words around the gap ("the gym |
// I'm thinking of cancelling", "the hallway | water is coming through"): a logistic regression
// over the words, their classes in the word lists, the shape of the sentence so far and the
// rules' verdict, whose weight it learns like any other.

// One learnt weight, keyed by the 64-bit FNV-1a hash of its feature.
struct FeatureWeight {
    std::uint64_t feature;
    float weight;
};

// The learnt weights, each feature once and in order (SentenceEndWeights.cpp, written by
// bench/train_sentence_ends).
extern const std::span<const FeatureWeight> kSentenceEndWeights;

std::uint64_t featureHash(std::string_view feature);

// The features of the gap before word `next`, the current sentence starting at word `begin`, on
// which the rules gave `verdict`.
std::vector<std::string> gapFeatures(const std::vector<std::string>& words, std::size_t begin,
                                     std::size_t next, StartVerdict verdict);

// The model's log-odds that a sentence starts at word `next`.
double sentenceStartLogit(const std::vector<std::string>& words, std::size_t begin,
                          std::size_t next, StartVerdict verdict);

// Whether the rules leave the gap to the model: every verdict but `cannot` and `starts`.
bool leftToModel(StartVerdict verdict);

// The log-odds above which the model starts a sentence: a wrong full stop costs more than a
// missing one, so it must find a start at least 4.5 times as likely as none, and twenty times
// where the rules rule a start out or read a clause on the noun before the gap; where the rules
// read a start it only confirms it, at even odds.
double startThreshold(StartVerdict verdict);

// Whether the model is sure enough that a sentence starts at word `next`; a sentence of two words
// before it needs ten times the odds.
bool modelStartsSentence(const std::vector<std::string>& words, std::size_t begin, std::size_t next,
                         StartVerdict verdict);

}  // namespace dovren::pipeline::sentence
