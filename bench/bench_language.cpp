// The language pack stages of every transcript, and the speaker profile's boost list.
#include <benchmark/benchmark.h>

#include <string>

#include "language/BuiltinEnUSPack.h"
#include "language/BuiltinHiINPack.h"
#include "language/SpeakerProfile.h"

namespace {

using dovren::BuiltinEnUSPack;
using dovren::BuiltinHiINPack;
using dovren::SpeakerProfile;

// 100 words of dictation with a few things for the pack to fix.
const std::string kTranscript =
    "so i think its time to review the quarterly numbers before the meeting and honestly "
    "we dont have alot of time left because the client wants twenty five dollars per seat "
    "and thirty percent off the first year which seems to be a lot lets see what the team "
    "thinks about it tomorrow at 3 30 PM in the main room we need to prepare five pages "
    "of notes and maybe two slides about the new api and the url scheme plus the gpt "
    "integration which is basically the main feature of the release i'm gonna ask sarah "
    "to help";

void BM_EnUSCorrectionsAndNormalization(benchmark::State& state) {
    BuiltinEnUSPack pack;
    for (auto _ : state) {
        // The second stage gets the output of the first, as both run on one transcript. The
        // separate benchmarks below need not add up to this figure, because BM_EnUSNormalization
        // starts from the raw text.
        auto corrected = pack.applyCorrections(kTranscript).result();
        auto normalized = pack.applyITN(corrected).result();
        benchmark::DoNotOptimize(normalized);
    }
}
BENCHMARK(BM_EnUSCorrectionsAndNormalization)->Unit(benchmark::kMicrosecond);

// The static function is called directly, so neither a pack object nor a task is part of this
// figure.
void BM_EnUSCorrections(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuiltinEnUSPack::correct(kTranscript));
    }
}
BENCHMARK(BM_EnUSCorrections)->Unit(benchmark::kMicrosecond);

void BM_EnUSNormalization(benchmark::State& state) {
    for (auto _ : state) {
        // The input still holds uncorrected words such as "dont" and "alot", unlike the text that
        // reaches applyITN in the combined benchmark.
        benchmark::DoNotOptimize(BuiltinEnUSPack::normalize(kTranscript));
    }
}
BENCHMARK(BM_EnUSNormalization)->Unit(benchmark::kMicrosecond);

void BM_HiINCorrectionsAndNormalization(benchmark::State& state) {
    const std::string text =
        "take high bhai main ek din mein aaunga aur das baje tak kaam khatam karke sau rupees "
        "ka khana kha lunga but archer laga sugar yeah";
    for (auto _ : state) {
        // The inner call runs first, so normalize sees the corrected text. The sample is built
        // before the loop and stays out of the timing.
        benchmark::DoNotOptimize(BuiltinHiINPack::normalize(BuiltinHiINPack::correct(text)));
    }
}
BENCHMARK(BM_HiINCorrectionsAndNormalization)->Unit(benchmark::kMicrosecond);

// A profile with `words` learned words and 500 counted phrases (the most a session end keeps).
void BM_VocabularyBoost(benchmark::State& state) {
    SpeakerProfile profile(std::nullopt, dovren::systemWallClock(), [](std::string_view) {});
    const auto words = static_cast<std::size_t>(state.range(0));
    std::string text;
    // Each number becomes a different name, written in base 26 with the lowest digit first: 0
    // gives "Namea", 25 gives "Namez" and 26 gives "Nameab". The size test forces one letter for
    // 0, where n > 0 alone would leave a bare "Name".
    for (std::size_t i = 0; i < words; ++i) {
        std::string name = "Name";
        for (std::size_t n = i; n > 0 || name.size() == 4; n /= 26) {
            name.push_back(static_cast<char>('a' + n % 26));
        }
        text += "we met " + name + " ";
        // Text goes in by batches of 200 names. With 300 words, one batch is sent here and the
        // call after the loop sends the other 100; with 5000, 25 batches are sent here and that
        // last call gets an empty string.
        if (i % 200 == 199) {
            profile.addToVocabulary(text).result();
            text.clear();
        }
    }
    profile.addToVocabulary(text).result();
    // The same 50 sentences are repeated in three sessions, 150 calls in all. Start and end must
    // use the same id.
    for (int session = 0; session < 3; ++session) {
        const auto id = dovren::core::Uuid::random();
        profile.startSession(id).result();
        for (int i = 0; i < 50; ++i) {
            profile.addToVocabulary("deploy service " + std::to_string(i) + " to the cluster")
                .result();
        }
        profile.endSession(id).result();
    }
    // All the learning is done by now, so only building the boost list is timed.
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile.getVocabularyBoost().result());
    }
}
BENCHMARK(BM_VocabularyBoost)->Arg(300)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
