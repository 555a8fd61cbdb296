#include "app/HotkeyDisplayName.h"

#include <algorithm>
#include <utility>

namespace dovren {
namespace {

namespace key = platform::key;
namespace modifier = platform::modifier;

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

constexpr std::pair<platform::ModifierFlags, const char*> kModifierNames[] = {
    {modifier::command, "Super"},
    {modifier::control, "Ctrl"},
    {modifier::option, "Alt"},
    {modifier::shift, "Shift"},
};

}  // namespace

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
    const char* keyName = modifierKeyName(config.keyCode);
    return name + (keyName != nullptr ? std::string(keyName) : config.keyString());
}

const HotkeyConfig* enabledHotkey(const std::vector<HotkeyConfig>& hotkeys, const char* action) {
    const auto found = std::find_if(hotkeys.begin(), hotkeys.end(), [&](const HotkeyConfig& entry) {
        return entry.action == action && entry.isEnabled;
    });
    return found == hotkeys.end() ? nullptr : &*found;
}

}  // namespace dovren
