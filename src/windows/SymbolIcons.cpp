/*
 * Turns a symbol name into a QIcon, using one table that pairs the name with a theme icon name and
 * a drawing function. symbolIcon() looks up the row and gives it to an icon engine. When painting,
 * the engine recolours the theme's picture if it finds one, and otherwise scales the painter to
 * the 16-unit grid and runs the drawing. The drawings depend on the pen and empty brush the engine
 * sets beforehand. tintedSymbol() renders such an icon and replaces its colour. Compile-time
 * checks tie the table to kSymbolNames, so lookups have no error path.
 */
#include "windows/SymbolIcons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <array>

namespace dovren {
namespace {

// Glyphs drawn on a 16 x 16 grid with 1.4-unit strokes; they ship with the program, so every
// symbol shows also where the desktop has no icon theme.
using GlyphPainter = void (*)(QPainter&);

// Gives an outline, because the engine sets no brush. The stroke is centred on the edge, so a
// rectangle starting at 1 reaches out to 0.3 and still fits the grid.
void strokeRect(QPainter& p, double x, double y, double w, double h, double r = 1.5) {
    p.drawRoundedRect(QRectF(x, y, w, h), r, r);
}

// Draws `inner` cut out of a filled disc.
void drawCutOutOfDisc(QPainter& p, GlyphPainter inner) {
    // The brush takes the pen's colour so that rim and filling match. With its stroke the disc
    // spans 0.8 to 15.2. The restore removes the brush again before inner runs.
    p.save();
    p.setBrush(p.pen().color());
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.restore();
    p.save();
    // Clear ignores the pen's colour and makes the touched pixels transparent, so the strokes of
    // inner become holes in the disc. It needs a surface with an alpha channel, such as the pixmap
    // filled in pixmap(). The restore also drops any transform that inner leaves behind.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    inner(p);
    p.restore();
}

void drawCross(QPainter& p) {
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

void drawGrid(QPainter& p) {
    // Two 5-unit squares per axis, at 2 to 7 and 9 to 14, leave a gap of 2 between them.
    strokeRect(p, 2, 2, 5, 5);
    strokeRect(p, 9, 2, 5, 5);
    strokeRect(p, 2, 9, 5, 5);
    strokeRect(p, 9, 9, 5, 5);
}

void drawMicrophone(QPainter& p) {
    strokeRect(p, 5.5, 1.5, 5, 8.5, 2.5);
    // QPainter counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 180 and running 180 further gives the lower half, whose lowest point, 4 + 8.5 =
    // 12.5, is where the stem begins.
    p.drawArc(QRectF(3, 4, 10, 8.5), 180 * 16, 180 * 16);
    p.drawLine(QPointF(8, 12.5), QPointF(8, 14.5));
    p.drawLine(QPointF(5.5, 14.5), QPointF(10.5, 14.5));
}

void drawHead(QPainter& p) {
    // The path is left open, so no line closes the neck between x 5 and 10 at the bottom.
    QPainterPath head;
    head.moveTo(5, 14.5);
    head.lineTo(5, 11.5);
    head.cubicTo(2.5, 10, 2, 7.5, 2.5, 5.5);
    head.cubicTo(3.5, 1.5, 10.5, 0.5, 12.5, 4.5);
    head.lineTo(14, 8);
    head.lineTo(12.5, 8.5);
    head.lineTo(12.5, 11);
    head.lineTo(10, 11);
    head.lineTo(10, 14.5);
    p.drawPath(head);
}

void drawKeyboard(QPainter& p) {
    strokeRect(p, 1, 4, 14, 8.5);
    for (double x : {4.0, 6.7, 9.3, 12.0}) {
        // A point drawn with the engine's round-capped pen is a dot 1.4 units wide.
        p.drawPoint(QPointF(x, 6.8));
    }
    p.drawLine(QPointF(5, 9.8), QPointF(11, 9.8));
}

void drawDocument(QPainter& p) {
    QPainterPath page;
    page.moveTo(3, 1.5);
    page.lineTo(10, 1.5);
    page.lineTo(13, 4.5);
    page.lineTo(13, 14.5);
    page.lineTo(3, 14.5);
    page.closeSubpath();
    p.drawPath(page);
    p.drawLine(QPointF(5.5, 7), QPointF(10.5, 7));
    p.drawLine(QPointF(5.5, 9.5), QPointF(10.5, 9.5));
    p.drawLine(QPointF(5.5, 12), QPointF(8.5, 12));
}

void drawCirclingArrows(QPainter& p) {
    // The arcs run from 30 to 180 degrees and from 210 to 360, which leaves two gaps of 30
    // degrees.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
    // Each arrowhead sits where its arc starts. At 30 degrees on a circle of radius 5.5 around (8,
    // 8) that is about (12.8, 5.2); the second head is the same point turned by 180 degrees.
    p.drawLine(QPointF(12.8, 5.2), QPointF(13.3, 1.8));
    p.drawLine(QPointF(12.8, 5.2), QPointF(9.5, 4.6));
    p.drawLine(QPointF(3.2, 10.8), QPointF(2.7, 14.2));
    p.drawLine(QPointF(3.2, 10.8), QPointF(6.5, 11.4));
}

void drawCheckmark(QPainter& p) {
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
}

void drawCheckmarkCircle(QPainter& p) {
    // A lambda without captures converts to the plain function pointer GlyphPainter; one with
    // captures would not compile here.
    drawCutOutOfDisc(p, [](QPainter& q) {
        q.drawPolyline(QPolygonF({QPointF(4.8, 8.3), QPointF(7, 10.5), QPointF(11.2, 5.7)}));
    });
}

void drawCrossCircle(QPainter& p) {
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    drawCross(p);
}

void drawTextBox(QPainter& p) {
    strokeRect(p, 1.5, 2.5, 13, 11);
    p.drawPolyline(QPolygonF({QPointF(5, 11), QPointF(8, 5), QPointF(11, 11)}));
    p.drawLine(QPointF(6.3, 9), QPointF(9.7, 9));
}

void drawChip(QPainter& p) {
    strokeRect(p, 4, 4, 8, 8);
    // Each value places one pin on all four sides. The pins end at 4 and 12, exactly on the edges
    // of the body.
    for (double c : {6.0, 8.0, 10.0}) {
        p.drawLine(QPointF(c, 1.5), QPointF(c, 4));
        p.drawLine(QPointF(c, 12), QPointF(c, 14.5));
        p.drawLine(QPointF(1.5, c), QPointF(4, c));
        p.drawLine(QPointF(12, c), QPointF(14.5, c));
    }
}

void drawPerson(QPainter& p) {
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawEllipse(QRectF(7, 3.5, 2, 2));
    p.drawLine(QPointF(4.5, 7), QPointF(11.5, 7));
    p.drawLine(QPointF(8, 7), QPointF(8, 9.5));
    p.drawLine(QPointF(8, 9.5), QPointF(6, 12.5));
    p.drawLine(QPointF(8, 9.5), QPointF(10, 12.5));
}

void drawWaveform(QPainter& p) {
    const std::array<double, 7> heights = {3, 7, 11, 6, 9, 4, 2};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // Bars stand 2 units apart, from x = 2 to x = 14, and are centred on y = 8. The tallest,
        // 11, runs from 2.5 to 13.5.
        const double x = 2 + static_cast<double>(i) * 2;
        p.drawLine(QPointF(x, 8 - heights[i] / 2), QPointF(x, 8 + heights[i] / 2));
    }
}

void drawDownloadBox(QPainter& p) {
    strokeRect(p, 1.5, 1.5, 13, 13, 3);
    p.drawLine(QPointF(8, 4), QPointF(8, 11));
    p.drawPolyline(QPolygonF({QPointF(5, 8.3), QPointF(8, 11.3), QPointF(11, 8.3)}));
}

void drawInfo(QPainter& p) {
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawPoint(QPointF(8, 5));
    p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
}

// The Shift arrow, as printed on the key that holds command mode.
QPolygonF shiftArrow() {
    // The first point is repeated at the end because drawPolyline does not join the last point to
    // the first.
    return QPolygonF({QPointF(8, 3.5), QPointF(12.5, 8.2), QPointF(10.2, 8.2), QPointF(10.2, 12),
                      QPointF(5.8, 12), QPointF(5.8, 8.2), QPointF(3.5, 8.2), QPointF(8, 3.5)});
}

void drawShiftKey(QPainter& p) {
    strokeRect(p, 1, 1, 14, 14, 3);
    p.drawPolyline(shiftArrow());
}

void drawTrash(QPainter& p) {
    p.drawLine(QPointF(2, 4), QPointF(14, 4));
    p.drawLine(QPointF(6, 4), QPointF(6.5, 2));
    p.drawLine(QPointF(6.5, 2), QPointF(9.5, 2));
    p.drawLine(QPointF(9.5, 2), QPointF(10, 4));
    p.drawPolyline(
        QPolygonF({QPointF(3.5, 4), QPointF(4.5, 14.5), QPointF(11.5, 14.5), QPointF(12.5, 4)}));
    p.drawLine(QPointF(6.5, 7), QPointF(6.5, 12));
    p.drawLine(QPointF(9.5, 7), QPointF(9.5, 12));
}

void drawMagnifier(QPainter& p) {
    p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    // The lens has its centre at 6.25 and a radius of 4.25, so its rim crosses the diagonal near
    // 9.25. The handle starts at 9.2 to touch it.
    p.drawLine(QPointF(9.2, 9.2), QPointF(14, 14));
}

void drawBubble(QPainter& p) {
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2, 13, 9.5), 3, 3);
    p.drawPath(bubble);
    // Both ends of the tail lie at y = 11.5, the bottom edge of the bubble (2 + 9.5).
    p.drawPolyline(QPolygonF({QPointF(4.5, 11.5), QPointF(4, 14.5), QPointF(7.5, 11.5)}));
    p.drawLine(QPointF(4.5, 5.5), QPointF(11.5, 5.5));
    p.drawLine(QPointF(4.5, 8), QPointF(9.5, 8));
}

