#pragma once

#include <memory>
#include <vector>

#include "core/Task.h"
#include "platform/SpeechRecognizer.h"

namespace dovren {

// A loaded recogniser as the engine uses it: recognition runs away from the main thread and
// the awaiting task resumes on the main thread. The engine holds it by shared_ptr, and a pass
// keeps its own copy while it waits, so a model reload never ends a recogniser in use.
class LoadedRecognizer {
  public:
    virtual ~LoadedRecognizer() = default;

    // Throws platform::SpeechRecognizerError.
    virtual core::Task<std::vector<platform::RecognitionResult>> transcribe(
        std::vector<float> audio, platform::RecognitionOptions options) = 0;
};

// Creates loaded recognisers from a configuration (model variant, compute choices, voice
// detector). Creation obtains the model (downloading it when the configuration allows), loads
// and prewarms it, and throws an exception whose what() is the description for the user.
class RecognizerProvider {
  public:
    virtual ~RecognizerProvider() = default;

    virtual core::Task<std::shared_ptr<LoadedRecognizer>> create(
        platform::RecognizerConfig config) = 0;

    // Whether a recogniser made with the CPU/GPU compute choice can work differently from one
    // made with the Neural-Engine choice. When not, reloading on CPU/GPU after repeated empty
    // results would change nothing, and the engine does not do it.
    virtual bool hasAlternateComputePath() const = 0;
};

}  // namespace dovren
