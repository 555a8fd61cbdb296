#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "platform/KeyCodes.h"

namespace dovren {

// The action identifiers of the hotkey list.
namespace hotkey_action {
inline constexpr const char* kDictate = "dictate";
inline constexpr const char* kCommandMode = "command_mode";
inline constexpr const char* kHandsFreeToggle = "hands_free_toggle";
inline constexpr const char* kCancel = "cancel";
inline constexpr const char* kQuickCommand = "quick_command";
}  // namespace hotkey_action

// One configurable global hotkey. Key codes and modifier bits are the application's own key
// space (platform/KeyCodes.h): 58 left Option, 49 Space, 53 Escape; Shift 0x20000, Control
// 0x40000, Option 0x80000, Command 0x100000.
struct HotkeyConfig {
    static constexpr const char* kStorageKey = "DovrenaHotkeys";

    std::string action;
    platform::KeyCode keyCode = 0;
    platform::ModifierFlags modifiers = 0;
    std::string displayName;
    bool isEnabled = true;

    bool operator==(const HotkeyConfig&) const = default;

    // List views identify an entry by its action.
    const std::string& id() const { return action; }

    // "⌘⇧⌥⌃" for the held modifiers (current or legacy bits), in that order.
    std::string modifierString() const;
    // The key's name, or "Key <code>" for a code in neither table.
    std::string keyString() const;
    // keyString alone, or modifierString + " + " + keyString.
    std::string fullDisplayString() const;

    // The built-in list: dictate, command mode, hands-free toggle, cancel, quick command.
    static const std::vector<HotkeyConfig>& defaults();
    // Replaces the legacy modifier bits of older versions (0x100, 0x200, 0x800, 0x1000) by the
    // current ones; every other bit passes through. Idempotent.
    static platform::ModifierFlags normalizedModifiers(platform::ModifierFlags modifiers);
    static std::vector<HotkeyConfig> normalizedList(const std::vector<HotkeyConfig>& list);
    // The flag a modifier-only key sets while held; 0 for any other key (Caps Lock and Fn too).
    static platform::ModifierFlags modifierMask(platform::KeyCode modifierOnlyKeyCode);

    nlohmann::json toJson() const;
    // Absent when a key is missing or has the wrong type; other keys are ignored.
    static std::optional<HotkeyConfig> fromJson(const nlohmann::json& value);
    static nlohmann::json listToJson(const std::vector<HotkeyConfig>& list);
    // The stored list form: an array whose every element must read; otherwise absent.
    static std::optional<std::vector<HotkeyConfig>> listFromJson(const nlohmann::json& value);
};

}  // namespace dovren

// Lets the strict JSON readers take HotkeyConfig (and lists of it) as a field.
template <>
struct dovren::core::JsonDecode<dovren::HotkeyConfig> {
    static std::optional<dovren::HotkeyConfig> decode(const nlohmann::json& value) {
        return dovren::HotkeyConfig::fromJson(value);
    }
};
