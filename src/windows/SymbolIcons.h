#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include "windows/SymbolName.h"

namespace dovren {

// The system colours the pages name.
enum class SystemColor { blue, orange, purple, yellow, gray, green, red };
QColor systemColor(SystemColor color);

// The icon of a symbol in the palette's text colour: the desktop theme's picture of the matching
// freedesktop name, else the symbol's own drawing.
QIcon symbolIcon(SymbolName symbol);
// The freedesktop icon-theme name the symbol is looked up by; nullptr for a symbol that is always
// drawn by the program, because the themes' picture of the nearest name means something else.
const char* symbolThemeName(SymbolName symbol);

// The symbol drawn in one colour at the given side in device-independent pixels.
QPixmap tintedSymbol(SymbolName symbol, int side, const QColor& color);

}  // namespace dovren
