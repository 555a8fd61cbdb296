/*
 * Measures how well texts stand out in the pixels the windows really draw, in the light and in the
 * dark palette. Each test brings up the state in which a text appears, then hands its widget to
 * expectReadable or expectReadableOrange, which scroll it into view and check the ink and
 * background colours found by drawnText(). The fixture sets the palette and a large font before
 * the body opens a window. Both belong to the whole application, so they are given up again after
 * each test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <cmath>
#include <optional>

#include "AppWindowsTestContext.h"
#include "ClippedTexts.h"
#include "DarkPalette.h"
#include "DrawnText.h"
#include "app/ui/ColorContrast.h"
#include "windows/HotkeySettingsPage.h"
#include "windows/SettingsWindow.h"
#include "windows/SymbolIcons.h"

using namespace dovren;
using namespace dovren::testing_support;

namespace {

// Hue is a circle, so the shorter way round counts: hues of 350 and 10 degrees differ by 340, and
// the result is 360 - 340 = 20.
double hueDistance(const QColor& a, const QColor& b) {
    const double difference = std::abs(a.hslHueF() - b.hslHueF()) * 360;
    return std::min(difference, 360 - difference);
}

// Runs the test body once in the light palette and once in the dark one.
class TextContrastTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // The application has to exist first, as the palette and the font set below are its own.
        windowsTestApp();
        // Kept before the dark palette replaces it. TearDown puts it back in both runs, so the
        // next light run does not start dark.
        light_ = QApplication::palette();
        if (GetParam()) {
            QApplication::setPalette(darkPalette());
        }
        // Strokes wide enough to cover whole pixels: at a small size the smoothed edges never
        // reach the text's colour.
        font_.emplace(28);
    }
    void TearDown() override {
        font_.reset();
        QApplication::setPalette(light_);
    }

    // The text as the window draws it, scrolled into view.
    static DrawnText shownText(QWidget& window, QWidget* widget, int inset = 0) {
        // ASSERT_NE works only in functions that return void, so the failure is recorded here and
        // the return below is written out by hand.
        EXPECT_NE(widget, nullptr);
        if (widget == nullptr) {
            return {};
        }
        EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        // Goes up through all the parents instead of stopping at the first scroll area, so a text
        // inside nested areas is brought into view in each of them, the innermost first.
        for (QWidget* parent = widget->parentWidget(); parent != nullptr;
             parent = parent->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
                scroll->ensureWidgetVisible(widget);
                // Scrolling moves the widget, so the layouts must settle before its place in the
                // window is used for drawing.
                settleLayouts();
            }
        }
        return drawnText(window, *widget, inset);
    }

    // The text reads at 4.5:1 or more.
    static void expectReadable(QWidget& window, QWidget* widget, int inset = 0) {
        const auto drawn = shownText(window, widget, inset);
        // A null widget has already been reported by shownText but still gets this far, hence the
        // test before its name is read.
        EXPECT_GE(drawn.contrast(), kReadableTextContrast)
            << (widget ? widget->objectName().toStdString() : "") << ": "
            << drawn.ink.name().toStdString() << " on " << drawn.background.name().toStdString();
    }

    // The text reads at 4.5:1 or more and is still orange.
    static void expectReadableOrange(QWidget& window, QWidget* widget, int inset = 0) {
        expectReadable(window, widget, inset);
        const auto drawn = shownText(window, widget, inset);
        // Only the hue is compared, within 8 degrees, so the orange may be darker or lighter than
        // the system's, as the contrast in each palette demands.
        EXPECT_LT(hueDistance(drawn.ink, systemColor(SystemColor::orange)), 8);
    }

    static QWidget& openPage(AppWindowsTestContext& app, SettingsDestination destination) {
        QWidget& window = app.open(AppWindowKind::settings);
        // The row must be one that the current mode shows, which is why the tests of Hotkeys and
        // AI & Commands start from powerMode().
        click(child(&window, ("sidebar_" + std::string(destinationKey(destination))).c_str()));
        settleLayouts();
        return window;
    }

    static DovrenaSettings powerMode() {
        DovrenaSettings settings;
        settings.uiComplexity = UIComplexity::powerUser;
        return settings;
    }

  private:
    QPalette light_;
    std::optional<ApplicationFontSize> font_;
};

TEST_P(TextContrastTest, TheRefusedShortcutAndTheKeyBeingRecordedRead) {
    AppWindowsTestContext app(powerMode());
    // An older list whose hands-free toggle, Alt+Space, overlaps the Alt dictation key.
    auto hotkeys = HotkeyConfig::defaults();
    hotkeys[2].modifiers = platform::modifier::option;
    // Stored before the window opens, so that the page starts with the overlapping list.
    app.test.defaults.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(hotkeys));
    QWidget& window = openPage(app, SettingsDestination::hotkeys);
    auto* page = contentOf<HotkeySettingsView>(window);
    // Switching the toggle on is what makes the overlap matter: the page refuses it and says so in
    // the conflict label.
    click(page->enabledSwitch(hotkey_action::kHandsFreeToggle));
    settleLayouts();
    // An empty label would have no ink to measure, so the test stops here if the refusal did not
    // come.
    ASSERT_FALSE(page->conflictLabel()->text().isEmpty());
    expectReadableOrange(window, page->conflictLabel());
    // Puts the button into its recording state, whose text is then measured.
    click(page->recorderButton(hotkey_action::kDictate));
    settleLayouts();
    // Inside its orange border.
    expectReadableOrange(window, page->recorderButton(hotkey_action::kDictate), 3);
}

TEST_P(TextContrastTest, TheModelThatIsNotReadyReads) {
    AppWindowsTestContext app;
    app.test.model.fail("The model file could not be downloaded.");
    QWidget& window = openPage(app, SettingsDestination::dictation);
    auto* pill = child<QWidget>(&window, "modelStatus");
    expectReadableOrange(window, pill);
}

TEST_P(TextContrastTest, TheCloudPrivacyDisclosureReads) {
    AppWindowsTestContext app(powerMode());
    QWidget& window = openPage(app, SettingsDestination::aiCommands);
    // Index 1 is a cloud provider. Choosing it brings up the disclosure, which needs a layout pass
    // before it can be measured.
    child<QComboBox>(&window, "providerMenu")->setCurrentIndex(1);
    settleLayouts();
    expectReadableOrange(window, child<QWidget>(&window, "cloudDisclosureTitle"));
}

TEST_P(TextContrastTest, ACancelledDictationReads) {
    AppWindowsTestContext app;
    // The flag true marks the entry as cancelled. It is the only one, so row 0 below must be it.
    app.test.appState->history.set(
        {DictationEntry::make("cancelled half sentence", true, app.test.scheduler.wallNow())});
    QWidget& history = app.open(AppWindowKind::history);
    child<QListWidget>(&history, "historyList")->setCurrentRow(0);
    settleLayouts();
    expectReadableOrange(history, child<QWidget>(&history, "detailCancelled"));
}

// The feed line of the Updates page: the feed's address, or the words that there is none.
TEST_P(TextContrastTest, TheUpdateFeedLineReads) {
    for (const bool withUpdateFeed : {true, false}) {
        AppWindowsTestContext app({}, withUpdateFeed);
        QWidget& window = openPage(app, SettingsDestination::updates);
        expectReadable(window, child<QWidget>(&window, "feedLine"));
    }
}

// The texts of a selected history row on the selection's highlight.
TEST_P(TextContrastTest, TheSelectedHistoryRowReads) {
    AppWindowsTestContext app;
    const auto now = app.test.scheduler.wallNow();
    app.test.appState->history.set(
        {DictationEntry::make("forty words of a dictation", false, now - std::chrono::hours(3))});
    QWidget& history = app.open(AppWindowKind::history);
    auto* list = child<QListWidget>(&history, "historyList");
    list->setCurrentRow(0);
    settleLayouts();
    for (const char* name : {"rowText", "rowTime", "rowWords"}) {
        // Searched inside the list, which holds a single entry, so each name can only mean the
        // label of the selected row.
        expectReadable(history, child<QWidget>(list, name));
    }
}

// The chosen segment's title on the highlight's fill.
TEST_P(TextContrastTest, TheChosenSegmentReads) {
    AppWindowsTestContext app;
    QWidget& window = app.open(AppWindowKind::settings);
    auto* chosen = child<QPushButton>(&window, "modeSimple");
    // A segment that is not chosen lacks the highlight behind its title, and the check below would
    // then measure another pair of colours.
    ASSERT_TRUE(chosen->isChecked());
    expectReadable(window, chosen, 3);
}

// The parameter says whether the palette is dark, so a failing run is named with "/light" or
// "/dark" at its end.
INSTANTIATE_TEST_SUITE_P(LightAndDark, TextContrastTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
