#pragma once

#include <QApplication>

// The Qt side of the desktop layer's X11 tests. Include it before any Xlib header: Xlib's macros
// clash with Qt's names.
namespace dovren::desktoptest {

// The test program's Qt application, made on first use.
inline QApplication& application() {
    static int argc = 1;
    static char name[] = "dovren_desktop_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Runs the events that Qt has waiting.
inline void pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace dovren::desktoptest
