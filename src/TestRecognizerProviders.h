#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/SpeechRecognizer.h"
#include "speech/LoadedRecognizer.h"

namespace dovren {

// Recognisers whose every recognition of audio gives the provider's current transcript (an empty
// window gives nothing). The transcript may change between recognitions.
class ScriptedRecognizerProvider final : public RecognizerProvider {
  public:
    explicit ScriptedRecognizerProvider(std::string transcript = {});
    void setTranscript(std::string transcript);

    core::Task<std::shared_ptr<LoadedRecognizer>> create(platform::RecognizerConfig) override;
    bool hasAlternateComputePath() const override { return false; }

  private:
    std::shared_ptr<std::string> transcript_;
};

// Recognisers for the application's end-to-end tests, chosen by the environment at start-up:
//   DOVREN_TEST_TRANSCRIPT=<text>     every recognition of audio gives <text>;
//   DOVREN_TEST_MODEL_FILE=<path>     the Whisper engine runs on that model file, whatever model
//                                     the settings name (nothing is downloaded).
// Without either, the application uses the model store.
std::unique_ptr<RecognizerProvider> testRecognizerProvider(
    platform::WhisperRecognizerFactory& factory, core::Scheduler& scheduler);

}  // namespace dovren
