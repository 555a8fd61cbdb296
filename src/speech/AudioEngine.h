#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "core/Task.h"
#include "platform/AudioCapture.h"

namespace dovren {

// The application's microphone permission check, used at launch, by the poll while there is no
// microphone, and before each dictation.
class AudioEngine {
  public:
    explicit AudioEngine(platform::AudioCapture& capture);
    AudioEngine(platform::AudioCapture& capture, std::ostream& out);

    // Asks whether recording is possible and returns the answer. The first answer and every
    // change go to the output as "Microphone Permission Granted: " and the answer; the same
    // answer again (the poll asks every few seconds) writes nothing.
    core::Task<bool> requestPermission();
    // What the user is told while the last answer is no: kNoAudioInputMessage, with its cause
    // when the sound system named one.
    std::string unavailableMessage() const;

  private:
    platform::AudioCapture& capture_;
    std::ostream& out_;
    std::optional<bool> lastAnswer_;
    std::string unavailableReason_;
};

}  // namespace dovren