void drawCopy(QPainter& p) {
    strokeRect(p, 5, 5, 9, 9.5);
    // The rear sheet is an open line that stops 2 units short of the front one. The front sheet
    // has no filling, so a full rectangle would show through it.
    p.drawPolyline(QPolygonF(
        {QPointF(3, 11), QPointF(2, 11), QPointF(2, 1.5), QPointF(10.5, 1.5), QPointF(10.5, 3)}));
}

void drawSpacing(QPainter& p) {
    p.drawLine(QPointF(2, 5), QPointF(14, 5));
    p.drawLine(QPointF(2, 8), QPointF(6, 8));
    p.drawLine(QPointF(10, 8), QPointF(14, 8));
    p.drawLine(QPointF(2, 11), QPointF(14, 11));
}

void drawBook(QPainter& p) {
    strokeRect(p, 3, 1.5, 10, 13, 1);
    p.drawLine(QPointF(5, 1.5), QPointF(5, 14.5));
    p.drawLine(QPointF(7, 5), QPointF(11, 5));
}

// Two filled quotation marks, each a dot with a tail curling down to the left.
void drawQuote(QPainter& p) {
    for (double x : {5.0, 11.0}) {
        p.save();
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(x, 6.5), 2.1, 2.1);
        // The brush must be empty again before the tail, because drawPath would also fill an open
        // curve.
        p.restore();
        QPainterPath tail;
        tail.moveTo(x + 2.0, 6.8);
        tail.quadTo(x + 2.0, 10.8, x - 1.8, 12.5);
        p.drawPath(tail);
    }
}

