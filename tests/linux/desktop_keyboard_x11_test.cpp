// The keyboard monitor on a real X server: XTest keys reach the global monitors with the
// project's key codes and flags, keys sent to our own window reach the local monitors only,
// and the keys this process sends itself can be left out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "desktop_qt_support.h"

#include <vector>

#include "fakes/FakeWorkspace.h"
#include "linux/QtScheduler.h"
#include "linux/X11KeyMap.h"
#include "linux/X11KeySynthesizer.h"
#include "linux/X11KeyboardMonitor.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "desktop_test_support.h"

namespace dovren::desktop {
namespace {

using namespace desktoptest;
using platform::KeyEvent;
using platform::KeyEventType;
namespace key = platform::key;
namespace modifier = platform::modifier;

// Collects what one global monitor reports.
struct Recorder {
    std::vector<KeyEvent> events;
    platform::MonitorHandle handle;

    // The callback captures this, so a recorder has to stay at its address while it is registered.
    // The mask takes key-downs and modifier changes; a test that counts events therefore expects
    // nothing for the release of an ordinary key.
    void attach(platform::KeyboardMonitor& monitor) {
        handle =
            monitor.addGlobalMonitor(platform::keyDownMask | platform::flagsChangedMask,
                                     [this](const KeyEvent& event) { events.push_back(event); });
    }
    // Returns as soon as at least count events are in, so more may still follow. A test that needs
    // an exact number checks the size itself afterwards, in some cases after pumping a little
    // longer.
    bool waitFor(std::size_t count) {
        return waitUntil([&] { return events.size() >= count; }, 3s, pump);
    }
};

// The order of the members matters: the monitor is built from the scheduler, and the recorder,
// declared last, is destroyed first, so its handle goes while the monitor and scheduler still
// exist.
class KeyboardMonitorTest : public ::testing::Test {
  protected:
    // Runs before the first fixture is constructed, so the application call comes before the
    // scheduler and monitor members are built.
    static void SetUpTestSuite() { application(); }

    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so without a global watch a
        // test stops here instead of timing out on events that cannot come.
        ASSERT_TRUE(monitor.watchesGlobally());
        recorder.attach(monitor);
    }

