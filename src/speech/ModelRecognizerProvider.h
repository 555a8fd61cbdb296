#pragma once

#include "core/Scheduler.h"
#include "platform/SpeechRecognizer.h"
#include "speech/LoadedRecognizer.h"
#include "speech/ModelStore.h"

namespace dovren {

// Makes recognisers from the model files of the model store: the variant's file is obtained
// (downloaded when missing and allowed), then the factory loads it on a worker.
class ModelRecognizerProvider final : public RecognizerProvider {
  public:
    ModelRecognizerProvider(ModelStore& store, platform::WhisperRecognizerFactory& factory,
                            core::Scheduler& scheduler);

    core::Task<std::shared_ptr<LoadedRecognizer>> create(
        platform::RecognizerConfig config) override;
    bool hasAlternateComputePath() const override { return factory_.hasAlternateComputePath(); }

  private:
    ModelStore& store_;
    platform::WhisperRecognizerFactory& factory_;
    core::Scheduler& scheduler_;
};

}  // namespace dovren