void drawPlus(QPainter& p) {
    p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
}

void drawPencil(QPainter& p) {
    QPainterPath pencil;
    pencil.moveTo(2.5, 13.5);
    pencil.lineTo(3.2, 10.3);
    pencil.lineTo(10.8, 2.7);
    pencil.lineTo(13.3, 5.2);
    pencil.lineTo(5.7, 12.8);
    pencil.closeSubpath();
    p.drawPath(pencil);
    // This line is the blunt end's edge shifted by (-1.5, 1.5), so the two run parallel.
    p.drawLine(QPointF(9.3, 4.2), QPointF(11.8, 6.7));
}

void drawEyeOutline(QPainter& p) {
    QPainterPath eye;
    eye.moveTo(1.5, 8);
    // A quadratic curve reaches only halfway to its control point. With the ends at y = 8 and the
    // control at 1 the lid peaks at 4.5, and the lower lid mirrors it at 11.5.
    eye.quadTo(8, 1, 14.5, 8);
    eye.quadTo(8, 15, 1.5, 8);
    p.drawPath(eye);
    p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
}

void drawEye(QPainter& p) {
    drawEyeOutline(p);
    p.save();
    p.setBrush(p.pen().color());
    p.drawEllipse(QPointF(8, 8), 0.8, 0.8);
    p.restore();
}

