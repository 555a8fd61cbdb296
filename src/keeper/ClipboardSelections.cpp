#include "keeper/ClipboardSelections.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <vector>

namespace dovren::keeper {

std::optional<ClipboardSelections> ClipboardSelections::connect() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return std::nullopt;
    }
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    return ClipboardSelections(display, window);
}

Atom ClipboardSelections::atom(const char* name) const {
    return XInternAtom(display_, name, False);
}

bool ClipboardSelections::waitFor(int type, XEvent& event,
                                  std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (XCheckTypedWindowEvent(display_, window_, type, &event)) {
            return true;
        }
        pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
        poll(&descriptor, 1, 20);
    }
    return false;
}

Time ClipboardSelections::now() const {
    XChangeProperty(display_, window_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    while (waitFor(PropertyNotify, event, std::chrono::seconds(1))) {
        if (event.xproperty.atom == XA_WM_NAME) {
            return event.xproperty.time;
        }
    }
    return CurrentTime;
}

bool ClipboardSelections::takeProperty(Atom property, SelectionContents& contents) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window_, property, 0, 0x7fffffff / 4, True, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success ||
        type == None) {
        return false;
    }
    contents.type = type;
    contents.format = format;
    contents.bytes.assign(reinterpret_cast<char*>(data), count * contents.unit());
    XFree(data);
    return true;
}

bool ClipboardSelections::convert(Atom target, SelectionContents& contents, Time time) const {
    const Atom property = atom("DOVREN_CLIPBOARD_COPY");
    XEvent event;
    while (XCheckTypedWindowEvent(display_, window_, PropertyNotify, &event)) {
        // notices of earlier transfers
    }
    XConvertSelection(display_, atom("CLIPBOARD"), target, property, window_, time);
    if (!waitFor(SelectionNotify, event, std::chrono::seconds(1)) ||
        event.xselection.property == None || !takeProperty(property, contents)) {
        return false;
    }
    if (contents.type != atom("INCR")) {
        return true;
    }
    // Large data comes in parts: each new value of the property is the next part, an empty one
    // ends it.
    contents.bytes.clear();
    while (waitFor(PropertyNotify, event, std::chrono::seconds(1))) {
        SelectionContents part;
        if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue ||
            !takeProperty(property, part)) {
            continue;
        }
        if (part.bytes.empty()) {
            contents.type = part.type;
            contents.format = part.format;
            return true;
        }
        contents.bytes += part.bytes;
    }
    return false;
}

KeptContents ClipboardSelections::copyClipboard(Time time) const {
    KeptContents kept;
    SelectionContents targets;
    if (!convert(atom("TARGETS"), targets, time) || targets.format != 32) {
        return kept;
    }
    const Atom meta[] = {atom("TARGETS"), atom("TIMESTAMP"), atom("MULTIPLE"), atom("SAVE_TARGETS"),
                         atom("DELETE")};
    const auto* list = reinterpret_cast<const long*>(targets.bytes.data());
    for (std::size_t i = 0; i < targets.bytes.size() / sizeof(long); ++i) {
        const Atom target = Atom(list[i]);
        SelectionContents contents;
        if (std::find(std::begin(meta), std::end(meta), target) == std::end(meta) &&
            !kept.contains(target) && convert(target, contents, time)) {
            kept[target] = std::move(contents);
        }
    }
    return kept;
}

void ClipboardSelections::answer(const XSelectionRequestEvent& request, const KeptContents& kept,
                                 Time since) const {
    // A reply larger than one request could carry is refused rather than cut.
    const long words = XExtendedMaxRequestSize(display_) > 0 ? XExtendedMaxRequestSize(display_)
                                                             : XMaxRequestSize(display_);
    const std::size_t largest = std::size_t(words) * 4 - 1024;
    XSelectionEvent reply{
        SelectionNotify, 0,    True,        display_, request.requestor, request.selection,
        request.target,  None, request.time};
    const Atom property = request.property != None ? request.property : request.target;
    const auto found = kept.find(request.target);
    if (request.selection != atom("CLIPBOARD")) {
    } else if (request.target == atom("TARGETS")) {
        std::vector<long> targets{long(atom("TARGETS")), long(atom("TIMESTAMP"))};
        for (const auto& entry : kept) {
            targets.push_back(long(entry.first));
        }
        XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(targets.data()), int(targets.size()));
        reply.property = property;
    } else if (request.target == atom("TIMESTAMP")) {
        long time = long(since);
        XChangeProperty(display_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&time), 1);
        reply.property = property;
    } else if (found != kept.end() && found->second.bytes.size() <= largest) {
        const auto& contents = found->second;
        XChangeProperty(display_, request.requestor, property, contents.type, contents.format,
                        PropModeReplace,
                        reinterpret_cast<const unsigned char*>(contents.bytes.data()),
                        int(contents.bytes.size() / contents.unit()));
        reply.property = property;
    }
    XSendEvent(display_, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
}

}  // namespace dovren::keeper
