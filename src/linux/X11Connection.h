#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dovren::desktop {

// Included only by the X11 sources: Xlib's macros clash with Qt's names.
//
// One connection to the X server, used by one thread at a time. X errors caused by requests on
// it are caught instead of ending the process (windows vanish between two requests all the
// time); trapErrors tells whether any occurred.
class X11Connection {
  public:
    // Nullptr when no X server can be reached.
    static std::unique_ptr<X11Connection> open();

    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display() const { return display_; }
    Window root() const { return root_; }
    Atom atom(const char* name);

    // Runs requests with X errors caught: syncs with the server afterwards and gives false when
    // any of them failed.
    template <class F>
    bool trapErrors(F&& requests) {
        beginTrap();
        requests();
        return endTrap();
    }

    // Property readers; absent when the window or the property is missing or has another type.
    std::optional<std::vector<unsigned long>> cardinals(Window window, const char* property,
                                                        Atom type = XA_CARDINAL);
    std::optional<Window> windowProperty(Window window, const char* property);
    // A text property in UTF8_STRING or Latin-1 STRING, converted to UTF-8.
    std::optional<std::string> textProperty(Window window, const char* property);
    // WM_CLASS: instance and class names.
    std::optional<std::pair<std::string, std::string>> windowClass(Window window);

    // The process behind a window: _NET_WM_PID, else the X-Resource extension's client id of
    // the window's owner (local clients only). 0 when unknown.
    std::int32_t processIdOfWindow(Window window);

  private:
    explicit X11Connection(Display* display);
    void beginTrap();
    bool endTrap();

    Display* display_;
    Window root_;
    std::map<std::string, Atom> atoms_;
};

}  // namespace dovren::desktop
