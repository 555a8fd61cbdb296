/*
 * Reads window properties and process ids over an Xlib connection. Xlib has one error handler for
 * the whole process, so open() enters its display in a shared set, and onXError() absorbs errors
 * from displays in that set and passes others to the earlier handler. Requests about a window,
 * which may vanish at any moment, run under an error trap that turns an X error into a failed
 * result. The property readers share readProperty() and then check type and format before they
 * interpret the bytes.
 */
#include "linux/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <mutex>
#include <set>

namespace dovren::desktop {

namespace {

std::mutex handlerMutex;
std::set<Display*> ownDisplays;
XErrorHandler previousHandler = nullptr;
// Kept per thread, so that an error on one thread's connection does not fail a trap open on
// another thread.
thread_local int trapDepth = 0;
thread_local bool trappedError = false;

int onXError(Display* display, XErrorEvent* event) {
    {
        std::lock_guard lock(handlerMutex);
        if (ownDisplays.contains(display)) {
            // Noting the error and returning keeps the process alive; Xlib's default handler would
            // exit.
            trappedError = true;
            return 0;
        }
    }
    // Errors on connections that are not ours belong to whoever installed a handler before.
    return previousHandler ? previousHandler(display, event) : 0;
}

std::string latin1ToUtf8(const unsigned char* bytes, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Latin-1 codes equal Unicode code points, so two bytes are enough: 0xE9 becomes 0xC3
            // (0xC0 | 3) and 0xA9 (0x80 | 0x29).
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::unique_ptr<X11Connection> X11Connection::open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return nullptr;
    }
    {
        std::lock_guard lock(handlerMutex);
        if (ownDisplays.empty()) {
            XErrorHandler previous = XSetErrorHandler(onXError);
            // The handler stays installed after the last connection closes, so a later open() can
            // get onXError back. Storing that as the previous handler would make it call itself
            // without end.
            if (previous != onXError) {
                previousHandler = previous;
            }
        }
        ownDisplays.insert(display);
    }
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display* display)
    : display_(display), root_(DefaultRootWindow(display)) {}

X11Connection::~X11Connection() {
    // Closed before the lock is taken: closing can still deliver errors, and onXError() locks the
    // same mutex. The display also has to be in the set until then for those errors to be
    // absorbed.
    XCloseDisplay(display_);
    std::lock_guard lock(handlerMutex);
    ownDisplays.erase(display_);
}

Atom X11Connection::atom(const char* name) {
    auto it = atoms_.find(name);
    if (it != atoms_.end()) {
        return it->second;
    }
    // False makes the server create an unknown name. The result is cached because each lookup
    // costs a round trip.
    const Atom value = XInternAtom(display_, name, False);
    atoms_.emplace(name, value);
    return value;
}

void X11Connection::beginTrap() {
    // Only the outermost trap clears the flag; an inner one must not wipe out an error already
    // seen by the trap around it.
    if (trapDepth++ == 0) {
        trappedError = false;
    }
}

bool X11Connection::endTrap() {
    // X errors arrive asynchronously. The sync waits until the server has handled every request
    // sent so far, so their errors are in before the flag is read.
    XSync(display_, False);
    const bool ok = !trappedError;
    // An error in an inner trap stays set until the outermost one ends, so the outer traps fail as
    // well.
    if (--trapDepth == 0) {
        trappedError = false;
    }
    return ok;
}

namespace {

// The raw data of a property, freed on scope exit.
struct PropertyData {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    ~PropertyData() {
        if (data) {
            XFree(data);
        }
    }
};

bool readProperty(X11Connection& x, Window window, Atom property, Atom type, PropertyData& out) {
    const bool ok = x.trapErrors([&] {
        // The length counts 32-bit units, so at most 65536 * 4 = 262144 bytes are read.
        unsigned long remaining = 0;
        if (XGetWindowProperty(x.display(), window, property, 0, 1 << 16, False, type, &out.type,
                               &out.format, &out.count, &remaining, &out.data) != Success) {
            out.data = nullptr;
        }
    });
    // A property that does not exist is no X error: the request succeeds with the type None.
    return ok && out.data && out.type != None;
}

}  // namespace

std::optional<std::vector<unsigned long>> X11Connection::cardinals(Window window,
                                                                   const char* property,
                                                                   Atom type) {
    PropertyData data;
    // When the type differs, the server reports the real type and sends no items, so without this
    // test a wrong property would look like an empty list.
    if (!readProperty(*this, window, atom(property), type, data) || data.type != type ||
        data.format != 32) {
        return std::nullopt;
    }
    // Format-32 data comes as longs on the client side.
    const auto* values = reinterpret_cast<const unsigned long*>(data.data);
    return std::vector<unsigned long>(values, values + data.count);
}

std::optional<Window> X11Connection::windowProperty(Window window, const char* property) {
    auto values = cardinals(window, property, XA_WINDOW);
    if (!values || values->empty()) {
        return std::nullopt;
    }
    return static_cast<Window>(values->front());
}

std::optional<std::string> X11Connection::textProperty(Window window, const char* property) {
    PropertyData data;
    if (!readProperty(*this, window, atom(property), AnyPropertyType, data) || data.format != 8) {
        return std::nullopt;
    }
    if (data.type == atom("UTF8_STRING")) {
        return std::string(reinterpret_cast<const char*>(data.data), data.count);
    }
    if (data.type == XA_STRING) {
        return latin1ToUtf8(data.data, data.count);
    }
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> X11Connection::windowClass(Window window) {
    PropertyData data;
    if (!readProperty(*this, window, XA_WM_CLASS, XA_STRING, data) || data.format != 8) {
        return std::nullopt;
    }
    // Two NUL-terminated Latin-1 strings: instance, then class.
    const auto* bytes = data.data;
    std::size_t first = 0;
    while (first < data.count && bytes[first] != 0) {
        ++first;
    }
    // For "xterm", NUL, "XTerm", NUL the count is 12: first stops at 5, the class starts at 6 and
    // ends at 11. Without a NUL after the instance the start equals the count and the class is
    // empty.
    const std::size_t secondStart = first < data.count ? first + 1 : data.count;
    std::size_t second = secondStart;
    while (second < data.count && bytes[second] != 0) {
        ++second;
    }
    return std::make_pair(latin1ToUtf8(bytes, first),
                          latin1ToUtf8(bytes + secondStart, second - secondStart));
}

std::int32_t X11Connection::processIdOfWindow(Window window) {
    // The property is set by the client itself and may be absent or 0; then the server is asked
    // which process owns the window. A result of 0 means unknown.
    if (auto pid = cardinals(window, "_NET_WM_PID"); pid && !pid->empty() && pid->front() > 0) {
        return static_cast<std::int32_t>(pid->front());
    }
    int eventBase = 0;
    int errorBase = 0;
    {
        // libXRes makes its process-wide extension record on first use without a lock: two
        // connections asking at once from two threads would both make one and leak the other.
        static std::mutex extensionMutex;
        std::lock_guard lock(extensionMutex);
        if (!XResQueryExtension(display_, &eventBase, &errorBase)) {
            return 0;
        }
    }
    XResClientIdSpec owner{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    std::int32_t pid = 0;
    trapErrors([&] {
        if (XResQueryClientIds(display_, 1, &owner, &count, &values) != Success) {
            // Leaves nothing for the loop and the cleanup below when the query fails.
            values = nullptr;
            count = 0;
        }
    });
    for (long i = 0; i < count; ++i) {
        if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID) {
            pid = XResGetClientPid(&values[i]);
            break;
        }
    }
    if (values) {
        XResClientIdsDestroy(count, values);
    }
    // libXRes gives -1 for an entry without a usable process id, which becomes 0 here.
    return pid > 0 ? pid : 0;
}

}  // namespace dovren::desktop
