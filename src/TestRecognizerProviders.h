#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/SpeechRecognizer.h"
#include "speech/LoadedRecognizer.h"

namespace dovren {

// Recognisers for the application's end-to-end tests, chosen by the environment at start-up:
//   DOVREN_TEST_TRANSCRIPT=<text>     every recognition of audio gives <text>;
//   DOVREN_TEST_MODEL_FILE=<path>     the Whisper engine runs on that model file, whatever model
//                                     the settings name (nothing is downloaded).
// Without either, the application uses the model store.
std::unique_ptr<RecognizerProvider> testRecognizerProvider(
    platform::WhisperRecognizerFactory& factory, core::Scheduler& scheduler);

}  // namespace dovren
