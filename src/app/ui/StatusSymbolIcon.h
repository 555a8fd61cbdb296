#pragma once

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>

#include "app/ui/StatusBarLogic.h"

namespace dovren {

// The symbol drawn on a transparent square image of side `size` pixels, in its tint; an untinted
// symbol in the palette's text colour, ringed with its window colour.
QImage renderStatusSymbol(const StatusSymbol& symbol, int size,
                          const QPalette& palette = QGuiApplication::palette());
// The symbol at the sizes panels ask for.
QIcon statusSymbolIcon(const StatusSymbol& symbol);

}  // namespace dovren
