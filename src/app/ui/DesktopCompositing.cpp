/*
 * Asks the X server whether a compositing manager is running, and answers true where there is no
 * X11 display to ask.
 */
#include "app/ui/DesktopCompositing.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <string>

// Xlib last: its macros clash with names in the Qt headers.
#include <X11/Xlib.h>

namespace dovren {

bool desktopComposites() {
    const auto* x11 = qGuiApp == nullptr
                          ? nullptr
                          : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 == nullptr ? nullptr : x11->display();
    if (display == nullptr) {
        return true;
    }
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    // False lets the server create the atom when no client has used the name yet; the selection
    // then simply has no owner.
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    return XGetSelectionOwner(display, atom) != None;
}

}  // namespace dovren
