/*
 * Provides the recognisers used in tests: one answers with a set text, the other runs the Whisper
 * engine on a given model file. The scripted provider shares one string with every recogniser it
 * creates, so a new transcript also reaches recognisers made earlier. The model file provider
 * loads on a worker and wraps the result in a WorkerRecognizer.
 */
#include "TestRecognizerProviders.h"

#include <cstdlib>

#include "speech/WorkerRecognizer.h"

namespace dovren {

namespace {

class ScriptedRecognizer final : public LoadedRecognizer {
  public:
    explicit ScriptedRecognizer(std::shared_ptr<const std::string> transcript)
        : transcript_(std::move(transcript)) {}

    core::Task<std::vector<platform::RecognitionResult>> transcribe(
        std::vector<float> audio, platform::RecognitionOptions) override {
        platform::RecognitionResult result;
        if (!audio.empty()) {
            // The one segment spans the whole window: 8,000 samples give 8,000 / 16,000 = 0.5
            // seconds.
            const float seconds = static_cast<float>(audio.size()) / 16000.0f;
            result.text = *transcript_;
            result.language = "en";
            result.segments.push_back({0, 0, 0.0f, seconds, *transcript_, {}, 0, -0.1f, 1.0f, 0});
        }
        // An empty window still gives one result, with its fields left at their defaults, so the
        // vector has one element either way.
        co_return std::vector<platform::RecognitionResult>{result};
    }

  private:
    std::shared_ptr<const std::string> transcript_;
};

class ModelFileProvider final : public RecognizerProvider {
  public:
    ModelFileProvider(std::filesystem::path file, platform::WhisperRecognizerFactory& factory,
                      core::Scheduler& scheduler)
        : file_(std::move(file)), factory_(factory), scheduler_(scheduler) {}

    core::Task<std::shared_ptr<LoadedRecognizer>> create(
        platform::RecognizerConfig config) override {
        // The job holds copies of the configuration and path, and the factory's address instead of
        // this. The factory must outlive the job, and the provider must outlive the task, which
        // reads scheduler_ after the wait.
        auto loading = core::onWorker(scheduler_, [factory = &factory_, config, file = file_] {
            return factory->create(config, file);
        });
        auto recognizer = co_await loading;
        co_return std::make_shared<WorkerRecognizer>(std::move(recognizer), scheduler_);
    }
    bool hasAlternateComputePath() const override { return factory_.hasAlternateComputePath(); }

  private:
    std::filesystem::path file_;
    platform::WhisperRecognizerFactory& factory_;
    core::Scheduler& scheduler_;
};

}  // namespace

ScriptedRecognizerProvider::ScriptedRecognizerProvider(std::string transcript)
    : transcript_(std::make_shared<std::string>(std::move(transcript))) {}

// Writes into the shared string instead of replacing the pointer, which would leave existing
// recognisers with the old text.
void ScriptedRecognizerProvider::setTranscript(std::string transcript) {
    *transcript_ = std::move(transcript);
}

core::Task<std::shared_ptr<LoadedRecognizer>> ScriptedRecognizerProvider::create(
    platform::RecognizerConfig) {
    co_return std::make_shared<ScriptedRecognizer>(transcript_);
}

std::unique_ptr<RecognizerProvider> testRecognizerProvider(
    platform::WhisperRecognizerFactory& factory, core::Scheduler& scheduler) {
    // The transcript is tested first and wins when both variables are set. A variable set to
    // nothing still counts as set, because getenv then returns a pointer to an empty string.
    if (const char* transcript = std::getenv("DOVREN_TEST_TRANSCRIPT")) {
        return std::make_unique<ScriptedRecognizerProvider>(transcript);
    }
    if (const char* file = std::getenv("DOVREN_TEST_MODEL_FILE")) {
        return std::make_unique<ModelFileProvider>(file, factory, scheduler);
    }
    return nullptr;
}

}  // namespace dovren
