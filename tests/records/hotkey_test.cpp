/*
 * Checks the hotkey record through tables of inputs and expected results: its default list, the
 * text shown for keys and modifiers, the conversion of modifier bits to one form, and the JSON
 * list format. Modifier bits arrive in two layouts, a low one (0x100 to 0x1000) and a high one
 * (0x20000 to 0x100000). Display accepts both, while normalization turns the low one into the high
 * one. The cases share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/HotkeyConfig.h"

using dovren::HotkeyConfig;
using nlohmann::json;

namespace {

// Only the key code and the modifiers matter to the callers; the other fields are fillers. Key
// code 49 is Space.
HotkeyConfig withModifiers(std::uint64_t modifiers, std::uint16_t keyCode = 49) {
    return HotkeyConfig{"dictate", keyCode, modifiers, "x", true};
}

}  // namespace

TEST(HotkeyConfig, DefaultList) {
    const auto& defaults = HotkeyConfig::defaults();
    ASSERT_EQ(defaults.size(), 5u);
    const std::vector<std::string> actions = {"dictate", "command_mode", "hands_free_toggle",
                                              "cancel", "quick_command"};
    const std::vector<std::string> display = {"Option", "Shift", "⇧⌃ + Space", "Esc", "⌃ + Space"};
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        EXPECT_EQ(defaults[i].action, actions[i]);
        EXPECT_EQ(defaults[i].id(), actions[i]);
        EXPECT_EQ(defaults[i].fullDisplayString(), display[i]) << actions[i];
        // Of the five defaults, only the hands-free toggle starts disabled.
        EXPECT_EQ(defaults[i].isEnabled, actions[i] != "hands_free_toggle");
    }
    EXPECT_EQ(defaults[1].displayName, "Command Mode (while dictating)");
    EXPECT_EQ(defaults[4].displayName, "Quick Command (tap)");
}

TEST(HotkeyConfig, KeyStringTable) {
    struct Case {
        std::uint16_t code;
        const char* name;
    };
    // Codes without a name fall back to "Key" and the number. That includes 54 and 60 to 62, which
    // still have a modifier mask in ModifierMaskTable.
    const std::vector<Case> cases = {
        {36, "Return"}, {49, "Space"},  {53, "Esc"},    {55, "Command"}, {58, "Option"},
        {63, "Fn"},     {123, "←"},     {126, "↑"},     {0, "A"},        {22, "6"},
        {23, "5"},      {39, "'"},      {42, "\\"},     {47, "."},       {10, "Key 10"},
        {54, "Key 54"}, {60, "Key 60"}, {61, "Key 61"}, {62, "Key 62"},  {65535, "Key 65535"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withModifiers(0, c.code).keyString(), c.name) << c.code;
    }
}

TEST(HotkeyConfig, ModifierStringTable) {
    struct Case {
        std::uint64_t modifiers;
        const char* symbols;
    };
    // Symbols come out in the fixed order ⌘⇧⌥⌃ whatever the layout. 0x900 is 0x800 (⌥) plus 0x100
    // (⌘), and 0x100100 holds ⌘ in both layouts yet prints it once. Bits without a symbol, such as
    // 0x400 and 0x10000, print nothing.
    const std::vector<Case> cases = {
        {0, ""},          {0x900, "⌘⌥"},   {0x1E0000, "⌘⇧⌥⌃"}, {0x10000, ""},
        {0x1B00, "⌘⇧⌥⌃"}, {0x100100, "⌘"}, {0x40200, "⇧⌃"},    {0x400, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withModifiers(c.modifiers).modifierString(), c.symbols)
            << std::hex << c.modifiers;
    }
    EXPECT_EQ(withModifiers(0x900, 0).fullDisplayString(), "⌘⌥ + A");
}

TEST(HotkeyConfig, NormalizedModifiersTable) {
    struct Case {
        std::uint64_t in;
        std::uint64_t out;
    };
    // Each low bit is replaced by its high partner and unmapped bits pass through. In 0x100900,
    // 0x800 becomes 0x80000 and 0x100 merges into the 0x100000 already set, which gives 0x180000.
    const std::vector<Case> cases = {
        {0x800, 0x80000},   {0x80000, 0x80000}, {0x1B00, 0x1E0000},
        {0x400, 0x400},     {0x900, 0x180000},  {0, 0},
        {0x200, 0x20000},   {0x1000, 0x40000},  {0x100900, 0x180000},
        {0x10400, 0x10400},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HotkeyConfig::normalizedModifiers(c.in), c.out) << std::hex << c.in;
        // Feeding the result back in must change nothing, so a list can be normalized again
        // without harm.
        EXPECT_EQ(HotkeyConfig::normalizedModifiers(c.out), c.out) << "idempotent " << c.out;
    }
}

TEST(HotkeyConfig, NormalizedListTouchesOnlyModifiers) {
    // The key codes, names and enabled flags differ between the two entries, so a field that was
    // reset or swapped would show up.
    const std::vector<HotkeyConfig> legacy = {{"dictate", 58, 0x800, "Hold", false},
                                              {"cancel", 53, 0x1000, "Esc", true}};
    const auto normalized = HotkeyConfig::normalizedList(legacy);
    ASSERT_EQ(normalized.size(), 2u);
    EXPECT_EQ(normalized[0], (HotkeyConfig{"dictate", 58, 0x80000, "Hold", false}));
    EXPECT_EQ(normalized[1], (HotkeyConfig{"cancel", 53, 0x40000, "Esc", true}));
    EXPECT_EQ(HotkeyConfig::normalizedList(HotkeyConfig::defaults()), HotkeyConfig::defaults());
}

TEST(HotkeyConfig, ModifierMaskTable) {
    // Left and right keys share one mask in the high layout, for example 55 and 54 for Command.
    // Codes 57 and 63 give 0, just like ordinary keys.
    const std::vector<std::pair<std::uint16_t, std::uint64_t>> cases = {
        {54, 0x100000}, {55, 0x100000}, {56, 0x20000}, {57, 0}, {58, 0x80000}, {59, 0x40000},
        {60, 0x20000},  {61, 0x80000},  {62, 0x40000}, {63, 0}, {53, 0},       {49, 0},
    };
    for (const auto& [code, mask] : cases) {
        EXPECT_EQ(HotkeyConfig::modifierMask(code), mask) << code;
    }
}

TEST(HotkeyConfig, StoredListRoundTripsAndIsStrict) {
    const json stored = HotkeyConfig::listToJson(HotkeyConfig::defaults());
    ASSERT_TRUE(stored.is_array());
    EXPECT_EQ(stored[0].size(), 5u);
    EXPECT_EQ(stored[2]["modifiers"], 0x60000);  // Control and Shift
    // Going through text proves that the list survives real serialization, not just a copy of the
    // JSON value.
    EXPECT_EQ(HotkeyConfig::listFromJson(json::parse(stored.dump())), HotkeyConfig::defaults());

    struct Case {
        const char* name;
        std::function<void(json&)> change;
        bool readable;
    };
    // One bad element makes the whole list unreadable; it is not skipped. 65536 is one above what
    // a 16-bit key code holds. An empty list is a valid result, distinct from no result.
    const std::vector<Case> cases = {
        {"extra key", [](json& j) { j[1]["note"] = "mine"; }, true},
        {"missing isEnabled", [](json& j) { j[1].erase("isEnabled"); }, false},
        {"null displayName", [](json& j) { j[0]["displayName"] = nullptr; }, false},
        {"key code too large", [](json& j) { j[0]["keyCode"] = 65536; }, false},
        {"negative modifiers", [](json& j) { j[0]["modifiers"] = -1; }, false},
        {"enabled as number", [](json& j) { j[3]["isEnabled"] = 1; }, false},
        {"element not an object", [](json& j) { j.push_back("dictate"); }, false},
        {"not a list", [](json& j) { j = j[0]; }, false},
        {"empty list", [](json& j) { j = json::array(); }, true},
    };
    for (const auto& c : cases) {
        // Each change edits its argument in place, so every case starts from a fresh copy.
        json changed = stored;
        c.change(changed);
        EXPECT_EQ(HotkeyConfig::listFromJson(changed).has_value(), c.readable) << c.name;
    }
}
