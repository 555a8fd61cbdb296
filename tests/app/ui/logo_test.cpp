/*
 * Renders the logo at fixed sizes and compares single pixels with the exact colours expected
 * there, in the light and the dark scheme. Exact equality needs sample points clear of the shapes'
 * blended edges. The later cases go through the widget, which takes its scheme and tile colour
 * from its palette, and through the function that picks the scheme for a palette.
 */
#include "app/ui/DovrenaLogo.h"

#include <gtest/gtest.h>
#include <QPalette>

#include "app/ui/QtTestApp.h"

namespace dovren {
namespace {

// Pixels at the centre of a point given in logo units, on a 320-pixel mark (10 pixels a unit).
QColor pixelAt(const QImage& image, double unitX, double unitY) {
    // Truncates to whole pixels: 9.05 units become 90.5 and so pixel 90.
    return image.pixelColor(static_cast<int>(unitX * 10), static_cast<int>(unitY * 10));
}

TEST(DovrenaLogo, PaintsTheShapesInEachScheme) {
    const QColor darkTile(30, 30, 30);
    struct Case {
        ColorScheme scheme;
        QColor tile;
        QColor microphone;
    };
    const Case cases[] = {
        {ColorScheme::light, QColor(232, 236, 241), QColor(15, 23, 42)},
        {ColorScheme::dark, darkTile, QColor(255, 255, 255)},
    };
    for (const auto& c : cases) {
        // The tile colour passed in shows only in the dark scheme; the light case gets it too and
        // must still have its own tile.
        const QImage image = DovrenaLogo::render(320, c.scheme, darkTile);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "rounded corner";
        EXPECT_EQ(pixelAt(image, 3, 28), c.tile);
        EXPECT_EQ(pixelAt(image, 16, 12), c.microphone) << "microphone head";
        EXPECT_EQ(pixelAt(image, 14.5, 21), c.microphone) << "stand base";
        EXPECT_EQ(pixelAt(image, 4.8, 16), QColor(148, 163, 184)) << "outer wave";
        EXPECT_EQ(pixelAt(image, 9.05, 16), QColor(100, 116, 139)) << "inner wave";
        EXPECT_EQ(pixelAt(image, 27.2, 16), QColor(148, 163, 184)) << "right outer wave";
        EXPECT_EQ(pixelAt(image, 12, 8), c.tile) << "above the microphone";
    }
}

TEST(DovrenaLogo, ScalesWithItsSize) {
    // At 32 one unit is one pixel: the head spans x 14..18 and y 10..17.
    const QImage image = DovrenaLogo::render(32, ColorScheme::light, Qt::black);
    EXPECT_EQ(image.pixelColor(15, 11), QColor(15, 23, 42));
    EXPECT_EQ(image.pixelColor(16, 15), QColor(15, 23, 42));
    EXPECT_EQ(image.pixelColor(3, 28), QColor(232, 236, 241));
}

TEST(DovrenaLogo, WidgetPaintsTheMarkForItsPalette) {
    testing_support::qtTestApp();
    DovrenaLogoWidget widget(28);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    widget.setPalette(dark);
    EXPECT_EQ(widget.size(), QSize(28, 28));
    // On 28 pixels a unit is 0.875 pixel, so (14, 11) is about unit (16, 12.6), in the microphone
    // head, and (2, 24) about (2.3, 27.4), on the tile, which takes the Base colour and not the
    // Window colour.
    const QImage image = widget.grab().toImage();
    EXPECT_EQ(image.pixelColor(14, 11), QColor(Qt::white));  // the microphone in the dark scheme
    EXPECT_EQ(image.pixelColor(2, 24), QColor(30, 30, 30));
}

TEST(DovrenaLogo, SchemeFollowsThePalette) {
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    EXPECT_EQ(colorSchemeOf(light), ColorScheme::light);
    EXPECT_EQ(colorSchemeOf(dark), ColorScheme::dark);
}

}  // namespace
}  // namespace dovren
