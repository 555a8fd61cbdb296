#pragma once

#include <functional>

namespace dovren {

// Makes SIGTERM, SIGINT and SIGHUP end the Qt event loop normally (as the Quit item does), so
// that the application tidies up when the session ends. Call once, after the QApplication
// exists. With `onSignal`, a signal calls it on the main thread instead, and it quits the event
// loop once it is ready.
void quitOnTerminationSignals(std::function<void()> onSignal = {});

}  // namespace dovren
