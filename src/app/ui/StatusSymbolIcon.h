#pragma once

#include <QIcon>
#include <QImage>

#include "app/ui/StatusBarLogic.h"

namespace dovren {

// The colour of an untinted symbol: a mid grey that reads on light and dark panels.
QColor untintedSymbolColor();

// The symbol drawn on a transparent square image of side `size` pixels.
QImage renderStatusSymbol(const StatusSymbol& symbol, int size);
// The symbol at the sizes panels ask for.
QIcon statusSymbolIcon(const StatusSymbol& symbol);

}  // namespace dovren