    QtScheduler scheduler;
    // Keys from the test keyboard still count as another program's and are reported; the keys left
    // out are those sent through this process's own synthesizer.
    X11KeyboardMonitor monitor{scheduler, {.ignoreOwnInjectedKeys = true}};
    TestKeyboard keyboard;
    Recorder recorder;
};

TEST(KeyMap, EveryNamedKeyHasAKeysymThatMapsBack) {
    // The check goes from code to keysym and back, and skips codes that have no keysym. The
    // reverse need not hold, because several keysyms may share one code, as XK_A below shares
    // key::a with the small letter.
    for (platform::KeyCode code = 0; code < key::firstUnnamed; ++code) {
        if (auto keysym = keysymForKeyCode(code)) {
            EXPECT_EQ(keyCodeForKeysym(*keysym), code) << "key code " << code;
        }
    }
    EXPECT_EQ(keyCodeForKeysym(XK_A), key::a) << "a capital on the first level is still A";
    // Layouts with an AltGr key put this keysym on the right Alt key, so it has to count as the
    // right Option key.
    EXPECT_EQ(keyCodeForKeysym(XK_ISO_Level3_Shift), key::rightOption);
    // Menu has a display name but no code of its own, so the lookup gives nothing and does not
    // pick a nearby key.
    EXPECT_FALSE(keyCodeForKeysym(XK_Menu).has_value());
}

TEST(KeyMap, CharactersTypeThroughTheirKeysyms) {
    // Latin-1 characters are their own keysyms (é is 0xE9). Others are 0x1000000 plus the code
    // point, so U+1F44B gives 0x101F44B, and the euro sign takes this form too. Newline and tab
    // become the Return and Tab keys.
    const std::pair<char32_t, unsigned long> cases[] = {
        {U'a', 'a'},        {U'~', '~'},       {U'é', 0xE9},
        {U'\n', XK_Return}, {U'\t', XK_Tab},   {U'न', 0x1000000 + 0x928},
        {U'👋', 0x101F44B},  {U'€', 0x10020AC},
    };
    for (const auto& [character, keysym] : cases) {
        // The cast makes the failure message print a number; C++20 deletes the stream operator for
        // char32_t on a narrow stream.
        EXPECT_EQ(keysymForCodePoint(character), keysym) << std::hex << std::uint32_t(character);
    }
}

TEST(KeyMap, KeysWithoutACodeOfTheirOwnAreNamedByTheirKeysym) {
    // Some names differ from X's own (Print becomes "Print Screen"), while others read as the X
    // name split into words, as in "Hiragana Katakana". Keysym 0, meaning no key, gives an empty
    // name.
    const std::pair<unsigned long, const char*> cases[] = {
        {XF86XK_AudioPlay, "Play/Pause"},
        {XF86XK_AudioNext, "Next Track"},
        {XK_Print, "Print Screen"},
        {XK_Menu, "Menu"},
        {XK_Scroll_Lock, "Scroll Lock"},
        {XF86XK_Calculator, "Calculator"},
        {XF86XK_KbdBrightnessUp, "Kbd Brightness Up"},
        {XK_Hiragana_Katakana, "Hiragana Katakana"},
        {0, ""},
    };
    for (const auto& [keysym, name] : cases) {
        EXPECT_EQ(keysymDisplayName(keysym), name) << std::hex << keysym;
    }
    // The first argument is the X keycode of the first entry, so Escape sits at 8 and the play key
    // at 9.
    const X11KeyTable table(8, {XK_Escape, XF86XK_AudioPlay});
    EXPECT_EQ(table.keysymOfUnnamed(table.keyCodeFor(9)), XF86XK_AudioPlay);
    // Escape has a named code, so there is no unnamed keysym to return and the result is 0.
    // Keycode 200 on the next line lies past the end of the table and gives 0 as well.
    EXPECT_EQ(table.keysymOfUnnamed(table.keyCodeFor(8)), 0u);
    EXPECT_EQ(table.keysymOfUnnamed(key::firstUnnamed + 200), 0u);
}

TEST(KeyMap, KeysWithoutANameKeepTheirXKeycode) {
    // Keycodes 8 to 11, with 9 carrying no keysym. A key without a named code becomes firstUnnamed
    // plus its keycode, so 9 and 10 stay distinct and cannot collide with the named codes, which
    // end below firstUnnamed. Keycode 200 is outside the table and follows the same rule.
    const X11KeyTable table(8, {XK_Escape, 0, XK_Menu, XK_a});
    EXPECT_EQ(table.keyCodeFor(8), key::escape);
    EXPECT_EQ(table.keyCodeFor(9), key::firstUnnamed + 9);
    EXPECT_EQ(table.keyCodeFor(10), key::firstUnnamed + 10);
    EXPECT_EQ(table.keyCodeFor(11), key::a);
    EXPECT_EQ(table.keyCodeFor(200), key::firstUnnamed + 200);
}

TEST_F(KeyboardMonitorTest, ModifierKeysGiveFlagChangesWithTheirSide) {
    // Each key sets two bits, one for the modifier on either side and one for its own side. The
    // press already includes the key itself, and the release no longer does.
    const struct {
        KeySym keysym;
        platform::KeyCode code;
        platform::ModifierFlags flags;
    } cases[] = {
        {XK_Alt_L, key::option, modifier::option | modifier::leftOption},
        {XK_Alt_R, key::rightOption, modifier::option | modifier::rightOption},
        {XK_Shift_L, key::shift, modifier::shift | modifier::leftShift},
        {XK_Shift_R, key::rightShift, modifier::shift | modifier::rightShift},
        {XK_Control_L, key::control, modifier::control | modifier::leftControl},
        {XK_Control_R, key::rightControl, modifier::control | modifier::rightControl},
        {XK_Super_L, key::command, modifier::command | modifier::leftCommand},
    };
    for (const auto& c : cases) {
        // Clearing makes indexes 0 and 1 belong to this row. The wait for both events below keeps
        // a late release from turning up in the next row.
        recorder.events.clear();
        keyboard.press(c.keysym);
        keyboard.release(c.keysym);
        ASSERT_TRUE(recorder.waitFor(2)) << "keysym " << c.keysym;
        EXPECT_EQ(recorder.events[0].type, KeyEventType::flagsChanged);
        EXPECT_EQ(recorder.events[0].keyCode, c.code);
        EXPECT_EQ(recorder.events[0].modifierFlags, c.flags);
        EXPECT_EQ(recorder.events[1].keyCode, c.code);
        EXPECT_EQ(recorder.events[1].modifierFlags, 0u);
    }
}

TEST_F(KeyboardMonitorTest, HoldingOptionThenShiftGivesTheSequenceTheHotkeysExpect) {
    keyboard.press(XK_Alt_L);
    keyboard.press(XK_Shift_R);
    keyboard.release(XK_Shift_R);
    keyboard.release(XK_Alt_L);
    ASSERT_TRUE(recorder.waitFor(4));
    const auto option = modifier::option | modifier::leftOption;
    const auto shift = modifier::shift | modifier::rightShift;
    // Each entry is the state after its event: letting go of Shift leaves Option alone, and
    // letting go of Option leaves 0.
    const std::vector<std::pair<platform::KeyCode, platform::ModifierFlags>> expected{
        {key::option, option},
        {key::rightShift, option | shift},
        {key::rightShift, option},
        {key::option, 0}};
    // Fatal, because the loop below indexes the events, and the wait above would also accept more
    // than four.
    ASSERT_EQ(recorder.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder.events[i].type, KeyEventType::flagsChanged) << i;
        EXPECT_EQ(recorder.events[i].keyCode, expected[i].first) << i;
        EXPECT_EQ(recorder.events[i].modifierFlags, expected[i].second) << i;
    }
    // Server time stamps, in seconds, in order.
    for (std::size_t i = 1; i < recorder.events.size(); ++i) {
        // X time stamps count milliseconds, so keys sent back to back may share one; equal values
        // are allowed.
        EXPECT_GE(recorder.events[i].timestamp, recorder.events[i - 1].timestamp);
    }
    EXPECT_GT(recorder.events[0].timestamp, 0.0);
}

