/*
 * Builds the widgets that settings pages are made of, from fonts, colours and labels up to rows,
 * cards and scrolling pages. Font sizes go through systemFont, which scales them to the
 * application's font, and toneColor derives text colours from a palette. Panels store functions
 * from palette to colour and call them while painting, so they follow a change of theme; labels
 * with a set colour and symbol pixmaps keep theirs until set again. Rows choose between side by
 * side and stacked in resizeEvent, while shortened texts measure themselves with the same font
 * search for their height and for painting.
 */
#include "windows/SettingsBlocks.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOption>
#include <QTextLayout>
#include <QVBoxLayout>

#include "app/ui/ColorContrast.h"
#include "windows/SymbolIcons.h"

namespace dovren {
namespace {

// Sizes of the text styles in points of a 13-point body text, with their weights.
struct StyleMetrics {
    // Relative to a body text of 13, not a final size: systemFont turns it into real points.
    double points;
    QFont::Weight weight;
};

StyleMetrics metricsOf(TextStyle style) {
    switch (style) {
        case TextStyle::largeTitle:
            return {26, QFont::Bold};
        case TextStyle::title2:
            return {22, QFont::Normal};
        case TextStyle::title3:
            return {17, QFont::Normal};
        case TextStyle::headline:
            return {13, QFont::DemiBold};
        case TextStyle::subheadline:
            return {12, QFont::Normal};
        case TextStyle::body:
            return {13, QFont::Normal};
        case TextStyle::caption:
            return {11, QFont::Normal};
        case TextStyle::caption2:
            return {10, QFont::Normal};
    }
    // Reached by a value that matches no case above; it gets the body metrics.
    return {13, QFont::Normal};
}

// Handed to setBorder as a function, so the border is worked out from the current palette at each
// paint.
QColor borderColor(const QPalette& palette) {
    return withAlpha(palette.color(QPalette::WindowText), 0.07);
}

// The last line drawn of a longer text `rest`: up to its own line break, ended with "…".
QString lastShownLine(const QString& rest, const QFontMetrics& metrics, int width) {
    // Without a break in the rest, eliding alone adds the "…" where the text is too wide. With
    // one, the part before the break may fit as it is, yet more text follows, so the mark has to
    // be added by hand.
    const qsizetype lineBreak = rest.indexOf(QChar::LineSeparator);
    if (lineBreak < 0) {
        return metrics.elidedText(rest, Qt::ElideRight, width);
    }
    const QString ellipsis(QChar(0x2026));
    // Room for the "…" is kept free, so that adding it below can't exceed the width. "First", a
    // break and "Second" give "First…"; a first part that was itself elided already ends with the
    // mark and doesn't get a second one.
    QString shown = metrics.elidedText(rest.left(lineBreak), Qt::ElideRight,
                                       width - metrics.horizontalAdvance(ellipsis));
    if (!shown.endsWith(ellipsis)) {
        shown += ellipsis;
    }
    return shown;
}

// Whether `text` fits `width` in at most `maxLines` lines in `font`, broken between words only.
bool fitsWhole(const QString& text, const QFont& font, int width, int maxLines) {
    // Lays the text out line by line and stops at the first line that breaks a limit. With
    // maxLines 2, a third line makes the count 3 and the answer false. As lines break between
    // words only, a single word wider than the width shows up as a natural width above it, which
    // also means that the text doesn't fit.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    bool fits = true;
    for (QTextLine line = layout.createLine(); line.isValid() && fits; line = layout.createLine()) {
        line.setLineWidth(width);
        fits = ++lines <= maxLines && line.naturalTextWidth() <= width;
    }
    layout.endLayout();
    return fits;
}

// The text with its line breaks as the text layout takes them.
QString withLineSeparators(QString text) {
    // QTextLayout starts a new line at a line separator, not at "\n". One character replaces one
    // character, so positions in the result match those in the original text.
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

}  // namespace

// Scales a size given for a 13-point body to the application's font: with a 10-point application
// font, 26 becomes 10 * 26 / 13 = 20 points.
QFont systemFont(double points, QFont::Weight weight) {
    QFont font = QApplication::font();
    // A font whose size was set in pixels reports -1 points; 10 then serves as the base.
    const double base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    font.setPointSizeF(base * points / 13.0);
    font.setWeight(weight);
    return font;
}

QFont textStyleFont(TextStyle style) {
    const auto metrics = metricsOf(style);
    return systemFont(metrics.points, metrics.weight);
}

QColor withAlpha(QColor color, double alpha) {
    // Replaces the alpha the colour had rather than multiplying it, so applying this twice leaves
    // the second value.
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QColor toneColor(const QPalette& palette, TextTone tone) {
    const QColor text = palette.color(QPalette::WindowText);
    switch (tone) {
        case TextTone::primary:
            return text;
        case TextTone::secondary:
            return withAlpha(text, 0.62);
        case TextTone::tertiary:
            // Dimmer than the secondary texts, but no dimmer than a text still reads on the
            // window and on the panels.
            return readableTextColor(
                composited(withAlpha(text, 0.4), palette.color(QPalette::Window)), palette);
    }
    return text;
}

// Sets the colour for the active, inactive and disabled states alike, so a label coloured here
// doesn't dim when disabled. The rest of the label's palette stays as it was.
void setLabelColor(QWidget* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

QString qs(std::string_view text) {
    // Passes the length along, since a string_view need not end with a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFrame* makeSectionDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* makeLabel(const QString& text, TextStyle style, TextTone tone, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Set before the text, so that markup characters such as "<b>" in a title or value are shown
    // as written instead of being taken for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(textStyleFont(style));
    // A primary label gets no palette of its own and goes on following its parent's colours. The
    // other tones are worked out once, from the palette the label has at this point.
    if (tone != TextTone::primary) {
        setLabelColor(label, toneColor(label->palette(), tone));
    }
    return label;
}

QLabel* makeWrappingLabel(const QString& text, TextStyle style, TextTone tone, QWidget* parent) {
    auto* label = makeLabel(text, style, tone, parent);
    label->setWordWrap(true);
    // The layouts ask for the height at the width they give: a wrapped text is only whole at the
    // height for its width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

QLabel* makeSymbolLabel(SymbolName symbol, int side, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(tintedSymbol(symbol, side, color));
    label->setFixedSize(side, side);
    return label;
}

ElidedTextLabel::ElidedTextLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent), text_(text), maxLines_(maxLines) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedTextLabel::setText(const QString& text) {
    // A new text may need another number of lines or another font size, so the layout has to ask
    // for the size again besides the repaint.
    text_ = text;
    updateGeometry();
    update();
}

QSize ElidedTextLabel::sizeHint() const {
    return {200, heightForWidth(200)};
}

QSize ElidedTextLabel::minimumSizeHint() const {
    return {40, fontMetrics().lineSpacing()};
}

// Counts the lines the wrapped text takes in the font that would be shown at this width, then
// limits the count to the range from 1 to maxLines_. A text of five lines with maxLines_ 2 asks
// for two line heights. An empty text still keeps one line, so the widget doesn't collapse. The
// limit needs maxLines_ to be at least 1. The box of 100000 is merely tall enough not to matter.
int ElidedTextLabel::heightForWidth(int width) const {
    const QFontMetrics metrics(shownFont(width));
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, text_);
    const int lines =
        std::clamp(bounds.height() / std::max(metrics.lineSpacing(), 1), 1, maxLines_);
    return lines * metrics.lineSpacing();
}

// Looks for the largest font, in steps of 5 % of the full size, in which the whole text fits. With
// a minimum scale of 0.5 it tries 1.0, 0.95, 0.9 and so on down to 0.5. If even that is too large,
// the smallest font is returned and shownLines cuts the text. With a minimum of 1.0 the font never
// shrinks.
QFont ElidedTextLabel::shownFont(int width) const {
    QFont shown = font();
    const QString flattened = withLineSeparators(text_);
    const double full = shown.pointSizeF();
    for (double scale = 1.0;
         scale > minimumFontScale_ && !fitsWhole(flattened, shown, std::max(width, 1), maxLines_);
         scale -= 0.05) {
        // Multiplies the full size, not the size already reduced, so the steps don't compound;
        // std::max keeps the last step from going below the minimum.
        shown.setPointSizeF(full * std::max(scale - 0.05, minimumFontScale_));
    }
    return shown;
}

void ElidedTextLabel::setMinimumFontScale(double scale) {
    minimumFontScale_ = scale;
    updateGeometry();
    update();
}

// Splits the text into the lines that paintEvent draws, at the widget's current width and in the
// font from shownFont.
QStringList ElidedTextLabel::shownLines() const {
    const QFont shown = shownFont(width());
    const QFontMetrics metrics(shown);
    const QString flattened = withLineSeparators(text_);
    QTextLayout layout(flattened, shown);
    QTextOption option;
    // Unlike fitsWhole, this also breaks inside a word: at the smallest font, a word wider than
    // the widget continues on the next line instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (int lineNumber = 0; lineNumber < maxLines_; ++lineNumber) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width());
        // The last allowed line is cut when text remains after it. In a text of 40 characters with
        // two lines, a second line that starts at 18 and holds 15 ends at 33, so everything from
        // 18 on goes to lastShownLine, which elides it.
        const bool cut =
            lineNumber == maxLines_ - 1 && line.textStart() + line.textLength() < flattened.size();
        QString lineText = cut ? lastShownLine(flattened.mid(line.textStart()), metrics, width())
                               : flattened.mid(line.textStart(), line.textLength());
        // A line that ends at a break includes the separator character; it becomes a space here
        // and trimmed() then removes it.
        lineText.replace(QChar::LineSeparator, QLatin1Char(' '));
        lines << lineText.trimmed();
    }
    layout.endLayout();
    return lines;
}

void ElidedTextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Has to be the font that shownLines measured with, or the lines would no longer match the
    // width they were broken for.
    painter.setFont(shownFont(width()));
    const QFontMetrics metrics(painter.font());
    int y = 0;
    for (const QString& line : shownLines()) {
        painter.drawText(QPoint(0, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
}

RoundedPanel::RoundedPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
}

void RoundedPanel::setFill(std::function<QColor(const QPalette&)> fill) {
    fill_ = std::move(fill);
    update();
}

void RoundedPanel::setBorder(std::function<QColor(const QPalette&)> border) {
    border_ = std::move(border);
    update();
}

void RoundedPanel::setRadius(double radius) {
    radius_ = radius;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, radius_, radius_);
    // A panel without a fill or border function skips that part.
    if (fill_) {
        painter.fillPath(path, fill_(palette()));
    }
    if (border_) {
        painter.setPen(QPen(border_(palette()), 1.0));
        painter.drawPath(path);
    }
    QFrame::paintEvent(event);
}

// The header has no parent yet; it gets one when the caller puts it in a layout. The same goes for
// makeSectionDivider.
QWidget* pageHeader(const QString& title, const QString& subtitle) {
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(4);
    layout->addWidget(makeLabel(title, TextStyle::largeTitle));
    layout->addWidget(makeWrappingLabel(subtitle, TextStyle::subheadline, TextTone::secondary));
    return header;
}

// Gives the parent a layout of its own, so the parent must not have one already. Callers add their
// blocks to the returned inner layout, which scrolls.
PageFrame makePageFrame(QWidget* parent) {
    auto* outer = new QVBoxLayout(parent);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(parent);
    // Keeps the content as wide as the viewport, so wrapping labels wrap there. This matters
    // because the horizontal scroll bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    layout->setAlignment(Qt::AlignTop);
    // The content must have its layout before it is handed to the scroll area, or it wouldn't be
    // sized by it.
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return {scroll, layout};
}

SettingsSidebarItem::SettingsSidebarItem(const QString& title, SymbolName icon, bool isSelected,
                                         std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), title_(title), icon_(icon), selected_(isSelected) {
    setText(title);
    // Said as written: a name taken from the text drops "&" as a shortcut marker.
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The Tab key can reach the item, but a mouse click doesn't move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    // A click runs the action and nothing else: the highlight changes when the owner calls
    // setSelectedItem. An empty action is allowed and does nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
}

void SettingsSidebarItem::setSelectedItem(bool selected) {
    selected_ = selected;
    update();
}

// Adds the left margin, the icon box, the gap, the title and the right margin: a title 100 wide
// gives 10 + 18 + 9 + 100 + 10 = 147. These numbers are repeated in paintEvent and have to change
// together with it.
int SettingsSidebarItem::widthFor(const QString& title) {
    // The selected row's weight, the wider of the two.
    const QFontMetrics metrics(systemFont(13, QFont::DemiBold));
    return 10 + 18 + 9 + metrics.horizontalAdvance(title) + 10;
}

QSize SettingsSidebarItem::sizeHint() const {
    const QFontMetrics metrics(systemFont(13, QFont::DemiBold));
    // At least as high as the 18 units kept for the icon, with 8 above and below, so a small font
    // doesn't squeeze the row.
    const int height = std::max(metrics.height(), 18) + 16;
    return {widthFor(title_), height};
}

void SettingsSidebarItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(path, withAlpha(palette().color(QPalette::Highlight), 0.16));
    }
    const QColor color = toneColor(palette(), selected_ ? TextTone::primary : TextTone::secondary);
    const int iconSide = 16;
    const QRect iconBox(10, (height() - iconSide) / 2, 18, iconSide);
    const QPixmap icon = tintedSymbol(icon_, iconSide, color);
    // Centres the 16-wide icon in its 18-wide box, which puts it at x = 11.
    painter.drawPixmap(iconBox.x() + (iconBox.width() - iconSide) / 2, iconBox.y(), icon);
    painter.setFont(systemFont(13, selected_ ? QFont::DemiBold : QFont::Normal));
    painter.setPen(color);
    // QRect::right() is the last column inside the box, here 27, hence the + 1. The text starts at
    // 37 and is width - 47 wide, which leaves 10 on the right: in an item 147 wide that is exactly
    // the 100 that widthFor allowed for the title.
    const QRect textBox(iconBox.right() + 1 + 9, 0, width() - iconBox.right() - 20, height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, title_);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

SettingsCard::SettingsCard(const QString& title, QWidget* parent) : RoundedPanel(parent) {
    setFill([](const QPalette& palette) { return withAlpha(palette.color(QPalette::Base), 0.72); });
    setBorder(borderColor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    auto* heading = new QLabel(this);
    heading->setTextFormat(Qt::PlainText);
    heading->setText(title);
    heading->setFont(systemFont(13, QFont::DemiBold));
    layout->addWidget(heading);
    // A layout of its own below the heading, so that blocks added later come after the heading and
    // keep their own spacing.
    content_ = new QVBoxLayout;
    content_->setSpacing(12);
    layout->addLayout(content_);
}

SettingsSection::SettingsSection(const QString& title, const std::optional<QString>& subtitle,
                                 QWidget* parent)
    : RoundedPanel(parent) {
    setFill([](const QPalette& palette) { return withAlpha(palette.color(QPalette::Base), 0.68); });
    setBorder(borderColor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* header = new QVBoxLayout;
    header->setSpacing(3);
    header->addWidget(makeLabel(title, TextStyle::headline));
    // The label is made even without a subtitle and merely hidden, so that setSubtitle can show it
    // later. A hidden label takes no room in the layout.
    subtitle_ =
        makeWrappingLabel(subtitle.value_or(QString()), TextStyle::caption, TextTone::secondary);
    subtitle_->setVisible(subtitle.has_value());
    header->addWidget(subtitle_);
    layout->addLayout(header);
    content_ = new QVBoxLayout;
    content_->setSpacing(8);
    layout->addLayout(content_);
}

// No value hides the label; an empty string counts as a value and leaves it visible.
void SettingsSection::setSubtitle(const std::optional<QString>& subtitle) {
    subtitle_->setText(subtitle.value_or(QString()));
    subtitle_->setVisible(subtitle.has_value());
}

SettingsRow::SettingsRow(const QString& title, const std::optional<QString>& subtitle,
                         QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
    // A plain QBoxLayout rather than a QHBoxLayout, because resizeEvent changes its direction.
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout_ = layout;
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = makeLabel(title, TextStyle::subheadline);
    title_->setFont(systemFont(12, QFont::Medium));
    texts->addWidget(title_);
    subtitle_ =
        makeWrappingLabel(subtitle.value_or(QString()), TextStyle::caption, TextTone::secondary);
    subtitle_->setVisible(subtitle.has_value());
    texts->addWidget(subtitle_);
    layout->addLayout(texts, 1);
    layout->addSpacing(kContentSpacing);
    // A row may have no content; resizeEvent checks for that too and then leaves the direction
    // alone.
    if (content) {
        layout->addWidget(content, 0, Qt::AlignVCenter | Qt::AlignRight);
    }
}

void SettingsRow::resizeEvent(QResizeEvent* event) {
    // The content goes below the title where the row is too narrow for both side by side (a
    // larger font).
    if (content_ != nullptr) {
        // Both parts count at the width they would like to have, with one pixel to spare: a title
        // of 120 and content of 80 need 201 plus kContentSpacing. The current direction plays no
        // part, so the same width and hints give the same result.
        const int sideBySide =
            title_->sizeHint().width() + kContentSpacing + content_->sizeHint().width() + 1;
        const auto direction =
            width() >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (layout_->direction() != direction) {
            layout_->setDirection(direction);
        }
    }
    QWidget::resizeEvent(event);
}

void SettingsRow::setTitle(const QString& title) {
    title_->setText(title);
}

void SettingsRow::setSubtitle(const std::optional<QString>& subtitle) {
    subtitle_->setText(subtitle.value_or(QString()));
    subtitle_->setVisible(subtitle.has_value());
}

StackingRow::StackingRow(int spacing, QWidget* parent)
    : QWidget(parent), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(spacing);
}

void StackingRow::addWidget(QWidget* widget) {
    // The equal stretch gives the widgets equal shares of the row, which the calculation in
    // resizeEvent assumes.
    layout_->addWidget(widget, 1);
}

void StackingRow::resizeEvent(QResizeEvent* event) {
    // Side by side while each widget's equal share is as wide as its widest line that cannot
    // wrap.
    int share = 0;
    // Finds the share the most demanding widget needs. findChildren also returns labels nested
    // deeper, while the margins are those of the widget's own layout. Wrapping labels are left
    // out, since they can get narrower.
    for (int i = 0; i < layout_->count(); ++i) {
        QWidget* widget = layout_->itemAt(i)->widget();
        if (widget == nullptr) {
            continue;
        }
        int widest = 0;
        for (const QLabel* label : widget->findChildren<QLabel*>()) {
            if (!label->wordWrap()) {
                widest = std::max(widest, label->sizeHint().width());
            }
        }
        const QMargins margins =
            widget->layout() != nullptr ? widget->layout()->contentsMargins() : QMargins();
        share = std::max(share, widest + margins.left() + margins.right());
    }
    const int count = layout_->count();
    // Three widgets that need up to 114 each, with a spacing of 8, take 3 * 114 + 2 * 8 = 358:
    // they stand side by side from 358 on and are stacked at 357. The std::max keeps an empty row
    // from counting a negative gap.
    const int sideBySide = count * share + std::max(count - 1, 0) * layout_->spacing();
    const auto direction =
        width() >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (layout_->direction() != direction) {
        layout_->setDirection(direction);
    }
    QWidget::resizeEvent(event);
}

StatusPill::StatusPill(const QString& text, const QColor& color, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFont(textStyleFont(TextStyle::caption));
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    setFont(font);
    setAlignment(Qt::AlignCenter);
    setStatus(text, color);
}

void StatusPill::setStatus(const QString& text, const QColor& color) {
    color_ = color;
    setText(text);
    updateGeometry();
    update();
}

// Adds 10 on the left and right and 5 above and below the text, which leaves room for the round
// ends.
QSize StatusPill::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 10};
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const QRectF box(rect());
    // A radius of half the height turns the short sides into half circles.
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, withAlpha(color_, 0.16));
    // The tint passed here is the one filled behind the text, so the two alpha values have to
    // change together.
    painter.setPen(readableTextColor(color_, palette(), {withAlpha(color_, 0.16)}));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

