#pragma once

#include <string>

#include "speech/TranscriptionEngine.h"

namespace dovren {

// One short line on the speech model, short enough for a menu entry: "Model not loaded",
// "Downloading model... 42%", "Loading model into memory...", "Ready", or for a model that
// failed to load "Error: " and the reason on one line, cut with "…" past kStatusLineLength
// characters.
std::string modelStatusLine(const TranscriptionEngine::ModelState& state, double loadingProgress);

// The most characters of the model status line: a menu line that long still fits beside the
// panel on a small screen.
inline constexpr std::size_t kStatusLineLength = 56;

// Why the model failed to load, in full, as one or more sentences for a place where text wraps
// (the settings window, a desktop notification); empty while the model has not failed.
std::string modelProblemText(const TranscriptionEngine::ModelState& state);

}  // namespace dovren
