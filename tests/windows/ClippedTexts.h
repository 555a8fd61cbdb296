#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <string>
#include <vector>

#include "windows/SettingsBlocks.h"

namespace dovren::testing_support {

// Runs the layouts' pending passes: a wrapped text can ask for another one.
inline void settleLayouts() {
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::processEvents();
    }
}

// The application font at a point size for the life of the object, as a desktop with a larger
// font sets it.
class ApplicationFontSize {
  public:
    explicit ApplicationFontSize(double points) : before_(QApplication::font()) {
        QFont font = before_;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ApplicationFontSize() { QApplication::setFont(before_); }
    ApplicationFontSize(const ApplicationFontSize&) = delete;
    ApplicationFontSize& operator=(const ApplicationFontSize&) = delete;

  private:
    QFont before_;
};

namespace clipped_texts_detail {

inline std::string describe(const QWidget& widget, const QString& text) {
    return widget.metaObject()->className() + std::string(" ") + widget.objectName().toStdString() +
           " \"" + text.left(60).toStdString() + "\" " + std::to_string(widget.width()) + "x" +
           std::to_string(widget.height());
}

// Whether the widget lies inside every ancestor up to the window, or up to the scroll area
// whose content it is (which shows the rest when scrolled).
inline bool insideItsAncestors(const QWidget& widget) {
    QRect rect = widget.rect();
    const QWidget* current = &widget;
    while (!current->isWindow()) {
        const QWidget* parent = current->parentWidget();
        rect.translate(current->pos());
        if (qobject_cast<const QScrollArea*>(parent ? parent->parentWidget() : nullptr) &&
            parent == static_cast<const QScrollArea*>(parent->parentWidget())->viewport()) {
            return true;
        }
        if (!parent->rect().contains(rect)) {
            return false;
        }
        current = parent;
    }
    return true;
}

// Whether a shown sibling covers part of the widget: a layout given less room than its items
// need lays them over each other.
inline bool overlapsASibling(const QWidget& widget) {
    const QWidget* parent = widget.parentWidget();
    if (parent == nullptr) {
        return false;
    }
    for (const QObject* child : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(child);
        if (sibling != nullptr && sibling != &widget && sibling->isVisible() &&
            !sibling->isWindow() && sibling->geometry().intersects(widget.geometry())) {
            return true;
        }
    }
    return false;
}

}  // namespace clipped_texts_detail

// The texts of the window's shown labels, buttons, choice boxes and sidebar rows that do not fit
// the space their widget was given: cut at the end, cut at the top and bottom of a wrapped text,
// outside the widget's parent or under a sibling.
inline std::vector<std::string> clippedTexts(QWidget& window) {
    using clipped_texts_detail::describe;
    settleLayouts();
    std::vector<std::string> clipped;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) {
            continue;
        }
        QString text;
        bool fits = true;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            if (text.isEmpty()) {
                continue;
            }
            const QRect box = label->contentsRect();
            if (label->wordWrap()) {
                fits = label->height() >= label->heightForWidth(label->width());
            } else {
                const QSize needed =
                    label->fontMetrics().boundingRect(QRect(), Qt::AlignLeft, text).size();
                fits = box.width() >= needed.width() && box.height() >= needed.height();
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
            if (text.isEmpty()) {
                continue;
            }
            fits = button->width() >= button->sizeHint().width() &&
                   button->height() >= button->minimumSizeHint().height();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            text = combo->currentText();
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            fits = field.width() >= combo->fontMetrics().horizontalAdvance(text);
        } else if (auto* scroll = qobject_cast<QScrollArea*>(widget); scroll && scroll->widget()) {
            text = QStringLiteral("(content scrolls sideways)");
            fits = scroll->widget()->width() <= scroll->viewport()->width();
        } else {
            continue;
        }
        if (!fits || !clipped_texts_detail::insideItsAncestors(*widget) ||
            clipped_texts_detail::overlapsASibling(*widget)) {
            clipped.push_back(describe(*widget, text));
        }
    }
    return clipped;
}

}  // namespace dovren::testing_support
