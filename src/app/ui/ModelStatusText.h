#pragma once

#include <string>

#include "speech/TranscriptionEngine.h"

namespace dovren {

// One short line on the speech model, short enough for a menu entry: "Model not loaded",
// "Downloading model... 42%", "Loading model into memory...", "Ready", or for a model that
// failed to load a pointer to where the reason is shown in full.
std::string modelStatusLine(const TranscriptionEngine::ModelState& state, double loadingProgress);

// Why the model failed to load, in full, as one or more sentences for a place where text wraps
// (the settings window, a desktop notification); empty while the model has not failed.
std::string modelProblemText(const TranscriptionEngine::ModelState& state);

}  // namespace dovren
