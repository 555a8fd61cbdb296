// Parsing one spoken command through normalisation and the six matching stages.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "commands/VoiceCommandParser.h"

namespace {

using dovren::AppCategory;
using dovren::AppContext;
using dovren::VoiceCommandParser;

const std::vector<std::string> kCommands = {
    "Um, delete that!",
    "make this formal",
    "erase last 3 words",
    "replace cat with dog",
    "translate to spanish",
    "undo",
    "bold the last word",
    "condence",
    "titel",
    "could you please summarize this for me",
};

// The parser writes its progress lines nowhere here: the benchmark measures the matching.
VoiceCommandParser makeParser() {
    return VoiceCommandParser(
        [] {
            return AppContext{"org.example.editor", "Editor", AppCategory::browser};
        },
        dovren::commands::CommandLog::silent());
}

void BM_ParseCommandMix(benchmark::State& state) {
    auto parser = makeParser();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.parse(kCommands[next]));
        next = (next + 1) % kCommands.size();
    }
}
BENCHMARK(BM_ParseCommandMix);

// The slowest path: nothing matches, so every stage runs in full.
void BM_ParseUnrecognised(benchmark::State& state) {
    auto parser = makeParser();
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.parse("the quick brown fox jumps over the lazy dog"));
    }
}
BENCHMARK(BM_ParseUnrecognised);

void BM_ParseFuzzyTrigger(benchmark::State& state) {
    auto parser = makeParser();
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.parse("summery"));
    }
}
BENCHMARK(BM_ParseFuzzyTrigger);

}  // namespace
