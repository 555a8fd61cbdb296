#pragma once

#include <string>

namespace dovren::platform {

// Short system sounds, played by name ("Blow", "Pop", "Basso", "Morse", "Glass", "Tink", "Purr",
// "Funk"). Playing never waits for the sound to end and never fails: a missing sound or sound
// server gives silence.
class SystemSounds {
  public:
    virtual ~SystemSounds() = default;

    // Whether a sound of that name exists.
    virtual bool hasSound(const std::string& name) const = 0;
    // Starts playing the sound at a volume from 0 to 1.
    virtual void play(const std::string& name, float volume = 1.0f) = 0;
};

}  // namespace dovren::platform
