/*
 * Puts a text row into a menu as a widget that borrows its size and its painting from the menu
 * style, so it matches the entries around it. The text is held twice: in the widget, for a menu
 * that Qt draws, and in the action, for a host that draws entries itself.
 */
#include "app/ui/MenuInformationLine.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QWidget>
#include <QWidgetAction>

namespace dovren {
namespace {

class InformationLine final : public QWidget {
  public:
    explicit InformationLine(const QString& text) : text_(text) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const QStyleOptionMenuItem option = styleOption();
        return style()->sizeFromContents(
            QStyle::CT_MenuItem, &option,
            QSize(fontMetrics().horizontalAdvance(text_), fontMetrics().height()), this);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QStyleOptionMenuItem option = styleOption();
        style()->drawControl(QStyle::CE_MenuItem, &option, &painter, this);
    }
    // Taken here, a click never reaches the menu, which would close as for a chosen entry.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

  private:
    // An entry that is on and not under the pointer: the style's readable text colours.
    QStyleOptionMenuItem styleOption() const {
        QStyleOptionMenuItem option;
        option.initFrom(this);
        // Replaces the state initFrom copied from the widget, which can include hover or focus, so
        // the style never draws a highlight.
        option.state = QStyle::State_Enabled;
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType = QStyleOptionMenuItem::NotCheckable;
        option.text = text_;
        option.font = font();
        // Until a menu adopts the widget there is no parent, and its own rectangle stands in.
        option.menuRect = parentWidget() != nullptr ? parentWidget()->rect() : rect();
        return option;
    }

    QString text_;
};

}  // namespace

QWidgetAction* addInformationLine(QMenu& menu, const QString& text) {
    auto* line = new QWidgetAction(&menu);
    line->setText(text);
    // The action takes ownership of the widget and the menu owns the action, so neither is deleted
    // by hand.
    line->setDefaultWidget(new InformationLine(text));
    menu.addAction(line);
    return line;
}

}  // namespace dovren
