// Learns the weights of the sentence-end model from written e-mail text and writes them out as
// the source file that holds them:
//
//   build/bench/train_sentence_ends --halfway src/pipeline/SentenceEndWeights.cpp
//       data/sentence-ends/*.txt tests/corpus/email_runons.txt
//       tests/corpus/email_single_sentences.txt
//
// (one command; the weights in the tree were last written so, halfway from the ones before), and,
// to see how the rules and the model read other text, gap by gap:
//
//   build/bench/train_sentence_ends --show tests/corpus/email_runons_unseen.txt
//
// Each line of a text file is one e-mail as written, with its full stops and question marks; a
// line with a tab holds the spoken words, a tab and the text as written, and the written side is
// read. Lines that start with "#" are comments. The model learns from the gaps where the word rules
// neither find a start nor rule one out for being too short, with the sentence so far as the
// written text has it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/TextTrim.h"

#include "pipeline/SentenceEndModel.h"
#include "pipeline/SentenceStarts.h"
#include "pipeline/SentenceWords.h"

namespace {

using namespace dovren::pipeline::sentence;

struct Example {
    std::vector<std::size_t> features;
    bool starts;
    StartVerdict verdict;
};

// The words of a written e-mail as keys, and after which of them a sentence ends.
void readEmail(std::string_view line, std::vector<std::string>& words, std::vector<bool>& ends) {
    words.clear();
    ends.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t begin = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        const auto token = line.substr(begin, i - begin);
        const auto bare = dovren::core::trimTrailingClosingQuotes(token);
        const bool end =
            !bare.empty() && std::string_view(".!?").find(bare.back()) != std::string_view::npos;
        auto k = key(token);
        if (k.empty()) {
            if (end && !ends.empty()) {
                ends.back() = true;
            }
            continue;
        }
        words.push_back(std::move(k));
        ends.push_back(end);
    }
}

// Calls `gap(words, begin, next, verdict, ends)` for each gap of each e-mail in the files, with
// the sentence so far as the written text has it; false when a file cannot be read.
template <typename Gap>
bool forEachGap(int argc, char** argv, Gap&& gap) {
    for (int f = 2; f < argc; ++f) {
        std::ifstream in(argv[f]);
        if (!in) {
            std::cerr << "cannot read " << argv[f] << "\n";
            return false;
        }
        std::string line;
        std::vector<std::string> words;
        std::vector<bool> ends;
        while (std::getline(in, line)) {
            if (line.empty() || line.starts_with('#')) {
                continue;
            }
            const auto tab = line.find('\t');
            readEmail(tab == std::string::npos ? std::string_view(line)
                                               : std::string_view(line).substr(tab + 1),
                      words, ends);
            std::size_t begin = 0;
            for (std::size_t next = 1; next < words.size(); ++next) {
                gap(words, begin, next, judgeSentenceStart(words, begin, next), ends[next - 1]);
                if (ends[next - 1]) {
                    begin = next;
                }
            }
        }
    }
    return true;
}

}  // namespace

