// Synthetic keys on a real X server: text typed by the synthesiser and text pasted with its
// chord arrive in a GTK entry of another process, editing chords take their desktop form, and
// chords that would stop a terminal's job are never sent.
#include <gtest/gtest.h>

#include <QApplication>

#include "desktop_qt_support.h"

#include <vector>

#include "fakes/FakeWorkspace.h"
#include "linux/ClipboardPasteboard.h"
#include "linux/DesktopChords.h"
#include "linux/QtScheduler.h"
#include "linux/X11KeySynthesizer.h"
#include "linux/X11KeyboardMonitor.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "desktop_test_support.h"

namespace dovren::desktop {
namespace {

using namespace desktoptest;
namespace key = platform::key;
namespace modifier = platform::modifier;

// Runs Qt events until the task is done and gives its result. The result is read only after the
// wait succeeded, so a task still unfinished after 20 seconds counts as false.
bool finish(const core::Task<bool>& task) {
    return waitUntil([&] { return task.isDone(); }, 20s, pump) && task.result();
}

// Each row holds a chord as the caller asks for it, the kind of program in front, and the chord to
// send; nullopt means that the chord is refused. Command-Z, for example, becomes Control-Z in an
// application but is refused in a terminal, while Command-Shift-Z goes to both as Control-Shift-Z.
TEST(DesktopChords, EditingChordsTakeTheDesktopsForm) {
    struct Case {
        Chord chord;
        ChordTarget target;
        std::optional<Chord> expected;
    };
    const auto control = modifier::control;
    const auto shift = modifier::shift;
    const auto app = ChordTarget::application;
    const auto terminal = ChordTarget::terminal;
    const auto plainTerminal = ChordTarget::terminalWithoutClipboardChords;
    const Case cases[] = {
        {{key::v, modifier::command}, app, Chord{key::v, control}},
        {{key::a, modifier::command}, app, Chord{key::a, control}},
        {{key::z, modifier::command | shift}, app, Chord{key::z, control | shift}},
        {{key::z, modifier::command}, app, Chord{key::z, control}},
        {{key::c, control}, app, Chord{key::c, control}},
        {{key::leftArrow, modifier::option | shift}, app, Chord{key::leftArrow, control | shift}},
        {{key::leftArrow, modifier::command}, app, Chord{key::home, 0}},
        {{key::leftArrow, modifier::command | shift}, app, Chord{key::home, shift}},
        {{key::rightArrow, modifier::command}, app, Chord{key::end, 0}},
        {{key::upArrow, modifier::command}, app, Chord{key::home, control}},
        {{key::deleteKey, 0}, app, Chord{key::deleteKey, 0}},
        // Terminals: copy and paste take Shift; nothing that interrupts or suspends the job.
        {{key::c, modifier::command}, terminal, Chord{key::c, control | shift}},
        {{key::v, modifier::command}, terminal, Chord{key::v, control | shift}},
        {{key::v, modifier::command | shift}, terminal, Chord{key::v, control | shift}},
        {{key::z, modifier::command}, terminal, std::nullopt},
        {{key::z, control}, terminal, std::nullopt},
        {{key::c, control}, terminal, std::nullopt},
        {{key::z, modifier::command | shift}, terminal, Chord{key::z, control | shift}},
        {{key::a, modifier::command}, terminal, Chord{key::a, control}},
        // Terminals whose Control-Shift-V would arrive as ^V: no copy, no paste either.
        {{key::v, modifier::command}, plainTerminal, std::nullopt},
        {{key::v, modifier::command | shift}, plainTerminal, std::nullopt},
        {{key::c, modifier::command}, plainTerminal, std::nullopt},
        {{key::z, modifier::command}, plainTerminal, std::nullopt},
        {{key::a, modifier::command}, plainTerminal, Chord{key::a, control}},
        {{key::returnKey, 0}, plainTerminal, Chord{key::returnKey, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktopChordFor(c.chord, c.target), c.expected)
            << "key " << c.chord.key << " modifiers " << std::hex << c.chord.modifiers << " target "
            << static_cast<int>(c.target);
    }
}

// Either name may be missing: kitty is known by its identifier alone, Konsole by its class alone.
// "intermediate" has "term" inside it and must still count as an application, so a plain substring
// match would fail here.
TEST(DesktopChords, TerminalsAreKnownByTheirIdentifierOrClass) {
    const auto terminal = ChordTarget::terminal;
    const auto plainTerminal = ChordTarget::terminalWithoutClipboardChords;
    const std::pair<platform::RunningApplication, ChordTarget> cases[] = {
        {{1, "XTerm", "XTerm"}, plainTerminal},
        {{1, "urxvt", "URxvt"}, plainTerminal},
        {{1, "foot", "foot"}, plainTerminal},
        {{1, "org.gnome.Terminal", "Gnome-terminal"}, terminal},
        {{1, "kitty.desktop", std::nullopt}, terminal},
        {{1, std::nullopt, "Konsole"}, terminal},
        {{1, "Alacritty", "Alacritty"}, terminal},
        {{1, "terminator", "Terminator"}, terminal},
        {{1, "com.gexperts.Tilix", "Tilix"}, terminal},
        {{1, "xfce4-terminal", "Xfce4-terminal"}, terminal},
        {{1, "firefox", "firefox"}, ChordTarget::application},
        {{1, "org.gnome.TextEditor", "Gnome-text-editor"}, ChordTarget::application},
        {{1, "intermediate", "Intermediate"}, ChordTarget::application},
        {{1, "", ""}, ChordTarget::application},
        {{1, std::nullopt, std::nullopt}, ChordTarget::application},
    };
    for (const auto& [application, target] : cases) {
        EXPECT_EQ(chordTargetOf(application), target)
            << application.bundleIdentifier.value_or("(none)");
    }
}

// The test plays the other program through its own X connection, while the synthesiser under test
// sends the keys. Googletest makes a new fixture object for each test, so each gets its own
// connection and synthesiser.
class TypingTest : public ::testing::Test {
  protected:
    // Runs before the first fixture object is built, so the Qt application exists by the time the
    // members below are constructed.
    static void SetUpTestSuite() { application(); }

    // A fatal failure here skips the test's body, but TearDown still runs.
    void SetUp() override { ASSERT_TRUE(synthesizer.isAvailable()); }

    void TearDown() override {
        // Nothing may stay held or locked for the next test.
        for (KeySym keysym : {XK_Alt_L, XK_Control_L, XK_Shift_L}) {
            // Some tests end with Alt still down on purpose, and a failed assertion can leave a
            // test early, so the keys are let go here and not in the tests.
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), False, CurrentTime);
        }
        // Caps Lock toggles, so it is tapped only when it is on; a tap without this check would
        // lock it for the next test.
        if (capsLockIsOn()) {
            hold(XK_Caps_Lock, true);
            hold(XK_Caps_Lock, false);
        }
        XSync(display, False);
        XCloseDisplay(display);
    }

