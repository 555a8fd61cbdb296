/*
 * Drives the recording side of the hotkey settings model with simulated key events.
 * toggleRecording puts one row into listening state with a local and a global keyboard monitor;
 * the first usable key is turned into a key code plus modifiers, goes through the same conflict
 * check as other edits, and ends the recording. Tests then compare the row with the stored list
 * and check that no monitor is left behind. Escape, a second click, or the end of the model also
 * stop a recording.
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
using fakes::FakeKeyboardMonitor;
using platform::KeyEvent;
using platform::KeyEventType;
using Target = FakeKeyboardMonitor::Target;
using namespace hotkey_action;

// The page is declared after the keyboard and is therefore destroyed first, while the monitors it
// may still hold can be released.
class HotkeyRecorderTest : public testing::Test {
  protected:
    // Needs a list in the store: both optionals are dereferenced unchecked, so call it only after
    // something has been saved. An action not in the list gives a default-constructed entry.
    HotkeyConfig stored(const char* action) const {
        const auto list = HotkeyConfig::listFromJson(*defaults.get(HotkeyConfig::kStorageKey));
        for (const auto& entry : *list) {
            if (entry.action == action) {
                return entry;
            }
        }
        return {};
    }
    // Counts both kinds of monitor, so false means that neither a local nor a global one is left.
    bool listening() const {
        return keyboard.localMonitorCount() + keyboard.globalMonitorCount() > 0;
    }

    core::DefaultsStoreInMemory defaults;
    FakeKeyboardMonitor keyboard;
    HotkeySettingsModel page{defaults, keyboard};
};

TEST_F(HotkeyRecorderTest, RecordsKeysAndModifierOnlyKeys) {
    struct Case {
        const char* name;
        std::vector<KeyEvent> events;
        platform::KeyCode keyCode;
        platform::ModifierFlags modifiers;
        const char* display;
    };
    // A modifier pressed alone becomes the key itself, with modifiers 0. With an ordinary key, the
    // held modifiers are kept, but the left or right bit, caps lock and fn are stripped: caps
    // lock, fn and shift with K is saved as shift with K. The release and the caps lock press in
    // the last case leave the recording open, so F5 is what gets saved.
    const std::vector<Case> cases = {
        {"left option alone",
         {{KeyEventType::flagsChanged, key::option, modifier::option | modifier::leftOption}},
         key::option,
         0,
         "Option"},
        {"right option alone",
         {{KeyEventType::flagsChanged, key::rightOption, modifier::option | modifier::rightOption}},
         key::rightOption,
         0,
         "Key 61"},
        {"fn",
         {{KeyEventType::flagsChanged, key::function, modifier::function}},
         key::function,
         0,
         "Fn"},
        {"option with space",
         {{KeyEventType::keyDown, key::space, modifier::option | modifier::leftOption}},
         key::space,
         modifier::option,
         "⌥ + Space"},
        {"caps lock and fn dropped from a key",
         {{KeyEventType::keyDown, key::k,
           modifier::capsLock | modifier::function | modifier::shift}},
         key::k,
         modifier::shift,
         "⇧ + K"},
        {"release and caps lock ignored",
         {{KeyEventType::flagsChanged, key::shift, 0},
          {KeyEventType::flagsChanged, key::capsLock, modifier::capsLock},
          {KeyEventType::keyDown, key::f5, 0}},
         key::f5,
         0,
         "Key 96"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts every case back on the same list, so a key recorded by the previous case cannot
        // hide a failure.
        page.resetToDefaults();
        page.toggleRecording(kQuickCommand);
        ASSERT_EQ(page.recordingFor(), kQuickCommand);
        for (const auto& event : c.events) {
            // Holds for every event of a case, also for those that record nothing.
            EXPECT_FALSE(keyboard.sendLocal(event)) << "consumed";
        }
        EXPECT_FALSE(page.recordingFor());
        EXPECT_FALSE(listening());
        EXPECT_EQ(page.config(kQuickCommand).keyCode, c.keyCode);
        EXPECT_EQ(page.config(kQuickCommand).modifiers, c.modifiers);
        // This string is not the name shown on the buttons. It has no name for some keys and falls
        // back to the code, as in "Key 61" for right option.
        EXPECT_EQ(page.config(kQuickCommand).fullDisplayString(), c.display);
        EXPECT_EQ(stored(kQuickCommand), page.config(kQuickCommand));
    }
}

TEST_F(HotkeyRecorderTest, RecordsThroughTheGlobalMonitorWithoutConsuming) {
    page.toggleRecording(kDictate);
    // Left Ctrl is accepted here because the hands-free toggle is off by default; with it on, the
    // same key is refused, as the last test shows.
    keyboard.press(key::control, 1.0, Target::otherApplication);
    EXPECT_EQ(stored(kDictate).keyCode, key::control);
    EXPECT_EQ(stored(kDictate).modifiers, 0u);
    EXPECT_FALSE(listening());
}

// Both ways out must leave the store without a list at all, which is why this test makes no edit
// or reset beforehand.
TEST_F(HotkeyRecorderTest, EscapeAndASecondClickCancelWithoutWriting) {
    page.toggleRecording(kCancel);
    // Escape ends the recording instead of being recorded, even though the row being recorded is
    // the cancel action.
    EXPECT_FALSE(keyboard.press(key::escape, 1.0, Target::ownWindow));
    EXPECT_FALSE(page.recordingFor());
    EXPECT_FALSE(listening());

    page.toggleRecording(kCancel);
    page.toggleRecording(kCancel);
    EXPECT_FALSE(page.recordingFor());
    EXPECT_FALSE(listening());
    EXPECT_FALSE(defaults.contains(HotkeyConfig::kStorageKey));
}

TEST_F(HotkeyRecorderTest, OnlyOneRowListensAtATime) {
    page.toggleRecording(kDictate);
    // Starting a second row takes the recording over from the first. The counts of one below show
    // that the first row's monitors were removed, not added to.
    page.toggleRecording(kCommandMode);
    EXPECT_EQ(page.recordingFor(), kCommandMode);
    EXPECT_EQ(keyboard.localMonitorCount(), 1u);
    EXPECT_EQ(keyboard.globalMonitorCount(), 1u);
    keyboard.press(key::rightCommand, 1.0);
    EXPECT_EQ(page.config(kCommandMode).keyCode, key::rightCommand);
    // The row that lost the recording keeps its old key.
    EXPECT_EQ(page.config(kDictate), HotkeyConfig::defaults()[0]);
}

TEST_F(HotkeyRecorderTest, MonitorsEndWithThePage) {
    {
        // A second model on the same keyboard. The fixture's own page is not recording, so every
        // monitor counted here belongs to this one.
        HotkeySettingsModel shortLived(defaults, keyboard);
        shortLived.toggleRecording(kDictate);
        EXPECT_TRUE(listening());
    }
    EXPECT_FALSE(listening());
}

TEST_F(HotkeyRecorderTest, WithoutTheGlobalMonitorOwnWindowKeysStillRecord) {
    // Has to come before the recording starts, since that is when the monitors are requested.
    keyboard.setGlobalMonitorsAvailable(false);
    page.toggleRecording(kQuickCommand);
    EXPECT_FALSE(page.recorder().seesOtherApplications());
    keyboard.press(key::option, 1.0, Target::ownWindow);
    // Arrives after Option has already closed the recording, so it changes nothing.
    keyboard.press(key::space, 1.1, Target::ownWindow);
    // The modifier's own press records first: a combination needs the modifier held beforehand.
    EXPECT_EQ(page.config(kQuickCommand).keyCode, key::option);
}

TEST_F(HotkeyRecorderTest, AConflictingRecordingIsRefused) {
    // An older stored list whose hands-free toggle holds Alt, like the dictation key.
    auto older = HotkeyConfig::defaults();
    older[2].modifiers = modifier::option;
    defaults.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(older));
    page.loadHotkeys();
    // Dictation must be off before the hands-free toggle can go on, because both hold Alt. Turning
    // dictation back on is then the edit that is refused.
    page.setEnabled(kDictate, false);
    page.setEnabled(kHandsFreeToggle, true);
    page.setEnabled(kDictate, true);  // refused: would conflict
    EXPECT_FALSE(page.config(kDictate).isEnabled);

    page.toggleRecording(kHandsFreeToggle);
    // Shift alone replaces Alt + Space and is saved with no modifiers. Dictation is off at this
    // point, so there is nothing for it to overlap.
    keyboard.press(key::shift, 1.0);
    EXPECT_EQ(stored(kHandsFreeToggle).keyCode, key::shift);
    EXPECT_EQ(stored(kHandsFreeToggle).modifiers, 0u);
}

TEST_F(HotkeyRecorderTest, ARefusedRecordingSaysSoAndKeepsTheOldKey) {
    // Besides creating the overlap with Ctrl, this edit writes the list that stored() reads below.
    page.setEnabled(kHandsFreeToggle, true);  // Ctrl + Shift + Space
    page.toggleRecording(kDictate);
    keyboard.press(key::control, 1.0);
    EXPECT_EQ(stored(kDictate).keyCode, key::option);
    // A refused key still ends the recording; the row does not go on listening for another one.
    EXPECT_FALSE(page.recordingFor());
    EXPECT_EQ(page.conflictMessage(),
              "Left Ctrl was not saved for Hold to Dictate: the hands-free shortcut Ctrl + Shift + "
              "Space holds Ctrl, so the two would overlap. Pick a different key or disable one "
              "shortcut.");
}

}  // namespace
}  // namespace dovren