// With --show: each gap of the text where a sentence ends, where the rules start one, or that is
// left to the model, with the rules' verdict and the model's log-odds.
int show(int argc, char** argv) {
    const bool read = forEachGap(
        argc, argv,
        [](const std::vector<std::string>& words, std::size_t begin, std::size_t next,
           StartVerdict verdict, bool ends) {
            const bool open = leftToModel(verdict);
            if (!ends && !open && verdict != StartVerdict::starts) {
                return;
            }
            std::cout << (ends ? "END " : "NOT ") << int(verdict) << " "
                      << (open ? sentenceStartLogit(words, begin, next, verdict) : 0.0) << "\t";
            for (std::size_t w = begin; w < words.size() && w < next + 6; ++w) {
                std::cout << (w == next ? "| " : "") << words[w] << " ";
            }
            std::cout << "\n";
        });
    return read ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--show") {
        return show(argc, argv);
    }
    // With --halfway the weights written lie halfway between those learnt and those this program
    // was built with: a model learnt again after the rules change moves half the way, so its
    // verdicts on the gaps the change left alone stay steadier.
    const bool halfway = argc >= 2 && std::string_view(argv[1]) == "--halfway";
    if (halfway) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::cerr << "usage: train_sentence_ends [--halfway] OUTPUT.cpp TEXT...\n";
        return 2;
    }
    std::unordered_map<std::string, std::size_t> index;
    std::vector<std::size_t> counts;
    std::vector<std::vector<std::string>> featureSets;
    std::vector<bool> labels;
    std::vector<StartVerdict> verdicts;
    const bool read =
        forEachGap(argc, argv,
                   [&](const std::vector<std::string>& words, std::size_t begin, std::size_t next,
                       StartVerdict verdict, bool ends) {
                       if (leftToModel(verdict)) {
                           featureSets.push_back(gapFeatures(words, begin, next, verdict));
                           labels.push_back(ends);
                           verdicts.push_back(verdict);
                       }
                   });
    if (!read) {
        return 1;
    }
    for (const auto& features : featureSets) {
        for (const auto& feature : features) {
            const auto [it, added] = index.try_emplace(feature, counts.size());
            if (added) {
                counts.push_back(0);
            }
            ++counts[it->second];
        }
    }
    // Features seen once say more about the text than about e-mail.
    std::vector<Example> examples;
    for (std::size_t e = 0; e < featureSets.size(); ++e) {
        Example example{{}, labels[e], verdicts[e]};
        for (const auto& feature : featureSets[e]) {
            const auto id = index.at(feature);
            if (counts[id] >= 2) {
                example.features.push_back(id);
            }
        }
        examples.push_back(std::move(example));
    }
    // Logistic regression by stochastic gradient descent, in a fixed order for a given text. The
    // weights are averaged at several points of each of the last epochs, and so are the weights
    // of several runs in different orders, which steadies them against the order the examples
    // came in.
    constexpr int kRuns = 80;
    constexpr int kAveragedEpochs = 5;
    constexpr int kSnapshotsPerEpoch = 10;
    constexpr int kEpochs = 10;
    constexpr double kRate = 0.2;
    constexpr double kShrink = 1e-5;
    const std::size_t snapshotEvery = examples.size() / kSnapshotsPerEpoch + 1;
    // Each run learns in an order of its own; the runs share nothing, so they run side by side,
    // and their sums are added in the order of the runs whatever the number of cores.
    const auto learn = [&](int run) {
        std::vector<double> sum(counts.size(), 0.0);
        std::vector<double> learnt(counts.size(), 0.0);
        std::vector<const Example*> order;
        for (const auto& example : examples) {
            order.push_back(&example);
        }
        std::mt19937 random(52 + run);
        for (int epoch = 0; epoch < kEpochs; ++epoch) {
            for (std::size_t i = order.size(); i > 1; --i) {
                std::swap(order[i - 1], order[random() % i]);
            }
            const double rate = kRate / (1 + epoch);
            for (std::size_t e = 0; e < order.size(); ++e) {
                const auto& example = *order[e];
                double logit = 0;
                for (const auto id : example.features) {
                    logit += learnt[id];
                }
                const double error = (example.starts ? 1.0 : 0.0) - 1 / (1 + std::exp(-logit));
                for (const auto id : example.features) {
                    learnt[id] += rate * (error - kShrink * learnt[id]);
                }
                if (epoch >= kEpochs - kAveragedEpochs && (e + 1) % snapshotEvery == 0) {
                    for (std::size_t id = 0; id < learnt.size(); ++id) {
                        sum[id] += learnt[id];
                    }
                }
            }
        }
        return sum;
    };
    // A batch of runs at a time, one per core, keeps only that many sums at once.
    std::vector<double> weights(counts.size(), 0.0);
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    for (int first = 0; first < kRuns; first += cores) {
        const int batch = std::min(cores, kRuns - first);
        std::vector<std::vector<double>> sums(static_cast<std::size_t>(batch));
        std::vector<std::thread> workers;
        for (int run = 0; run < batch; ++run) {
            workers.emplace_back([&, run] { sums[std::size_t(run)] = learn(first + run); });
        }
        for (auto& worker : workers) {
            worker.join();
        }
        for (const auto& sum : sums) {
            for (std::size_t id = 0; id < weights.size(); ++id) {
                weights[id] += sum[id];
            }
        }
    }
    const double snapshots =
        double(kRuns) * kAveragedEpochs * double(examples.size() / snapshotEvery);
    for (auto& weight : weights) {
        weight /= snapshots;
    }
    std::size_t right = 0;
    std::size_t starts = 0;
    for (const auto& example : examples) {
        double logit = 0;
        for (const auto id : example.features) {
            logit += weights[id];
        }
        right += (logit > startThreshold(example.verdict)) == example.starts;
        starts += example.starts;
    }
    std::map<std::uint64_t, float> table;
    for (const auto& [feature, id] : index) {
        if (counts[id] >= 2 && std::abs(weights[id]) >= 1e-3) {
            table[featureHash(feature)] = float(weights[id]);
        }
    }
    if (halfway) {
        for (auto& entry : table) {
            entry.second *= 0.5f;
        }
        for (const auto& built : kSentenceEndWeights) {
            table[built.feature] += 0.5f * built.weight;
        }
        std::erase_if(table, [](const auto& entry) { return std::abs(entry.second) < 1e-3f; });
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    std::fprintf(out,
                 "// Written by bench/train_sentence_ends; do not edit.\n"
                 "#include \"pipeline/SentenceEndModel.h\"\n\n"
                 "namespace dovren::pipeline::sentence {\n\nnamespace {\n\n"
                 "// clang-format off\n"
                 "constexpr FeatureWeight kWeights[] = {\n");
    for (const auto& [hash, weight] : table) {
        std::fprintf(out, "    {0x%016llxULL, %#.5gf},\n", static_cast<unsigned long long>(hash),
                     double(weight));
    }
    std::fprintf(out,
                 "};\n// clang-format on\n\n}  // namespace\n\n"
                 "const std::span<const FeatureWeight> kSentenceEndWeights(kWeights);\n\n"
                 "}  // namespace dovren::pipeline::sentence\n");
    std::fclose(out);
    std::cout << examples.size() << " gaps the rules leave to the model, " << starts
              << " of them sentence starts; " << table.size() << " weights; " << right
              << " gaps right on the text learnt from\n";
    return 0;
}