TEST_F(KeyboardMonitorTest, OtherKeysGiveKeyDownsWithTheHeldModifiers) {
    keyboard.press(XK_Control_L);
    keyboard.tap(XK_Escape);
    keyboard.tap(XK_space);
    keyboard.release(XK_Control_L);
    // Four events: Control down, Escape, space, Control up. The releases of Escape and space would
    // make it six.
    ASSERT_TRUE(recorder.waitFor(4));
    const auto control = modifier::control | modifier::leftControl;
    // The time stamp cannot be predicted, so it is copied from the event itself; type, code and
    // flags are what is really compared.
    EXPECT_EQ(recorder.events[1], (KeyEvent{KeyEventType::keyDown, key::escape, control,
                                            recorder.events[1].timestamp}));
    EXPECT_EQ(recorder.events[2].type, KeyEventType::keyDown);
    EXPECT_EQ(recorder.events[2].keyCode, key::space);
    EXPECT_EQ(recorder.events[3].modifierFlags, 0u) << "key releases are not reported";
}

TEST_F(KeyboardMonitorTest, AReleaseWithoutAPressIsTakenInStride) {
    // Shift was never pressed here. A monitor that flipped its state on each event would take this
    // release for a press and still show Shift as held in the Option event that follows.
    keyboard.release(XK_Shift_L);
    keyboard.press(XK_Alt_L);
    keyboard.release(XK_Alt_L);
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.events[0].keyCode, key::shift);
    EXPECT_EQ(recorder.events[0].modifierFlags, 0u);
    const auto& press = recorder.events[1];
    EXPECT_EQ(press.keyCode, key::option);
    EXPECT_EQ(press.modifierFlags, modifier::option | modifier::leftOption);
}

