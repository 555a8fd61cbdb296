/*
 * Stands in for key presses and typing by appending to lists that a test reads. Single presses and
 * runs share postKeyPresses, which checks the chord once, before the first press.
 */
#include "fakes/FakeKeySynthesizer.h"

#include <algorithm>

namespace dovren::fakes {

bool FakeKeySynthesizer::canPostKeyPress(platform::KeyCode key, platform::ModifierFlags modifiers) {
    // Key and modifiers must both match, so a refused chord leaves the same key usable with other
    // modifiers.
    return !failing && std::find(refusedChords.begin(), refusedChords.end(),
                                 KeyPress{key, modifiers}) == refusedChords.end();
}

bool FakeKeySynthesizer::postKeyPress(platform::KeyCode key, platform::ModifierFlags modifiers) {
    return postKeyPresses(key, modifiers, 1);
}

bool FakeKeySynthesizer::postKeyPresses(platform::KeyCode key, platform::ModifierFlags modifiers,
                                        int count) {
    if (!canPostKeyPress(key, modifiers)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const KeyPress press{key, modifiers};
        // Recorded before the callback, which therefore finds this press already listed.
        keyPresses.push_back(press);
        if (onKeyPress) {
            onKeyPress(press);
        }
    }
    return true;
}

core::Task<bool> FakeKeySynthesizer::typeText(std::string text) {
    if (failing) {
        co_return false;
    }
    typedTexts.push_back(std::move(text));
    co_return true;
}

}  // namespace dovren::fakes
