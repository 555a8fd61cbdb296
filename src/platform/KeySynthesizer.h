#pragma once

#include <string>

#include "core/Task.h"
#include "platform/KeyCodes.h"

namespace dovren::platform {

// Sends synthetic keyboard input to the application in front, in the project's key space. The
// desktop layer turns editing chords into the desktop's own equivalents (Command chords, for
// example, go out with Control) and refuses chords that would interrupt or suspend a terminal's
// job, and copy and paste in a terminal whose chords for them are not known.
class KeySynthesizer {
  public:
    virtual ~KeySynthesizer() = default;

    // One press of the key (down, then up) with exactly the given modifiers held. False when
    // nothing was sent.
    virtual bool postKeyPress(KeyCode key, ModifierFlags modifiers) = 0;
    // Whether postKeyPress would send this chord to the application in front now; false, for
    // one, for a chord the desktop refuses to that application.
    virtual bool canPostKeyPress(KeyCode key, ModifierFlags modifiers) = 0;
    // count presses of the same chord back to back, without pauses.
    virtual bool postKeyPresses(KeyCode key, ModifierFlags modifiers, int count) = 0;
    // Types the UTF-8 text as it stands, whatever the keyboard layout. Completes when every
    // character has been sent; false when nothing could be typed.
    virtual core::Task<bool> typeText(std::string text) = 0;
};

}  // namespace dovren::platform
