#include "windows/ReadableStyle.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include "app/ui/ColorContrast.h"
#include "windows/SettingsBlocks.h"

namespace dovren {
namespace {

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

class ReadableStyle final : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    // Qt passes every palette of the desktop's theme through here, a change of theme included.
    void polish(QPalette& palette) override {
        QProxyStyle::polish(palette);
        palette = withReadableHighlight(palette);
    }
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox || !isDark(option->palette)) {
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool enabled = (option->state & State_Enabled) != 0;
        painter->setPen(
            QPen(withAlpha(option->palette.color(QPalette::WindowText), enabled ? 0.6 : 0.3), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -1.5, -1.5), 1.5, 1.5);
        painter->restore();
    }
};

}  // namespace

void useReadableWidgetStyle() {
    QStyle* current = QApplication::style();
    if (current == nullptr || dynamic_cast<ReadableStyle*>(current) != nullptr) {
        return;
    }
    // Whatever the style (Fusion, Windows, a platform theme's own layer), its empty box may be
    // drawn in shades of a dark window colour; the outline goes over every one of them. The
    // layer takes the style in use itself, which then belongs to it.
    QApplication::setStyle(new ReadableStyle(current));
}

}  // namespace dovren
