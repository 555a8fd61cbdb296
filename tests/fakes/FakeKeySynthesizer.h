#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/KeySynthesizer.h"

namespace dovren::fakes {

// Records every chord and every typed text, in order, in the project's key space.
class FakeKeySynthesizer final : public platform::KeySynthesizer {
  public:
    struct KeyPress {
        platform::KeyCode key = 0;
        platform::ModifierFlags modifiers = 0;
        bool operator==(const KeyPress&) const = default;
    };

    // Presses in order; a run of count presses is recorded as count entries.
    std::vector<KeyPress> keyPresses;
    std::vector<std::string> typedTexts;
    // When true, nothing is sent and every call reports failure.
    bool failing = false;
    // Chords refused as a desktop refuses them to some applications (paste to xterm).
    std::vector<KeyPress> refusedChords;
    // Runs for each press as it is sent, so a test can play the target application's part.
    std::function<void(const KeyPress&)> onKeyPress;

    bool canPostKeyPress(platform::KeyCode key, platform::ModifierFlags modifiers) override;
    bool postKeyPress(platform::KeyCode key, platform::ModifierFlags modifiers) override;
    bool postKeyPresses(platform::KeyCode key, platform::ModifierFlags modifiers,
                        int count) override;
    core::Task<bool> typeText(std::string text) override;
};

}  // namespace dovren::fakes
