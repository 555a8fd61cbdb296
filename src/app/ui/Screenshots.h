#pragma once

#include <QString>

namespace dovren {

// Draws the dictation bar in each mode, the tray menu, the error notice's window and the logo
// into PNG files in `folder` (run with QT_QPA_PLATFORM=offscreen to need no display). A
// QApplication must exist. Returns the number of files that could not be written.
int writeScreenshots(const QString& folder);

}  // namespace dovren
