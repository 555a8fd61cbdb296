/*
 * Draws the logo mark from vector shapes, so that one set of coordinates serves every size. Both
 * the image renderer and the widget go through DovrenaLogo::paint, which scales grid units to the
 * target square and picks the tile and microphone colours by scheme. The tile is filled first
 * because the waves and the microphone lie on top of it.
 */
#include "app/ui/DovrenaLogo.h"

#include <QPainter>
#include <QPainterPath>

namespace dovren {

namespace {

QPen strokePen(const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

}  // namespace

void DovrenaLogo::paint(QPainter& painter, const QRectF& square, ColorScheme scheme,
                        const QColor& darkTile) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the width sets the scale, so the caller must pass equal sides.
    const double side = square.width();
    const QColor tile = scheme == ColorScheme::dark ? darkTile : lightTileColor();
    QPainterPath tilePath;
    tilePath.addRoundedRect(square, side * kCornerRadiusRatio, side * kCornerRadiusRatio);
    painter.fillPath(tilePath, tile);

    // A side of 64 gives u = 2, so at(16, 16) lies 32 right of and 32 below the square's corner.
    const double u = side / kUnitsPerSide;
    const auto at = [&](double x, double y) { return square.topLeft() + QPointF(x * u, y * u); };
    const auto arc = [&](QPointF from, QPointF control, QPointF to, const QColor& color) {
        QPainterPath path(from);
        path.quadTo(control, to);
        painter.strokePath(path, strokePen(color, kWaveLineWidth * u));
    };
    // The right arcs mirror the left ones about x = 16, so 8 pairs with 24 and 1.5 with 30.5. A
    // quadratic curve goes only halfway to its control point: this one reaches x = 4.75, not 1.5.
    arc(at(8, 11), at(1.5, 16), at(8, 21), outerWaveColor());
    arc(at(11, 13), at(7, 16), at(11, 19), innerWaveColor());
    arc(at(24, 11), at(30.5, 16), at(24, 21), outerWaveColor());
    arc(at(21, 13), at(25, 16), at(21, 19), innerWaveColor());

    const QColor microphone = microphoneColor(scheme);
    QPainterPath head;
    // Centred on (16, 13.5), 4 units wide and 7 high; the radius of 2 is half the width and rounds
    // both ends fully.
    head.addRoundedRect(QRectF(at(16 - 2, 13.5 - 3.5), QSizeF(4 * u, 7 * u)), 2 * u, 2 * u);
    painter.fillPath(head, microphone);

    QPainterPath stand(at(11, 13.5));
    // The curve's lowest point is y = 16.5, while the stem starts at 17.5. The stroke's half width
    // of 0.75 and the round caps make the two meet.
    stand.cubicTo(at(11, 17.5), at(21, 17.5), at(21, 13.5));
    stand.moveTo(at(16, 17.5));
    stand.lineTo(at(16, 21));
    stand.moveTo(at(13, 21));
    stand.lineTo(at(19, 21));
    painter.strokePath(stand, strokePen(microphone, kStandLineWidth * u));
    painter.restore();
}

QImage DovrenaLogo::render(int size, ColorScheme scheme, const QColor& darkTile) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the tile leaves the corners uncovered.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, size, size), scheme, darkTile);
    return image;
}

ColorScheme colorSchemeOf(const QPalette& palette) {
    // Lightness runs from 0 to 255, so 128 splits it in the middle.
    return palette.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark
                                                             : ColorScheme::light;
}

DovrenaLogoWidget::DovrenaLogoWidget(int size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DovrenaLogoWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The scheme is read from the palette at every paint, so there is no stored colour to keep in
    // step.
    DovrenaLogo::paint(painter, QRectF(rect()), colorSchemeOf(palette()),
                       palette().color(QPalette::Base));
}

}  // namespace dovren
