#pragma once

// Include after the Qt headers: Xlib's macros clash with names in them.

#include <QApplication>
#include <string>

#include <X11/Xlib.h>

namespace dovren::testing_support {

// Makes the QApplication of an x11 test, on the X server the test runner provides, unless the
// process has one already. Returns why the test cannot run on the X server, or "" when it can:
// no X server answers (Qt would end the process), or the process's application runs on another
// platform (a test program whose offscreen tests ran first), where the X11 calls find no display.
inline std::string x11TestAppProblem() {
    if (QCoreApplication::instance() == nullptr) {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return "needs an X server: none answers at DISPLAY=\"" +
                   qEnvironmentVariable("DISPLAY").toStdString() + "\"";
        }
        XCloseDisplay(display);
        static int argc = 1;
        static char name[] = "dovren-x11-test";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "xcb");
        // Never destroyed, like the offscreen tests' application.
        new QApplication(argc, argv);
    }
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return "needs Qt on the X server, but this process's application already runs on the \"" +
               QGuiApplication::platformName().toStdString() +
               "\" platform: run the x11 tests in a program of their own";
    }
    return {};
}

}  // namespace dovren::testing_support
