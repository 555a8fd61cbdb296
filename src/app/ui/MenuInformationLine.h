#pragma once

#include <QString>

class QMenu;
class QWidgetAction;

namespace dovren {

// Adds a line to `menu` that only informs (what the application is doing, which key dictates):
// drawn as the menu draws its entries, in their normal colours that read on the menu, never
// greyed as an entry that is off, never highlighted, and a click on it does nothing. A panel
// that draws the menu itself (a StatusNotifierItem host) gets it as a plain entry of that text.
QWidgetAction* addInformationLine(QMenu& menu, const QString& text);

}  // namespace dovren
