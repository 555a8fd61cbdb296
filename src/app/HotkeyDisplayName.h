#pragma once

#include <functional>
#include <string>
#include <vector>

#include "records/HotkeyConfig.h"

namespace dovren {

// A shortcut named as the keys read on a PC keyboard: "Left Alt", "Ctrl + Space", "Esc", "F8",
// "Keypad 5"; a key without a code of its own (a media key) by the name the desktop gives it.
// Modifiers come in the order Super, Ctrl, Alt, Shift.
std::string hotkeyDisplayName(const HotkeyConfig& config);
// Where the names of the keys without a code of their own come from (empty: none known). Main
// thread only.
void setUnnamedKeyNames(std::function<std::string(platform::KeyCode)> names);
// The name of one of the four shortcut modifier bits: "Super", "Ctrl", "Alt", "Shift" (empty for
// any other value).
const char* modifierDisplayName(platform::ModifierFlags bit);

// The first enabled entry for the action, or nullptr when the action has none.
const HotkeyConfig* enabledHotkey(const std::vector<HotkeyConfig>& hotkeys, const char* action);

}  // namespace dovren
