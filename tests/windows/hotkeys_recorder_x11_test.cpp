// The hotkey recorder on a real X server: keys typed through XTest reach it through the global
// keyboard monitor.
#include <gtest/gtest.h>

#include <QApplication>

#include "core/DefaultsStoreInMemory.h"
#include "linux/QtScheduler.h"
#include "linux/X11KeyboardMonitor.h"
#include "windows/HotkeySettingsModel.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "linux/desktop_test_support.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
using namespace hotkey_action;
namespace key = platform::key;

QApplication& application() {
    static int argc = 1;
    static char name[] = "hotkeys_recorder_x11_test";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "xcb");
    static QApplication app(argc, argv);
    return app;
}

void pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Keys from a connection of the test's own, as another program would send them.
class TestKeyboard {
  public:
    TestKeyboard() : display_(XOpenDisplay(nullptr)) {}
    ~TestKeyboard() { XCloseDisplay(display_); }
    void send(KeySym keysym, bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), down, CurrentTime);
        XSync(display_, False);
    }

  private:
    Display* display_;
};

class HotkeyRecorderX11Test : public testing::Test {
  protected:
    bool waitUntilIdle() {
        return desktoptest::waitUntil([&] { return !page.recordingFor(); }, 3s, pump);
    }

    QApplication& app = application();
    desktop::QtScheduler scheduler;
    desktop::X11KeyboardMonitor monitor{scheduler};
    core::DefaultsStoreInMemory defaults;
    HotkeySettingsModel page{defaults, monitor};
    TestKeyboard keyboard;
};

TEST_F(HotkeyRecorderX11Test, RecordsAModifierKeyAndACombinationFromAnotherClient) {
    ASSERT_TRUE(monitor.watchesGlobally());
    page.toggleRecording(kDictate);
    keyboard.send(XK_Control_R, true);
    keyboard.send(XK_Control_R, false);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(page.config(kDictate).keyCode, key::rightControl);
    EXPECT_EQ(page.config(kDictate).modifiers, 0u);

    // A combination: the modifier is already held when the recording starts.
    keyboard.send(XK_Alt_L, true);
    desktoptest::waitUntil([] { return false; }, 200ms, pump);
    page.toggleRecording(kQuickCommand);
    keyboard.send(XK_space, true);
    keyboard.send(XK_space, false);
    keyboard.send(XK_Alt_L, false);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(page.config(kQuickCommand).keyCode, key::space);
    EXPECT_EQ(page.config(kQuickCommand).modifiers, platform::modifier::option);

    const auto stored = HotkeyConfig::listFromJson(*defaults.get(HotkeyConfig::kStorageKey));
    EXPECT_EQ(stored->at(0).keyCode, key::rightControl);
}

}  // namespace
}  // namespace dovren
