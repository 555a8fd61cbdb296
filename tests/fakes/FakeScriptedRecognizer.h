#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/SpeechRecognizer.h"

namespace dovren::fakes {

// A recogniser that answers from a script: each recognition takes the next queued reply (a
// result list or an error); with the queue empty, `decoder` answers, and without one the result
// list is empty. Every call is recorded. Safe to call from a worker thread.
class FakeScriptedRecognizer final : public platform::WhisperRecognizer {
  public:
    using Reply = std::variant<std::vector<platform::RecognitionResult>, std::string>;
    using Decoder = std::function<std::vector<platform::RecognitionResult>(
        std::span<const float>, const platform::RecognitionOptions&)>;

    struct Call {
        std::size_t sampleCount = 0;
        platform::RecognitionOptions options;
    };

    explicit FakeScriptedRecognizer(platform::RecognizerConfig config = {},
                                    bool multilingual = true)
        : config_(std::move(config)), multilingual_(multilingual) {}

    // One result with the text as its only segment.
    static platform::RecognitionResult result(std::string text, std::string language = "en");

    void queueText(std::string text, std::string language = "en");
    void queueResults(std::vector<platform::RecognitionResult> results);
    // The next recognition throws SpeechRecognizerError with the message.
    void queueError(std::string message);
    void setDecoder(Decoder decoder);

    std::vector<Call> calls() const;
    std::size_t callCount() const;

    std::vector<platform::RecognitionResult> transcribe(
        std::span<const float> audio, const platform::RecognitionOptions& options) override;
    platform::LanguageDetection detectLanguage(std::span<const float> audio) override;
    bool isMultilingual() const override { return multilingual_; }
    const platform::RecognizerConfig& config() const override { return config_; }

  private:
    mutable std::mutex mutex_;
    platform::RecognizerConfig config_;
    bool multilingual_;
    std::deque<Reply> replies_;
    Decoder decoder_;
    std::vector<Call> calls_;
};

// A recogniser factory that hands out scripted recognisers: queued ones first, else a fresh
// one; a queued error message makes creation throw SpeechRecognizerError.
class FakeRecognizerFactory final : public platform::WhisperRecognizerFactory {
  public:
    // A model file that cannot be read as a speech model, with the recogniser's message.
    struct DamagedFile {
        std::string message;
    };
    using Outcome = std::variant<std::shared_ptr<FakeScriptedRecognizer>, std::string, DamagedFile>;

    std::deque<Outcome> outcomes;
    std::vector<std::pair<platform::RecognizerConfig, std::filesystem::path>> created;

    std::shared_ptr<platform::WhisperRecognizer> create(
        const platform::RecognizerConfig& config, const std::filesystem::path& modelFile) override;
    bool hasAlternateComputePath() const override { return alternateComputePath; }

    bool alternateComputePath = false;
};

}  // namespace dovren::fakes
