/*
 * Turns hotkeys into display text, supplies the default hotkeys, and reads and writes them as
 * JSON. One modifier table serves both the display and the change from older modifier bits to
 * current ones. Reading JSON leaves the bits as stored; normalizedList() is the separate step that
 * converts them, while the display functions accept either form.
 */
#include "records/HotkeyConfig.h"

#include <array>
#include <utility>

#include "core/JsonRead.h"
#include "platform/KeyCodes.h"

namespace dovren {
namespace {

namespace key = platform::key;
namespace modifier = platform::modifier;

// A modifier in display order, with the bit older versions stored for it.
struct Modifier {
    std::uint64_t current;
    std::uint64_t legacy;
    const char* symbol;
};
// The order of the rows is the order of the symbols on screen, so moving a row changes the
// displayed text.
constexpr std::array<Modifier, 4> kModifiers = {{
    {modifier::command, 0x100, "⌘"},
    {modifier::shift, 0x200, "⇧"},
    {modifier::option, 0x800, "⌥"},
    {modifier::control, 0x1000, "⌃"},
}};

constexpr std::array<std::pair<std::uint16_t, const char*>, 14> kSpecialKeys = {{
    {key::space, "Space"},
    {key::escape, "Esc"},
    {key::option, "Option"},
    {key::control, "Control"},
    {key::command, "Command"},
    {key::shift, "Shift"},
    {key::function, "Fn"},
    {key::returnKey, "Return"},
    {key::tab, "Tab"},
    {key::deleteKey, "Delete"},
    {key::leftArrow, "←"},
    {key::rightArrow, "→"},
    {key::downArrow, "↓"},
    {key::upArrow, "↑"},
}};

// The letter, digit and punctuation keys of the US layout, by key code.
constexpr std::array<std::pair<std::uint16_t, const char*>, 46> kKeys = {{
    {0, "A"},   {1, "S"},  {2, "D"},  {3, "F"},  {4, "H"},  {5, "G"},  {6, "Z"},  {7, "X"},
    {8, "C"},   {9, "V"},  {11, "B"}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"},
    {17, "T"},  {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {24, "="},
    {25, "9"},  {26, "7"}, {27, "-"}, {28, "8"}, {29, "0"}, {30, "]"}, {31, "O"}, {32, "U"},
    {33, "["},  {34, "I"}, {35, "P"}, {37, "L"}, {38, "J"}, {39, "'"}, {40, "K"}, {41, ";"},
    {42, "\\"}, {43, ","}, {44, "/"}, {45, "N"}, {46, "M"}, {47, "."},
}};

// Returns null when the code is not in the table. The names are string literals, so the pointer
// stays valid for the whole run.
template <std::size_t N>
const char* lookUp(const std::array<std::pair<std::uint16_t, const char*>, N>& table,
                   std::uint16_t code) {
    for (const auto& [key, name] : table) {
        if (key == code) {
            return name;
        }
    }
    return nullptr;
}

}  // namespace

std::string HotkeyConfig::modifierString() const {
    std::string result;
    for (const auto& modifier : kModifiers) {
        // Either bit counts, and a modifier with both bits set still adds its symbol once.
        if (modifiers & (modifier.current | modifier.legacy)) {
            result += modifier.symbol;
        }
    }
    return result;
}

// Special keys are searched first, so their name wins if a code is in both tables. A code in
// neither still gets a label, the word "Key" followed by its number.
std::string HotkeyConfig::keyString() const {
    if (const char* name = lookUp(kSpecialKeys, keyCode)) {
        return name;
    }
    if (const char* name = lookUp(kKeys, keyCode)) {
        return name;
    }
    return "Key " + std::to_string(keyCode);
}

// The symbols are joined without separators, and the plus sign stands only before the key. Control
// and shift with space give "⇧⌃ + Space"; without modifiers the result is just "Space".
std::string HotkeyConfig::fullDisplayString() const {
    const std::string held = modifierString();
    return held.empty() ? keyString() : held + " + " + keyString();
}

const std::vector<HotkeyConfig>& HotkeyConfig::defaults() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; a caller that wants to edit the list needs a copy. Entries that consist of a modifier
    // key alone carry it as the key code, with modifiers at 0.
    static const std::vector<HotkeyConfig> list = {
        {hotkey_action::kDictate, key::option, 0, "Hold to Dictate", true},
        {hotkey_action::kCommandMode, key::shift, 0, "Command Mode (while dictating)", true},
        // Ctrl+Shift+Space: no modifier of the dictation key (Alt), and no window-manager or
        // desktop shortcut; Alt+Space opens the window menu under most window managers.
        {hotkey_action::kHandsFreeToggle, key::space, modifier::control | modifier::shift,
         "Toggle Hands-Free Mode", false},
        {hotkey_action::kCancel, key::escape, 0, "Cancel Dictation", true},
        {hotkey_action::kQuickCommand, key::space, modifier::control, "Quick Command (tap)", true},
    };
    return list;
}

platform::ModifierFlags HotkeyConfig::normalizedModifiers(platform::ModifierFlags value) {
    platform::ModifierFlags result = value;
    for (const auto& modifier : kModifiers) {
        // Tests the original value, not the result, so a current bit set by an earlier row cannot
        // be taken for an older bit in a later one. 0x300 becomes the current command and shift
        // bits, and bits that match no row's older value pass through.
        if (value & modifier.legacy) {
            result = (result & ~modifier.legacy) | modifier.current;
        }
    }
    return result;
}

std::vector<HotkeyConfig> HotkeyConfig::normalizedList(const std::vector<HotkeyConfig>& list) {
    std::vector<HotkeyConfig> result = list;
    for (auto& entry : result) {
        entry.modifiers = normalizedModifiers(entry.modifiers);
    }
    return result;
}

// Left and right keys share one mask. A result of 0 means the key has no mask here, which callers
// can use to tell it from the modifier keys listed.
platform::ModifierFlags HotkeyConfig::modifierMask(platform::KeyCode modifierOnlyKeyCode) {
    switch (modifierOnlyKeyCode) {
        case key::rightCommand:
        case key::command:
            return modifier::command;
        case key::shift:
        case key::rightShift:
            return modifier::shift;
        case key::option:
        case key::rightOption:
            return modifier::option;
        case key::control:
        case key::rightControl:
            return modifier::control;
        default:
            return 0;
    }
}

nlohmann::json HotkeyConfig::toJson() const {
    return {{"action", action},
            {"keyCode", keyCode},
            {"modifiers", modifiers},
            {"displayName", displayName},
            {"isEnabled", isEnabled}};
}

// All five keys must read, or the entry is absent as a whole; no defaults fill gaps as they do for
// the settings. The names must match those in toJson().
std::optional<HotkeyConfig> HotkeyConfig::fromJson(const nlohmann::json& value) {
    HotkeyConfig config;
    core::JsonObjectReader reader(value);
    reader.required("action", config.action)
        .required("keyCode", config.keyCode)
        .required("modifiers", config.modifiers)
        .required("displayName", config.displayName)
        .required("isEnabled", config.isEnabled);
    if (!reader.ok()) {
        return std::nullopt;
    }
    return config;
}

nlohmann::json HotkeyConfig::listToJson(const std::vector<HotkeyConfig>& list) {
    // Made an array from the start, so an empty list is written as an empty array and not as null.
    nlohmann::json array = nlohmann::json::array();
    for (const auto& entry : list) {
        array.push_back(entry.toJson());
    }
    return array;
}

std::optional<std::vector<HotkeyConfig>> HotkeyConfig::listFromJson(const nlohmann::json& value) {
    return core::JsonDecode<std::vector<HotkeyConfig>>::decode(value);
}

}  // namespace dovren
