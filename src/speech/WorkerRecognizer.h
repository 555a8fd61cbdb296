#pragma once

#include <memory>

#include "core/Scheduler.h"
#include "speech/LoadedRecognizer.h"

namespace dovren {

// A platform recogniser whose blocking recognition runs on a scheduler worker.
class WorkerRecognizer final : public LoadedRecognizer {
  public:
    WorkerRecognizer(std::shared_ptr<platform::WhisperRecognizer> recognizer,
                     core::Scheduler& scheduler);

    core::Task<std::vector<platform::RecognitionResult>> transcribe(
        std::vector<float> audio, platform::RecognitionOptions options) override;

  private:
    std::shared_ptr<platform::WhisperRecognizer> recognizer_;
    core::Scheduler& scheduler_;
};

}  // namespace dovren
