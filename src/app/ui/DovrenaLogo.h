#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace dovren {

enum class ColorScheme { light, dark };

// The logo mark: a rounded tile with a microphone and two pairs of sound-wave arcs, drawn from
// vector shapes on a 32 x 32 unit grid at any size.
struct DovrenaLogo {
    static constexpr double kUnitsPerSide = 32.0;
    static constexpr double kCornerRadiusRatio = 0.1875;
    static constexpr double kWaveLineWidth = 1.2;   // units
    static constexpr double kStandLineWidth = 1.5;  // units

    static QColor lightTileColor() { return QColor(232, 236, 241); }
    static QColor outerWaveColor() { return QColor(148, 163, 184); }
    static QColor innerWaveColor() { return QColor(100, 116, 139); }
    static QColor microphoneColor(ColorScheme scheme) {
        return scheme == ColorScheme::dark ? QColor(Qt::white) : QColor(15, 23, 42);
    }

    // Paints the mark into `square`. In the dark scheme the tile takes `darkTile`, the desktop's
    // control background colour.
    static void paint(QPainter& painter, const QRectF& square, ColorScheme scheme,
                      const QColor& darkTile);
    // The mark alone on a transparent image of side `size` pixels.
    static QImage render(int size, ColorScheme scheme, const QColor& darkTile);
};

// The scheme the palette stands for: dark when its window colour is dark.
ColorScheme colorSchemeOf(const QPalette& palette);

// The mark as a widget of fixed side; it follows the palette, so a change between light and
// dark appearance repaints the tile and the microphone.
class DovrenaLogoWidget final : public QWidget {
  public:
    explicit DovrenaLogoWidget(int size, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace dovren
