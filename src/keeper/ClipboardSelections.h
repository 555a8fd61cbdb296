#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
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

// A window's property as it stands, deleted once read when `remove`; nullopt when there is none
// (or the window has gone).
std::optional<SelectionContents> readProperty(Display* display, Window window, Atom property,
                                              bool remove);

// Copying the clipboard from its owner, through one window of a connection of its own (for a
// program that keeps or manages the clipboard). The connection ignores the errors the server
// reports: what fails here is done on behalf of another program (its window, its property), and
// a program that asked and went away, or named a window that does not exist, must not end this
// one.
class ClipboardSelections {
  public:
    // A connection of its own (to the display DISPLAY names) with a window of its own;
    // nullopt when there is no display.
    static std::optional<ClipboardSelections> connect();
    ~ClipboardSelections();
    ClipboardSelections(ClipboardSelections&& other) noexcept;
    ClipboardSelections(const ClipboardSelections&) = delete;
    ClipboardSelections& operator=(const ClipboardSelections&) = delete;

    Display* display() const { return display_; }
    Window window() const { return window_; }

    Atom atom(const char* name) const;
    // Waits for the next event of this type to the window; false when none came in time.
    bool waitFor(int type, XEvent& event, std::chrono::milliseconds timeout) const;
    // Waits for the next event of any kind to any window; false when none came in time.
    bool nextEvent(XEvent& event, std::chrono::milliseconds timeout) const;
    // True when the event is the server's word that another client now owns the selection this
    // window held; a SelectionClear any client can send, one for another selection and one while
    // the window still owns the selection are not.
    bool lostSelection(Atom selection, const XEvent& event) const;
    // A server time stamp of now (of a property change on the window); CurrentTime when none.
    Time now() const;
    // Asks the clipboard's owner for one target, also one that comes in parts (INCR); false when
    // the owner does not answer this request within a second (an answer to another request,
    // also a late one to an earlier request, is not taken for it). progress runs on each part.
    bool convert(Atom target, SelectionContents& contents, Time time,
                 const std::function<void()>& progress = {}) const;
    // Every type the owner offers, but those about the selection rather than its contents;
    // progress runs on each part copied.
    KeptContents copyClipboard(Time time, const std::function<void()>& progress = {}) const;

  private:
    ClipboardSelections(Display* display, Window window) : display_(display), window_(window) {}
    bool takeProperty(Atom property, SelectionContents& contents) const;
    bool waitForReply(Atom target, Atom property, XEvent& event) const;

    Display* display_;
    Window window_;
};

}  // namespace dovren::keeper