    bool capsLockIsOn() {
        XkbStateRec state{};
        XkbGetState(display, XkbUseCoreKbd, &state);
        // Looks at the locked modifiers only, so a modifier that is merely held down does not
        // count.
        return (state.locked_mods & LockMask) != 0;
    }

    // Another program holding a key, through XTest.
    void hold(KeySym keysym, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down, CurrentTime);
        // Waits until the server has handled the key, so that whatever the test does next finds it
        // in its new state.
        XSync(display, False);
    }

    bool isHeld(KeySym keysym) {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        const auto keycode = XKeysymToKeycode(display, keysym);
        // The key map has one bit for each of 256 keycodes: keycode 37 is bit 5 of byte 4, since
        // 37 / 8 is 4 and 37 % 8 is 5.
        return keys[keycode / 8] & (1 << (keycode % 8));
    }

    Display* display = XOpenDisplay(nullptr);
    QtScheduler scheduler;
    fakes::FakeWorkspace workspace;
    // Takes the scheduler and the workspace, so it has to be declared after them: members are
    // built in this order and destroyed in reverse.
    X11KeySynthesizer synthesizer{scheduler, workspace};
};

TEST_F(TypingTest, TextOfEveryScriptArrivesIntact) {
    GtkTextWindow window("dovren-typing");
    const std::string texts[] = {
        "hello world",
        "नमस्ते दुनिया",
        "👋🏽 ok 🇮🇳",
        // More distinct characters than there are spare keycodes: typed in several batches.
        "The quick brown fox jumps over the lazy dog, 0123456789 times!",
    };
    // The field keeps what was typed before, so each round expects all the texts so far, joined
    // together.
    std::string expected;
    for (const auto& text : texts) {
        expected += text;
        ASSERT_TRUE(finish(synthesizer.typeText(text)));
        // A finished task only says that the keys were sent; the entry is in another process and
        // reports its text later.
        EXPECT_EQ(window.waitForText(expected, 5s, pump), expected);
    }
}

TEST_F(TypingTest, HeldModifiersAreLetGoWhileTypingAndHeldAgainAfter) {
    GtkTextWindow window("dovren-typing-held");
    hold(XK_Alt_L, true);
    ASSERT_TRUE(finish(synthesizer.typeText("abc")));
    EXPECT_EQ(window.waitForText("abc", 5s, pump), "abc");
    EXPECT_TRUE(isHeld(XK_Alt_L)) << "the other program's key is held again";
}

