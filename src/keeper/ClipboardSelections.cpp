/*
 * Reads the clipboard from its owner over a separate X connection, using a window that is never
 * mapped. copyClipboard asks for the list of targets and then runs convert on each, which requests
 * the data, waits for the reply and takes it out of a property on the window. Deleting that
 * property after reading is also what drives a transfer in parts. The waits are bounded, because
 * the owner is another program that may never answer. The property events selected in connect
 * serve both the time stamps and the partial transfers.
 */
#include "keeper/ClipboardSelections.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <utility>

namespace dovren::keeper {

namespace {

int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

constexpr std::chrono::milliseconds kReplyWait(1000);

}  // namespace

std::optional<ClipboardSelections> ClipboardSelections::connect() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return std::nullopt;
    }
    // The handler applies to the whole process, not just this connection. Xlib's default one would
    // exit on a protocol error such as a window that no longer exists.
    XSetErrorHandler(ignoreError);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Without this mask no PropertyNotify arrives, and both now() and the loop over parts in
    // convert would only time out.
    XSelectInput(display, window, PropertyChangeMask);
    return ClipboardSelections(display, window);
}

ClipboardSelections::~ClipboardSelections() {
    if (display_) {
        XCloseDisplay(display_);
    }
}

// The source is left with a null display, so its destructor does not close the connection a second
// time.
ClipboardSelections::ClipboardSelections(ClipboardSelections&& other) noexcept
    : display_(std::exchange(other.display_, nullptr)), window_(other.window_) {}

Atom ClipboardSelections::atom(const char* name) const {
    return XInternAtom(display_, name, False);
}

bool ClipboardSelections::waitFor(int type, XEvent& event,
                                  std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // Takes out only a matching event and leaves others queued in their order. A timeout of
        // zero or less never gets here, which waitForReply relies on once its deadline has passed.
        if (XCheckTypedWindowEvent(display_, window_, type, &event)) {
            return true;
        }
        pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
        // The short poll lets the loop look at the deadline again at least about every 20 ms, even
        // when the connection stays quiet.
        poll(&descriptor, 1, 20);
    }
    return false;
}

bool ClipboardSelections::nextEvent(XEvent& event, std::chrono::milliseconds timeout) const {
    // Events Xlib has already read sit in its own queue, where poll cannot see them, so the queue
    // is checked first. It is checked again after poll, since readable data need not be a complete
    // event.
    if (!XPending(display_)) {
        pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
        poll(&descriptor, 1, int(timeout.count()));
        if (!XPending(display_)) {
            return false;
        }
    }
    XNextEvent(display_, &event);
    return true;
}

bool ClipboardSelections::lostSelection(Atom selection, const XEvent& event) const {
    if (event.type != SelectionClear || event.xselectionclear.send_event ||
        event.xselectionclear.selection != selection || event.xselectionclear.window != window_) {
        return false;
    }
    // A SelectionClear can be out of date if the window has since claimed the selection again, so
    // the server is asked who owns it now.
    return XGetSelectionOwner(display_, selection) != window_;
}

