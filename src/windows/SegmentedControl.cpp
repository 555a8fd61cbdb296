/*
 * Paints a row of checkable push buttons so that they look like one rounded bar with dividing
 * lines. addSegment puts a button into both the layout and the button group, and the button's
 * paintEvent reads that group to learn whether it stands at an end of the bar, so the two orders
 * have to stay the same. Which segment is chosen is the button's own checked state, which
 * paintEvent turns into colours.
 */
#include "windows/SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "windows/SettingsBlocks.h"

namespace dovren {
namespace {

constexpr double kRadius = 6.0;

}  // namespace

SegmentButton::SegmentButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Has the button repainted as the mouse enters and leaves, which the hover shade in paintEvent
    // relies on.
    setAttribute(Qt::WA_Hover);
}

QSize SegmentButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 12};
}

void SegmentButton::paintEvent(QPaintEvent*) {
    // The group lists its buttons in the order they were added. A button without a group counts as
    // both first and last, so its four corners are all rounded.
    const auto segments = group() != nullptr ? group()->buttons() : QList<QAbstractButton*>{this};
    const bool first = segments.front() == this;
    const bool last = segments.back() == this;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Only the control's two outer ends are rounded: an inner edge is pushed past the clip.
    QRectF shape = bounds;
    // With a radius of 6 the left edge moves from 0.5 to -11.5 and its curves end at -5.5, outside
    // the clip, so the visible part has straight edges.
    if (!first) {
        shape.setLeft(shape.left() - 2 * kRadius);
    }
    if (!last) {
        shape.setRight(shape.right() + 2 * kRadius);
    }
    painter.setClipRect(rect());

    const bool chosen = isChecked();
    QColor fill = chosen ? colors.color(QPalette::Highlight) : colors.color(QPalette::Button);
    if (isDown()) {
        fill = fill.darker(115);
    } else if (!chosen && underMouse() && isEnabled()) {
        fill = fill.lightness() < 128 ? fill.lighter(125) : fill.darker(106);
    }
    const QColor border = withAlpha(colors.color(QPalette::WindowText), isEnabled() ? 0.3 : 0.15);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, kRadius, kRadius);
    // The left border went past the clip with the edge, and so did the right border of the segment
    // before; this one line divides the two.
    if (!first) {
        painter.drawLine(bounds.topLeft(), bounds.bottomLeft());
    }
    // The ring shows once the keyboard moves focus, as the style's own focus frames do.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        const QColor ring =
            chosen ? colors.color(QPalette::HighlightedText) : colors.color(QPalette::Highlight);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(2, 2, -2, -2), kRadius - 2, kRadius - 2);
    }

    const auto state = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(colors.color(state, chosen ? QPalette::HighlightedText : QPalette::ButtonText));
    painter.setFont(font());
    const QRect textArea = rect().adjusted(6, 0, -6, 0);
    painter.drawText(textArea, Qt::AlignCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width()));
}

SegmentedControl::SegmentedControl(const QString& accessibleName, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(accessibleName);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    group_ = new QButtonGroup(this);
}

SegmentButton* SegmentedControl::addSegment(const QString& title, const QString& objectName) {
    auto* button = new SegmentButton(title, this);
    button->setObjectName(objectName);
    group_->addButton(button);
    layout_->addWidget(button);
    // The segments next to it change their ends.
    for (auto* segment : group_->buttons()) {
        segment->update();
    }
    return button;
}

}  // namespace dovren
