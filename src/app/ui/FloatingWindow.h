#pragma once

#include <QRectF>
#include <QWidget>
#include <memory>

namespace dovren {

// A frameless, see-through window above the others that never takes the keyboard, so that the
// application in front keeps it: for what the application shows while the user works elsewhere.
std::unique_ptr<QWidget> makeFloatingWindow(const char* objectName, const char* title);

// Cuts a see-through floating window to its rounded `shape` (in window coordinates) where no
// compositing manager runs, so that its corners and its shadow's margin show what lies behind
// instead of black; where one runs, the window keeps its whole area and its soft shadow. Asks
// the desktop anew on every call, so calling it each time the window is shown follows a
// compositor that has started or stopped meanwhile.
void fitToShape(QWidget& window, const QRectF& shape, qreal radius);

}  // namespace dovren