Time ClipboardSelections::now() const {
    // Appending zero bytes leaves the property's value as it is but still makes the server send a
    // PropertyNotify, which carries its time.
    XChangeProperty(display_, window_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    while (waitFor(PropertyNotify, event, std::chrono::seconds(1))) {
        if (event.xproperty.atom == XA_WM_NAME) {
            return event.xproperty.time;
        }
    }
    return CurrentTime;
}

std::optional<SelectionContents> readProperty(Display* display, Window window, Atom property,
                                              bool remove) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units and is large enough to fetch the property in one read; the
    // server deletes a property only when nothing of it is left unread.
    if (XGetWindowProperty(display, window, property, 0, 0x7fffffff / 4, remove ? True : False,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success ||
        type == None) {
        return std::nullopt;
    }
    SelectionContents contents{type, format, {}};
    // For format 32 Xlib returns one long per item: three atoms fill 24 bytes where a long has 8.
    contents.bytes.assign(reinterpret_cast<char*>(data), count * contents.unit());
    XFree(data);
    return contents;
}

bool ClipboardSelections::takeProperty(Atom property, SelectionContents& contents) const {
    auto taken = readProperty(display_, window_, property, true);
    if (taken) {
        contents = std::move(*taken);
    }
    return taken.has_value();
}

bool ClipboardSelections::waitForReply(Atom target, Atom property, XEvent& event) const {
    // One deadline covers the whole wait, so a stream of unrelated replies cannot prolong it.
    const auto end = std::chrono::steady_clock::now() + kReplyWait;
    while (waitFor(SelectionNotify, event,
                   std::chrono::duration_cast<std::chrono::milliseconds>(
                       end - std::chrono::steady_clock::now()))) {
        const auto& reply = event.xselection;
        // A reply with property None is the owner's refusal. It counts as the answer, so convert
        // fails at once instead of waiting out the time.
        if (reply.selection == atom("CLIPBOARD") && reply.target == target &&
            (reply.property == property || reply.property == None)) {
            return true;
        }
    }
    return false;
}

bool ClipboardSelections::convert(Atom target, SelectionContents& contents, Time time,
                                  const std::function<void()>& progress) const {
    // Each type comes in a property named after it, so that an owner's late answer to an earlier
    // request, written after this one was made, cannot be read as this one's.
    const Atom property = target;
    // A value left over from an earlier answer must be gone before the request, or it could be
    // read as the new one.
    XDeleteProperty(display_, window_, property);
    XConvertSelection(display_, atom("CLIPBOARD"), target, property, window_, time);
    XEvent event;
    if (!waitForReply(target, property, event) || event.xselection.property == None ||
        !takeProperty(property, contents)) {
        return false;
    }
    if (progress) {
        progress();
    }
    if (contents.type != atom("INCR")) {
        return true;
    }
    // Large data comes in parts: each new value of the property is the next part, an empty one
    // ends it.
    contents.bytes.clear();
    // Taking the INCR value above deleted the property, which tells the owner to write the first
    // part. The event for the INCR value itself may still be queued; if the property is empty by
    // then, takeProperty fails and the loop goes on. Each event restarts the wait, so the limit
    // applies to gaps and not to the whole transfer.
    while (waitFor(PropertyNotify, event, kReplyWait)) {
        SelectionContents part;
        if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue ||
            !takeProperty(property, part)) {
            continue;
        }
        if (part.bytes.empty()) {
            // Until now type was INCR; the real type and format come from the parts.
            contents.type = part.type;
            contents.format = part.format;
            return true;
        }
        contents.bytes += part.bytes;
        if (progress) {
            progress();
        }
    }
    return false;
}

KeptContents ClipboardSelections::copyClipboard(Time time,
                                                const std::function<void()>& progress) const {
    KeptContents kept;
    SelectionContents targets;
    // The list is read as longs below, which holds only for format 32.
    if (!convert(atom("TARGETS"), targets, time) || targets.format != 32) {
        return kept;
    }
    const Atom meta[] = {atom("TARGETS"), atom("TIMESTAMP"), atom("MULTIPLE"), atom("SAVE_TARGETS"),
                         atom("DELETE")};
    const auto* list = reinterpret_cast<const long*>(targets.bytes.data());
    for (std::size_t i = 0; i < targets.bytes.size() / sizeof(long); ++i) {
        const Atom target = Atom(list[i]);
        SelectionContents contents;
        // A target listed twice is fetched once, and one that fails is left out without stopping
        // the rest.
        if (std::find(std::begin(meta), std::end(meta), target) == std::end(meta) &&
            !kept.contains(target) && convert(target, contents, time, progress)) {
            kept[target] = std::move(contents);
        }
    }
    return kept;
}

}  // namespace dovren::keeper