void drawEyeSlash(QPainter& p) {
    drawEyeOutline(p);
    p.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 13.5));
}

void drawChevronUp(QPainter& p) {
    p.drawPolyline(QPolygonF({QPointF(3.5, 10.5), QPointF(8, 6), QPointF(12.5, 10.5)}));
}

void drawChevronDown(QPainter& p) {
    p.drawPolyline(QPolygonF({QPointF(3.5, 6), QPointF(8, 10.5), QPointF(12.5, 6)}));
}

void drawLockShield(QPainter& p) {
    QPainterPath shield;
    shield.moveTo(8, 1.5);
    shield.lineTo(13.5, 3.5);
    shield.lineTo(13.5, 8);
    shield.cubicTo(13.5, 11.5, 10.5, 13.5, 8, 14.5);
    shield.cubicTo(5.5, 13.5, 2.5, 11.5, 2.5, 8);
    shield.lineTo(2.5, 3.5);
    shield.closeSubpath();
    p.drawPath(shield);
    p.drawRect(QRectF(6, 7.8, 4, 3.4));
    // The upper half of an ellipse, ending at y = 7.6. The strokes are wide enough to join it to
    // the lock body, which starts at 7.8.
    p.drawArc(QRectF(6.7, 5.3, 2.6, 4.6), 0, 180 * 16);
}

void drawArrowRight(QPainter& p) {
    p.drawLine(QPointF(2.5, 8), QPointF(13, 8));
    p.drawPolyline(QPolygonF({QPointF(9, 4), QPointF(13.5, 8), QPointF(9, 12)}));
}

void drawBulletList(QPainter& p) {
    strokeRect(p, 1.5, 2.5, 13, 11);
    for (double y : {5.5, 8.0, 10.5}) {
        p.drawPoint(QPointF(4.5, y));
        p.drawLine(QPointF(6.5, y), QPointF(12, y));
    }
}

void drawCrossCircleFilled(QPainter& p) {
    drawCutOutOfDisc(p, drawCross);
}

void drawLightbulbFilled(QPainter& p) {
    p.save();
    p.setBrush(p.pen().color());
    QPainterPath bulb;
    bulb.moveTo(6, 11);
    bulb.cubicTo(6, 9.5, 3, 8.5, 3, 5.8);
    bulb.cubicTo(3, 3, 5.3, 1.2, 8, 1.2);
    bulb.cubicTo(10.7, 1.2, 13, 3, 13, 5.8);
    bulb.cubicTo(13, 8.5, 10, 9.5, 10, 11);
    bulb.closeSubpath();
    p.drawPath(bulb);
    p.restore();
    p.drawLine(QPointF(6.2, 12.8), QPointF(9.8, 12.8));
    p.drawLine(QPointF(6.8, 14.6), QPointF(9.2, 14.6));
}

void drawShortWaveform(QPainter& p) {
    const std::array<double, 5> heights = {3, 6, 8, 5, 3};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // Five bars from x = 4 to x = 12, at most 8 high, so that they stay within the disc they
        // are cut from.
        const double x = 4 + static_cast<double>(i) * 2;
        p.drawLine(QPointF(x, 8 - heights[i] / 2), QPointF(x, 8 + heights[i] / 2));
    }
}

void drawWaveformCircleFilled(QPainter& p) {
    drawCutOutOfDisc(p, drawShortWaveform);
}

void drawShiftKeyCircleFilled(QPainter& p) {
    drawCutOutOfDisc(p, [](QPainter& q) {
        // Shrinks the arrow to 0.7 around (8, 8) and moves it down by 0.3: its tip goes from y =
        // 3.5 to 8.3 - 0.7 * 4.5 = 5.15. The pen shrinks too, to about 1 unit. The restore in
        // drawCutOutOfDisc undoes the transform.
        q.translate(8, 8.3);
        q.scale(0.7, 0.7);
        q.translate(-8, -8);
        q.drawPolyline(shiftArrow());
    });
}

// One row of the table. The name has to match an entry of kSymbolNames exactly, or the checks
// below stop the build.
struct SymbolMapping {
    std::string_view symbol;
    // The freedesktop icon name, or none where the themes' picture means something else.
    const char* themeName;
    // Needed in rows with a theme name too, since a desktop's theme may lack that icon.
    GlyphPainter glyph;
};

