// Segment analysis: the acoustic features of 30 s of audio, and one final segment through the
// segment orchestrator with a full history.
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "advanced/AcousticProcessor.h"
#include "advanced/ConfidenceScorer.h"
#include "advanced/VoiceCommandProcessor.h"
#include "advanced/VoiceRecognitionEngine.h"
#include "core/TextTokenizer.h"
#include "language/LearningSystem.h"
#include "language/SpeakerProfile.h"
#include "pipeline/ContextEngine.h"
#include "pipeline/CorrectionPipeline.h"
#include "platform/NaturalLanguage.h"

namespace {

using namespace dovren;

// Both benchmarks feed on the same synthetic voice. The first times feature extraction on its own;
// the second extracts features from one second of voice before timing starts, then passes them
// with a fixed sentence to a recognition engine. PlainLanguage supplies the language analysis
// behind the context engine. The second benchmark needs its steps in order: start the session,
// fill the history, then time, so that setup never counts.
constexpr int kSampleRate = 16000;

// Speech-like input: a voice at 180 Hz with two harmonics and some noise.
std::vector<float> voicedAudio(double seconds) {
    // The cast drops a fractional sample; 30 s gives 480,000 samples and 1 s gives 16,000.
    const auto count = static_cast<std::size_t>(seconds * kSampleRate);
    // The fixed seed yields the same noise on each call, so runs with one standard library measure
    // the same input.
    std::mt19937 random(42);
    std::normal_distribution<float> noise(0.0f, 0.02f);
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The three amplitudes add up to at most 0.35, and the noise has a deviation of 0.02, so
        // samples stay well inside -1 to 1.
        samples[i] = static_cast<float>(0.2 * std::sin(2 * M_PI * 180 * t) +
                                        0.1 * std::sin(2 * M_PI * 360 * t) +
                                        0.05 * std::sin(2 * M_PI * 540 * t)) +
                     noise(random);
    }
    return samples;
}

void BM_AcousticFeaturesOf30Seconds(benchmark::State& state) {
    AcousticProcessor processor;
    const std::vector<float> audio = voicedAudio(30);
    for (auto _ : state) {
        // The caller hands over a buffer of its own; making that copy is not part of the work.
        state.PauseTiming();
        // The samples are moved into the call below, so each iteration needs a new copy; audio
        // itself must stay whole for the next one and for the byte count.
        std::vector<float> samples = audio;
        state.ResumeTiming();
        const auto task = processor.extractFeatures(std::move(samples), kSampleRate);
        benchmark::DoNotOptimize(task.result().pitchEstimate);
    }
    // One iteration counts 480,000 floats of 4 bytes, 1.92 MB, so the rate reported is input bytes
    // per second.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * audio.size() * sizeof(float)));
}
BENCHMARK(BM_AcousticFeaturesOf30Seconds)->Unit(benchmark::kMillisecond);

// Word and sentence boundaries from ICU; no tags (the orchestrator's neighbours need no more).
class PlainLanguage final : public platform::NaturalLanguage {
  public:
    std::vector<core::TextRange> tokens(const std::string& text,
                                        platform::TokenUnit unit) const override {
        std::vector<core::TextRange> ranges;
        // A unit other than word falls through to sentence boundaries.
        for (const auto& token : unit == platform::TokenUnit::word ? core::wordTokens(text)
                                                                   : core::sentenceTokens(text)) {
            ranges.push_back(token.range);
        }
        return ranges;
    }
    // The answer is fixed, even for empty text, so language detection adds no cost and no
    // variation.
    std::optional<std::string> dominantLanguage(const std::string&) const override { return "en"; }
    std::vector<platform::TaggedToken<platform::LexicalClass>> lexicalClasses(
        const std::string& text) const override {
        std::vector<platform::TaggedToken<platform::LexicalClass>> tagged;
        for (const auto& range : tokens(text, platform::TokenUnit::word)) {
            // One entry per word range from tokens(), all with the same class, so callers get a
            // list of realistic length.
            tagged.push_back({range, platform::LexicalClass::otherWord});
        }
        return tagged;
    }
    std::vector<platform::TaggedToken<platform::NameType>> nameTypes(
        const std::string& text) const override {
        std::vector<platform::TaggedToken<platform::NameType>> tagged;
        for (const auto& range : tokens(text, platform::TokenUnit::word)) {
            tagged.push_back({range, platform::NameType::otherWord});
        }
        return tagged;
    }
};

void BM_OrchestratorFinalSegment(benchmark::State& state) {
    // The collaborators are declared before the engine that receives them, so they are destroyed
    // after it.
    PlainLanguage language;
    ContextEngine contextEngine(language);
    CorrectionPipeline pipeline;
    SpeakerProfile speakerProfile(std::nullopt);
    VoiceCommandProcessor commands;
    LearningSystem learning(std::nullopt);
    ConfidenceScorer scorer;
    VoiceRecognitionEngine engine(speakerProfile, contextEngine, pipeline, commands, learning,
                                  scorer);
    engine.startSession().result();

    const std::string text =
        "so i think we should review the quarterly numbers before the meeting tomorrow and "
        "send the notes to the team";
    AcousticProcessor analyser;
    // Extracted once, outside the loop: the timed calls receive ready features.
    const AudioFeatures features = analyser.extractFeatures(voicedAudio(1), kSampleRate).result();
    AppContext app;
    app.appName = "Mail";
    app.appCategory = AppCategory::email;

    // A full history, as after a long session.
    for (std::size_t i = 0; i < VoiceRecognitionEngine::maxHistorySegments; ++i) {
        // Waiting for each result completes one segment before the next begins. These calls carry
        // no audio features, unlike the timed ones.
        engine.process(text, true, std::nullopt, app).result();
    }
    for (auto _ : state) {
        TranscriptionSegment segment = engine.process(text, true, features, app).result();
        benchmark::DoNotOptimize(segment.confidence);
    }
}
BENCHMARK(BM_OrchestratorFinalSegment)->Unit(benchmark::kMicrosecond);

}  // namespace
