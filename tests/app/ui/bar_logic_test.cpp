/*
 * Checks the decisions behind the dictation bar without opening a window: its colours, texts,
 * waveform heights, position and changes over time. Most of it calls plain functions with fixed
 * inputs and compares the results. DictationBarState takes its delays from a ManualScheduler, so
 * those tests step time by hand and can look just before and just after a deadline.
 * BarShowGeneration is tested on its own, since it decides whether a finished hide may still take
 * effect.
 */
#include "app/ui/DictationBarLogic.h"

#include <gtest/gtest.h>

#include "core/ManualScheduler.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;

TEST(DictationBarStyle, ColoursAndScaleFollowTheMode) {
    const auto normal = barModeStyle(DictationMode::normal);
    EXPECT_EQ(normal.dot, bar_colors::red());
    EXPECT_EQ(normal.border, QColor::fromRgbF(1, 1, 1, 0.15f));
    EXPECT_EQ(normal.capsuleScale, 1.0);
    const auto command = barModeStyle(DictationMode::command);
    EXPECT_EQ(command.dot, bar_colors::orange());
    // QColor keeps its channels as integers, so an opacity read back can differ slightly from the
    // one set; hence the tolerance.
    EXPECT_NEAR(command.border.alphaF(), 0.5, 0.01);
    const auto processing = barModeStyle(DictationMode::aiProcessing);
    EXPECT_EQ(processing.dot, bar_colors::purple());
    EXPECT_EQ(processing.capsuleScale, 1.02);

    // A flash colour takes the place of the mode's own border colour. It also tints the fill far
    // more faintly: a flash of opacity 0.3 gives a fill of about 0.06, a fifth of it, against 0.85
    // with no flash.
    const QColor flash = bar_colors::withOpacity(bar_colors::green(), 0.3);
    EXPECT_EQ(barBorderColor(DictationMode::command, flash), flash);
    EXPECT_EQ(barBorderColor(DictationMode::command, std::nullopt), command.border);
    EXPECT_NEAR(barFillColor(flash).alphaF(), 0.06, 0.005);
    EXPECT_NEAR(barFillColor(std::nullopt).alphaF(), 0.85, 0.005);
}

TEST(DictationBarText, LiveTextIsTheTailInNormalModeOnly) {
    const std::string hundred(100, 'a');
    EXPECT_EQ(barLiveText(hundred, DictationMode::normal), std::string(30, 'a'));
    EXPECT_EQ(barLiveText("", DictationMode::normal), std::nullopt);
    EXPECT_EQ(barLiveText("hello", DictationMode::command), std::nullopt);
    EXPECT_EQ(barLiveText("hello", DictationMode::aiProcessing), std::nullopt);
    // Characters are what the user sees: a flag is one.
    std::string flags;
    // Each flag is two code points of four UTF-8 bytes, so 8 bytes. Of 31 flags the last 30 stay,
    // 240 bytes; counting bytes or code points instead would keep fewer flags and might split one.
    for (int i = 0; i < 31; ++i) {
        flags += "\U0001F1EE\U0001F1F3";
    }
    EXPECT_EQ(barLiveText(flags, DictationMode::normal)->size(), 30u * 8);
}

TEST(DictationBarText, CommandPreview) {
    const auto recognise = [](std::string_view text) -> std::optional<std::string> {
        if (text == "make that bold") {
            return "Make Bold";
        }
        return std::nullopt;
    };
    struct Case {
        std::string buffer;
        std::string line;
    };
    // A buffer of nothing but whitespace counts as empty. Text that is no command is cut to 20
    // characters, here 25 letters down to "t", and the dots follow even when nothing was cut, as
    // with "hello".
    const Case cases[] = {
        {"", "Listening..."},
        {" \n\t ", "Listening..."},
        {"  make that bold\n", "Make Bold"},
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst..."},
        {"hello", "hello..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commandPreviewLine(c.buffer, recognise), c.line) << c.buffer;
    }
}

TEST(DictationBarWaveform, HeightsScaleWithTheLevel) {
    // The fixed seed repeats the same heights on every run, and the 50 rounds check the ranges
    // over many draws.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        for (const double h : nextWaveformHeights(0.05f, kWaveformBars, random)) {
            // The expected sizes fit 20 points per unit of height with a floor of 4: a height of
            // 0.08 would be 1.6 points but gives 4, 0.2 gives exactly 4, and 1.0 gives 20.
            EXPECT_GE(h, 0.08 - 1e-9);
            EXPECT_LE(h, 0.2 + 1e-9);
            EXPECT_EQ(waveformBarPoints(h), 4.0);  // silence: every bar 4 points
        }
        for (const double h : nextWaveformHeights(1.0f, kWaveformBars, random)) {
            EXPECT_GE(waveformBarPoints(h), 8.0 - 1e-9);
            EXPECT_LE(waveformBarPoints(h), 20.0 + 1e-9);
        }
    }
    EXPECT_EQ(nextWaveformHeights(0.5f, kWaveformBars, random).size(), 5u);
    EXPECT_EQ(waveformBarPoints(kInitialBarHeight), 6.0);
}

