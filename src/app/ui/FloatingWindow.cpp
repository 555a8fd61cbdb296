/*
 * Builds top-level windows that float above others without taking focus, and clips them with a
 * mask on desktops that do not blend transparent pixels.
 */
#include "app/ui/FloatingWindow.h"

#include <QPainterPath>
#include <QRegion>

#include "app/ui/DesktopCompositing.h"

namespace dovren {

std::unique_ptr<QWidget> makeFloatingWindow(const char* objectName, const char* title) {
    auto window = std::make_unique<QWidget>(
        nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                     Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    window->setObjectName(objectName);
    window->setWindowTitle(title);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    return window;
}

void fitToShape(QWidget& window, const QRectF& shape, qreal radius) {
    if (desktopComposites()) {
        // A mask set while no compositor ran would otherwise go on clipping the shadow after one
        // starts.
        window.clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    // A region holds whole pixels, so the masked corners have a hard edge.
    window.setMask(QRegion(path.toFillPolygon().toPolygon()));
}

}  // namespace dovren