TEST_F(TypingTest, CapsLockChangesNothingThatIsTyped) {
    GtkTextWindow window("dovren-typing-caps");
    hold(XK_Caps_Lock, true);
    hold(XK_Caps_Lock, false);
    // Without this check the test could pass with Caps Lock off and prove nothing.
    ASSERT_TRUE(capsLockIsOn());
    ASSERT_TRUE(finish(synthesizer.typeText("Mixed case, 42 é")));
    EXPECT_EQ(window.waitForText("Mixed case, 42 é", 5s, pump), "Mixed case, 42 é");
    EXPECT_TRUE(capsLockIsOn()) << "locked again";
}

TEST_F(TypingTest, PastedTextArrivesWithTheChord) {
    GtkTextWindow window("dovren-paste");
    ClipboardPasteboard pasteboard;
    pasteboard.setString("pasted ✓ text");
    hold(XK_Alt_L, true);  // would stop the paste if it stayed held
    ASSERT_TRUE(synthesizer.postKeyPress(key::v, modifier::command));
    // The wait has to pump: this process owns the clipboard and must answer the entry's request
    // for the text.
    EXPECT_EQ(window.waitForText("pasted ✓ text", 5s, pump), "pasted ✓ text");
    EXPECT_TRUE(isHeld(XK_Alt_L));
}

TEST_F(TypingTest, EditingChordsSelectAndDelete) {
    GtkTextWindow window("dovren-editing", "one two three");
    // Word-wise selection to the left, then delete.
    ASSERT_TRUE(synthesizer.postKeyPresses(key::leftArrow, modifier::option | modifier::shift, 1));
    // Deletes the selected "three" and leaves "one two " with its trailing space; without the
    // selection only one character would go.
    ASSERT_TRUE(synthesizer.postKeyPress(key::deleteKey, 0));
    EXPECT_EQ(window.waitForText("one two ", 5s, pump), "one two ");
    // Select everything, then delete.
    ASSERT_TRUE(synthesizer.postKeyPress(key::a, modifier::command));
    ASSERT_TRUE(synthesizer.postKeyPress(key::deleteKey, 0));
    // The window last reported "one two ", so this waits for a new report instead of matching an
    // initially empty text.
    EXPECT_EQ(window.waitForText("", 5s, pump), "");
}

TEST_F(TypingTest, ATerminalGetsNoSuspendAndCopyWithShift) {
    // No terminal runs here: the workspace only names one as the program in front, which decides
    // the form of the chords.
    workspace.frontmost = platform::RunningApplication{1, "org.gnome.Terminal", "Gnome-terminal"};
    // The monitor must report the synthesiser's own keys, as they are what the test counts.
    X11KeyboardMonitor monitor(scheduler, {.ignoreOwnInjectedKeys = false});
    std::vector<platform::KeyEvent> events;
    auto handle =
        monitor.addGlobalMonitor(platform::keyDownMask | platform::flagsChangedMask,
                                 [&](const platform::KeyEvent& event) { events.push_back(event); });

    // Refused chords come first, so any key they let out would be recorded ahead of the copy chord
    // and upset the count.
    EXPECT_FALSE(synthesizer.postKeyPress(key::z, modifier::command));
    EXPECT_FALSE(synthesizer.postKeyPress(key::z, modifier::control));
    ASSERT_TRUE(synthesizer.postKeyPress(key::c, modifier::command));
    // Two modifiers down, C down and two modifiers up make five; the release of C is not among the
    // kinds of event asked for.
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 5; }, 3s, pump));
    // The condition cannot hold, so this pumps for the full 100 ms and gives a surplus event time
    // to show up before the exact count.
    waitUntil([] { return false; }, 100ms, pump);

    // Control down, Shift down, C, Shift up, Control up: no Z went out.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[2].keyCode, key::c);
    // Each held modifier shows up twice in the flags, as its general bit and as the bit for its
    // left key.
    EXPECT_EQ(events[2].modifierFlags,
              modifier::control | modifier::leftControl | modifier::shift | modifier::leftShift);

    // xterm would take Control-Shift-V and -C as bare ^V and ^C: nothing goes out.
    workspace.frontmost = platform::RunningApplication{1, "XTerm", "XTerm"};
    events.clear();
    EXPECT_FALSE(synthesizer.postKeyPress(key::v, modifier::command));
    EXPECT_FALSE(synthesizer.postKeyPress(key::c, modifier::command));
    // Return is a marker that does go out. Once it has arrived, keys sent by the two refused
    // chords before it would have been recorded too, which an empty list alone could not show.
    ASSERT_TRUE(synthesizer.postKeyPress(key::returnKey, 0));
    ASSERT_TRUE(waitUntil([&] { return !events.empty(); }, 3s, pump));
    waitUntil([] { return false; }, 100ms, pump);
    ASSERT_EQ(events.size(), 1u) << "only Return";
    EXPECT_EQ(events[0].keyCode, key::returnKey);
}

}  // namespace
}  // namespace dovren::desktop
