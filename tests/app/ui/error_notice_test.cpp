// The displays of the error notice: the desktop notification over a private session bus with a
// notification service of the test's own, and the small window it falls back to.
#include <gtest/gtest.h>

#include <QTest>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QWidget>
#include <chrono>
#include <functional>

#include "app/ui/DesktopNotifications.h"
#include "app/ui/ErrorBanner.h"
#include "app/ui/QtTestApp.h"
#include "app/ui/RecordingErrorDisplay.h"
#include "linux/services_private_session.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::PrivateSession;

const auto kServer = std::filesystem::path(DOVREN_TESTS_DIR "/app/ui") / "notification_server.py";

// Handles Qt's events until `done` holds; false when the time ran out first.
bool processEventsUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // Without WaitForMoreEvents this returns as soon as nothing is pending, so the loop polls;
        // the 20 ms only bound one pass over a busy queue, after which `done` is asked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// One private session serves the whole suite, while the service belongs to a single test: a test
// that doesn't call startService() has a bus on which nobody answers for notifications.
class DesktopNotificationsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        session_ = new PrivateSession;
        testing_support::qtTestApp();
    }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
    }

    // Starts the service and returns once its name is owned on the session bus; gdbus gives up
    // after ten seconds with a non-zero status. Without the wait a call could come before the
    // service does.
    void startService() {
        service_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/python3", kServer.string()});
        ASSERT_EQ(testing_support::runCommand({"gdbus", "wait", "--session", "--timeout", "10",
                                               "org.freedesktop.Notifications"}),
                  0);
    }
    // Qt hands back the existing connection when a connection name is used twice, so each default
    // connection gets a name of its own: test-1, then test-2. The counter stands still when a test
    // passes its own bus.
    std::unique_ptr<DesktopNotifications> make(
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                            QStringLiteral("test-%1").arg(++n_))) {
        return std::make_unique<DesktopNotifications>(
            std::make_unique<testing_support::RecordingErrorDisplay>(fallbackCalls), bus);
    }
    // The next call the service reports.
    std::string nextCall() {
        // Each try waits at most 10 ms for a line and then lets Qt handle events, since a call
        // under way may need the event loop to go on. After about ten seconds without a line the
        // result is "(none)".
        std::optional<std::string> line;
        processEventsUntil([&] { return (line = service_->readLine(10ms)).has_value(); });
        return line.value_or("(none)");
    }

    static PrivateSession* session_;
    static inline int n_ = 0;
    std::unique_ptr<ChildProcess> service_;
    std::vector<std::string> fallbackCalls;
};
PrivateSession* DesktopNotificationsTest::session_ = nullptr;

TEST_F(DesktopNotificationsTest, ShowsReplacesAndClosesTheNotification) {
    startService();
    auto notifications = make();
    notifications->show("Text saved to history and copied to clipboard.");
    EXPECT_EQ(nextCall(), "notify 0 Dovren|Text saved to history and copied to clipboard.");
    // The id comes with the service's answer, which is handled only while events are processed.
    // The next show() needs it, to name the notification it replaces.
    ASSERT_TRUE(processEventsUntil([&] { return notifications->notificationId() == 7; }));

    notifications->show("Microphone permission required");
    // The 7 in front is the id to replace, where the first call had 0 for a new notification.
    EXPECT_EQ(nextCall(), "notify 7 Dovren|Microphone permission required");
    notifications->hide();
    EXPECT_EQ(nextCall(), "close 7");
    EXPECT_EQ(notifications->notificationId(), 0u);
    EXPECT_EQ(fallbackCalls, std::vector<std::string>{"(hidden)"});  // never shown
}

TEST_F(DesktopNotificationsTest, ANotificationHiddenBeforeTheAnswerIsClosedOnArrival) {
    startService();
    auto notifications = make();
    // No events are handled between show() and hide(), so the id isn't known yet when the hide
    // comes; the close can only follow once the answer brings the 7.
    notifications->show("brief");
    notifications->hide();
    EXPECT_EQ(nextCall(), "notify 0 Dovren|brief");
    EXPECT_EQ(nextCall(), "close 7");
    EXPECT_EQ(notifications->notificationId(), 0u);
}