// A new symbol needs a row here and an entry in kSymbolNames. Rows may share a drawing or a theme
// name, as "mic" and "mic.fill" do. Engines keep references to the rows, which works because the
// table lives as long as the program.
constexpr std::array kSymbols = {
    SymbolMapping{"rectangle.grid.2x2", "view-grid-symbolic", drawGrid},
    SymbolMapping{"mic", "audio-input-microphone-symbolic", drawMicrophone},
    SymbolMapping{"mic.fill", "audio-input-microphone-symbolic", drawMicrophone},
    SymbolMapping{"brain.head.profile", "preferences-system-symbolic", drawHead},
    SymbolMapping{"keyboard", "input-keyboard-symbolic", drawKeyboard},
    SymbolMapping{"doc.text.magnifyingglass", "accessories-dictionary-symbolic", drawDocument},
    SymbolMapping{"arrow.triangle.2.circlepath", "view-refresh-symbolic", drawCirclingArrows},
    SymbolMapping{"text.badge.checkmark", "object-select-symbolic", drawCheckmark},
    SymbolMapping{"character.textbox", "preferences-desktop-locale-symbolic", drawTextBox},
    SymbolMapping{"cpu", "cpu-symbolic", drawChip},
    SymbolMapping{"accessibility", "preferences-desktop-accessibility-symbolic", drawPerson},
    // The themes draw a musical note.
    SymbolMapping{"waveform", nullptr, drawWaveform},
    SymbolMapping{"arrow.down.app", "software-update-available-symbolic", drawDownloadBox},
    SymbolMapping{"checkmark.circle.fill", "emblem-ok-symbolic", drawCheckmarkCircle},
    SymbolMapping{"checkmark", "object-select-symbolic", drawCheckmark},
    SymbolMapping{"info.circle", "help-about-symbolic", drawInfo},
    SymbolMapping{"command", nullptr, drawShiftKey},
    SymbolMapping{"trash", "user-trash-symbolic", drawTrash},
    SymbolMapping{"magnifyingglass", "edit-find-symbolic", drawMagnifier},
    SymbolMapping{"xmark.circle", "window-close-symbolic", drawCrossCircle},
    SymbolMapping{"text.bubble", "mail-message-new-symbolic", drawBubble},
    SymbolMapping{"doc.on.doc", "edit-copy-symbolic", drawCopy},
    SymbolMapping{"text.word.spacing", "format-justify-fill-symbolic", drawSpacing},
    SymbolMapping{"text.book.closed", "accessories-dictionary-symbolic", drawBook},
    SymbolMapping{"text.quote", "format-text-quote-symbolic", drawQuote},
    SymbolMapping{"plus", "list-add-symbolic", drawPlus},
    SymbolMapping{"pencil", "document-edit-symbolic", drawPencil},
    SymbolMapping{"waveform.circle.fill", "audio-input-microphone-symbolic",
                  drawWaveformCircleFilled},
    SymbolMapping{"command.circle.fill", nullptr, drawShiftKeyCircleFilled},
    SymbolMapping{"xmark.circle.fill", "window-close-symbolic", drawCrossCircleFilled},
    SymbolMapping{"eye", "view-reveal-symbolic", drawEye},
    SymbolMapping{"eye.slash", "view-conceal-symbolic", drawEyeSlash},
    SymbolMapping{"chevron.up", "pan-up-symbolic", drawChevronUp},
    SymbolMapping{"chevron.down", "pan-down-symbolic", drawChevronDown},
    SymbolMapping{"lock.shield", "security-high-symbolic", drawLockShield},
    SymbolMapping{"arrow.right", "go-next-symbolic", drawArrowRight},
    SymbolMapping{"list.bullet.rectangle", "view-list-bullet-symbolic", drawBulletList},
    SymbolMapping{"lightbulb.fill", "dialog-information-symbolic", drawLightbulbFilled},
};

// Searches from the front and returns the first match, or nullptr for an unknown name. It is
// constexpr so that the checks below can run it while compiling.
constexpr const SymbolMapping* findMapping(std::string_view symbol) {
    for (const auto& mapping : kSymbols) {
        if (mapping.symbol == symbol) {
            return &mapping;
        }
    }
    return nullptr;
}

// Every symbol name has its drawing, and every drawing a symbol name.
static_assert(kSymbols.size() == kSymbolNames.size());
// A null pointer counts as false, so a name without a row fails here. The size check alone would
// miss a misspelt row, because the counts would still agree.
static_assert(std::ranges::all_of(kSymbolNames,
                                  [](std::string_view name) { return findMapping(name); }));

