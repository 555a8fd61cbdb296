/*
 * Exercises the hotkey settings model without any window: tests edit rows, then compare what the
 * page shows, what the store holds and which warning is up. An edit goes through setEnabled,
 * setConfig or resetToDefaults; an accepted one writes the list to the store as JSON, while a
 * refused one leaves page and store alone and sets a conflict message. The overlap rule is also
 * run on its own, as a static function over a plain list. Many checks pick entries by position in
 * the default list, so reordering the defaults breaks them.
 */
#include <gtest/gtest.h>

#include "core/DefaultsStoreInMemory.h"
#include "fakes/FakeKeyboardMonitor.h"
#include "records/HotkeyConfig.h"
#include "windows/HotkeySettingsModel.h"

namespace dovren {
namespace {

namespace key = platform::key;
namespace modifier = platform::modifier;
using namespace hotkey_action;

// The action also fills the fourth field, the one refusal messages quote. That is why the messages
// expected below say "for dictate" where a list built from the defaults would say "Hold to
// Dictate".
HotkeyConfig entry(const char* action, platform::KeyCode keyCode, platform::ModifierFlags modifiers,
                   bool enabled = true) {
    return {action, keyCode, modifiers, action, enabled};
}

// The list of an older version, whose hands-free toggle was Alt+Space: it still loads as stored
// and still overlaps the Alt dictation key once switched on.
std::vector<HotkeyConfig> listWithAltSpaceHandsFree() {
    auto list = HotkeyConfig::defaults();
    // Position 2 is the hands-free toggle. Only its modifiers change; it stays switched off, so
    // the list has no active overlap until a test turns it on.
    list[2].modifiers = modifier::option;
    return list;
}

// The page is built on an empty store, so it starts from the defaults. It is declared last because
// it is constructed from the store and the keyboard, and so goes away before them.
class HotkeyPageTest : public testing::Test {
  protected:
    // Writes behind the page's back and then has it read the list again, as a page opened on
    // existing settings would.
    void storeAndLoad(const std::vector<HotkeyConfig>& list) {
        defaults.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(list));
        page.loadHotkeys();
    }
    // Gives nullopt both when the key is absent and when its text does not parse. Tests that go on
    // to use -> assert on it first, or rely on an edit that has just been saved.
    std::optional<std::vector<HotkeyConfig>> stored() const {
        const auto value = defaults.get(HotkeyConfig::kStorageKey);
        return value ? HotkeyConfig::listFromJson(*value) : std::nullopt;
    }