MetricTile::MetricTile(const QString& title, const QString& value, SymbolName icon, QWidget* parent)
    : RoundedPanel(parent) {
    // On a plain window background the tile takes the control background, so that it shows.
    setFill([](const QPalette& palette) { return withAlpha(palette.color(QPalette::Base), 0.55); });
    setBorder(borderColor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(makeSymbolLabel(icon, 18, toneColor(palette(), TextTone::secondary)));
    // Two lines, in a smaller font where needed, so that a long model name
    // ("large-v3-turbo-quantized") shows whole in a narrow tile.
    value_ = new ElidedTextLabel(value, 2);
    QFont font = textStyleFont(TextStyle::title3);
    font.setWeight(QFont::Bold);
    value_->setFont(font);
    // The value may shrink to half its size before shownLines cuts it; the tooltip holds the full
    // value in either case.
    value_->setMinimumFontScale(0.5);
    value_->setToolTip(value);
    layout->addWidget(value_);
    layout->addWidget(makeLabel(title, TextStyle::caption, TextTone::secondary));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void MetricTile::setValue(const QString& value) {
    value_->setText(value);
    value_->setToolTip(value);
}

EmptyStateView::EmptyStateView(const QString& title, SymbolName systemImage,
                               const QString& description, QWidget* parent)
    : QWidget(parent), systemImage_(systemImage) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    // This stretch and the one at the end share the spare height equally, which keeps the block in
    // the middle.
    layout->addStretch(1);
    auto* image = makeSymbolLabel(systemImage, 44, toneColor(palette(), TextTone::secondary));
    layout->addWidget(image, 0, Qt::AlignHCenter);
    title_ = makeLabel(title, TextStyle::headline, TextTone::secondary);
    title_->setAlignment(Qt::AlignCenter);
    layout->addWidget(title_);
    description_ = makeWrappingLabel(description, TextStyle::caption, TextTone::secondary);
    description_->setAlignment(Qt::AlignCenter);
    layout->addWidget(description_);
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

PermissionRow::PermissionRow(const QString& title, const QString& description,
                             SymbolName systemImage, bool isGranted, std::function<void()> action,
                             QWidget* parent)
    : RoundedPanel(parent), systemImage_(systemImage), granted_(!isGranted) {
    setFill([](const QPalette& palette) {
        return withAlpha(toneColor(palette, TextTone::secondary), 0.08);
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    symbol_ = new QLabel(this);
    // The 24-wide symbol sits in a fixed column, so titles line up across rows whatever the
    // symbol.
    symbol_->setFixedWidth(32);
    symbol_->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    titleLine->addWidget(makeLabel(title, TextStyle::headline));
    check_ = makeSymbolLabel("checkmark.circle.fill", 14, systemColor(SystemColor::green));
    titleLine->addWidget(check_);
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    texts->addWidget(makeWrappingLabel(description, TextStyle::caption, TextTone::secondary));
    layout->addLayout(texts, 1);
    grant_ = new QPushButton(QStringLiteral("Grant Access"), this);
    grant_->setObjectName(QStringLiteral("grantAccessButton"));
    connect(grant_, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
    layout->addWidget(grant_);
    // Comes last because it needs the symbol, the check mark and the button to exist. granted_
    // starts as the opposite of isGranted, so this first call gets past the early return and sets
    // the symbol, which has no pixmap until then.
    setGranted(isGranted);
}

void PermissionRow::setGranted(bool granted) {
    // An unchanged state returns early, so repeated calls don't tint the symbol again.
    if (granted == granted_) {
        return;
    }
    granted_ = granted;
    symbol_->setPixmap(tintedSymbol(
        systemImage_, 24, systemColor(granted ? SystemColor::green : SystemColor::orange)));
    // The check mark and the button are opposites: a granted row shows the mark, any other row
    // offers the button.
    check_->setVisible(granted);
    grant_->setVisible(!granted);
}

}  // namespace dovren
