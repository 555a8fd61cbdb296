#pragma once

namespace dovren {

// Makes SIGTERM, SIGINT and SIGHUP end the Qt event loop normally (as the Quit item does), so
// that the application tidies up when the session ends. Call once, after the QApplication
// exists.
void quitOnTerminationSignals();

}  // namespace dovren