// Dereferences without a test: a SymbolName can only hold a name from kSymbolNames, and the checks
// above prove that each of those has a row.
const SymbolMapping& mappingOf(SymbolName symbol) {
    return *findMapping(symbol.view());
}

// The application palette's colour for a symbol in an icon mode.
QColor symbolColor(QIcon::Mode mode) {
    // Read on each call, so the next paint after a palette change uses the new colours.
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case QIcon::Selected:
            return palette.color(QPalette::HighlightedText);
        // An icon under the pointer looks the same as one at rest.
        case QIcon::Normal:
        case QIcon::Active:
            break;
    }
    return palette.color(QPalette::WindowText);
}

// Draws a symbol at any size in the palette's text colour: the theme's picture recoloured (the
// symbolic pictures are drawn for light backgrounds), else our own glyph.
class SymbolIconEngine final : public QIconEngine {
  public:
    // Keeps a reference, so the row must outlive the engine; rows of kSymbols do.
    explicit SymbolIconEngine(const SymbolMapping& mapping) : mapping_(mapping) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QColor color = symbolColor(mode);
        const QString themeName =
            mapping_.themeName != nullptr ? QString::fromLatin1(mapping_.themeName) : QString();
        // The theme is asked on each paint. A row without a theme name leaves themeName empty and
        // goes straight to the drawing.
        if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) {
            // Asks for the picture in the device's own resolution: a 16-unit rect at ratio 2 needs
            // 32 pixels to look sharp.
            const qreal scale = painter->device()->devicePixelRatioF();
            QPixmap picture = QIcon::fromTheme(themeName).pixmap(rect.size(), scale);
            QPainter tint(&picture);
            // SourceIn keeps the alpha of the picture and takes the colour from the fill, so the
            // shape and its smooth edges survive.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(picture.rect(), color);
            // Painting on the pixmap has to end before the pixmap is itself drawn.
            tint.end();
            // QIcon may return a smaller picture than requested; drawing into rect stretches it to
            // the full size.
            painter->drawPixmap(rect, picture);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The move comes before the scaling, so that the offset counts in the caller's units and
        // not in grid units.
        painter->translate(rect.topLeft());
        // Maps the grid to rect: 32 units of width give a factor of 2, and the 1.4 stroke becomes
        // 2.8 wide.
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        // The glyphs take their colour from this pen, also for their fillings, and need the round
        // caps for their dots.
        painter->setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        mapping_.glyph(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new pixmap has undefined contents. The transparent ground is what lets cut-outs and
        // later tinting work on the symbol's shape alone.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // QIcon calls this when a shared icon has to be separated; the copy refers to the same table
    // row.
    QIconEngine* clone() const override { return new SymbolIconEngine(mapping_); }

  private:
    const SymbolMapping& mapping_;
};

}  // namespace

// Fixed values, independent of the palette.
QColor systemColor(SystemColor color) {
    switch (color) {
        case SystemColor::blue:
            return QColor(10, 122, 255);
        case SystemColor::orange:
            return QColor(245, 140, 0);
        case SystemColor::purple:
            return QColor(175, 82, 222);
        case SystemColor::yellow:
            return QColor(230, 180, 0);
        case SystemColor::gray:
            return QColor(142, 142, 147);
        case SystemColor::green:
            return QColor(40, 170, 75);
        case SystemColor::red:
            return QColor(230, 60, 50);
    }
    // Reached only by a value outside the enumerators, which then looks like gray. Without a
    // default label the compiler can warn when a new enumerator has no case.
    return QColor(142, 142, 147);
}

QIcon symbolIcon(SymbolName symbol) {
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new SymbolIconEngine(mappingOf(symbol)));
}

const char* symbolThemeName(SymbolName symbol) {
    return mappingOf(symbol).themeName;
}

QPixmap tintedSymbol(SymbolName symbol, int side, const QColor& color) {
    QPixmap pixmap = symbolIcon(symbol).pixmap(side, side);
    // A null pixmap, as for a side of 0, cannot be painted on and goes back as it is.
    if (pixmap.isNull()) {
        return pixmap;
    }
    QPainter painter(&pixmap);
    // Replaces the palette's colour but keeps the alpha, so holes in a filled symbol stay open.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

}  // namespace dovren