TEST_F(KeyboardMonitorTest, CurrentFlagsShowKeysHeldByAnotherProgram) {
    // A key left held by an earlier test would show here, so each test has to let go of what it
    // presses.
    EXPECT_EQ(monitor.currentModifierFlags(), 0u);
    keyboard.press(XK_Alt_R);
    // The test does not pump between the key and the question, so the answer may not depend on an
    // event still waiting to be delivered.
    EXPECT_EQ(monitor.currentModifierFlags(), modifier::option | modifier::rightOption);
    keyboard.release(XK_Alt_R);
    EXPECT_EQ(monitor.currentModifierFlags(), 0u);
}

TEST_F(KeyboardMonitorTest, KeysThisProcessSendsAreLeftOutUnlessAsked) {
    fakes::FakeWorkspace workspace;
    X11KeySynthesizer synthesizer(scheduler, workspace);
    // Hears the same keys as the fixture's monitor and differs in this one option, so comparing
    // the two recorders shows what the option leaves out.
    X11KeyboardMonitor seesAll(scheduler, {.ignoreOwnInjectedKeys = false});
    Recorder all;
    all.attach(seesAll);

    // Command is sent as Control here, so this gives three reported events: Control down, A with
    // Control held, Control up. The Escape tapped next is the fourth.
    ASSERT_TRUE(synthesizer.postKeyPress(key::a, modifier::command));
    keyboard.tap(XK_Escape);  // another program's key
    ASSERT_TRUE(all.waitFor(4));
    ASSERT_TRUE(recorder.waitFor(1));
    waitUntil([] { return false; }, 100ms, pump);  // let stragglers arrive

    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].keyCode, key::escape);
    // Control down, A, Control up, Escape.
    ASSERT_EQ(all.events.size(), 4u);
    EXPECT_EQ(all.events[0].keyCode, key::control);
    EXPECT_EQ(all.events[1].keyCode, key::a);
    EXPECT_EQ(all.events[1].modifierFlags, modifier::control | modifier::leftControl);
    EXPECT_EQ(all.events[3].keyCode, key::escape);
}

TEST_F(KeyboardMonitorTest, KeysForOurOwnWindowGoToTheLocalMonitorsOnly) {
    QLineEdit field;
    field.show();
    field.activateWindow();
    // The keys go to whichever window has the focus. Sent earlier, they could reach another window
    // and be reported by the global monitor instead.
    ASSERT_TRUE(
        waitUntil([&] { return field.hasFocus() && QApplication::focusWindow(); }, 5s, pump));

    std::vector<KeyEvent> local;
    bool handOn = false;
    // The callback's result decides what happens to the key: false consumes it, true passes it on
    // to the window. The test switches handOn to try both.
    auto handle = monitor.addLocalMonitor(platform::keyDownMask | platform::flagsChangedMask,
                                          [&](const KeyEvent& event) {
                                              local.push_back(event);
                                              return handOn;
                                          });
    keyboard.press(XK_Shift_L);
    keyboard.tap(XK_a);
    keyboard.release(XK_Shift_L);
    ASSERT_TRUE(waitUntil([&] { return local.size() >= 3; }, 3s, pump));
    // The condition never holds, so this pumps for the full 100 ms. An extra local event, or one
    // wrongly given to the global monitor, would then arrive before the checks.
    waitUntil([] { return false; }, 100ms, pump);

    EXPECT_TRUE(recorder.events.empty()) << "the global monitor must not see it too";
    ASSERT_EQ(local.size(), 3u);
    EXPECT_EQ(local[0].keyCode, key::shift);
    EXPECT_EQ(local[0].modifierFlags, modifier::shift | modifier::leftShift);
    EXPECT_EQ(local[1], (KeyEvent{KeyEventType::keyDown, key::a,
                                  modifier::shift | modifier::leftShift, local[1].timestamp}));
    EXPECT_EQ(local[2].modifierFlags, 0u);
    EXPECT_TRUE(field.text().isEmpty()) << "a consumed key must not reach the window";

    handOn = true;
    keyboard.tap(XK_b);
    // Only "b" is expected, since the earlier A was consumed. The count below is the three events
    // from before plus this one.
    ASSERT_TRUE(waitUntil([&] { return field.text() == "b"; }, 3s, pump));
    EXPECT_EQ(local.size(), 4u);

    handle.remove();
    keyboard.tap(XK_c);
    // Waiting for the text shows that the key was delivered, so the unchanged count means the
    // monitor was not called and not that the event was still on its way.
    ASSERT_TRUE(waitUntil([&] { return field.text() == "bc"; }, 3s, pump));
    EXPECT_EQ(local.size(), 4u) << "a removed monitor sees nothing";
}

