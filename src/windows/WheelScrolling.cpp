#include "windows/WheelScrolling.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace dovren {
namespace {

bool takesWheelForValue(QWidget* widget) {
    return qobject_cast<QComboBox*>(widget) != nullptr ||
           qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
           (qobject_cast<QAbstractSlider*>(widget) != nullptr &&
            qobject_cast<QScrollBar*>(widget) == nullptr);
}

QAbstractScrollArea* enclosingScrollArea(QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            return area;
        }
    }
    return nullptr;
}

class WheelToScrollArea final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) {
            return false;
        }
        auto* control = static_cast<QWidget*>(watched);
        if (control->hasFocus()) {
            return false;
        }
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (auto* area = enclosingScrollArea(control)) {
            QWidget* viewport = area->viewport();
            QWheelEvent scroll(viewport->mapFromGlobal(wheel->globalPosition()),
                               wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                               wheel->buttons(), wheel->modifiers(), wheel->phase(),
                               wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(viewport, &scroll);
        }
        // Accepted, so that the wheel is not handed on to the control's parents as well.
        event->accept();
        return true;
    }
};

}  // namespace

void keepWheelForScrolling(QWidget* root) {
    // One filter serves every window; it lives as long as the program.
    static auto* const guard = new WheelToScrollArea;
    for (auto* widget : root->findChildren<QWidget*>()) {
        if (takesWheelForValue(widget)) {
            // Focus by click and Tab only: the wheel never gives it.
            widget->setFocusPolicy(Qt::StrongFocus);
            widget->installEventFilter(guard);  // once only, however often it is called
        }
    }
}

}  // namespace dovren
