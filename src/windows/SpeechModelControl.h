#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Published.h"
#include "core/Task.h"
#include "records/DovrenaSettings.h"

namespace dovren {

class TranscriptionEngine;

// What the settings pages use of the speech engine: its model state, the mode configuration and
// a model reload. Main thread only.
class SpeechModelControl {
  public:
    virtual ~SpeechModelControl() = default;

    virtual bool isModelLoading() const = 0;
    virtual bool isModelReady() const = 0;
    // Why the model failed to load, in full; empty while it has not failed.
    virtual std::string modelProblem() const = 0;
    // True from the start of a reload asked for here until it ends.
    virtual bool isReloadRunning() const = 0;
    // Calls the handler after every change of the loading flag, the model state or the reload.
    [[nodiscard]] virtual core::Subscription onModelChange(std::function<void()> handler) = 0;
    virtual void configureMode(const DovrenaSettings& settings) = 0;
    // Reloads the model named by the settings. While a reload runs, another request returns the
    // running one instead of starting a second.
    virtual core::Task<void> reloadModel(bool preferANE) = 0;
};

// The control over the application's transcription engine, which outlives it.
std::unique_ptr<SpeechModelControl> makeEngineModelControl(TranscriptionEngine& engine);

}  // namespace dovren
