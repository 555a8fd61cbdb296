// Text insertion on a real X server into applications of other processes: xterm has no paste
// chord that works (Control-Shift-V arrives as a bare ^V), so the text is typed, and what the
// terminal's program reads is what was dictated; without an accessibility bus a GTK entry gets
// the text pasted.
#include <gtest/gtest.h>

#include <QApplication>

#include "linux/desktop_qt_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/TextInserter.h"
#include "linux/AtspiAccessibility.h"
#include "linux/ClipboardPasteboard.h"
#include "linux/EwmhWorkspace.h"
#include "linux/QtScheduler.h"
#include "linux/X11KeySynthesizer.h"

#include "linux/desktop_test_support.h"

namespace dovren {
namespace {

using namespace desktoptest;

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An xterm whose shell copies every line typed into it to a file.
class Xterm {
  public:
    explicit Xterm(const std::filesystem::path& received)
        : child_({"xterm", "-u8", "-e", "sh", "-c", "cat > '" + received.string() + "'"},
                 {{"LC_ALL", "C.UTF-8"}}) {}

    pid_t pid() const { return child_.pid(); }

  private:
    Child child_;
};

class InsertionTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { application(); }

    // Waits for the application to be in front, then inserts the text into it.
    bool insert(const std::string& text, pid_t pid) {
        const bool inFront = waitUntil(
            [&] {
                const auto front = workspace.frontmostApplication();
                return front && front->processIdentifier == pid;
            },
            20s, pump);
        const auto insertion = inserter.insertText(text, pid);
        return inFront && waitUntil([&] { return insertion.isDone(); }, 20s, pump) &&
               insertion.result();
    }

    PrivateHome home;
    WindowManager windowManager;
    desktop::QtScheduler scheduler;
    desktop::EwmhWorkspace workspace{scheduler};
    desktop::AtspiAccessibility accessibility{scheduler, workspace};
    desktop::ClipboardPasteboard pasteboard;
    desktop::X11KeySynthesizer keys{scheduler, workspace};
    TextInserter inserter{{scheduler, workspace, accessibility, pasteboard, keys}};
};

TEST_F(InsertionTest, DictatedTextArrivesInAnXtermAsTyped) {
    AccessibilityBus accessibilityBus;  // as on a desktop, where xterm is not on it
    const auto received = home.root() / "received.txt";
    Xterm xterm(received);
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(received); }, 20s, pump))
        << "the terminal's program reads";
    pasteboard.setString("the user's clipboard");

    const std::string dictated = "Hello from the terminal, naïve café, नमस्ते 👋.\n";
    EXPECT_TRUE(insert(dictated, xterm.pid())) << "delivered";
    EXPECT_TRUE(waitUntil([&] { return contentsOf(received) == dictated; }, 10s, pump))
        << "arrived: " << contentsOf(received);
    EXPECT_EQ(pasteboard.string(), "the user's clipboard") << "no paste was tried";
}

// Without an accessibility bus only direct insertion is gone: the text is pasted, and the user's
// clipboard comes back afterwards.
TEST_F(InsertionTest, WithoutAnAccessibilityBusTheTextIsPasted) {
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home.root() / "no-bus").string()).c_str(),
           1);
    unsetenv("AT_SPI_BUS_ADDRESS");
    deleteRootProperty("AT_SPI_BUS");
    ASSERT_FALSE(accessibility.isProcessTrusted());
    GtkTextWindow entry("dovren-insert-without-bus");
    pasteboard.setString("the user's clipboard");

    EXPECT_TRUE(insert("Pasted without the bus ✓", entry.pid()));
    EXPECT_EQ(entry.waitForText("Pasted without the bus ✓", 5s, pump), "Pasted without the bus ✓");
    EXPECT_TRUE(waitUntil([&] { return pasteboard.string() == "the user's clipboard"; }, 5s, pump));
}

}  // namespace
}  // namespace dovren