TEST_F(DesktopNotificationsTest, WithoutTheServiceTheFallbackShowsTheMessage) {
    // No service on the bus.
    auto notifications = make();
    notifications->show("Dovren couldn't paste");
    // That nobody answers is learned only through the event loop, so the fallback doesn't show at
    // once here.
    ASSERT_TRUE(processEventsUntil([&] { return !fallbackCalls.empty(); }));
    EXPECT_EQ(fallbackCalls, std::vector<std::string>{"Dovren couldn't paste"});
    notifications->hide();
    EXPECT_EQ(fallbackCalls.back(), "(hidden)");

    // No bus at all: the fallback shows at once.
    fallbackCalls.clear();
    auto unconnected = make(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere")));
    unconnected->show("no bus");
    // Checked without handling events first: a connection that failed to open is known as such at
    // the call.
    EXPECT_EQ(fallbackCalls, std::vector<std::string>{"no bus"});
}

TEST(ErrorBannerTest, ShowsTheMessageWithoutTakingTheKeyboard) {
    testing_support::qtTestApp();
    ErrorBanner banner;
    banner.show(
        "Dovren couldn't paste because the target window was no longer in focus. Text "
        "saved to history and copied to clipboard.");
    QWidget& window = banner.window();
    EXPECT_TRUE(window.isVisible());
    // The attribute keeps showing from activating the window; the flag asks the window manager not
    // to give it the keyboard later, either.
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Left to itself a QLabel guesses whether its text is rich text, and a message holding a tag
    // would be shown as markup.
    EXPECT_EQ(banner.text().textFormat(), Qt::PlainText);
    EXPECT_TRUE(banner.text().text().startsWith("Dovren couldn't paste"));
    EXPECT_LE(banner.text().width(), ErrorBanner::kMaximumTextWidth);
    EXPECT_GT(banner.text().height(), banner.text().fontMetrics().height());  // wrapped
    banner.hide();
    EXPECT_FALSE(window.isVisible());
}

TEST(ErrorBannerTest, AClickOnTheBannerClosesIt) {
    testing_support::qtTestApp();
    ErrorBanner banner;
    // The label covers part of the window and receives the clicks there itself, so both are tried.
    // The second round also needs a closed banner to show again.
    for (QWidget* target : {static_cast<QWidget*>(&banner.text()), &banner.window()}) {
        banner.show("No microphone was found.");
        ASSERT_TRUE(banner.window().isVisible());
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_FALSE(banner.window().isVisible()) << target->metaObject()->className();
    }
}

// A notice that comes while another is up (the model error at a key press over a notice of the
// start) stands below it; a banner shown after the upper one went takes the free place.
TEST(ErrorBannerTest, BannersShownTogetherDoNotCoverEachOther) {
    testing_support::qtTestApp();
    ErrorBanner first;
    ErrorBanner second;
    ErrorBanner third;
    first.show("Dovren could not reach the accessibility bus. Text is pasted instead.");
    second.show("Speech model is not loaded yet. Please wait or check settings.");
    // These are copies, so `upper` still gives the old place after the first banner is hidden.
    const QRect upper = first.window().geometry();
    const QRect lower = second.window().geometry();
    EXPECT_FALSE(upper.intersects(lower));
    EXPECT_GT(lower.top(), upper.bottom());

    first.hide();
    third.show("No microphone was found.");
    EXPECT_FALSE(third.window().geometry().intersects(second.window().geometry()));
    EXPECT_EQ(third.window().geometry().top(), upper.top());
    // Shown again with a longer text, a banner still keeps clear of the others.
    second.show(
        "Dovren couldn't paste because the target window was no longer in focus. Text saved to "
        "history and copied to clipboard.");
    EXPECT_FALSE(third.window().geometry().intersects(second.window().geometry()));
}

}  // namespace
}  // namespace dovren
