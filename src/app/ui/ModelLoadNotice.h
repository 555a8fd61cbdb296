#pragma once

#include "core/Published.h"
#include "speech/TranscriptionEngine.h"

namespace dovren {

class AppState;

// Tells the user when the speech model cannot be loaded (at the first launch without a network
// connection, for instance) with what to do, instead of waiting for the first dictation to fail,
// and takes the notice back once a model is ready. Main thread only.
class ModelLoadNotice {
  public:
    ModelLoadNotice(AppState& state, core::Published<TranscriptionEngine::ModelState>& modelState);

  private:
    core::Subscription subscription_;
};

}  // namespace dovren
