#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <vector>

#include "keeper/ClipboardSelections.h"

namespace dovren::keeper {

// Serves a copy of the clipboard as its owner, as ICCCM asks of one: TARGETS, TIMESTAMP,
// MULTIPLE, and each type, one too large for a single request sent in parts (INCR) as the
// requestor takes them. Several requestors are served at once; a requestor whose window is
// destroyed is given up at once, one that stops taking parts after a while.
class ClipboardServer {
  public:
    // How long a transfer in parts waits for its requestor to take the next part.
    static constexpr auto kPartWait = std::chrono::seconds(5);

    ClipboardServer(const ClipboardSelections& selections, KeptContents kept, Time since);

    std::size_t size() const { return kept_.size(); }
    // Answers a SelectionRequest for the CLIPBOARD selection (refuses any other) and goes on
    // with the transfers in parts on the PropertyNotify events of their requestors' windows;
    // drops a requestor's transfers when its window is destroyed; ignores every other event.
    void handle(const XEvent& event);
    // Gives up the transfers whose requestor took no part for kPartWait.
    void dropStalled();

  private:
    struct Transfer {
        Window requestor;
        Atom property;
        const SelectionContents* contents;
        std::size_t sent = 0;
        std::chrono::steady_clock::time_point lastPart;
    };

    void answer(const XSelectionRequestEvent& request);
    // Puts the target into the requestor's property; false when it is not one this serves.
    bool convert(Window requestor, Atom target, Atom property);
    // Converts each (target, property) pair the requestor listed in its property, marking the
    // pairs it could not convert with None.
    bool convertMultiple(Window requestor, Atom property);
    void sendContents(Window requestor, Atom property, const SelectionContents& contents);
    std::size_t partItems(const SelectionContents& contents) const;
    void sendNextPart(std::vector<Transfer>::iterator transfer);
    void stopWatching(Window requestor);
    // Watches the requestor's window for the deletions that ask for the next part and for its
    // end; false when the window is already gone.
    bool watch(Window requestor);

    const ClipboardSelections& selections_;
    Display* display_;
    KeptContents kept_;
    Time since_;
    // The most items of each format one request carries.
    std::size_t largestRequest_;
    std::vector<Transfer> transfers_;
};

}  // namespace dovren::keeper
