// Synthetic keys on a real X server: text typed by the synthesiser and text pasted with its
// chord arrive in a GTK entry of another process, editing chords take their desktop form, and
// chords that would stop a terminal's job are never sent.
#include <gtest/gtest.h>

#include <QApplication>

#include <vector>

#include "fakes/FakeWorkspace.h"
#include "linux/ClipboardPasteboard.h"
#include "linux/DesktopChords.h"
#include "linux/QtScheduler.h"
#include "linux/X11KeySynthesizer.h"
#include "linux/X11KeyboardMonitor.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "desktop_test_support.h"

namespace dovren::desktop {
namespace {

using namespace desktoptest;
namespace key = platform::key;
namespace modifier = platform::modifier;

QApplication& application() {
    static int argc = 1;
    static char name[] = "desktop_typing_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

void pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool finish(const core::Task<bool>& task) {
    return waitUntil([&] { return task.isDone(); }, 20s, pump) && task.result();
}

TEST(DesktopChords, EditingChordsTakeTheDesktopsForm) {
    struct Case {
        Chord chord;
        bool terminal;
        std::optional<Chord> expected;
    };
    const auto control = modifier::control;
    const auto shift = modifier::shift;
    const Case cases[] = {
        {{key::v, modifier::command}, false, Chord{key::v, control}},
        {{key::a, modifier::command}, false, Chord{key::a, control}},
        {{key::z, modifier::command | shift}, false, Chord{key::z, control | shift}},
        {{key::z, modifier::command}, false, Chord{key::z, control}},
        {{key::c, control}, false, Chord{key::c, control}},
        {{key::leftArrow, modifier::option | shift}, false, Chord{key::leftArrow, control | shift}},
        {{key::leftArrow, modifier::command}, false, Chord{key::home, 0}},
        {{key::leftArrow, modifier::command | shift}, false, Chord{key::home, shift}},
        {{key::rightArrow, modifier::command}, false, Chord{key::end, 0}},
        {{key::upArrow, modifier::command}, false, Chord{key::home, control}},
        {{key::deleteKey, 0}, false, Chord{key::deleteKey, 0}},
        // Terminals: copy and paste take Shift; nothing that interrupts or suspends the job.
        {{key::c, modifier::command}, true, Chord{key::c, control | shift}},
        {{key::v, modifier::command}, true, Chord{key::v, control | shift}},
        {{key::z, modifier::command}, true, std::nullopt},
        {{key::z, control}, true, std::nullopt},
        {{key::c, control}, true, std::nullopt},
        {{key::z, modifier::command | shift}, true, Chord{key::z, control | shift}},
        {{key::a, modifier::command}, true, Chord{key::a, control}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktopChordFor(c.chord, c.terminal), c.expected)
            << "key " << c.chord.key << " modifiers " << std::hex << c.chord.modifiers
            << " terminal " << c.terminal;
    }
}

TEST(DesktopChords, TerminalsAreKnownByTheirIdentifierOrClass) {
    const std::pair<platform::RunningApplication, bool> cases[] = {
        {{1, "XTerm", "XTerm"}, true},
        {{1, "org.gnome.Terminal", "Gnome-terminal"}, true},
        {{1, "kitty.desktop", std::nullopt}, true},
        {{1, std::nullopt, "Konsole"}, true},
        {{1, "firefox", "firefox"}, false},
        {{1, "org.gnome.TextEditor", "Gnome-text-editor"}, false},
        {{1, "intermediate", "Intermediate"}, false},
        {{1, "", ""}, false},
        {{1, std::nullopt, std::nullopt}, false},
    };
    for (const auto& [application, terminal] : cases) {
        EXPECT_EQ(isTerminalApplication(application), terminal)
            << application.bundleIdentifier.value_or("(none)");
    }
}

class TypingTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { application(); }

    void SetUp() override { ASSERT_TRUE(synthesizer.isAvailable()); }

    void TearDown() override {
        // Nothing may stay held for the next test.
        for (KeySym keysym : {XK_Alt_L, XK_Control_L, XK_Shift_L}) {
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), False, CurrentTime);
        }
        XSync(display, False);
        XCloseDisplay(display);
    }

    // Another program holding a key, through XTest.
    void hold(KeySym keysym, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down, CurrentTime);
        XSync(display, False);
    }

    bool isHeld(KeySym keysym) {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        const auto keycode = XKeysymToKeycode(display, keysym);
        return keys[keycode / 8] & (1 << (keycode % 8));
    }

    Display* display = XOpenDisplay(nullptr);
    QtScheduler scheduler;
    fakes::FakeWorkspace workspace;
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
    std::string expected;
    for (const auto& text : texts) {
        expected += text;
        ASSERT_TRUE(finish(synthesizer.typeText(text)));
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

TEST_F(TypingTest, PastedTextArrivesWithTheChord) {
    GtkTextWindow window("dovren-paste");
    ClipboardPasteboard pasteboard;
    pasteboard.setString("pasted ✓ text");
    hold(XK_Alt_L, true);  // would stop the paste if it stayed held
    ASSERT_TRUE(synthesizer.postKeyPress(key::v, modifier::command));
    EXPECT_EQ(window.waitForText("pasted ✓ text", 5s, pump), "pasted ✓ text");
    EXPECT_TRUE(isHeld(XK_Alt_L));
}

TEST_F(TypingTest, EditingChordsSelectAndDelete) {
    GtkTextWindow window("dovren-editing", "one two three");
    // Word-wise selection to the left, then delete.
    ASSERT_TRUE(synthesizer.postKeyPresses(key::leftArrow, modifier::option | modifier::shift, 1));
    ASSERT_TRUE(synthesizer.postKeyPress(key::deleteKey, 0));
    EXPECT_EQ(window.waitForText("one two ", 5s, pump), "one two ");
    // Select everything, then delete.
    ASSERT_TRUE(synthesizer.postKeyPress(key::a, modifier::command));
    ASSERT_TRUE(synthesizer.postKeyPress(key::deleteKey, 0));
    EXPECT_EQ(window.waitForText("", 5s, pump), "");
}

TEST_F(TypingTest, ATerminalGetsNoSuspendAndCopyWithShift) {
    workspace.frontmost = platform::RunningApplication{1, "XTerm", "XTerm"};
    X11KeyboardMonitor monitor(scheduler, {.ignoreOwnInjectedKeys = false});
    std::vector<platform::KeyEvent> events;
    auto handle =
        monitor.addGlobalMonitor(platform::keyDownMask | platform::flagsChangedMask,
                                 [&](const platform::KeyEvent& event) { events.push_back(event); });

    EXPECT_FALSE(synthesizer.postKeyPress(key::z, modifier::command));
    EXPECT_FALSE(synthesizer.postKeyPress(key::z, modifier::control));
    ASSERT_TRUE(synthesizer.postKeyPress(key::c, modifier::command));
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 5; }, 3s, pump));
    waitUntil([] { return false; }, 100ms, pump);

    // Control down, Shift down, C, Shift up, Control up: no Z went out.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[2].keyCode, key::c);
    EXPECT_EQ(events[2].modifierFlags,
              modifier::control | modifier::leftControl | modifier::shift | modifier::leftShift);
}

}  // namespace
}  // namespace dovren::desktop
