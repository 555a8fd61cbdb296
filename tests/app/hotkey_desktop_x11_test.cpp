// The hotkey manager on a real X server with the desktop layer's keyboard: an Alt chord that
// takes the focus away from one of our own windows leaves no dictation running, and the global
// hotkeys work without an accessibility bus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "linux/desktop_qt_support.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/HotkeyManager.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/DiagnosticLog.h"
#include "fakes/FakeWorkspace.h"
#include "linux/AtspiAccessibility.h"
#include "linux/QtScheduler.h"
#include "linux/X11KeySynthesizer.h"
#include "linux/X11KeyboardMonitor.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "linux/desktop_test_support.h"

namespace dovren {
namespace {

using namespace desktoptest;

class HotkeyDesktopTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { application(); }

    void TearDown() override {
        for (KeySym keysym : {XK_Tab, XK_F4, XK_Alt_L}) {
            user.release(keysym);
        }
        std::filesystem::remove(logFile);
    }

    // A manager on the real keyboard, started, with the dictation key's changes recorded.
    std::unique_ptr<HotkeyManager> startManager() {
        auto manager = std::make_unique<HotkeyManager>(
            HotkeyManager::Collaborators{scheduler, defaults, keyboard, keys, log});
        manager->onHotkeyPressed = [this] { calls.push_back("pressed"); };
        manager->onHotkeyReleased = [this] { calls.push_back("released"); };
        manager->startMonitoring();
        return manager;
    }

    PrivateHome home;
    desktop::QtScheduler scheduler;
    core::DefaultsStoreInMemory defaults;
    desktop::X11KeyboardMonitor keyboard{scheduler};
    fakes::FakeWorkspace workspace;
    desktop::X11KeySynthesizer keys{scheduler, workspace};
    std::filesystem::path logFile = home.root() / "hotkeys.log";
    core::DiagnosticLog log{logFile};
    std::vector<std::string> calls;
    TestKeyboard user;
};

// The window manager takes the chord (Alt+Tab switches windows, Alt+F4 closes ours) and the
// focus moves to another application before the user lets go of Alt, or as they do.
TEST_F(HotkeyDesktopTest, AnAltChordThatTakesTheFocusAwayEndsTheDictation) {
    WindowManager windowManager;
    const struct {
        const char* chord;
        KeySym key;
    } cases[] = {{"Alt+Tab", XK_Tab}, {"Alt+F4", XK_F4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chord);
        calls.clear();
        GtkTextWindow other("dovren-hotkey-other");
        QLineEdit settings;
        settings.setWindowTitle("Dovren Settings");
        settings.show();
        settings.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return settings.hasFocus() && QApplication::focusWindow(); },
                              5s, pump));
        auto manager = startManager();

        user.send(XK_Alt_L, true);
        ASSERT_TRUE(waitUntil([&] { return manager->isHotkeyDown.get(); }, 3s, pump))
            << "Alt in our own window starts a dictation";
        for (const auto& [keysym, down] :
             {std::pair{c.key, true}, {c.key, false}, {XK_Alt_L, false}}) {
            // A quick chord: the window manager takes it and moves the focus, and Alt comes up
            // before Qt has told our window that it lost the focus (it waits about 100 ms).
            waitUntil([] { return false; }, 30ms, pump);
            user.send(keysym, down);
        }
        ASSERT_TRUE(waitUntil([] { return QApplication::focusWindow() == nullptr; }, 5s, pump))
            << "the window manager moves the focus to the other window";
        EXPECT_TRUE(waitUntil([&] { return !manager->isHotkeyDown.get(); }, 3s, pump));
        EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "released"}));
    }
}

// The keyboard is watched through the X server, which asks for no accessibility service: with
// no accessibility bus anywhere, Alt held in another application still dictates.
TEST_F(HotkeyDesktopTest, TheGlobalHotkeysNeedNoAccessibilityBus) {
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home.root() / "no-bus").string()).c_str(),
           1);
    unsetenv("AT_SPI_BUS_ADDRESS");
    deleteRootProperty("AT_SPI_BUS");
    desktop::AtspiAccessibility accessibility(scheduler, workspace);
    ASSERT_FALSE(accessibility.isProcessTrusted()) << "no accessibility bus";

    auto manager = startManager();
    user.send(XK_Alt_L, true);
    EXPECT_TRUE(waitUntil([&] { return manager->isHotkeyDown.get(); }, 3s, pump));
    user.send(XK_Alt_L, false);
    EXPECT_TRUE(waitUntil([&] { return !manager->isHotkeyDown.get(); }, 3s, pump));
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "released"}));
}

}  // namespace
}  // namespace dovren
