// The floating windows on a real X server without a compositing manager: around their rounded
// shapes the screen shows what lies behind them, not black; a compositor that starts or stops
// is followed the next time they are shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>

#include "app/ui/BannerFit.h"
#include "app/ui/DictationBarWindow.h"
#include "app/ui/ErrorBanner.h"
#include "core/ManualScheduler.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>

#include "app/ui/X11TestApp.h"

namespace dovren {
namespace {

// Another program that claims to be the compositing manager for as long as it lives.
class CompositorClaim {
  public:
    CompositorClaim() : display_(XOpenDisplay(nullptr)) {
        owner_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display_));
        XSetSelectionOwner(display_, XInternAtom(display_, name.c_str(), False), owner_,
                           CurrentTime);
        XSync(display_, False);
    }
    ~CompositorClaim() {
        XDestroyWindow(display_, owner_);
        XCloseDisplay(display_);
    }
    CompositorClaim(const CompositorClaim&) = delete;
    CompositorClaim& operator=(const CompositorClaim&) = delete;

  private:
    Display* display_;
    Window owner_ = 0;
};

class FloatingShapeX11Test : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string problem = testing_support::x11TestAppProblem();
        ASSERT_TRUE(problem.empty()) << problem;
        // A plain white window of another application fills the screen behind.
        backdrop = std::make_unique<QWidget>();
        backdrop->setAutoFillBackground(true);
        QPalette white = backdrop->palette();
        white.setColor(QPalette::Window, Qt::white);
        backdrop->setPalette(white);
        backdrop->setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(backdrop.get()));
    }

    DictationBarSources sources() {
        return {currentText,   audioLevel,
                dictationMode, commandBuffer,
                isExecuting,   [](std::string_view) { return std::optional<std::string>(); }};
    }
    void showBar(DictationBarWindow& bar) {
        bar.show();
        auto* fade = bar.window().findChild<QPropertyAnimation*>();
        fade->setCurrentTime(fade->duration());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar.window()));
        bar.window().repaint();
    }
    // The screen as the X server shows it.
    static QImage screen() {
        QCoreApplication::processEvents();
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }

    core::ManualScheduler scheduler;
    core::Published<std::string> currentText;
    core::Published<float> audioLevel{0.0f};
    core::Published<DictationMode> dictationMode{DictationMode::normal};
    core::Published<std::string> commandBuffer;
    core::Published<bool> isExecuting{false};
    std::unique_ptr<QWidget> backdrop;
};

TEST_F(FloatingShapeX11Test, TheBarShowsTheWindowBehindAroundItsCapsule) {
    DictationBarWindow bar(scheduler, sources());
    showBar(bar);
    const QPoint origin = bar.window().pos();
    const QRect capsule = bar.view().geometry().translated(origin);
    const QImage shot = screen();
    for (const QPoint outside : {origin + QPoint(2, 2), capsule.topLeft() + QPoint(1, 1),
                                 capsule.bottomRight() - QPoint(1, 1),
                                 QPoint(capsule.center().x(), capsule.bottom() + 8)}) {
        EXPECT_EQ(shot.pixelColor(outside), QColor(Qt::white))
            << "at " << outside.x() << "," << outside.y() - origin.y() << " below the window top";
    }
    // The capsule itself is drawn: dark, right of its waveform.
    EXPECT_LT(qGray(shot.pixel(capsule.right() - 12, capsule.center().y())), 80);
}

TEST_F(FloatingShapeX11Test, TheErrorNoticeShowsTheWindowBehindAroundItsCorners) {
    ErrorBanner banner;
    banner.show("The speech model could not be loaded.");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&banner.window()));
    banner.window().repaint();
    const QRect frame = banner.window().geometry();
    const QImage shot = screen();
    EXPECT_EQ(shot.pixelColor(frame.topLeft()), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(frame.bottomRight()), QColor(Qt::white));
    EXPECT_NE(shot.pixelColor(frame.center()), QColor(Qt::black));
}

// Shown again with a longer, a shorter or an equally long message, the notice is cut to its new
// size: on the screen its panel lies under the whole text, and the screen behind shows only
// around its corners.
TEST_F(FloatingShapeX11Test, TheErrorNoticeShowsAMessageWholeAfterAnyOther) {
    const auto messages = testing_support::bannerMessages();
    const std::string& shortest = messages.front();
    const std::string& wrapped = messages.back();
    const std::string& oneLine = messages[3];
    for (const auto& [first, second] :
         {std::pair{shortest, oneLine}, std::pair{oneLine, wrapped}, std::pair{wrapped, shortest},
          std::pair{oneLine, shortest}, std::pair{oneLine, oneLine}}) {
        SCOPED_TRACE(first + " -> " + second);
        ErrorBanner banner;
        banner.show(first);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&banner.window()));
        banner.show(second);
        QCoreApplication::processEvents();
        banner.window().repaint();
        EXPECT_EQ(testing_support::bannerFitProblem(banner), "");
        const QRect frame = banner.window().geometry();
        const QRect text(banner.text().mapToGlobal(QPoint(0, 0)), banner.text().size());
        const QImage shot = screen();
        EXPECT_EQ(shot.pixelColor(frame.topLeft()), QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(frame.bottomRight()), QColor(Qt::white));
        for (const QPoint corner :
             {text.topLeft(), text.topRight(), text.bottomLeft(), text.bottomRight()}) {
            EXPECT_NE(shot.pixelColor(corner), QColor(Qt::white))
                << "the panel does not reach " << corner.x() - frame.x() << ","
                << corner.y() - frame.y();
        }
    }
}

TEST_F(FloatingShapeX11Test, AShownBarFollowsACompositorThatStartsOrStops) {
    DictationBarWindow bar(scheduler, sources());
    showBar(bar);
    EXPECT_FALSE(bar.window().mask().isEmpty());
    {
        CompositorClaim compositor;
        bar.hide();
        showBar(bar);
        EXPECT_TRUE(bar.window().mask().isEmpty()) << "a compositor draws the soft shadow";
    }
    bar.hide();
    showBar(bar);
    EXPECT_FALSE(bar.window().mask().isEmpty());
}

}  // namespace
}  // namespace dovren
