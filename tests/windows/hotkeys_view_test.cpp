/*
 * Tests the hotkey settings page as widgets: clicks and switches go in, and button texts, switch
 * states, the warning label and the store are read back. The view passes edits on to the settings
 * and then shows the outcome, so a refused switch has to jump back. Recording follows the page's
 * visibility and lifetime, seen through the monitor counts of the fake keyboard.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "WindowsTestContext.h"
#include "fakes/FakeKeyboardMonitor.h"
#include "windows/HotkeySettingsPage.h"
#include "windows/VoiceCommandsReference.h"

namespace dovren {
namespace {

using namespace hotkey_action;
namespace key = platform::key;

// The application is the first member because Qt needs it before any widget is made. The page is
// held by pointer so that a test can destroy or rebuild it, and comes last because it uses the
// store and keyboard.
class HotkeysViewTest : public ::testing::Test {
  protected:
    QApplication& app = testing_support::windowsTestApp();
    core::DefaultsStoreInMemory defaults;
    fakes::FakeKeyboardMonitor keyboard;
    std::unique_ptr<HotkeySettingsView> page =
        std::make_unique<HotkeySettingsView>(defaults, keyboard);
};

TEST_F(HotkeysViewTest, RecordsANewDictationKey) {
    page->show();
    // The same button shows the current key, the prompt while recording, and the new key
    // afterwards.
    auto* recorder = page->recorderButton(kDictate);
    EXPECT_EQ(recorder->text(), "Left Alt");
    testing_support::click(recorder);
    EXPECT_EQ(recorder->text(), "Press key...");
    keyboard.press(key::rightControl, 1.0, fakes::FakeKeyboardMonitor::Target::ownWindow);
    EXPECT_EQ(recorder->text(), "Right Ctrl");
    const auto stored = HotkeyConfig::listFromJson(*defaults.get(HotkeyConfig::kStorageKey));
    EXPECT_EQ(stored->at(0).keyCode, key::rightControl);
    // The recording has to let go of its monitor once a key is saved.
    EXPECT_EQ(keyboard.localMonitorCount(), 0u);
}

TEST_F(HotkeysViewTest, ARecordingEndsWithThePage) {
    page->show();
    testing_support::click(page->recorderButton(kCancel));
    EXPECT_EQ(keyboard.globalMonitorCount(), 1u);
    // Hiding must stop the recording; otherwise the global monitor would go on taking keys typed
    // in other applications.
    page->hide();
    EXPECT_EQ(keyboard.globalMonitorCount(), 0u);
    page->show();
    testing_support::click(page->recorderButton(kCancel));
    // Destroys the page in the middle of a recording without hiding it first. Button pointers
    // taken from it are invalid from here on.
    page.reset();
    EXPECT_EQ(keyboard.globalMonitorCount(), 0u);
}

TEST_F(HotkeysViewTest, TheDefaultHandsFreeSwitchTurnsOn) {
    page->show();
    page->enabledSwitch(kHandsFreeToggle)->setChecked(true);
    EXPECT_TRUE(page->enabledSwitch(kHandsFreeToggle)->isChecked());
    // isVisibleTo asks whether the label would show within the page, so the answer does not depend
    // on the state of the window itself.
    EXPECT_FALSE(page->conflictLabel()->isVisibleTo(page.get()));
    EXPECT_EQ(page->recorderButton(kHandsFreeToggle)->text(), "Ctrl + Shift + Space");
}

TEST_F(HotkeysViewTest, AConflictingSwitchStaysOffWithTheWarning) {
    auto older = HotkeyConfig::defaults();
    older[2].modifiers = platform::modifier::option;
    defaults.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(older));
    // The fixture's page was made while the store was empty. A new one is needed to pick up the
    // older list.
    page = std::make_unique<HotkeySettingsView>(defaults, keyboard);
    page->show();
    page->enabledSwitch(kHandsFreeToggle)->setChecked(true);
    // The switch was set to on by the line above, so the view has to put it back after the
    // refusal.
    EXPECT_FALSE(page->enabledSwitch(kHandsFreeToggle)->isChecked());
    EXPECT_TRUE(page->conflictLabel()->isVisibleTo(page.get()));
    EXPECT_EQ(page->conflictLabel()->text().toStdString(),
              "Toggle Hands-Free Mode was not turned on: the shortcut Alt + Space holds Alt, like "
              "the hold-to-dictate key Left Alt, so the two would overlap. Pick a different key "
              "or disable one shortcut.");
}

TEST_F(HotkeysViewTest, ReferenceStartsCollapsed) {
    page->show();
    auto* reference = page->reference();
    EXPECT_FALSE(reference->isExpanded());
    testing_support::click(reference->headerButton());
    EXPECT_TRUE(reference->isExpanded());
    testing_support::click(reference->headerButton());
    EXPECT_FALSE(reference->isExpanded());
}

}  // namespace
}  // namespace dovren
