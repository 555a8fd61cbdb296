/*
 * Tests whether the display named by DISPLAY can be reached by really opening a connection, and
 * turns each failure into its own sentence.
 */
#include "linux/X11Session.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace dovren::desktop {

std::string x11SessionProblem() {
    const char* name = std::getenv("DISPLAY");
    // A variable set to an empty value is reported like a missing one.
    if (name == nullptr || *name == '\0') {
        return "Dovren needs an X11 session: the DISPLAY variable is not set. Start Dovren from "
               "a desktop session running on X11.";
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        return std::string("Dovren needs an X11 session: the display \"") + name +
               "\" named by the DISPLAY variable cannot be opened.";
    }
    XCloseDisplay(display);
    return {};
}

}  // namespace dovren::desktop
