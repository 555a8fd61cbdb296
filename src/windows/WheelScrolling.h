#pragma once

class QWidget;

namespace dovren {

// Keeps the mouse wheel for scrolling over the value controls under `root` (menus, number
// fields, sliders): such a control takes keyboard focus only by a click or Tab, and until it has
// it, a wheel turn over it scrolls the scroll area around it and leaves its value alone. Call it
// once a page is built, and again after adding controls.
void keepWheelForScrolling(QWidget* root);

}  // namespace dovren
