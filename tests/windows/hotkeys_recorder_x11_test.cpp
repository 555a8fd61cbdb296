// The hotkey recorder on a real X server: keys typed through XTest reach it through the global
// keyboard monitor.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "core/DefaultsStoreInMemory.h"
#include "linux/QtScheduler.h"
#include "linux/X11KeyboardMonitor.h"
#include "windows/HotkeySettingsModel.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "app/ui/X11TestApp.h"
#include "linux/desktop_test_support.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
using namespace hotkey_action;
namespace key = platform::key;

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

// The recorder and the keyboard are made once the application is on the X server: the monitor
// and the keyboard ask it for its display.
struct RecorderOnX11 {
    desktop::QtScheduler scheduler;
    desktop::X11KeyboardMonitor monitor{scheduler};
    core::DefaultsStoreInMemory defaults;
    HotkeySettingsModel page{defaults, monitor};
    TestKeyboard keyboard;
};

class HotkeyRecorderX11Test : public testing::Test {
  protected:
    void SetUp() override {
        const std::string problem = testing_support::x11TestAppProblem();
        ASSERT_TRUE(problem.empty()) << problem;
        recorder_ = std::make_unique<RecorderOnX11>();
    }

    bool waitUntilIdle() {
        return desktoptest::waitUntil([&] { return !recorder_->page.recordingFor(); }, 3s, pump);
    }

    std::unique_ptr<RecorderOnX11> recorder_;
};

TEST_F(HotkeyRecorderX11Test, RecordsAModifierKeyAndACombinationFromAnotherClient) {
    auto& [scheduler, monitor, defaults, page, keyboard] = *recorder_;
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
