/*
 * Drives a HotkeyManager with a fake keyboard, a fake key synthesizer, an in-memory defaults store
 * and a scheduler run by hand, then checks which callbacks fire, in what order, and what is
 * logged. A key event goes from the fake keyboard to the manager, which queues its reaction on the
 * scheduler; once the queue runs, the callbacks append their names to a shared list that the tests
 * compare. Two clocks run independently: the times given with key events decide the debounce,
 * while advancing the scheduler fires the delayed release and the monitor poll.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/HotkeyManager.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/DiagnosticLog.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakeKeyboardMonitor.h"
#include "records/HotkeyConfig.h"

using namespace std::chrono_literals;
using dovren::HotkeyConfig;
using dovren::HotkeyManager;
using dovren::fakes::FakeKeyboardMonitor;
using dovren::fakes::FakeKeySynthesizer;
using dovren::platform::KeyEvent;
using dovren::platform::KeyEventType;
namespace key = dovren::platform::key;
namespace modifier = dovren::platform::modifier;
using Strings = std::vector<std::string>;

namespace {

// The manager works on the fixture's own scheduler, defaults, keyboard and log, so these must
// outlive it. It is declared last and therefore destroyed first, even without the reset in
// TearDown.
class HotkeyManagerTest : public ::testing::Test {
  protected:
    // The manager goes before the file does, so nothing it still logs while shutting down can come
    // after the removal.
    void TearDown() override {
        manager.reset();
        std::filesystem::remove(logFile);
    }

    // Builds the manager and wires its callbacks without starting it, for tests that look at the
    // stored list alone. Each callback appends a short name, so one vector shows both what fired
    // and in which order.
    void make() {
        manager = std::make_unique<HotkeyManager>(
            HotkeyManager::Collaborators{scheduler, defaults, keyboard, keys, log});
        // The inner lambda keeps the bare pointer after this call returns. That works because the
        // names passed in are string literals, which live as long as the program; a pointer into a
        // temporary string would dangle.
        const auto record = [this](const char* name) {
            return [this, name] { calls.push_back(name); };
        };
        manager->onHotkeyPressed = record("pressed");
        manager->onHotkeyReleased = record("released");
        manager->onEscapePressed = record("cancel");
        manager->onHandsFreeToggle = record("handsFree");
        manager->onCommandModePressed = record("commandPressed");
        manager->onCommandModeReleased = record("commandReleased");
    }

    // May be called again in the same test: an existing manager is kept and only startMonitoring
    // runs once more, which is how a restart of the monitors is tested. Running the queue
    // afterwards delivers whatever the start itself has queued, such as a dictation key already
    // held.
    void start() {
        if (!manager) {
            make();
        }
        manager->startMonitoring();
        scheduler.runUntilIdle();
    }

    // Works before start() and also while the manager runs, since it follows changes of the
    // defaults without a restart.
    void storeList(const std::vector<HotkeyConfig>& list) {
        defaults.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(list));
    }

    // Returns the default list with the entry for one action replaced. An action name that matches
    // no entry changes nothing, so a misspelt one quietly gives a test the plain defaults.
    static std::vector<HotkeyConfig> defaultsWith(const char* action,
                                                  dovren::platform::KeyCode code,
                                                  dovren::platform::ModifierFlags modifiers,
                                                  bool enabled = true) {
        auto list = HotkeyConfig::defaults();
        for (auto& entry : list) {
            if (entry.action == action) {
                entry.keyCode = code;
                entry.modifiers = modifiers;
                entry.isEnabled = enabled;
            }
        }
        return list;
    }

    // Sends the event and then runs the queue, so the callbacks are recorded on return. The time
    // is in seconds and belongs to the event alone: it does not advance the scheduler, so delayed
    // work needs advanceBy.
    void press(dovren::platform::KeyCode code, double time,
               FakeKeyboardMonitor::Target target = FakeKeyboardMonitor::Target::otherApplication) {
        keyboard.press(code, time, target);
        scheduler.runUntilIdle();
    }
    void release(dovren::platform::KeyCode code, double time) {
        keyboard.release(code, time);
        scheduler.runUntilIdle();
    }

    // The diagnostic log's messages, time stamps cut off.
    Strings logLines() const {
        // If the file cannot be opened the loop reads nothing and the result is empty.
        std::ifstream in(logFile);
        Strings lines;
        for (std::string line; std::getline(in, line);) {
            // The time stamp takes up the first 15 characters, so a 20-character line yields its
            // last 5. A line of 15 characters or fewer is kept whole.
            lines.push_back(line.size() > 15 ? line.substr(15) : line);
        }
        return lines;
    }
    // Compares whole messages, not parts of them, so a changed word or mark in the manager's text
    // makes this false.
    bool logged(const std::string& line) const {
        const auto lines = logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    long countLogged(const std::string& line) const {
        const auto lines = logLines();
        return std::count(lines.begin(), lines.end(), line);
    }

    dovren::core::ManualScheduler scheduler;
    dovren::core::DefaultsStoreInMemory defaults;
    FakeKeyboardMonitor keyboard;
    FakeKeySynthesizer keys;
    // The process id and the test's name keep test processes running side by side from sharing a
    // file, which would mix their lines and upset the exact log comparisons.
    std::filesystem::path logFile =
        std::filesystem::temp_directory_path() /
        ("hotkey-manager-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
    // Both streams and the path above must stay ahead of the log, whose constructor takes them:
    // members are initialized in the order of declaration.
    std::ostringstream out;
    std::ostringstream err;
    dovren::core::DiagnosticLog log{logFile, out, err};
    Strings calls;
    std::unique_ptr<HotkeyManager> manager;
};

}  // namespace

// The default dictation entry answers to the left and the right key alike. The second round goes
// back from 2.0 s to 1.0 s, which does no harm because the dictation key's own changes are exempt
// from the debounce.
TEST_F(HotkeyManagerTest, EitherOptionKeyHoldsDictation) {
    start();
    for (auto optionKey : {key::option, key::rightOption}) {
        calls.clear();
        press(optionKey, 1.0);
        EXPECT_TRUE(manager->isHotkeyDown.get());
        release(optionKey, 2.0);
        EXPECT_EQ(calls, (Strings{"pressed", "released"})) << optionKey;
        EXPECT_FALSE(manager->isHotkeyDown.get());
    }
}

TEST_F(HotkeyManagerTest, CallbacksAreQueuedNotCalledInsideTheHandler) {
    start();
    // Goes to the keyboard directly because the fixture's press() would run the queue at once.
    // Until it runs, neither the callback nor the published key state has changed.
    keyboard.press(key::option, 1.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(manager->isHotkeyDown.get());
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, Strings{"pressed"});
}

TEST_F(HotkeyManagerTest, AltDictationKeyGetsANeutralKeySoItsReleaseOpensNoMenu) {
    start();
    press(key::option, 1.0);
    ASSERT_EQ(keys.keyPresses.size(), 1u);
    // The neutral key is a Control press carrying the Option modifier, sent while the dictation
    // key is down. An Alt press and release with another key between them no longer counts as a
    // lone Alt tap, which is what opens a menu.
    EXPECT_EQ(keys.keyPresses[0], (FakeKeySynthesizer::KeyPress{key::control, modifier::option}));
    release(key::option, 2.0);
    EXPECT_EQ(keys.keyPresses.size(), 1u);

    // Moves dictation to Control while the manager is running. The count staying at 1 shows that
    // the extra key depends on which key is configured, not on dictation as such.
    storeList(defaultsWith("dictate", key::control, 0));
    press(key::control, 3.0);
    EXPECT_EQ(keys.keyPresses.size(), 1u) << "only an Alt key needs it";
}

TEST_F(HotkeyManagerTest, DebounceNeverDropsTheDictationKeysOwnChange) {
    start();
    // A quick tap: the release 20 ms after the press still ends the dictation.
    press(key::option, 1.0);
    release(key::option, 1.02);
    EXPECT_EQ(calls, (Strings{"pressed", "released"}));
    EXPECT_FALSE(manager->isHotkeyDown.get());

    // Other modifier changes within 50 ms of the last accepted one are dropped.
    calls.clear();
    press(key::option, 2.0);
    // 2.03 - 2.00 is 30 ms, inside the 50 ms window, so this change starts no command mode
    // although Shift is now physically held. The Control event 200 ms after the press is accepted,
    // and the held Shift is acted on then.
    press(key::shift, 2.03);
    EXPECT_EQ(calls, Strings{"pressed"});
    press(key::control, 2.2);  // a later accepted event finds Shift held
    EXPECT_EQ(calls, (Strings{"pressed", "commandPressed"}));
}

TEST_F(HotkeyManagerTest, AWrappedEventClockDoesNotStopTheHotkeys) {
    start();
    const double beforeWrap = 4294967.2;  // the 32-bit millisecond clock wraps at 4294967.296 s
    press(key::option, beforeWrap);
    // The real gap is 96 ms up to the wrap plus 400 ms after it, so 496 ms. A plain subtraction
    // gives about -4294966.8 s, which is below 50 ms, and a debounce built on it would go on
    // dropping modifier changes. Shift is used because its changes, unlike the dictation key's,
    // are subject to the debounce.
    press(key::shift, 0.4);
    release(key::shift, 0.6);
    release(key::option, 0.8);
    EXPECT_EQ(calls, (Strings{"pressed", "commandPressed", "commandReleased", "released"}));
}

TEST_F(HotkeyManagerTest, ShiftWhileDictatingIsCommandMode) {
    start();
    press(key::option, 1.0);
    // Either Shift key will do: the right one enters command mode here and the left one enters it
    // again below.
    press(key::rightShift, 1.2);
    EXPECT_TRUE(manager->isCommandModeKeyDown.get());
    release(key::rightShift, 1.4);
    press(key::shift, 1.6);
    EXPECT_EQ(calls, (Strings{"pressed", "commandPressed", "commandReleased", "commandPressed"}));

    // Letting go of the dictation key first resets command mode without a callback.
    release(key::option, 1.8);
    EXPECT_EQ(calls.back(), "released");
    // Four calls were recorded before this release and it adds just one, so command mode ended
    // without a "commandReleased".
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_FALSE(manager->isCommandModeKeyDown.get());
    EXPECT_TRUE(logged("HotkeyManager: Command mode reset (dictation not active)"));
}

// The Option event alone starts both modes, because command mode follows from Shift being held,
// not from a fresh Shift press. Dictation is reported first.
TEST_F(HotkeyManagerTest, ShiftHeldBeforeTheDictationKey) {
    start();
    press(key::shift, 1.0);
    press(key::option, 1.2);
    EXPECT_EQ(calls, (Strings{"pressed", "commandPressed"}));
}

TEST_F(HotkeyManagerTest, CommandModeIsShiftWhateverItsEntrySays) {
    // The stored entry names Control and is disabled, yet Shift still works: neither its key nor
    // its switch is consulted.
    storeList(defaultsWith("command_mode", key::control, 0, false));
    start();
    press(key::option, 1.0);
    press(key::shift, 1.2);
    EXPECT_EQ(calls, (Strings{"pressed", "commandPressed"}));
}

TEST_F(HotkeyManagerTest, DictationKeyOnShiftEntersBothInOneEvent) {
    // The entry names the right Shift and the test presses the left one, so the side does not
    // matter here either. Shift then counts both as the dictation key and as the command-mode key.
    storeList(defaultsWith("dictate", key::rightShift, 0));
    start();
    press(key::shift, 1.0);
    EXPECT_EQ(calls, (Strings{"pressed", "commandPressed"}));
}

// Dictation needs a key whose holding shows in the modifier flags. Space does not, so pressing it
// starts nothing, and Option no longer dictates either because the entry has been moved off it.
TEST_F(HotkeyManagerTest, DictationKeyOutsideTheModifierKeysNeverDictates) {
    storeList(defaultsWith("dictate", key::space, 0));
    start();
    press(key::option, 1.0);
    press(key::space, 1.2);
    release(key::option, 1.4);
    EXPECT_TRUE(calls.empty());
}

// Each case holds some modifiers and then presses one key. The rows show how modifiers are
// matched: the default cancel entry fires with or without Command, while an entry that names
// Command fires with it, but neither without it nor with Shift added. Control-Space is likewise
// refused once Shift joins in.
TEST_F(HotkeyManagerTest, KeyDownHotkeys) {
    struct Case {
        const char* what;
        std::vector<HotkeyConfig> list;
        std::vector<dovren::platform::KeyCode> held;
        dovren::platform::KeyCode key;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"escape", HotkeyConfig::defaults(), {}, key::escape, {"cancel"}},
        {"escape with command", HotkeyConfig::defaults(), {key::command}, key::escape, {"cancel"}},
        {"command-escape entry",
         defaultsWith("cancel", key::escape, modifier::command),
         {key::command},
         key::escape,
         {"cancel"}},
        {"command-escape entry, plain escape",
         defaultsWith("cancel", key::escape, modifier::command),
         {},
         key::escape,
         {}},
        {"command-escape entry, command-shift-escape",
         defaultsWith("cancel", key::escape, modifier::command),
         {key::command, key::shift},
         key::escape,
         {}},
        {"hands-free disabled by default", HotkeyConfig::defaults(), {key::option}, key::space, {}},
        {"default hands-free chord switched on",
         [] {
             // Relies on the order of the default list, where the third entry is the hands-free
             // toggle. Its own key and modifiers are kept, so the case tests the default chord
             // itself.
             auto list = HotkeyConfig::defaults();
             list[2].isEnabled = true;
             return list;
         }(),
         {key::control, key::shift},
         key::space,
         {"handsFree"}},
        {"hands-free enabled",
         defaultsWith("hands_free_toggle", key::space, modifier::option),
         {key::rightOption},
         key::space,
         {"handsFree"}},
        {"quick command", HotkeyConfig::defaults(), {key::control}, key::space, {"commandPressed"}},
        {"quick command with shift too",
         HotkeyConfig::defaults(),
         {key::control, key::shift},
         key::space,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old manager must go before the keyboard it has monitors on is replaced. It also has
        // to be null for start() to build a new one. The fresh keyboard forgets the keys held by
        // the previous case, which are not released.
        manager.reset();
        keyboard = FakeKeyboardMonitor();
        storeList(c.list);
        calls.clear();
        start();
        // Events lie a full second apart, far beyond the 50 ms debounce. With two held keys they
        // arrive at 11 and 12 s and the tested key at 13 s.
        double time = 10.0;
        for (auto held : c.held) {
            press(held, time += 1.0);
        }
        // Holding Option has already recorded "pressed"; only the tested key's own effect is to be
        // compared.
        calls.clear();
        press(c.key, time += 1.0);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(HotkeyManagerTest, HeldDictationKeyDoesNotSpoilOtherHotkeys) {
    storeList(defaultsWith("hands_free_toggle", key::space, modifier::option));
    start();
    // Option held as the dictation key, then Control-Space: the quick command.
    press(key::option, 1.0);
    press(key::control, 1.2);
    // Option is still down, but as the dictation key it is left out of the match, so this counts
    // as plain Control-Space. Below, the same held Option does count, because the hands-free entry
    // asks for it.
    press(key::space, 1.3);
    EXPECT_EQ(calls, (Strings{"pressed", "commandPressed"}));
    release(key::control, 1.5);
    // Option-Space with Option as the dictation key: the hands-free toggle.
    calls.clear();
    press(key::space, 1.6);
    EXPECT_EQ(calls, Strings{"handsFree"});
}

TEST_F(HotkeyManagerTest, QuickCommandReleasesItselfAfterThreeSeconds) {
    start();
    press(key::control, 1.0);
    press(key::space, 1.1);
    EXPECT_EQ(calls, Strings{"commandPressed"});
    // The delay runs on the scheduler's clock: 2900 ms is still too early and the next 100 ms
    // complete the three seconds. Releasing Space or Control plays no part, and Control in fact
    // stays held.
    scheduler.advanceBy(2900ms);
    EXPECT_EQ(calls, Strings{"commandPressed"});
    scheduler.advanceBy(100ms);
    EXPECT_EQ(calls, (Strings{"commandPressed", "commandReleased"}));
    EXPECT_FALSE(manager->isCommandModeKeyDown.get());

    // A second tap within the three seconds replaces the pending release.
    calls.clear();
    press(key::space, 5.0);
    scheduler.advanceBy(2s);
    press(key::space, 7.0);
    // Four seconds after the first tap but only two after the second. Had the first tap's timer
    // survived, it would have fired at three seconds and added a "commandReleased" here.
    scheduler.advanceBy(2s);
    EXPECT_EQ(calls, (Strings{"commandPressed", "commandPressed"}));
    scheduler.advanceBy(1s);
    EXPECT_EQ(calls, (Strings{"commandPressed", "commandPressed", "commandReleased"}));
    // Runs whatever is still scheduled; the count staying at 3 shows that no leftover release was
    // waiting.
    scheduler.runAll();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(HotkeyManagerTest, TwoQuickTapsQueuedTogetherLeaveOneRelease) {
    start();
    // All three events are sent before the queue runs, so the second tap arrives while the first
    // is still unhandled. The replacement of the pending release has to work in that case too.
    keyboard.press(key::control, 1.0);
    keyboard.press(key::space, 1.1);
    keyboard.press(key::space, 1.2);
    scheduler.runAll();
    EXPECT_EQ(calls, (Strings{"commandPressed", "commandPressed", "commandReleased"}));
}

// The repeats come 30 ms apart, inside the debounce window, and still all count: the debounce
// applies to modifier changes, not to key-downs.
TEST_F(HotkeyManagerTest, HeldEscapeRepeats) {
    start();
    press(key::escape, 1.0);
    press(key::escape, 1.03);
    press(key::escape, 1.06);
    EXPECT_EQ(calls, (Strings{"cancel", "cancel", "cancel"}));
}

TEST_F(HotkeyManagerTest, InitialModifierSnapshot) {
    // Sets the held modifiers without sending any event, so "pressed" can only come from the
    // manager reading the keyboard's state as it starts.
    keyboard.setCurrentModifierFlags(modifier::option | modifier::rightOption);
    start();
    EXPECT_EQ(calls, Strings{"pressed"});
    EXPECT_TRUE(
        logged("HotkeyManager: *** Initial state: dictate modifier already held — "
               "synthesizing DOWN ***"));

    // Let go while the monitors were being set up again.
    keyboard.setCurrentModifierFlags(0);
    // The same manager starts again and finds no modifier held while it still believes the
    // dictation key is down, so it supplies the missing release.
    start();
    EXPECT_EQ(calls, (Strings{"pressed", "released"}));
}

TEST_F(HotkeyManagerTest, FocusLeavingOurWindowsReadsTheDictationKeyAgain) {
    start();
    // The window manager took Alt's release (Alt+Tab) and no monitor saw it.
    press(key::option, 1.0, FakeKeyboardMonitor::Target::ownWindow);
    // This release updates the fake's held keys but is delivered to no monitor. The "released"
    // below therefore comes from the new reading that loseFocus() triggers.
    keyboard.release(key::option, 1.5, FakeKeyboardMonitor::Target::windowManager);
    keyboard.loseFocus();
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, (Strings{"pressed", "released"}));
    EXPECT_FALSE(manager->isHotkeyDown.get());
    EXPECT_TRUE(
        logged("HotkeyManager: *** Focus left our windows: dictate modifier released — "
               "synthesizing UP ***"));

    // Still held: the dictation goes on until the key comes up.
    calls.clear();
    press(key::option, 2.0, FakeKeyboardMonitor::Target::ownWindow);
    keyboard.loseFocus();
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, Strings{"pressed"});
    release(key::option, 3.0);
    EXPECT_EQ(calls, (Strings{"pressed", "released"}));
}

TEST_F(HotkeyManagerTest, OnlyChangesOfAHotkeysStateAreLogged) {
    start();
    const auto before = logLines();
    press(key::shift, 1.0);
    press(key::a, 1.1);
    release(key::shift, 1.2);
    press(key::space, 1.3);
    press(key::control, 2.0);
    press(key::b, 2.1);
    release(key::control, 2.2);
    // Compares the whole log, so one extra line for any of these keys fails the test. Shift,
    // Control and Space are included because they belong to hotkeys yet change no hotkey's state
    // here.
    EXPECT_EQ(logLines(), before) << "typing leaves no trace";

    press(key::option, 3.0);
    release(key::option, 4.0);
    auto expected = before;
    expected.push_back("HotkeyManager: *** Dictation key DOWN → calling onHotkeyPressed ***");
    expected.push_back("HotkeyManager: *** Dictation key UP → calling onHotkeyReleased ***");
    EXPECT_EQ(logLines(), expected);
}

TEST_F(HotkeyManagerTest, WithoutAGlobalMonitorOnlyLocalEventsUntilThePollFindsIt) {
    keyboard.setGlobalMonitorsAvailable(false);
    start();
    EXPECT_TRUE(logged("HotkeyManager: Global keyboard monitor = false"));
    EXPECT_EQ(keyboard.globalMonitorCount(), 0u);
    EXPECT_EQ(keyboard.localMonitorCount(), 2u);
    press(key::escape, 1.0, FakeKeyboardMonitor::Target::ownWindow);
    EXPECT_EQ(calls, Strings{"cancel"});

    // Checks come every two seconds, so by now those at 2 s and 4 s have failed. The monitor
    // becomes available at 5 s and the check at 6 s finds it, hence "after 3 checks".
    scheduler.advanceBy(5s);
    keyboard.setGlobalMonitorsAvailable(true);
    scheduler.advanceBy(1s);
    scheduler.runUntilIdle();
    EXPECT_EQ(keyboard.globalMonitorCount(), 2u) << "the poll's probe is gone again";
    // The restart drops the local key-down monitor and keeps the one for modifier changes, which
    // is why Escape in our own window is ignored below while Option still dictates.
    EXPECT_EQ(keyboard.localMonitorCount(), 1u);
    EXPECT_TRUE(logged("HotkeyManager: Global keyboard monitor check 1/30 - still waiting..."));
    EXPECT_TRUE(logged("HotkeyManager: Global keyboard monitor check 2/30 - still waiting..."));
    EXPECT_TRUE(
        logged("HotkeyManager: ✅ Global keyboard monitor available after 3 checks! Restarting "
               "monitoring..."));

    // With it: key-downs in our own windows are not watched, modifier changes are.
    calls.clear();
    press(key::escape, 10.0, FakeKeyboardMonitor::Target::ownWindow);
    press(key::option, 11.0, FakeKeyboardMonitor::Target::ownWindow);
    EXPECT_EQ(calls, Strings{"pressed"});
    scheduler.runAll();
    EXPECT_EQ(keyboard.globalMonitorCount(), 2u);
}

TEST_F(HotkeyManagerTest, GlobalMonitorPollSlowsDownAfterThirtyChecks) {
    keyboard.setGlobalMonitorsAvailable(false);
    start();
    // Thirty checks at two-second intervals use up exactly these 60 s. From then on the counter
    // stays at 30 although checking goes on.
    scheduler.advanceBy(60s);
    EXPECT_EQ(manager->globalMonitorRetryCount(), 30);
    EXPECT_TRUE(
        logged("HotkeyManager: ⚠️ Global keyboard monitor not available after 30 checks "
               "(60s). Will keep checking at slower rate."));
    const auto linesBefore = logLines().size();
    scheduler.advanceBy(30s);
    EXPECT_EQ(logLines().size(), linesBefore) << "the slow poll is silent while waiting";
    EXPECT_EQ(manager->globalMonitorRetryCount(), 30);

    keyboard.setGlobalMonitorsAvailable(true);
    scheduler.advanceBy(10s);
    scheduler.runUntilIdle();
    EXPECT_EQ(keyboard.globalMonitorCount(), 2u);
    EXPECT_TRUE(
        logged("HotkeyManager: ✅ Global keyboard monitor available (slow poll)! Restarting "
               "monitoring..."));
}

TEST_F(HotkeyManagerTest, StopMonitoringRemovesEverything) {
    // Without a global monitor the poll is pending when monitoring stops. Ten more seconds would
    // allow five checks, so a count of 0 shows that the poll was cancelled along with the local
    // monitors.
    keyboard.setGlobalMonitorsAvailable(false);
    start();
    manager->stopMonitoring();
    EXPECT_EQ(keyboard.localMonitorCount(), 0u);
    EXPECT_EQ(keyboard.globalMonitorCount(), 0u);
    scheduler.advanceBy(10s);
    EXPECT_EQ(manager->globalMonitorRetryCount(), 0);
}

TEST_F(HotkeyManagerTest, LoadingAndMigratingTheStoredList) {
    // Nothing stored, or something unreadable: the defaults, and nothing written.
    make();
    EXPECT_EQ(manager->hotkeys(), HotkeyConfig::defaults());
    EXPECT_FALSE(defaults.contains(HotkeyConfig::kStorageKey));
    // The entry has an action and nothing else, so it cannot be read as a hotkey. The manager
    // falls back to the defaults but leaves the stored value as it found it.
    defaults.set(HotkeyConfig::kStorageKey, nlohmann::json::array({{{"action", "dictate"}}}));
    EXPECT_EQ(manager->hotkeys(), HotkeyConfig::defaults());
    EXPECT_EQ(defaults.get(HotkeyConfig::kStorageKey),
              nlohmann::json::array({{{"action", "dictate"}}}));

    // Fn as the command-mode key and legacy modifier bits are rewritten once.
    auto legacy = defaultsWith("command_mode", key::function, 0);
    legacy[2].modifiers = 0x800;
    storeList(legacy);
    auto migrated = defaultsWith("command_mode", key::shift, 0);
    migrated[2].modifiers = modifier::option;
    EXPECT_EQ(manager->hotkeys(), migrated);
    // The migrated list is also written back to the store. That write is itself a change of the
    // list's key, yet each migration is logged once, since the new values need no further
    // rewriting.
    EXPECT_EQ(HotkeyConfig::listFromJson(*defaults.get(HotkeyConfig::kStorageKey)), migrated);
    EXPECT_EQ(countLogged("HotkeyManager: Migrated command_mode hotkey from Fn to Shift"), 1);
    EXPECT_EQ(
        countLogged("HotkeyManager: Migrated hotkey modifiers to NSEvent modifier raw values"), 1);
}

TEST_F(HotkeyManagerTest, FollowsChangesOfTheDefaults) {
    start();
    // An empty list switches every hotkey off.
    defaults.set(HotkeyConfig::kStorageKey, nlohmann::json::array());
    press(key::option, 1.0);
    press(key::escape, 1.1);
    EXPECT_TRUE(calls.empty());
    // Lets go of Option before the defaults return, so the next press is a real change from up to
    // down.
    release(key::option, 1.2);

    // Removing it brings the defaults back.
    defaults.remove(HotkeyConfig::kStorageKey);
    press(key::option, 2.0);
    EXPECT_EQ(calls, Strings{"pressed"});

    // Another key's change (the history, saved after every dictation) leaves the list as it is
    // and says nothing; a change of the list is reloaded and said once.
    const auto before = countLogged("HotkeyManager: Hotkey configuration reloaded");
    defaults.set("DovrenaSettings", nlohmann::json::object());
    defaults.set("DovrenaHistory", nlohmann::json::array());
    EXPECT_EQ(countLogged("HotkeyManager: Hotkey configuration reloaded"), before);
    // The defaults were in force again after the removal, so the empty list is a genuine change
    // and is reported exactly once.
    defaults.set(HotkeyConfig::kStorageKey, nlohmann::json::array());
    EXPECT_EQ(countLogged("HotkeyManager: Hotkey configuration reloaded"), before + 1);
}

TEST_F(HotkeyManagerTest, NothingArrivesOnceTheManagerIsGone) {
    start();
    press(key::control, 1.0);
    // Leaves the quick command queued but not yet handled when the manager is destroyed. Running
    // the queue afterwards must not call back into the destroyed manager, and its monitors must be
    // gone as well.
    keyboard.press(key::space, 1.1);
    manager.reset();
    scheduler.runAll();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(keyboard.globalMonitorCount(), 0u);
}
