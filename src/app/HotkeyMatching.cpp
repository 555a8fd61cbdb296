/*
 * Answers whether a keyboard event belongs to a configured hotkey, from its arguments alone and
 * without keeping state. The switch in heldMaskForModifierKey is the base: the modifier-only test,
 * the kind bit and the held check all derive from it, so a key added there takes part in all
 * three. Key-down matching stands apart and compares only the shortcut modifiers.
 */
#include "app/HotkeyMatching.h"

#include <cmath>
#include <cstdint>

namespace dovren::hotkey_matching {

namespace key = platform::key;
namespace modifier = platform::modifier;

bool isModifierOnlyKey(platform::KeyCode keyCode) {
    return heldMaskForModifierKey(keyCode) != 0;
}

platform::ModifierFlags heldMaskForModifierKey(platform::KeyCode keyCode) {
    switch (keyCode) {
        case key::command:
        case key::rightCommand:
            return modifier::command | modifier::leftCommand | modifier::rightCommand;
        case key::shift:
        case key::rightShift:
            return modifier::shift | modifier::leftShift | modifier::rightShift;
        case key::option:
        case key::rightOption:
            return modifier::option | modifier::leftOption | modifier::rightOption;
        case key::control:
        case key::rightControl:
            return modifier::control | modifier::leftControl | modifier::rightControl;
        case key::function:
            return modifier::function;
        default:
            return 0;
    }
}

platform::ModifierFlags kindBitForModifierKey(platform::KeyCode keyCode) {
    const auto mask = heldMaskForModifierKey(keyCode);
    // The intersection drops the left and right bits; function is added because shortcutMask does
    // not cover it.
    return mask & (modifier::shortcutMask | modifier::function);
}

bool isDictationKeyHeld(const HotkeyConfig& dictate, platform::ModifierFlags flags,
                        platform::KeyCode eventKeyCode) {
    if (isModifierOnlyKey(dictate.keyCode)) {
        return (flags & heldMaskForModifierKey(dictate.keyCode)) != 0;
    }
    return eventKeyCode == dictate.keyCode;
}

bool keyDownMatches(const HotkeyConfig& entry, platform::KeyCode keyCode,
                    platform::ModifierFlags flags, platform::ModifierFlags ignored) {
    if (keyCode != entry.keyCode) {
        return false;
    }
    const auto required =
        HotkeyConfig::normalizedModifiers(entry.modifiers) & modifier::shortcutMask;
    if (required == 0) {
        return true;
    }
    // With Option ignored, an entry asking for Command and Option matches Command alone, while
    // Command with Shift still fails.
    const auto compared = modifier::shortcutMask & ~ignored;
    return (flags & compared) == (required & compared);
}

double secondsBetweenEvents(double earlier, double later) {
    const auto clockMillis = [](double seconds) {
        return static_cast<std::uint32_t>(std::llround(seconds * 1000.0));
    };
    // Unsigned subtraction carries across the wrap: from 4294967290 ms to 5 ms gives 11, so 0.011
    // s.
    const std::uint32_t elapsed = clockMillis(later) - clockMillis(earlier);
    return elapsed / 1000.0;
}

}  // namespace dovren::hotkey_matching
