/*
 * Drives a real bar window through its published inputs and checks what it shows, where it sits
 * and how it fades. The fixture owns the inputs, and sources() hands them to each bar, so setting
 * one during a test changes the bar's content. Two clocks are stepped by hand: the ManualScheduler
 * for mode changes, flashes and waveform redraws, and the fade animation, which finishFade() moves
 * to its end. Neither makes a test wait in real time.
 */
#include "app/ui/DictationBarWindow.h"

#include <gtest/gtest.h>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

#include "app/ui/QtTestApp.h"
#include "core/ManualScheduler.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;

class DictationBarWindowTest : public ::testing::Test {
  protected:
    // Qt needs its application object before the first widget is built, and each test builds a
    // bar.
    void SetUp() override { testing_support::qtTestApp(); }

    DictationBarSources sources() {
        // The values are matched to the fields by position, so this order must follow the
        // declaration of DictationBarSources.
        return {currentText,
                audioLevel,
                dictationMode,
                commandBuffer,
                isExecuting,
                [](std::string_view text) -> std::optional<std::string> {
                    return text == "bold that" ? std::optional<std::string>("Make Bold")
                                               : std::nullopt;
                }};
    }
    QPropertyAnimation& fade(DictationBarWindow& bar) {
        // The animation is reached as a child of the window, so this works only while the window
        // is its parent and has no other property animation.
        return *bar.window().findChild<QPropertyAnimation*>();
    }
    void finishFade(DictationBarWindow& bar) {
        auto& animation = fade(bar);
        // Moving a running animation to its full duration stops it and emits finished() during
        // this call, so whatever the bar does at the end of a fade has happened on return.
        animation.setCurrentTime(animation.duration());
    }

    // The bars are locals of the tests, so they are destroyed before the scheduler and the inputs
    // here.
    core::ManualScheduler scheduler;
    core::Published<std::string> currentText;
    core::Published<float> audioLevel{0.0f};
    core::Published<DictationMode> dictationMode{DictationMode::normal};
    core::Published<std::string> commandBuffer;
    core::Published<bool> isExecuting{false};
};

TEST_F(DictationBarWindowTest, IsBuiltHiddenAndShowsWithoutTakingFocus) {
    DictationBarWindow bar(scheduler, sources());
    EXPECT_FALSE(bar.window().isVisible());
    EXPECT_TRUE(bar.window().windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(bar.window().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(bar.window().windowFlags() & Qt::FramelessWindowHint);

    bar.show();
    EXPECT_TRUE(bar.window().isVisible());
    // The window is visible from the start of the fade but fully transparent. In the same way
    // hide() only starts a fade, and the window goes away once that has ended.
    EXPECT_EQ(bar.window().windowOpacity(), 0.0);
    finishFade(bar);
    EXPECT_EQ(bar.window().windowOpacity(), 1.0);
    bar.hide();
    finishFade(bar);
    EXPECT_FALSE(bar.window().isVisible());
}

TEST_F(DictationBarWindowTest, HideDoesNotRemoveABarShownAgainDuringItsFade) {
    DictationBarWindow bar(scheduler, sources());
    bar.show();
    finishFade(bar);
    bar.hide();
    bar.show();  // a new dictation starts while the old bar fades out
    // This ends the fade started by the second show(). The earlier hide() must neither hide the
    // window now nor leave it partly transparent.
    finishFade(bar);
    EXPECT_TRUE(bar.window().isVisible());
    EXPECT_EQ(bar.window().windowOpacity(), 1.0);
}

TEST_F(DictationBarWindowTest, SitsAtTheTopCentreOfTheScreen) {
    DictationBarWindow bar(scheduler, sources());
    bar.show();
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // The view's rectangle in screen coordinates. The window's own rectangle would not do, since
    // the view need not fill it.
    const QRect capsule(bar.view().mapTo(&bar.window(), QPoint(0, 0)) + bar.window().pos(),
                        bar.view().size());
    EXPECT_EQ(capsule.top(), visible.top() + 40);
    // QRect::center() rounds to whole pixels, so an odd and an even width can differ by one.
    EXPECT_LE(std::abs(capsule.center().x() - visible.center().x()), 1);
}

TEST_F(DictationBarWindowTest, ContentFollowsThePublishedState) {
    DictationBarWindow bar(scheduler, sources());
    bar.show();
    auto& view = bar.view();
    EXPECT_EQ(view.naturalSize(), QSize(146, 44));
    EXPECT_EQ(view.barHeights(), std::vector<double>(5, 0.3));

    currentText.set(std::string(100, 'x'));
    EXPECT_EQ(view.liveText(), std::string(30, 'x'));
    EXPECT_GT(view.naturalSize().width(), 146);
    // The live text may widen the bar by at most 130, from 146 to 276, however long the dictated
    // text is.
    EXPECT_LE(view.naturalSize().width(), 276);

    dictationMode.set(DictationMode::command);
    // The published mode has changed, but the bar follows it 16 ms later, so the old one still
    // shows. After that the live text is gone although currentText still holds its 100 characters.
    EXPECT_EQ(view.state().displayMode.get(), DictationMode::normal);
    scheduler.advanceBy(16ms);
    EXPECT_EQ(view.state().displayMode.get(), DictationMode::command);
    EXPECT_EQ(view.liveText(), std::nullopt);
    EXPECT_EQ(view.naturalSize(), QSize(146, 44));
    EXPECT_EQ(view.previewLine(), "Listening...");
    commandBuffer.set("bold that");
    EXPECT_EQ(view.previewLine(), "Make Bold");

    // A flash needs a command to finish outside normal mode, so this has to come after the switch
    // to command mode above.
    isExecuting.set(true);
    isExecuting.set(false);
    EXPECT_TRUE(view.state().feedbackColor.get());
    scheduler.advanceBy(300ms);
    EXPECT_FALSE(view.state().feedbackColor.get());
}

// The live text is there for checking the words just spoken: when it is too wide, its start is
// cut, never its end.
TEST_F(DictationBarWindowTest, ALongLiveTextShowsItsNewestWords) {
    DictationBarWindow bar(scheduler, sources());
    bar.show();
    // Of these 60 characters the live text keeps the last 30, "rt to Margaret before Thursday".
    // What is drawn starts with an ellipsis, U+2026, and still ends with the newest words.
    currentText.set("please send the quarterly report to Margaret before Thursday");
    const auto shown = bar.view().liveTextShown();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->endsWith(QStringLiteral("before Thursday"))) << shown->toStdString();
    EXPECT_TRUE(shown->startsWith(QChar(0x2026))) << shown->toStdString();

    currentText.set("short words");
    EXPECT_EQ(bar.view().liveTextShown(), QStringLiteral("short words"));
}

TEST_F(DictationBarWindowTest, WaveformRedrawsEveryEightyMilliseconds) {
    DictationBarWindow bar(scheduler, sources());
    bar.show();
    audioLevel.set(0.0f);
    scheduler.advanceBy(80ms);
    for (const double h : bar.view().barHeights()) {
        EXPECT_EQ(waveformBarPoints(h), 4.0);
    }
    audioLevel.set(1.0f);
    // One more period runs the next redraw, which picks up the new level. At full level the lowest
    // bar is 0.4, which is 8 points.
    scheduler.advanceBy(80ms);
    for (const double h : bar.view().barHeights()) {
        EXPECT_GE(h, 0.4 - 1e-9);
    }
}

}  // namespace
}  // namespace dovren
