#pragma once

#include <string>
#include <vector>

#include "records/HotkeyConfig.h"

namespace dovren {

// A shortcut named as the keys read on a PC keyboard: "Left Alt", "Ctrl + Space", "Esc".
// Modifiers come in the order Super, Ctrl, Alt, Shift.
std::string hotkeyDisplayName(const HotkeyConfig& config);
// The name of one of the four shortcut modifier bits: "Super", "Ctrl", "Alt", "Shift" (empty for
// any other value).
const char* modifierDisplayName(platform::ModifierFlags bit);

// The first enabled entry for the action, or nullptr when the action has none.
const HotkeyConfig* enabledHotkey(const std::vector<HotkeyConfig>& hotkeys, const char* action);

}  // namespace dovren
