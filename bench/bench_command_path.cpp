// Command mode from the release of the command key to the edit, on virtual time: the speech
// engine with a recogniser of fixed cost, a microphone that keeps delivering 64 ms blocks (the
// command's speech, then the room's quiet), the streaming loop as it runs in command mode, the
// command's final pass (forceTranscribeNow) and the parse of its text. The user lets go of the
// key a moment (0.3 s) after the last word, as people do; the release falls at thirteen points
// of the streaming loop's rhythm (commands of 1.0 to 1.6 s).
//
// Counters: release_to_edit_ms (mean and max over the release points, virtual milliseconds) and
// passes_after_release (recogniser entries from the release to the edit, mean). The argument is
// the recogniser's cost per pass in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "EngineBenchServices.h"
#include "commands/VoiceCommandParser.h"
#include "core/ManualScheduler.h"
#include "speech/TranscriptionEngine.h"

namespace {

using namespace dovren;
using namespace std::chrono_literals;

constexpr std::size_t kBlock = 1'024;
constexpr auto kBlockTime = 64ms;
constexpr auto kDictation = 2'000ms;
constexpr auto kPauseBeforeRelease = 300ms;

// The microphone: blocks reach the engine when the benchmark delivers them.
class LiveInput final : public platform::AudioInput {
  public:
    explicit LiveInput(BlockHandler* handler) : handler_(handler) {}
    platform::AudioFormat format() const override { return {16'000, 1}; }
    void start(std::size_t, BlockHandler onBlock, ErrorHandler) override {
        *handler_ = std::move(onBlock);
    }
    void stop() override { *handler_ = {}; }
    bool isRunning() const override { return bool(*handler_); }

  private:
    BlockHandler* handler_;
};

class LiveMicrophone final : public platform::AudioCapture {
  public:
    std::unique_ptr<platform::AudioInput> openDefaultInput() override {
        return std::make_unique<LiveInput>(&handler_);
    }
    std::unique_ptr<platform::AudioConverter> makeConverter(platform::AudioFormat) override {
        return std::make_unique<bench::IdentityConverter>();
    }
    core::Task<bool> requestPermission() override { co_return true; }

    // One block of speech (a 220 Hz tone) or of a quiet room.
    void deliver(bool speech) {
        if (!handler_) {
            return;
        }
        platform::AudioBlock block;
        block.format = {16'000, 1};
        block.frameCount = kBlock;
        std::vector<float> samples(kBlock);
        for (std::size_t i = 0; i < kBlock; ++i) {
            const double phase = 2.0 * M_PI * 220.0 * double(delivered_ + i) / 16'000.0;
            samples[i] = float((speech ? 0.1 : 0.0005) * std::sin(phase));
        }
        delivered_ += kBlock;
        block.channels.push_back(std::move(samples));
        handler_(block);
    }

  private:
    platform::AudioInput::BlockHandler handler_;
    std::size_t delivered_ = 0;
};

class FixedCostRecognizer final : public LoadedRecognizer {
  public:
    FixedCostRecognizer(core::Scheduler& scheduler, core::Duration cost)
        : scheduler_(scheduler), cost_(cost) {}

    core::Task<std::vector<platform::RecognitionResult>> transcribe(
        std::vector<float>, platform::RecognitionOptions) override {
        ++entered;
        co_await core::sleepFor(scheduler_, cost_);
        platform::RecognitionResult result;
        result.text = "make it more formal";
        result.language = "en";
        result.segments.push_back({});
        co_return std::vector<platform::RecognitionResult>{result};
    }

    int entered = 0;

  private:
    core::Scheduler& scheduler_;
    core::Duration cost_;
};

class FixedCostProvider final : public RecognizerProvider {
  public:
    explicit FixedCostProvider(std::shared_ptr<FixedCostRecognizer> recognizer)
        : recognizer_(std::move(recognizer)) {}
    core::Task<std::shared_ptr<LoadedRecognizer>> create(platform::RecognizerConfig) override {
        co_return recognizer_;
    }
    bool hasAlternateComputePath() const override { return false; }

  private:
    std::shared_ptr<FixedCostRecognizer> recognizer_;
};

struct Outcome {
    double releaseToEditMs = 0;
    int passesAfterRelease = 0;
    bool edited = false;
};

// One dictation, one command of the given length, the release, and the edit.
Outcome commandAfterRelease(core::Duration recognitionCost, core::Duration commandLength) {
    core::ManualScheduler scheduler;
    LiveMicrophone microphone;
    auto recognizer = std::make_shared<FixedCostRecognizer>(scheduler, recognitionCost);
    FixedCostProvider provider(recognizer);
    bench::Services services;
    auto engine = std::make_shared<TranscriptionEngine>(
        TranscriptionEngine::Dependencies{scheduler, microphone, provider, services,
                                          bench::servicesOf(services), SpeechLog::silent()});
    VoiceCommandParser parser(
        [] {
            return AppContext{"", "Editor", AppCategory::browser};
        },
        commands::CommandLog::silent());
    auto load = engine->loadModel(true);
    scheduler.runUntilIdle();
    engine->startRecording();

    // The microphone's clock: one block every 64 ms, speech or quiet as the caller says.
    core::Duration sinceBlock{};
    auto runFor = [&](core::Duration span, bool speech) {
        for (core::Duration step = 1ms, done{}; done < span; done += step) {
            scheduler.advanceBy(step);
            sinceBlock += step;
            if (sinceBlock >= kBlockTime) {
                sinceBlock -= kBlockTime;
                microphone.deliver(speech);
                scheduler.runUntilIdle();
            }
        }
    };

    runFor(kDictation, true);
    auto saved = engine->saveBufferState();
    scheduler.runUntilIdle();
    runFor(commandLength, true);
    runFor(kPauseBeforeRelease, false);

    Outcome outcome;
    const auto released = scheduler.now();
    const int enteredBefore = recognizer->entered;
    auto command = engine->forceTranscribeNow();
    while (!command.isDone() && scheduler.now() - released < 10s) {
        runFor(1ms, false);
    }
    const auto parsed = parser.parse(engine->currentText.get());
    outcome.edited = parsed.has_value();
    outcome.releaseToEditMs =
        std::chrono::duration<double, std::milli>(scheduler.now() - released).count();
    outcome.passesAfterRelease = recognizer->entered - enteredBefore;
    engine->stopRecording();
    scheduler.runAll(10'000);
    return outcome;
}

void BM_CommandReleaseToEdit(benchmark::State& state) {
    const auto cost = std::chrono::milliseconds(state.range(0));
    double total = 0;
    double longest = 0;
    double passes = 0;
    int runs = 0;
    for (auto _ : state) {
        for (auto length = 1'000ms; length <= 1'600ms; length += 50ms) {
            const auto outcome = commandAfterRelease(cost, length);
            if (!outcome.edited) {
                state.SkipWithError("the command was not recognised");
                return;
            }
            total += outcome.releaseToEditMs;
            longest = std::max(longest, outcome.releaseToEditMs);
            passes += outcome.passesAfterRelease;
            ++runs;
        }
    }
    state.counters["release_to_edit_ms"] = total / runs;
    state.counters["release_to_edit_max_ms"] = longest;
    state.counters["passes_after_release"] = passes / runs;
}
BENCHMARK(BM_CommandReleaseToEdit)
    ->Arg(100)
    ->Arg(300)
    ->Arg(600)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
