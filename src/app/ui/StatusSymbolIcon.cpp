/*
 * Draws the tray symbols in code on a 32-unit grid that is scaled to the wanted pixel size.
 * statusSymbolIcon collects one picture per size from renderStatusSymbol, which paints a tinted
 * symbol as it is and builds an untinted one from two palette colours. The shape is chosen by name
 * in drawSymbol, where an unknown name gives the plain waveform.
 */
#include "app/ui/StatusSymbolIcon.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace dovren {

namespace {

// Five bars on a 32-unit grid, centred at (16, 16), scaled by `scale` about the centre.
void paintWaveformBars(QPainter& painter, double u, double scale, const QColor& color) {
    constexpr double kHeights[] = {10, 18, 26, 18, 10};
    const double width = 3 * scale;
    const double gap = 3 * scale;
    // At scale 1 the five bars and four gaps take 27 units, so the first bar starts at 16 - 13.5 =
    // 2.5. At 0.7 they take 18.9 and start at 6.55, which fits inside the recording circle.
    double x = 16 - (5 * width + 4 * gap) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const double height : kHeights) {
        const double h = height * scale;
        painter.drawRoundedRect(QRectF(x * u, (16 - h / 2) * u, width * u, h * u), width * u / 2,
                                width * u / 2);
        x += width + gap;
    }
}

// The symbol's shape in one colour.
QImage drawSymbol(const std::string& name, int size, const QColor& color) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pixels per grid unit: 2 for a 64-pixel image, 0.5 for a 16-pixel one.
    const double u = size / 32.0;

    if (name == "waveform.circle.fill") {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(16 * u, 16 * u), 15 * u, 15 * u);
        paintWaveformBars(painter, u, 0.7, Qt::white);
    } else if (name == "arrow.clockwise") {
        QPen pen(color, 3 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        const QRectF circle(5 * u, 5 * u, 22 * u, 22 * u);
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. The
        // arc runs from 100 degrees back through 300, to 160, and leaves 60 degrees open at the
        // upper left.
        painter.drawArc(circle, 100 * 16, -300 * 16);  // clockwise from the top
        QPainterPath head;
        head.moveTo(16 * u, 1 * u);
        head.lineTo(22 * u, 5.5 * u);
        head.lineTo(16 * u, 10 * u);
        head.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(head);
    } else if (name == "exclamationmark.triangle") {
        QPainterPath triangle;
        triangle.moveTo(16 * u, 3 * u);
        triangle.lineTo(30 * u, 28 * u);
        triangle.lineTo(2 * u, 28 * u);
        triangle.closeSubpath();
        painter.setPen(QPen(color, 2.5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(triangle);
        painter.setPen(QPen(color, 3 * u, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(16 * u, 11 * u), QPointF(16 * u, 19 * u));
        // The round cap turns a single point into a dot as wide as the pen.
        painter.drawPoint(QPointF(16 * u, 24 * u));
    } else {
        paintWaveformBars(painter, u, 1.0, color);
    }
    return image;
}

}  // namespace

QImage renderStatusSymbol(const StatusSymbol& symbol, int size, const QPalette& palette) {
    if (symbol.tint) {
        return drawSymbol(symbol.symbol, size, *symbol.tint);
    }
    // The panel behind the tray may be lighter or darker than the theme's windows: the shape in
    // the text colour, ringed with the window colour, shows on both.
    const QImage shape = drawSymbol(symbol.symbol, size, palette.color(QPalette::WindowText));
    const QImage ring = drawSymbol(symbol.symbol, size, palette.color(QPalette::Window));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Whole-number division: sizes up to 43 get a ring of 1 pixel, 48 and 64 get 2.
    const int width = std::max(1, size / 22);
    // Stamping the shape at every offset in the square widens it by the ring's width on each side.
    // The text-coloured shape must be painted last, or the stamps would cover it.
    for (int dy = -width; dy <= width; ++dy) {
        for (int dx = -width; dx <= width; ++dx) {
            painter.drawImage(dx, dy, ring);
        }
    }
    painter.drawImage(0, 0, shape);
    return image;
}

QIcon statusSymbolIcon(const StatusSymbol& symbol) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        // The default palette is read anew at each call, so an icon made after a theme change has
        // the new colours.
        icon.addPixmap(QPixmap::fromImage(renderStatusSymbol(symbol, size)));
    }
    return icon;
}

}  // namespace dovren
