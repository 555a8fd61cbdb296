#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <cmath>
#include <map>
#include <optional>

#include "AppWindowsTestContext.h"
#include "ClippedTexts.h"
#include "DarkPalette.h"
#include "app/ui/ColorContrast.h"
#include "windows/HotkeySettingsPage.h"
#include "windows/SettingsWindow.h"
#include "windows/SymbolIcons.h"

using namespace dovren;
using namespace dovren::testing_support;

namespace {

// A text as the screen shows it: the colour most of its box has, and the pixel that stands out
// from it most (the middle of a stroke).
struct DrawnText {
    QColor ink;
    QColor background;
};

DrawnText drawnText(QWidget& window, const QWidget& widget, int inset = 0) {
    const QRect box = QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size())
                          .adjusted(inset, inset, -inset, -inset);
    const QImage image = window.grab(box).toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto a, auto b) { return a.second < b.second; });
    DrawnText drawn{QColor(most->first), QColor(most->first)};
    for (const auto& [rgb, count] : counts) {
        if (contrastRatio(QColor(rgb), drawn.background) >
            contrastRatio(drawn.ink, drawn.background)) {
            drawn.ink = QColor(rgb);
        }
    }
    return drawn;
}

double hueDistance(const QColor& a, const QColor& b) {
    const double difference = std::abs(a.hslHueF() - b.hslHueF()) * 360;
    return std::min(difference, 360 - difference);
}

// Runs the test body once in the light palette and once in the dark one.
class OrangeTextTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        windowsTestApp();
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

    // The text reads at 4.5:1 or more and is still orange.
    static void expectReadableOrange(QWidget& window, QWidget* widget, int inset = 0) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        for (QWidget* parent = widget->parentWidget(); parent != nullptr;
             parent = parent->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
                scroll->ensureWidgetVisible(widget);
                settleLayouts();
            }
        }
        const auto drawn = drawnText(window, *widget, inset);
        SCOPED_TRACE(drawn.ink.name().toStdString() + " on " +
                     drawn.background.name().toStdString());
        EXPECT_GE(contrastRatio(drawn.ink, drawn.background), kReadableTextContrast);
        EXPECT_LT(hueDistance(drawn.ink, systemColor(SystemColor::orange)), 8);
    }

    static QWidget& openPage(AppWindowsTestContext& app, SettingsDestination destination) {
        QWidget& window = app.open(AppWindowKind::settings);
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

TEST_P(OrangeTextTest, TheRefusedShortcutAndTheKeyBeingRecordedRead) {
    AppWindowsTestContext app(powerMode());
    // An older list whose hands-free toggle, Alt+Space, overlaps the Alt dictation key.
    auto hotkeys = HotkeyConfig::defaults();
    hotkeys[2].modifiers = platform::modifier::option;
    app.test.defaults.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(hotkeys));
    QWidget& window = openPage(app, SettingsDestination::hotkeys);
    auto* page = contentOf<HotkeySettingsView>(window);
    click(page->enabledSwitch(hotkey_action::kHandsFreeToggle));
    settleLayouts();
    ASSERT_FALSE(page->conflictLabel()->text().isEmpty());
    expectReadableOrange(window, page->conflictLabel());
    click(page->recorderButton(hotkey_action::kDictate));
    settleLayouts();
    // Inside its orange border.
    expectReadableOrange(window, page->recorderButton(hotkey_action::kDictate), 3);
}

TEST_P(OrangeTextTest, TheModelThatIsNotReadyReads) {
    AppWindowsTestContext app;
    app.test.model.fail("The model file could not be downloaded.");
    QWidget& window = openPage(app, SettingsDestination::dictation);
    auto* pill = child<QWidget>(&window, "modelStatus");
    expectReadableOrange(window, pill);
}

TEST_P(OrangeTextTest, TheCloudPrivacyDisclosureReads) {
    AppWindowsTestContext app(powerMode());
    QWidget& window = openPage(app, SettingsDestination::aiCommands);
    child<QComboBox>(&window, "providerMenu")->setCurrentIndex(1);
    settleLayouts();
    expectReadableOrange(window, child<QWidget>(&window, "cloudDisclosureTitle"));
}

TEST_P(OrangeTextTest, ACancelledDictationReads) {
    AppWindowsTestContext app;
    app.test.appState->history.set(
        {DictationEntry::make("cancelled half sentence", true, app.test.scheduler.wallNow())});
    QWidget& history = app.open(AppWindowKind::history);
    child<QListWidget>(&history, "historyList")->setCurrentRow(0);
    settleLayouts();
    expectReadableOrange(history, child<QWidget>(&history, "detailCancelled"));
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, OrangeTextTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
