#include <gtest/gtest.h>

#include <QCheckBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <utility>

#include "AppWindowsTestContext.h"
#include "DarkPalette.h"
#include "windows/SettingsWindow.h"
#include "windows/SymbolIcons.h"

using namespace dovren;
using namespace dovren::testing_support;

namespace {

int distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// Runs the test body once in the light palette and once in the dark one.
class ThemeTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        windowsTestApp();
        light_ = QApplication::palette();
        if (GetParam()) {
            QApplication::setPalette(darkPalette());
        }
    }
    void TearDown() override { QApplication::setPalette(light_); }

  private:
    QPalette light_;
};

TEST_P(ThemeTest, SymbolsAreDrawnInTheTextColour) {
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    for (const SymbolName symbol : kAllSymbols) {
        SCOPED_TRACE(symbol.view());
        const QImage image = symbolIcon(symbol).pixmap(32, 32).toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    ++inked;
                    EXPECT_LT(distance(pixel, text), 12) << x << "," << y;
                }
            }
        }
        EXPECT_GT(inked, 0);
    }
}

// Every segmented control of every page: the chosen segment is filled with the highlight colour,
// the others are not.
TEST_P(ThemeTest, TheChosenSegmentIsMarkedWithTheHighlightColour) {
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    int chosen = 0;
    for (const auto mode : {UIComplexity::simple, UIComplexity::powerUser}) {
        DovrenaSettings settings;
        settings.uiComplexity = mode;
        for (const auto destination : visibleDestinations(mode)) {
            SCOPED_TRACE(destinationKey(destination));
            AppWindowsTestContext app(settings);
            QWidget& window = app.open(AppWindowKind::settings);
            click(child(&window, ("sidebar_" + std::string(destinationKey(destination))).c_str()));
            QCoreApplication::processEvents();
            for (auto* segment : window.findChildren<QPushButton*>()) {
                if (!segment->isCheckable() || !segment->isVisible()) {
                    continue;
                }
                SCOPED_TRACE(segment->text().toStdString());
                // Above the title, inside the segment's fill.
                const QColor fill = segment->grab().toImage().pixelColor(segment->width() / 2, 4);
                if (segment->isChecked()) {
                    ++chosen;
                    EXPECT_LT(distance(fill, highlight), 12);
                } else {
                    EXPECT_GT(distance(fill, highlight), 60);
                }
            }
            window.close();
        }
    }
    // Simple/Power, output mode, speed, enhancement level, vocabulary type.
    EXPECT_GE(chosen, 5);
}

// The strongest difference between an unticked box's indicator and the window behind it.
int untickedBoxContrast() {
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    auto* box = new QCheckBox(QStringLiteral("Automatically check for updates"));
    layout->addWidget(box);
    holder.show();
    QCoreApplication::processEvents();
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const QImage image = box->grab().toImage();
    const QColor background = holder.palette().color(QPalette::Window);
    int strongest = 0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        for (int x = indicator.left(); x <= indicator.right(); ++x) {
            strongest = std::max(strongest, distance(image.pixelColor(x, y), background));
        }
    }
    return strongest;
}

TEST_P(ThemeTest, AnUntickedCheckBoxStandsOutFromItsBackground) {
    EXPECT_GT(untickedBoxContrast(), 150);
}

// A desktop can set another style than Fusion with its dark palette: a platform theme's own
// layer over Fusion (which has no name of its own), or Windows. The box stands out there too.
TEST(ThemeStyleTest, AnUntickedCheckBoxStandsOutInADarkPaletteWhateverTheStyle) {
    windowsTestApp();
    const QPalette before = QApplication::palette();
    const std::pair<const char*, std::function<QStyle*()>> styles[] = {
        {"platform theme layer",
         [] { return new QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }},
        {"Windows", [] { return QStyleFactory::create(QStringLiteral("Windows")); }},
    };
    for (const auto& [name, make] : styles) {
        SCOPED_TRACE(name);
        QApplication::setStyle(make());
        useReadableWidgetStyle();
        QApplication::setPalette(darkPalette());
        EXPECT_GT(untickedBoxContrast(), 150);
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
    useReadableWidgetStyle();
    QApplication::setPalette(before);
}

// The desktop themes' pictures of the nearest names show a musical note (speech model), a
// keyboard (command mode) and stacked rectangles (the tour's voice commands): these symbols are
// always our own drawing.
TEST(SymbolTest, SymbolsWhoseThemePictureMeansSomethingElseAreDrawnByUs) {
    for (const SymbolName symbol :
         {SymbolName("waveform"), SymbolName("command"), SymbolName("command.circle.fill")}) {
        EXPECT_EQ(symbolThemeName(symbol), nullptr) << symbol;
    }
    EXPECT_STREQ(symbolThemeName("mic"), "audio-input-microphone-symbolic");
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ThemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
