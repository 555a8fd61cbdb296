#pragma once

#include <QWidget>
#include <memory>

namespace dovren {

// A frameless, see-through window above the others that never takes the keyboard, so that the
// application in front keeps it: for what the application shows while the user works elsewhere.
std::unique_ptr<QWidget> makeFloatingWindow(const char* objectName, const char* title);

}  // namespace dovren
