#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace dovren::keeper {

// One type of the clipboard's contents as the X server carries it.
struct SelectionContents {
    Atom type = None;
    int format = 8;
    std::string bytes;

    // Bytes per item as Xlib hands them over: a long for format 32.
    std::size_t unit() const { return format == 32 ? sizeof(long) : std::size_t(format / 8); }
};

using KeptContents = std::map<Atom, SelectionContents>;

// Copying the clipboard from its owner and serving a copy, through one window of a connection
// of its own (for a program that keeps or manages the clipboard).
class ClipboardSelections {
  public:
    // A connection of its own (to the display DISPLAY names) with a window of its own;
    // nullopt when there is no display.
    static std::optional<ClipboardSelections> connect();

    Display* display() const { return display_; }
    Window window() const { return window_; }

    Atom atom(const char* name) const;
    // Waits for the next event of this type to the window; false when none came in time.
    bool waitFor(int type, XEvent& event, std::chrono::milliseconds timeout) const;
    // A server time stamp of now (of a property change on the window); CurrentTime when none.
    Time now() const;
    // Asks the clipboard's owner for one target, also one that comes in parts (INCR); false when
    // the owner does not give it within a second.
    bool convert(Atom target, SelectionContents& contents, Time time) const;
    // Every type the owner offers, but those about the selection rather than its contents.
    KeptContents copyClipboard(Time time) const;
    // Answers a request for the clipboard from the copy (its types, TARGETS and TIMESTAMP, the
    // copy's time), refusing anything else and any type too large for one reply.
    void answer(const XSelectionRequestEvent& request, const KeptContents& kept, Time since) const;

  private:
    ClipboardSelections(Display* display, Window window) : display_(display), window_(window) {}
    bool takeProperty(Atom property, SelectionContents& contents) const;

    Display* display_;
    Window window_;
};

}  // namespace dovren::keeper
