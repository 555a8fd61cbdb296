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

#include "app/ui/DictationBarWindow.h"
#include "app/ui/ErrorBanner.h"
#include "core/ManualScheduler.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace dovren {
namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "floating_shape_x11_test";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "xcb");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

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
        // A plain white window of another application fills the screen behind.
        backdrop.setAutoFillBackground(true);
        QPalette white = backdrop.palette();
        white.setColor(QPalette::Window, Qt::white);
        backdrop.setPalette(white);
        backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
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

    QApplication& app = application();
    core::ManualScheduler scheduler;
    core::Published<std::string> currentText;
    core::Published<float> audioLevel{0.0f};
    core::Published<DictationMode> dictationMode{DictationMode::normal};
    core::Published<std::string> commandBuffer;
    core::Published<bool> isExecuting{false};
    QWidget backdrop;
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
