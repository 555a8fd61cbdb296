// The selection highlight and the texts on it, over a generated range of themes' colours.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/ui/ColorContrast.h"

namespace dovren {
namespace {

// Highlights of every hue, from greyish to saturated, from dark to light.
std::vector<QColor> highlights() {
    // 24 hues, 4 saturations and 10 lightness values from 0.05 to 0.95 make 960 colours. At
    // saturation 0 the hue has no effect, so the greys repeat.
    std::vector<QColor> colours;
    for (int hue = 0; hue < 360; hue += 15) {
        for (const double saturation : {0.0, 0.3, 0.6, 1.0}) {
            for (double lightness = 0.05; lightness < 1; lightness += 0.1) {
                colours.push_back(QColor::fromHslF(hue / 360.0F, static_cast<float>(saturation),
                                                   static_cast<float>(lightness)));
            }
        }
    }
    return colours;
}

QPalette selection(const QColor& highlight, const QColor& text, const QColor& behind) {
    QPalette palette;
    // The active and inactive groups get different highlights so that a change made to only one of
    // them is noticed. The text colour is set without a group, which sets it for all of them.
    palette.setColor(QPalette::Active, QPalette::Highlight, highlight);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, behind);
    palette.setColor(QPalette::HighlightedText, text);
    return palette;
}

TEST(ReadableHighlightTest, TheHighlightedTextReadsOnEveryHighlightThatKeepsItsHue) {
    int checked = 0;
    for (const QColor& highlight : highlights()) {
        for (const QColor text : {QColor(Qt::white), QColor(Qt::black), QColor("#eeeeec")}) {
            SCOPED_TRACE(text.name().toStdString() + " on " + highlight.name().toStdString());
            const QPalette before = selection(highlight, text, highlight.lighter(110));
            const QPalette after = withReadableHighlight(before);
            for (const auto group : {QPalette::Active, QPalette::Inactive}) {
                const QColor was = before.color(group, QPalette::Highlight);
                const QColor now = after.color(group, QPalette::Highlight);
                EXPECT_GE(contrastRatio(now, text), kReadableTextContrast);
                // Highlights within 0.1 above the limit are not required to stay exactly as they
                // were, so rounding near the limit cannot fail the test.
                if (contrastRatio(was, text) >= kReadableTextContrast + 0.1) {
                    EXPECT_EQ(now, was) << "a highlight that reads is kept";
                } else if (was.hslSaturationF() > 0.1 && now.lightnessF() > 0.05 &&
                           now.lightnessF() < 0.95) {
                    // Greys are left out because they have no hue, and results close to black or
                    // white because rounding their channels shifts the hue too much. The tolerance
                    // of 0.01 is 3.6 degrees.
                    EXPECT_NEAR(now.hslHueF(), was.hslHueF(), 0.01) << "the hue is kept";
                }
                ++checked;
            }
        }
    }
    // 960 highlights with 3 texts and 2 groups give 5760 checks. The bound fails the test if the
    // generated range shrinks so far that the loops prove little.
    EXPECT_GT(checked, 2000);
}

// The dimmer texts of a selected row (the highlighted text seen through its translucency) read
// on the highlight of the window in front and of one behind.
TEST(ReadableHighlightTest, DimmerTextsReadOnTheHighlight) {
    for (const QColor& highlight : highlights()) {
        for (const QColor text : {QColor(Qt::white), QColor(Qt::black)}) {
            // The highlight is made readable for the full text colour first, and the dimmed texts
            // are then fitted to that palette, not to the theme's original one.
            const QPalette palette =
                withReadableHighlight(selection(highlight, text, highlight.darker(108)));
            for (const double alpha : {0.4, 0.62, 0.8, 1.0}) {
                QColor dimmed = text;
                dimmed.setAlphaF(static_cast<float>(alpha));
                // One colour is computed for both groups, so it has to read on the active and the
                // inactive highlight alike.
                const QColor shown = readableOnHighlight(dimmed, palette);
                for (const auto group : {QPalette::Active, QPalette::Inactive}) {
                    const QColor under = palette.color(group, QPalette::Highlight);
                    // A translucent text has no contrast of its own: it is blended over the
                    // highlight first, and the blended colour is measured against that same
                    // highlight.
                    EXPECT_GE(contrastRatio(composited(shown, under), under), kReadableTextContrast)
                        << dimmed.name(QColor::HexArgb).toStdString() << " on "
                        << under.name().toStdString();
                }
            }
        }
    }
}

}  // namespace
}  // namespace dovren
