// The workspace on a real X server with openbox: the frontmost application follows the active
// window, switches are announced, a running application can be brought back to the front, and
// settings tools are started with fixed arguments.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "core/ManualScheduler.h"
#include "linux/EwmhWorkspace.h"

#include "desktop_test_support.h"

namespace dovren::desktop {
namespace {

using namespace desktoptest;
using platform::RunningApplication;

// The window manager is created after the home and deleted before it, so its whole life falls
// within the home's. Within a test, scheduler is declared before workspace because members are
// built in declaration order and workspace is built from it.
class WorkspaceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        home = new PrivateHome;
        windowManager = new WindowManager;
    }
    static void TearDownTestSuite() {
        delete windowManager;
        delete home;
    }

    void pump() { scheduler.runUntilIdle(); }

    // Activation passes through the X server and the window manager, so the answer is polled for
    // up to 5 s while queued work is run. An empty answer counts as "not yet".
    bool frontmostIs(pid_t pid) {
        return waitUntil(
            [&] {
                const auto front = workspace.frontmostApplication();
                return front && front->processIdentifier == pid;
            },
            5s, [this] { pump(); });
    }

    static inline PrivateHome* home = nullptr;
    static inline WindowManager* windowManager = nullptr;
    core::ManualScheduler scheduler;
    EwmhWorkspace workspace{scheduler};
};

TEST_F(WorkspaceTest, TheFrontmostApplicationIsTheOwnerOfTheActiveWindow) {
    GtkTextWindow alpha("dovren-alpha");
    // This is an ASSERT because the lines below dereference the optional without checking it.
    ASSERT_TRUE(frontmostIs(alpha.pid()));
    const auto front = workspace.frontmostApplication();
    EXPECT_EQ(front->localizedName, "Dovren-alpha");
    EXPECT_EQ(front->bundleIdentifier, "Dovren-alpha");

    // alpha stays open, so beta must come to the front by being activated and not by being the
    // only window left.
    GtkTextWindow beta("dovren-beta");
    EXPECT_TRUE(frontmostIs(beta.pid()));
}

TEST_F(WorkspaceTest, AWindowWithoutAProcessPropertyIsTracedToItsProcess) {
    // xmessage does not publish its process id on its window. The activation is retried because
    // the window does not exist yet when the process has just started.
    Child message({"xmessage", "-name", "dovren-message", "hello"});
    // Found through the X-Resource extension both ways: to activate it and as the frontmost.
    ASSERT_TRUE(waitUntil([&] { return workspace.activateApplication(message.pid()); }, 5s,
                          [this] { pump(); }));
    EXPECT_TRUE(frontmostIs(message.pid()));
}

TEST_F(WorkspaceTest, SwitchesAreAnnouncedAndAnApplicationCanBeBroughtBack) {
    std::vector<RunningApplication> announced;
    // The callback writes to announced by reference, so the vector is declared first and outlives
    // the subscription.
    auto subscription = workspace.onApplicationActivated(
        [&](const RunningApplication& application) { announced.push_back(application); });

    GtkTextWindow alpha("dovren-alpha");
    // Each window must be seen in front before the next step, or a quick change could leave a
    // switch out of the exact list compared below.
    ASSERT_TRUE(frontmostIs(alpha.pid()));
    GtkTextWindow beta("dovren-beta");
    ASSERT_TRUE(frontmostIs(beta.pid()));

    EXPECT_TRUE(workspace.activateApplication(alpha.pid()));
    EXPECT_TRUE(frontmostIs(alpha.pid()));
    // frontmostIs only queries the workspace, so the arrival of the announcement needs its own
    // wait.
    ASSERT_TRUE(waitUntil(
        [&] { return !announced.empty() && announced.back().processIdentifier == alpha.pid(); }, 5s,
        [this] { pump(); }));

    std::vector<pid_t> pids;
    for (const auto& application : announced) {
        pids.push_back(application.processIdentifier);
    }
    EXPECT_EQ(pids, (std::vector<pid_t>{alpha.pid(), beta.pid(), alpha.pid()}))
        << "each switch once; the 0 between two windows is not a switch";

    EXPECT_FALSE(workspace.activateApplication(999999)) << "no such process";
    subscription.cancel();
    EXPECT_TRUE(workspace.activateApplication(beta.pid()));
    // Waiting for a real switch runs the scheduler, which gives a wrongly kept subscription the
    // chance to add a fourth entry.
    ASSERT_TRUE(frontmostIs(beta.pid()));
    EXPECT_EQ(announced.size(), 3u) << "a cancelled subscription hears nothing";
}

TEST_F(WorkspaceTest, OurOwnProcessIsKnown) {
    EXPECT_EQ(workspace.currentProcessIdentifier(), getpid());
}

TEST_F(WorkspaceTest, SettingsToolsGetFixedArgumentsAndAreOptional) {
    const auto tools = home->root() / "bin";
    std::filesystem::create_directories(tools);
    const auto record = home->root() / "arguments";
    const auto tool = tools / "gnome-control-center";
    {
        // The inner block closes the script before it is run, since Linux refuses to execute a
        // file that is still open for writing.
        std::ofstream script(tool);
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << "'\n";
    }
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    // Copied into a string because setenv may invalidate the pointer from getenv.
    const std::string path = getenv("PATH");

    const auto argumentsFor = [&](platform::SettingsPane pane) -> std::string {
        // Without this the second call could read the arguments left by the first.
        std::filesystem::remove(record);
        if (!workspace.openSettingsPane(pane)) {
            return "(not opened)";
        }
        // The shell creates the file before printf fills it, hence the second wait. A time-out
        // here yields an empty string, which fails the comparison.
        waitUntil([&] { return std::filesystem::exists(record); }, 5s);
        waitUntil([] { return false; }, 50ms);  // the tool finishes writing
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };

    // PATH is replaced and not extended, so a settings tool installed on the machine cannot be
    // picked up once the script is removed.
    setenv("PATH", tools.c_str(), 1);
    EXPECT_EQ(argumentsFor(platform::SettingsPane::microphone), "sound\n");
    EXPECT_EQ(argumentsFor(platform::SettingsPane::accessibility), "universal-access\n");
    std::filesystem::remove(tool);
    EXPECT_EQ(argumentsFor(platform::SettingsPane::microphone), "(not opened)");
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace dovren::desktop
