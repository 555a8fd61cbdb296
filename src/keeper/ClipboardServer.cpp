/*
 * Answers other programs' requests for the kept contents, following the X selection protocol.
 * handle sends a request to answer, which writes the data into a property on the requestor's
 * window and then reports the outcome in a SelectionNotify. Contents too large for one request
 * become an entry in transfers_, and each deletion of the property by the requestor makes handle
 * send the next part. An entry ends with an empty part, with the requestor's window being
 * destroyed, or in dropStalled, which the event loop has to call regularly. The requestor's window
 * is watched for as long as an entry names it.
 */
#include "keeper/ClipboardServer.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

namespace dovren::keeper {

namespace {

const unsigned char* bytesOf(const std::string& bytes, std::size_t offset = 0) {
    return reinterpret_cast<const unsigned char*>(bytes.data() + offset);
}

}  // namespace

ClipboardServer::ClipboardServer(const ClipboardSelections& selections, KeptContents kept,
                                 Time since)
    : selections_(selections),
      display_(selections.display()),
      kept_(std::move(kept)),
      since_(since),
      largestRequest_([display = selections.display()] {
          // Xlib gives the limit in units of 4 bytes, and the extended size is 0 when the server
          // lacks big requests. A limit of 65535 units leaves 65535 * 4 - 1024 = 261116 bytes for
          // data.
          const long words = XExtendedMaxRequestSize(display) > 0 ? XExtendedMaxRequestSize(display)
                                                                  : XMaxRequestSize(display);
          // Room for the request's own fields.
          return std::size_t(words) * 4 - 1024;
      }()) {}

void ClipboardServer::handle(const XEvent& event) {
    if (event.type == SelectionRequest) {
        answer(event.xselectionrequest);
        return;
    }
    if (event.type == DestroyNotify) {
        // A window created later may carry the same id: nothing of this one's transfers may reach
        // it.
        std::erase_if(transfers_, [&](const Transfer& transfer) {
            return transfer.requestor == event.xdestroywindow.window;
        });
        return;
    }
    if (event.type != PropertyNotify || event.xproperty.state != PropertyDelete) {
        return;
    }
    // The requestor took the last part: the next one follows.
    const auto transfer = std::ranges::find_if(transfers_, [&](const Transfer& candidate) {
        return candidate.requestor == event.xproperty.window &&
               candidate.property == event.xproperty.atom;
    });
    if (transfer != transfers_.end()) {
        sendNextPart(transfer);
    }
}

void ClipboardServer::dropStalled() {
    const auto now = std::chrono::steady_clock::now();
    // partition moves the live transfers to the front and returns the rest, the stalled ones.
    const auto stalled = std::ranges::partition(transfers_, [now](const Transfer& transfer) {
        return now - transfer.lastPart < kPartWait;
    });
    // The windows are noted before the erase and released after it, because stopWatching looks at
    // the transfers that remain.
    std::vector<Window> requestors;
    for (const auto& transfer : stalled) {
        requestors.push_back(transfer.requestor);
    }
    transfers_.erase(stalled.begin(), stalled.end());
    for (const Window requestor : requestors) {
        stopWatching(requestor);
    }
}

void ClipboardServer::answer(const XSelectionRequestEvent& request) {
    // The reply starts with property None, which means refused; it is filled in only after the
    // data has been written, since the requestor reads the property as soon as it gets the reply.
    XSelectionEvent reply{
        SelectionNotify, 0,    True,        display_, request.requestor, request.selection,
        request.target,  None, request.time};
    // A requestor from before ICCCM names no property: the target is the property then.
    const Atom property = request.property != None ? request.property : request.target;
    const bool converted =
        request.selection == selections_.atom("CLIPBOARD") &&
        (request.target == selections_.atom("MULTIPLE")
             ? request.property != None && convertMultiple(request.requestor, property)
             : convert(request.requestor, request.target, property));
    if (converted) {
        reply.property = property;
    }
    XSendEvent(display_, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
}

bool ClipboardServer::convert(Window requestor, Atom target, Atom property) {
    if (target == selections_.atom("TARGETS")) {
        // Xlib expects format 32 data as an array of long, whatever the size of a long, so the
        // atoms are widened.
        std::vector<long> targets{long(selections_.atom("TARGETS")),
                                  long(selections_.atom("TIMESTAMP")),
                                  long(selections_.atom("MULTIPLE"))};
        for (const auto& entry : kept_) {
            targets.push_back(long(entry.first));
        }
        XChangeProperty(display_, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(targets.data()), int(targets.size()));
        return true;
    }
    if (target == selections_.atom("TIMESTAMP")) {
        long time = long(since_);
        XChangeProperty(display_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&time), 1);
        return true;
    }
    const auto found = kept_.find(target);
    if (found == kept_.end()) {
        return false;
    }
    sendContents(requestor, property, found->second);
    return true;
}

bool ClipboardServer::convertMultiple(Window requestor, Atom property) {
    // The list is read without deleting it, because it is written back below with the results.
    const auto listed = readProperty(display_, requestor, property, false);
    std::vector<long> pairs;
    if (listed && listed->format == 32) {
        const std::size_t count = listed->bytes.size() / sizeof(long);
        // An item without a partner is dropped: 5 items give 2 pairs.
        pairs.resize(count - count % 2);
        std::memcpy(pairs.data(), listed->bytes.data(), pairs.size() * sizeof(long));
    }
    if (pairs.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        const Atom target = Atom(pairs[i]);
        // A pair that cannot be served gets None in place of its property, which tells the
        // requestor which targets failed while the others stand.
        if (Atom(pairs[i + 1]) == None || target == selections_.atom("MULTIPLE") ||
            !convert(requestor, target, Atom(pairs[i + 1]))) {
            pairs[i + 1] = long(None);
        }
    }
    XChangeProperty(display_, requestor, property, selections_.atom("ATOM_PAIR"), 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(pairs.data()),
                    int(pairs.size()));
    return true;
}

std::size_t ClipboardServer::partItems(const SelectionContents& contents) const {
    // The limit concerns the bytes sent, and there a format 32 item takes 4 even where a long in
    // memory takes 8. With 261116 bytes that makes 65279 items of format 32, or 261116 of format
    // 8.
    return largestRequest_ / std::size_t(contents.format / 8);
}

void ClipboardServer::sendContents(Window requestor, Atom property,
                                   const SelectionContents& contents) {
    const std::size_t items = contents.bytes.size() / contents.unit();
    if (items <= partItems(contents)) {
        XChangeProperty(display_, requestor, property, contents.type, contents.format,
                        PropModeReplace, bytesOf(contents.bytes), int(items));
        return;
    }
    // Too large for one request: the requestor is told the size and takes the data in parts,
    // each time deleting the property for the next one.
    std::erase_if(transfers_, [&](const Transfer& transfer) {
        // A new request for the same property replaces the transfer still running there, so a
        // deletion matches one entry at most.
        return transfer.requestor == requestor && transfer.property == property;
    });
    // Watching has to start before the INCR value is written, or the requestor's first deletion
    // could go unnoticed and the transfer would never begin. A window that has already gone gets
    // no entry.
    if (!watch(requestor)) {
        return;
    }
    long size = long(items * std::size_t(contents.format / 8));
    XChangeProperty(display_, requestor, property, selections_.atom("INCR"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&size), 1);
    // The entry points into kept_ instead of copying, so the kept contents must stay in place
    // while transfers run. The clock starts here, so a requestor that never takes the first part
    // is dropped too.
    transfers_.push_back({requestor, property, &contents, 0, std::chrono::steady_clock::now()});
}

void ClipboardServer::sendNextPart(std::vector<Transfer>::iterator transfer) {
    const auto& contents = *transfer->contents;
    const std::size_t partBytes = partItems(contents) * contents.unit();
    // With parts of 261116 bytes, 600000 bytes go out as 261116, 261116 and 77768; after that sent
    // equals the size and length is 0.
    const std::size_t length = std::min(partBytes, contents.bytes.size() - transfer->sent);
    // The last part is an empty one.
    XChangeProperty(display_, transfer->requestor, transfer->property, contents.type,
                    contents.format, PropModeReplace, bytesOf(contents.bytes, transfer->sent),
                    int(length / contents.unit()));
    XFlush(display_);
    if (length > 0) {
        transfer->sent += length;
        transfer->lastPart = std::chrono::steady_clock::now();
        return;
    }
    // The erase invalidates the iterator, so the window is copied out first. The entry must be
    // gone before stopWatching, which would otherwise still count it.
    const Window requestor = transfer->requestor;
    transfers_.erase(transfer);
    stopWatching(requestor);
}

bool ClipboardServer::watch(Window requestor) {
    XSelectInput(display_, requestor, PropertyChangeMask | StructureNotifyMask);
    // Asked after the selection: a window that goes from here on tells of it.
    XWindowAttributes attributes;
    // The call waits for the server's answer and returns 0 when the window no longer exists.
    return XGetWindowAttributes(display_, requestor, &attributes) != 0;
}

void ClipboardServer::stopWatching(Window requestor) {
    // Another transfer to the same window still needs its events, so the mask is cleared only
    // after the last one ends.
    if (std::ranges::none_of(transfers_, [requestor](const Transfer& transfer) {
            return transfer.requestor == requestor;
        })) {
        XSelectInput(display_, requestor, NoEventMask);
        XFlush(display_);
    }
}

}  // namespace dovren::keeper
