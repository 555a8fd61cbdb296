#pragma once

#include "core/Task.h"
#include "platform/AudioCapture.h"

namespace dovren {

// The application's microphone permission check, used at launch and before each dictation.
class AudioEngine {
  public:
    explicit AudioEngine(platform::AudioCapture& capture);

    // Asks whether recording is possible, prints "Microphone Permission Granted: " and the
    // answer to standard output, and returns it.
    core::Task<bool> requestPermission();

  private:
    platform::AudioCapture& capture_;
};

}  // namespace dovren
