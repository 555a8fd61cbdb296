#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <string_view>

namespace dovren {

// The system colours the pages name.
enum class SystemColor { blue, orange, purple, yellow, gray, green, red };
QColor systemColor(SystemColor color);

// The icon for a symbol name used by the windows ("mic", "trash", "checkmark.circle.fill", ...):
// the desktop theme's icon of the matching freedesktop name, else an icon that ships with Qt,
// so that every symbol shows also without an icon theme. Unknown names give a generic icon.
QIcon symbolIcon(std::string_view symbol);

// The symbol drawn in one colour at the given side in device-independent pixels.
QPixmap tintedSymbol(std::string_view symbol, int side, const QColor& color);

}  // namespace dovren
