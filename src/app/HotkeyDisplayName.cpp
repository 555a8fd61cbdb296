/*
 * Builds the label of a shortcut from its modifier bits and key code, and finds the enabled entry
 * for an action. The label starts with the held modifiers; the key's own name follows from the
 * first source that has one: the modifier keys, the fixed table, the names the desktop supplies,
 * and last the entry's own key string. The desktop's lookup is one process-wide function, read and
 * replaced without a lock.
 */
#include "app/HotkeyDisplayName.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace dovren {
namespace {

namespace key = platform::key;
namespace modifier = platform::modifier;

// The keys outside the letters, digits and punctuation, as a PC keyboard labels them.
constexpr std::pair<platform::KeyCode, const char*> kPcKeyNames[] = {
    {key::f1, "F1"},
    {key::f2, "F2"},
    {key::f3, "F3"},
    {key::f4, "F4"},
    {key::f5, "F5"},
    {key::f6, "F6"},
    {key::f7, "F7"},
    {key::f8, "F8"},
    {key::f9, "F9"},
    {key::f10, "F10"},
    {key::f11, "F11"},
    {key::f12, "F12"},
    {key::f13, "F13"},
    {key::f14, "F14"},
    {key::f15, "F15"},
    {key::f16, "F16"},
    {key::f17, "F17"},
    {key::f18, "F18"},
    {key::f19, "F19"},
    {key::f20, "F20"},
    {key::keypad0, "Keypad 0"},
    {key::keypad1, "Keypad 1"},
    {key::keypad2, "Keypad 2"},
    {key::keypad3, "Keypad 3"},
    {key::keypad4, "Keypad 4"},
    {key::keypad5, "Keypad 5"},
    {key::keypad6, "Keypad 6"},
    {key::keypad7, "Keypad 7"},
    {key::keypad8, "Keypad 8"},
    {key::keypad9, "Keypad 9"},
    {key::keypadDecimal, "Keypad ."},
    {key::keypadMultiply, "Keypad *"},
    {key::keypadPlus, "Keypad +"},
    {key::keypadMinus, "Keypad -"},
    {key::keypadDivide, "Keypad /"},
    {key::keypadEquals, "Keypad ="},
    {key::keypadEnter, "Keypad Enter"},
    {key::keypadClear, "Num Lock"},
    {key::volumeUp, "Volume Up"},
    {key::volumeDown, "Volume Down"},
    {key::mute, "Mute"},
    {key::help, "Insert"},
    {key::forwardDelete, "Delete"},
    {key::deleteKey, "Backspace"},
    {key::returnKey, "Enter"},
    {key::home, "Home"},
    {key::end, "End"},
    {key::pageUp, "Page Up"},
    {key::pageDown, "Page Down"},
    {key::grave, "`"},
    {key::isoSection, "<"},
};

// A null result sends hotkeyDisplayName on to its next source, so a key missing from the table
// still gets a label.
const char* keyName(platform::KeyCode keyCode) {
    for (const auto& [code, name] : kPcKeyNames) {
        if (code == keyCode) {
            return name;
        }
    }
    return nullptr;
}

// Names of the keys without a code of their own, as the desktop gives them.
std::function<std::string(platform::KeyCode)>& unnamedKeyNames() {
    // Built on first use and without a target until setUnnamedKeyNames stores one.
    static std::function<std::string(platform::KeyCode)> names;
    return names;
}

// The two sides of a modifier have separate key codes, so a modifier used as the key itself is
// named with its side, while the held bits in kModifierNames are not.
const char* modifierKeyName(platform::KeyCode keyCode) {
    switch (keyCode) {
        case key::command:
            return "Left Super";
        case key::rightCommand:
            return "Right Super";
        case key::shift:
            return "Left Shift";
        case key::rightShift:
            return "Right Shift";
        case key::option:
            return "Left Alt";
        case key::rightOption:
            return "Right Alt";
        case key::control:
            return "Left Ctrl";
        case key::rightControl:
            return "Right Ctrl";
        case key::capsLock:
            return "Caps Lock";
        case key::function:
            return "Fn";
        default:
            return nullptr;
    }
}

// The order here is the order in the label: Shift and Ctrl held with F8 read "Ctrl + Shift + F8".
constexpr std::pair<platform::ModifierFlags, const char*> kModifierNames[] = {
    {modifier::command, "Super"},
    {modifier::control, "Ctrl"},
    {modifier::option, "Alt"},
    {modifier::shift, "Shift"},
};

}  // namespace

// Compares the whole value, so two flags combined equal no entry and give the empty string.
const char* modifierDisplayName(platform::ModifierFlags bit) {
    for (const auto& [flag, name] : kModifierNames) {
        if (flag == bit) {
            return name;
        }
    }
    return "";
}

std::string hotkeyDisplayName(const HotkeyConfig& config) {
    std::string name;
    const auto held = HotkeyConfig::normalizedModifiers(config.modifiers);
    for (const auto& [bit, modifierName] : kModifierNames) {
        if ((held & bit) != 0) {
            name += modifierName;
            name += " + ";
        }
    }
    if (const char* modifierName = modifierKeyName(config.keyCode)) {
        return name + modifierName;
    }
    if (const char* known = keyName(config.keyCode)) {
        return name + known;
    }
    // Calling an empty std::function throws, so its presence is tested first. A lookup that
    // returns an empty string falls through to the key string.
    if (config.keyCode >= key::firstUnnamed && unnamedKeyNames()) {
        if (auto desktopName = unnamedKeyNames()(config.keyCode); !desktopName.empty()) {
            return name + desktopName;
        }
    }
    return name + config.keyString();
}

void setUnnamedKeyNames(std::function<std::string(platform::KeyCode)> names) {
    unnamedKeyNames() = std::move(names);
}

// The pointer goes into the caller's list and lasts only while that list is unchanged. A disabled
// entry is passed over, so a later enabled one for the same action is still found.
const HotkeyConfig* enabledHotkey(const std::vector<HotkeyConfig>& hotkeys, const char* action) {
    const auto found = std::find_if(hotkeys.begin(), hotkeys.end(), [&](const HotkeyConfig& entry) {
        return entry.action == action && entry.isEnabled;
    });
    return found == hotkeys.end() ? nullptr : &*found;
}

}  // namespace dovren