TEST_F(KeyboardMonitorTest, LocalEventsKnowWhichSideIsHeld) {
    QLineEdit field;
    field.show();
    field.activateWindow();
    ASSERT_TRUE(
        waitUntil([&] { return field.hasFocus() && QApplication::focusWindow(); }, 5s, pump));
    std::vector<KeyEvent> local;
    auto handle = monitor.addLocalMonitor(platform::flagsChangedMask, [&](const KeyEvent& event) {
        local.push_back(event);
        return true;
    });
    // Sent back to back: the raw events are all in before Qt delivers the first.
    keyboard.press(XK_Alt_R);
    keyboard.press(XK_Shift_L);
    keyboard.release(XK_Shift_L);
    keyboard.release(XK_Alt_R);
    ASSERT_TRUE(waitUntil([&] { return local.size() >= 4; }, 3s, pump));
    const auto option = modifier::option | modifier::rightOption;
    const auto shift = modifier::shift | modifier::leftShift;
    // Each entry is the state after its own event. By the time the first is delivered all keys are
    // up again, so asking the server for the current state then would give 0 instead of the right
    // Option key.
    const std::vector<std::pair<platform::KeyCode, platform::ModifierFlags>> expected{
        {key::rightOption, option},
        {key::shift, option | shift},
        {key::shift, option},
        {key::rightOption, 0}};
    ASSERT_EQ(local.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(local[i].keyCode, expected[i].first) << i;
        EXPECT_EQ(local[i].modifierFlags, expected[i].second) << i;
    }
}

TEST_F(KeyboardMonitorTest, AChordNeedingAHeldModifierJoinsItInsteadOfLettingItGo) {
    fakes::FakeWorkspace workspace;
    X11KeySynthesizer synthesizer(scheduler, workspace);
    X11KeyboardMonitor seesAll(scheduler, {.ignoreOwnInjectedKeys = false});
    Recorder all;
    all.attach(seesAll);

    // The user holds Alt (the dictation key); the neutral Control tap must reach the target
    // with Alt still down, so that the later Alt release is part of a chord and opens no menu.
    keyboard.press(XK_Alt_L);
    // Alt has to be seen as held before the chord is posted, which also fixes it as event 0.
    ASSERT_TRUE(all.waitFor(1));
    // Option is already down, so only Control's press and release are added, making three events.
    // Lifting Alt and pressing it again would add more and fail the count.
    ASSERT_TRUE(synthesizer.postKeyPress(key::control, modifier::option));
    ASSERT_TRUE(all.waitFor(3));
    waitUntil([] { return false; }, 100ms, pump);  // let stragglers arrive
    // Alt is let go before the checks, since a fatal one returns early. The test does not pump
    // again, so this release is not among the three events counted.
    keyboard.release(XK_Alt_L);

    // Alt down, Control down with Alt held, Control up with Alt held; no Alt release between.
    ASSERT_EQ(all.events.size(), 3u);
    EXPECT_EQ(all.events[0].keyCode, key::option);
    EXPECT_EQ(all.events[1].keyCode, key::control);
    // Only the shared Option bit is tested here; the side and Control's own flag are left open.
    EXPECT_NE(all.events[1].modifierFlags & modifier::option, 0u);
    EXPECT_EQ(all.events[2].keyCode, key::control);
    EXPECT_NE(all.events[2].modifierFlags & modifier::option, 0u);
}

}  // namespace
}  // namespace dovren::desktop