TEST(DictationBarPlacement, CentresOnTheScreenUnderThePointer) {
    const std::vector<BarScreen> screens = {
        {QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048)},
        {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1000)},
    };
    // The origin centres the size across the second rectangle of the screen and lies 40 below its
    // top. For the first screen that is (1920 - 180) / 2 = 870 and 32 + 40 = 72; for the second,
    // 1920 + (1280 - 180) / 2 = 2470 and 40.
    const QSize size(180, 44);
    EXPECT_EQ(barOrigin(screens, 0, QPoint(2000, 500), size), QPoint(1920 + 550, 40));
    EXPECT_EQ(barOrigin(screens, 0, QPoint(10, 10), size), QPoint(870, 72));
    // Outside every screen: the primary screen.
    EXPECT_EQ(barOrigin(screens, 1, QPoint(-50, -50), size), QPoint(2470, 40));
    // With the pointer on no screen and no primary index there is no position to give. An empty
    // list gives none either, even with index 0, so the index must not be used before the list is
    // checked.
    EXPECT_EQ(barOrigin(screens, std::nullopt, QPoint(-50, -50), size), std::nullopt);
    EXPECT_EQ(barOrigin({}, 0, QPoint(0, 0), size), std::nullopt);
}

class DictationBarStateTest : public ::testing::Test {
  protected:
    // Declared before state_, which is built with it, and therefore destroyed after it.
    core::ManualScheduler scheduler_;
    DictationBarState state_{scheduler_};
};

TEST_F(DictationBarStateTest, FollowsTheModeSixteenMillisecondsLate) {
    // appear() sets the mode at once; only later changes wait the 16 ms.
    state_.appear(DictationMode::command);
    EXPECT_EQ(state_.displayMode.get(), DictationMode::command);
    state_.applicationModeChanged(DictationMode::normal);
    scheduler_.advanceBy(15ms);
    EXPECT_EQ(state_.displayMode.get(), DictationMode::command);
    scheduler_.advanceBy(1ms);
    EXPECT_EQ(state_.displayMode.get(), DictationMode::normal);
}

TEST_F(DictationBarStateTest, BurstOfModeChangesShowsOnlyTheLast) {
    std::vector<DictationMode> shown;
    auto subscription = state_.displayMode.onChange([&](DictationMode m) { shown.push_back(m); });
    state_.applicationModeChanged(DictationMode::command);
    scheduler_.advanceBy(5ms);
    // This arrives while the first change is still waiting and replaces it, so command is never
    // published, not even for a moment.
    state_.applicationModeChanged(DictationMode::aiProcessing);
    scheduler_.advanceBy(100ms);
    EXPECT_EQ(shown, std::vector{DictationMode::aiProcessing});
}

TEST_F(DictationBarStateTest, FlashFollowsAFinishedCommandOutsideNormalMode) {
    state_.executingChanged(false);
    EXPECT_FALSE(state_.feedbackColor.get());  // normal mode: no flash

    state_.appear(DictationMode::aiProcessing);
    state_.executingChanged(true);
    EXPECT_FALSE(state_.feedbackColor.get());
    state_.executingChanged(false);
    EXPECT_EQ(state_.feedbackColor.get(), bar_colors::withOpacity(bar_colors::green(), 0.3));
    // The first flash started at 0 ms and resets at 300 ms. The second starts at 200 ms but does
    // not extend it, so the colour is gone 100 ms later. runAll() then runs whatever is still
    // scheduled, which must not bring the colour back.
    scheduler_.advanceBy(200ms);
    state_.executingChanged(false);  // a second flash ends with the first one's reset
    scheduler_.advanceBy(100ms);
    EXPECT_FALSE(state_.feedbackColor.get());
    scheduler_.runAll();
    EXPECT_FALSE(state_.feedbackColor.get());
}

TEST(DictationBarShowGeneration, HideDoesNotRemoveANewerShow) {
    BarShowGeneration generations;
    generations.show();
    // hide() returns a token that the end of the fade checks. A later show() makes it stale, and
    // only a new hide() gives a token that counts again.
    const auto hide = generations.hide();
    EXPECT_TRUE(generations.hideStillCurrent(hide));
    generations.show();  // shown again while the hide's fade runs
    EXPECT_FALSE(generations.hideStillCurrent(hide));
    EXPECT_TRUE(generations.hideStillCurrent(generations.hide()));
}

}  // namespace
}  // namespace dovren
