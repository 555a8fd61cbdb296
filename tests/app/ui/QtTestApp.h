#pragma once

#include <QApplication>

namespace dovren::testing_support {

// The one QApplication of a test program, on the offscreen platform unless the environment
// names another (the x11 tests run under Xvfb). It is never destroyed: Qt's clean-up routines
// at exit would run after the static caches they touch are gone.
inline QApplication& qtTestApp() {
    static int argc = 1;
    static char name[] = "dovren-ui-test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace dovren::testing_support