    core::DefaultsStoreInMemory defaults;
    fakes::FakeKeyboardMonitor keyboard;
    HotkeySettingsModel page{defaults, keyboard};
};

// Runs the overlap rule alone. A conflict needs an enabled dictation entry whose key is itself a
// modifier, and an enabled hands-free entry whose flags include that modifier.
TEST(HotkeyConflictTest, OnlyAHandsFreeShortcutHoldingTheDictateModifierConflicts) {
    struct Case {
        const char* name;
        std::vector<HotkeyConfig> list;
        bool conflict;
    };
    // One shared modifier is enough: key 58 against option plus command conflicts although command
    // plays no part. Left and right option count alike, and 0x800 counts as option. Fn and
    // ordinary letters as the dictation key do not conflict. In the last case the entry with key
    // 58 is disabled, so the next dictation entry, key 0, is the one compared, and it holds no
    // modifier.
    const std::vector<Case> cases = {
        {"defaults", HotkeyConfig::defaults(), false},
        {"defaults with hands-free on",
         [] {
             auto list = HotkeyConfig::defaults();
             list[2].isEnabled = true;
             return list;
         }(),
         false},
        {"left option",
         {entry(kDictate, 58, 0), entry(kHandsFreeToggle, 49, modifier::option)},
         true},
        {"right option",
         {entry(kDictate, 61, 0), entry(kHandsFreeToggle, 49, modifier::option)},
         true},
        {"option and command",
         {entry(kDictate, 58, 0),
          entry(kHandsFreeToggle, 49, modifier::option | modifier::command)},
         true},
        {"legacy option bit", {entry(kDictate, 58, 0), entry(kHandsFreeToggle, 49, 0x800)}, true},
        {"other modifier",
         {entry(kDictate, 58, 0), entry(kHandsFreeToggle, 49, modifier::control)},
         false},
        {"fn never",
         {entry(kDictate, 63, 0), entry(kHandsFreeToggle, 49, modifier::function)},
         false},
        {"letter never",
         {entry(kDictate, 0, 0), entry(kHandsFreeToggle, 49, modifier::option)},
         false},
        {"hands-free off",
         {entry(kDictate, 58, 0), entry(kHandsFreeToggle, 49, modifier::option, false)},
         false},
        {"disabled first dictate is skipped",
         {entry(kDictate, 58, 0, false), entry(kDictate, 0, 0),
          entry(kHandsFreeToggle, 49, modifier::option)},
         false},
    };
    for (const auto& c : cases) {
        // Puts the case name into a failure message, since the check below looks the same for
        // every row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HotkeySettingsModel::shortcutConflictMessage(c.list).has_value(), c.conflict);
    }
}

// Flattens the sections into one list, so both the order of the sections and the order of rows
// within them are pinned.
TEST_F(HotkeyPageTest, RowsAndDescriptions) {
    std::vector<std::string> actions;
    for (const auto& section : HotkeySettingsModel::sections()) {
        for (const auto& row : section.rows) {
            actions.push_back(row.action);
        }
    }
    // This is the order on the page, not the stored order: hands-free is the second row here but
    // sits at position 2, the third entry, in the stored list.
    EXPECT_EQ(actions, (std::vector<std::string>{kDictate, kHandsFreeToggle, kCancel, kCommandMode,
                                                 kQuickCommand}));
    EXPECT_EQ(HotkeySettingsModel::actionDescription(kCancel), "Cancel current dictation");
    EXPECT_EQ(HotkeySettingsModel::actionDescription("other"), "");
}

TEST_F(HotkeyPageTest, TheDefaultHandsFreeToggleSwitchesOnBesideTheDefaultDictationKey) {
    // Nothing has been stored yet, so this single switch has to write a whole list, not just the
    // row it changed.
    page.setEnabled(kHandsFreeToggle, true);
    EXPECT_FALSE(page.conflictMessage());
    ASSERT_TRUE(stored());
    EXPECT_TRUE(stored()->at(2).isEnabled);
    // Switching a row on must not alter its shortcut.
    EXPECT_EQ(stored()->at(2).modifiers, HotkeyConfig::defaults()[2].modifiers);
}

TEST_F(HotkeyPageTest, AConflictingEditIsRefusedVisiblyAndOtherRowsStillSave) {
    const auto older = listWithAltSpaceHandsFree();
    storeAndLoad(older);
    // Loading does not repair or reject the older shortcut. It is switched off, so it overlaps
    // nothing yet.
    EXPECT_EQ(page.hotkeys(), older);
    page.setEnabled(kHandsFreeToggle, true);
    EXPECT_EQ(page.conflictMessage(),
              "Toggle Hands-Free Mode was not turned on: the shortcut Alt + Space holds Alt, like "
              "the hold-to-dictate key Left Alt, so the two would overlap. Pick a different key "
              "or disable one shortcut.");
    // A refusal must leave both copies as they were: the row on the page stays off, and the stored
    // list is still the one loaded.
    EXPECT_FALSE(page.config(kHandsFreeToggle).isEnabled);
    EXPECT_EQ(stored(), older);

    // An edit to an unrelated row is accepted and also takes down the warning left by the refused
    // one.
    page.setEnabled(kQuickCommand, false);
    ASSERT_TRUE(stored());
    EXPECT_FALSE(page.conflictMessage());
    EXPECT_FALSE(stored()->at(4).isEnabled);

    // The order matters. With dictation off there is no held key to overlap, so the same switch
    // that was refused above now goes through.
    page.setEnabled(kDictate, false);
    page.setEnabled(kHandsFreeToggle, true);
    EXPECT_FALSE(page.conflictMessage());
    EXPECT_TRUE(page.config(kHandsFreeToggle).isEnabled);
    EXPECT_EQ(stored(), page.hotkeys());
}

// The warning names what was refused and the shortcut it would overlap: the shortcuts shown
// (the stored ones) do not overlap.
TEST_F(HotkeyPageTest, ARefusedKeySaysWhatWasRefusedAndWhy) {
    // Makes Ctrl + Shift + Space active. With hands-free off, the first two cases below would have
    // nothing to conflict with and would be saved.
    page.setEnabled(kHandsFreeToggle, true);
    const auto before = page.hotkeys();
    // The wording depends on which side was edited: a new dictation key is told about the
    // hands-free shortcut, a new hands-free shortcut about the dictation key. Right Shift is
    // refused because only the kind of modifier counts, not its side.
    const struct {
        const char* action;
        HotkeyConfig edited;
        const char* message;
    } cases[] = {
        {kDictate, entry(kDictate, key::control, 0),
         "Left Ctrl was not saved for dictate: the hands-free shortcut Ctrl + Shift + Space holds "
         "Ctrl, so the two would overlap. Pick a different key or disable one shortcut."},
        {kDictate, entry(kDictate, key::rightShift, 0),
         "Right Shift was not saved for dictate: the hands-free shortcut Ctrl + Shift + Space "
         "holds Shift, so the two would overlap. Pick a different key or disable one shortcut."},
        {kHandsFreeToggle, entry(kHandsFreeToggle, key::k, modifier::option),
         "Alt + K was not saved for hands_free_toggle: the shortcut Alt + K holds Alt, like the "
         "hold-to-dictate key Left Alt, so the two would overlap. Pick a different key or "
         "disable one shortcut."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(page.setConfig(c.action, c.edited));
        EXPECT_EQ(page.conflictMessage(), c.message);
        // Since each refusal leaves the list unchanged, every case starts from the same state and
        // the cases do not depend on their order.
        EXPECT_EQ(page.hotkeys(), before);
        EXPECT_EQ(stored(), before);
        // The message cannot be worked out again from the current list, which has no overlap. It
        // has to be kept from the refused edit.
        EXPECT_FALSE(HotkeySettingsModel::shortcutConflictMessage(page.hotkeys()));
    }
    // A key that fits is saved and the warning goes.
    EXPECT_TRUE(page.setConfig(kDictate, entry(kDictate, key::rightOption, 0)));
    EXPECT_FALSE(page.conflictMessage());
}

// Covers a list with an old modifier value, an action the page does not know, and several known
// actions missing.
TEST_F(HotkeyPageTest, LoadNormalisesAndKeepsUnknownEntries) {
    std::vector<HotkeyConfig> list = {entry(kDictate, 61, 0),
                                      entry(kHandsFreeToggle, 49, 0x1000, true),
                                      entry("future_action", 3, 0)};
    defaults.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(list));
    page.loadHotkeys();
    // Missing actions are not filled in: three entries are stored and three are loaded.
    EXPECT_EQ(page.hotkeys().size(), 3u);
    // 0x1000 is turned into the control flag while loading.
    EXPECT_EQ(page.config(kHandsFreeToggle).modifiers, modifier::control);
    // A missing action shows its default; editing it changes and writes nothing.
    EXPECT_EQ(page.config(kCancel), HotkeyConfig::defaults()[3]);
    EXPECT_FALSE(page.setConfig(kCancel, entry(kCancel, 1, 0)));
    // Loading normalises only the copy in memory. The stored text still carries 0x1000 at this
    // point.
    EXPECT_EQ(defaults.get(HotkeyConfig::kStorageKey), HotkeyConfig::listToJson(list));

    // The first accepted edit writes the whole list, so the normalised modifier reaches the store
    // now, and the unknown entry has to survive the rewrite in its place.
    page.setEnabled(kDictate, false);
    EXPECT_EQ(stored()->at(2).action, "future_action");
    EXPECT_EQ(stored()->at(1).modifiers, modifier::control);
}

TEST_F(HotkeyPageTest, UnreadableStoredListIsKeptUntilAnEdit) {
    defaults.set(HotkeyConfig::kStorageKey, "not a list");
    page.loadHotkeys();
    // The defaults are only a fallback for display. Writing them during the load would destroy the
    // text the user still has stored.
    EXPECT_EQ(page.hotkeys(), HotkeyConfig::defaults());
    EXPECT_EQ(defaults.get(HotkeyConfig::kStorageKey), "not a list");
}

TEST_F(HotkeyPageTest, ResetWritesTheDefaultsAndClearsTheWarning) {
    storeAndLoad(listWithAltSpaceHandsFree());
    page.setEnabled(kHandsFreeToggle, true);
    // Confirms there is a warning to clear; otherwise the check after the reset would pass without
    // proving anything.
    ASSERT_TRUE(page.conflictMessage());
    page.resetToDefaults();
    EXPECT_FALSE(page.conflictMessage());
    EXPECT_EQ(stored(), HotkeyConfig::defaults());
}

TEST_F(HotkeyPageTest, AStoredConflictDoesNotBlockOtherRows) {
    std::vector<HotkeyConfig> list = listWithAltSpaceHandsFree();
    // Here the overlap is already active in the store, which the page would not have let the user
    // create by editing.
    list[2].isEnabled = true;
    storeAndLoad(list);
    // The edit is accepted although the resulting list still overlaps, because the row being
    // changed is not part of the conflict. The warning stays up, since the overlap itself remains.
    page.setEnabled(kCancel, false);
    EXPECT_FALSE(stored()->at(3).isEnabled);
    EXPECT_TRUE(page.conflictMessage());
}

}  // namespace
}  // namespace dovren
