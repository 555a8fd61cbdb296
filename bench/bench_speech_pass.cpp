// One intermediate recognition pass's own work on a full 30 s buffer (snapshot, voice
// detection, clip building, prompt, filters, publishing) with a recogniser that answers at
// once, and its main parts alone. Recognition itself is not measured: this is the overhead a
// pass adds to it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ManualScheduler.h"
#include "speech/AudioBufferActor.h"
#include "speech/TranscriptFilters.h"
#include "speech/TranscriptionEngine.h"

namespace {

using namespace dovren;

// The main benchmark drives a real TranscriptionEngine whose surroundings are stubs: a microphone
// that delivers nothing, a provider whose recogniser returns a fixed text, and one object that
// plays the services and the host. Audio is appended straight to the engine's buffer, and the pass
// is carried through by draining a manual scheduler, so time goes to the engine's own steps. The
// other three benchmarks time the snapshot, the voice detector and the text filters without the
// engine, on the same audio or text, so their figures can be set against the whole pass.
constexpr std::size_t kThirtySeconds = 480'000;
// The bracketed marker in mid-sentence gives the filters more than plain words to work on. The
// stub recogniser and the filter benchmark share this text.
const char* kRecognized =
    "so I think we should move the weekly planning meeting to Thursday afternoon because "
    "half of the team is travelling on Monday and the quarterly report still needs a final "
    "review [BLANK_AUDIO] before we send it to the board next week";

// Speech-like audio: 0.4 s of voice, 0.2 s of silence, over and over.
std::vector<float> speechLikeAudio(std::size_t samples) {
    std::vector<float> audio(samples, 0.0f);
    for (std::size_t i = 0; i < samples; ++i) {
        // A cycle is 9,600 samples, 0.6 s at 16 kHz, of which the first 6,400 are voiced: sample
        // 7,000 is silent, and 10,000 (remainder 400) is voiced again. The 480,000 samples hold
        // exactly 50 cycles, so the buffer ends in silence.
        if (i % 9'600 < 6'400) {
            // At 220 Hz a burst spans 88 whole periods and a cycle 132, so each burst starts and
            // ends near zero without a jump.
            audio[i] = 0.1f * float(std::sin(2.0 * M_PI * 220.0 * double(i) / 16'000.0));
        }
    }
    return audio;
}

// Ignores the audio and the options and never awaits anything, so the cost of a pass does not
// depend on recognition.
class InstantRecognizer final : public LoadedRecognizer {
  public:
    core::Task<std::vector<platform::RecognitionResult>> transcribe(
        std::vector<float>, platform::RecognitionOptions) override {
        platform::RecognitionResult result;
        result.text = kRecognized;
        result.language = "en";
        // The single segment is left at its defaults; the words are carried by result.text alone.
        result.segments.push_back({});
        co_return std::vector<platform::RecognitionResult>{result};
    }
};

class InstantProvider final : public RecognizerProvider {
  public:
    core::Task<std::shared_ptr<LoadedRecognizer>> create(platform::RecognizerConfig) override {
        // Each call makes a new recogniser, whatever the configuration asks for.
        co_return std::make_shared<InstantRecognizer>();
    }
    bool hasAlternateComputePath() const override { return false; }
};

class SilentInput final : public platform::AudioInput {
  public:
    platform::AudioFormat format() const override { return {16'000, 1}; }
    // Both handlers are dropped, so no block or error ever comes from this input; the engine hears
    // only what the benchmark appends. Only the running flag follows start and stop.
    void start(std::size_t, BlockHandler, ErrorHandler) override { running_ = true; }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }

  private:
    bool running_ = false;
};

class QuietMicrophone final : public platform::AudioCapture {
  public:
    std::unique_ptr<platform::AudioInput> openDefaultInput() override {
        return std::make_unique<SilentInput>();
    }
    std::unique_ptr<platform::AudioConverter> makeConverter(platform::AudioFormat) override {
        class Identity final : public platform::AudioConverter {
          public:
            platform::ConversionResult convert(const platform::AudioBlock& block) override {
                // Hands on the first channel unchanged, so a block must have at least one channel.
                return {block.channels.front(), {}};
            }
            // Nothing is held back between calls to convert, so there is nothing left to deliver.
            platform::ConversionResult flush() override { return {}; }
        };
        return std::make_unique<Identity>();
    }
    core::Task<bool> requestPermission() override { co_return true; }
};

// One object implements eight service interfaces and the engine's host, which lets the benchmark
// pass the same instance for each. Texts come back unchanged and the coroutines finish without
// awaiting, so the services add next to no time. The two process overloads belong to different
// interfaces and are told apart by their parameters. Inside this file the plain name means this
// struct; the engine's bundle of references needs the speech:: prefix.
struct Services final : speech::OfflineBrain,
                        speech::TranslationService,
                        speech::CodeSwitchProcessor,
                        speech::SpeakerProfile,
                        speech::ContextEngine,
                        speech::AutoLearningDictionary,
                        speech::LearningSystem,
                        speech::LanguagePackManager,
                        EngineHost {
    core::Task<std::string> process(std::string text, bool, std::optional<AppContext>, std::string,
                                    std::vector<std::string>, std::string,
                                    TranscriptionMode) override {
        co_return text;
    }
    core::Task<void> setMLEnhancement(bool) override { co_return; }
    core::Task<std::string> translate(std::string text, std::string, std::string) override {
        co_return text;
    }
    core::Task<std::string> process(std::string text, std::string, std::string) override {
        co_return text;
    }
    core::Task<void> startSession(core::Uuid) override { co_return; }
    core::Task<void> endSession(core::Uuid) override { co_return; }
    core::Task<std::vector<std::string>> getVocabularyBoost() override {
        // Both words occur in kRecognized, and the list is not empty, so code that uses the
        // vocabulary has something to handle.
        co_return std::vector<std::string>{"Thursday", "quarterly"};
    }
    core::Task<void> addToVocabulary(std::string) override { co_return; }
    core::Task<std::vector<std::pair<std::string, std::string>>> getLearnedCorrections() override {
        co_return std::vector<std::pair<std::string, std::string>>{};
    }
    core::Task<std::vector<std::string>> getFrequentPhrases(int, int) override {
        co_return std::vector<std::string>{};
    }
    core::Task<void> setActivePackForLanguage(std::string) override { co_return; }
    DovrenaSettings settings() const override {
        DovrenaSettings settings;
        // The same language as the stub recogniser reports, so settings and result agree.
        settings.language = "en";
        settings.whisperModel = "base";
        return settings;
    }
    void saveSettings(const DovrenaSettings&) override {}
    // Messages are discarded, so an error shown here leaves no trace in the benchmark output; the
    // loop checks only that the pass finished.
    void showError(const std::string&) override {}
    void postNotice(const UserNotice&) override {}
    void withdrawNotice(const std::string&) override {}
    AppContext currentAppContext() const override { return {}; }
};

void BM_IntermediatePass30s(benchmark::State& state) {
    core::ManualScheduler scheduler;
    QuietMicrophone microphone;
    InstantProvider provider;
    Services services;
    // The same services object is given eight times, converted each time to a different interface.
    // The engine is declared after everything it refers to, so this pointer is released first.
    auto engine = std::make_shared<TranscriptionEngine>(
        TranscriptionEngine::Dependencies{scheduler, microphone, provider, services,
                                          speech::Services{services, services, services, services,
                                                           services, services, services, services},
                                          SpeechLog::silent()});
    auto load = engine->loadModel(true);
    // Drains the loading work before the loop, so that it is not counted in the first pass.
    scheduler.runUntilIdle();
    const auto audio = speechLikeAudio(kThirtySeconds);
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh dictation each time, so every pass decodes the whole 30 s.
        engine->startRecording();
        engine->audioBuffer().append(audio);
        // The dereference relies on startRecording having set a session id by now. It is read anew
        // in each iteration because every pass belongs to the recording just started.
        const auto session = *engine->currentSessionId();
        state.ResumeTiming();
        auto pass = engine->transcribeCurrentBuffer(false, session, 8'000);
        // Runs the pass's queued work within the timed part; isDone is meaningful only after this.
        scheduler.runUntilIdle();
        benchmark::DoNotOptimize(engine->currentText.get());
        if (!pass.isDone()) {
            state.SkipWithError("the pass did not finish");
            // SkipWithError does not leave the loop by itself, so the break is needed to stop
            // timing unfinished passes.
            break;
        }
    }
}
BENCHMARK(BM_IntermediatePass30s)->Unit(benchmark::kMicrosecond);

void BM_BufferSnapshot30s(benchmark::State& state) {
    AudioBufferActor buffer;
    // Filled once before timing, so the loop measures snapshots of an unchanging 30 s buffer.
    buffer.append(speechLikeAudio(kThirtySeconds));
    for (auto _ : state) {
        // The snapshot dies at the end of each iteration, so releasing it is part of the figure.
        auto snapshot = buffer.takeSnapshot();
        benchmark::DoNotOptimize(snapshot.samples.data());
    }
}
BENCHMARK(BM_BufferSnapshot30s)->Unit(benchmark::kMicrosecond);

void BM_VoiceDetection30s(benchmark::State& state) {
    // The detector and its audio are built once; only the search for active chunks, here over 50
    // bursts, is timed.
    const platform::EnergyVoiceDetector detector(16'000, 0.1f, 0.0f, 0.002f);
    const auto audio = speechLikeAudio(kThirtySeconds);
    for (auto _ : state) {
        auto chunks = detector.activeChunks(audio);
        benchmark::DoNotOptimize(chunks.data());
    }
}
BENCHMARK(BM_VoiceDetection30s)->Unit(benchmark::kMicrosecond);

void BM_TranscriptFilters(benchmark::State& state) {
    for (auto _ : state) {
        auto text = filterSpecialTokens(kRecognized);
        // Works on the filtered text, as the two steps are timed together. The phrase given second
        // also occurs in kRecognized, so the comparison text is not foreign to the transcript.
        benchmark::DoNotOptimize(detectHallucination(text, "the quarterly report"));
    }
}
BENCHMARK(BM_TranscriptFilters)->Unit(benchmark::kMicrosecond);

}  // namespace
