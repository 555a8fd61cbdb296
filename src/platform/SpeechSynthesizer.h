#pragma once

#include <string>

namespace dovren::platform {

// Spoken text through the sound server. Speaking returns at once and the speech goes on in the
// background; a text handed over while another is spoken follows it.
class SpeechSynthesizer {
  public:
    virtual ~SpeechSynthesizer() = default;

    // Chooses the voice by name; returns false (keeping the current voice) when no voice has
    // that name.
    virtual bool setVoice(const std::string& name) = 0;
    virtual void speak(const std::string& text) = 0;
    virtual void stopSpeaking() = 0;
    virtual bool isSpeaking() const = 0;
};

}  // namespace dovren::platform
