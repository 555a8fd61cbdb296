// dovren-clipboard-keeper: keeps the clipboard's contents after the program that owns them ends.
// It copies every type the clipboard's owner offers, takes the clipboard over with them and
// serves them until another program takes the clipboard. Dovren starts it as it quits, so that
// what the user copied outlives Dovren with or without a clipboard manager, as command-line
// clipboard tools keep what they were given.
//
// Prints "COPYING" as each part of the contents arrives, "KEPT <n>" once it owns the clipboard
// with n types, and closes its standard output; ends without taking the clipboard when there is
// nothing to keep, or when another program took the clipboard after the keeper started (the server
// then refuses the older claim).
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "keeper/ClipboardSelections.h"
#include "keeper/ClipboardServer.h"

int main() {
    // Outlives the session of the program that started it, and its terminal's Control-C.
    setsid();
    signal(SIGHUP, SIG_IGN);
    signal(SIGINT, SIG_IGN);
    const auto connected = dovren::keeper::ClipboardSelections::connect();
    if (!connected) {
        return 1;
    }
    const auto& selections = *connected;
    Display* display = selections.display();
    const Window window = selections.window();
    // The claim on the clipboard carries the time the keeper started: a program that takes the
    // clipboard after that keeps it.
    const Time started = selections.now();
    if (started == CurrentTime) {
        return 1;
    }
    const auto copying = [] {
        std::puts("COPYING");
        std::fflush(stdout);
    };
    dovren::keeper::ClipboardServer server(selections, selections.copyClipboard(started, copying),
                                           started);
    if (server.size() == 0) {
        return 0;
    }
    const Atom clipboard = selections.atom("CLIPBOARD");
    XSetSelectionOwner(display, clipboard, window, started);
    if (XGetSelectionOwner(display, clipboard) != window) {
        return 0;
    }
    std::printf("KEPT %zu\n", server.size());
    std::fclose(stdout);
    while (true) {
        XEvent event;
        if (selections.nextEvent(event, std::chrono::seconds(1))) {
            if (selections.lostSelection(clipboard, event)) {
                return 0;  // another program took the clipboard: its contents are the user's now
            }
            server.handle(event);
        }
        server.dropStalled();
    }
}
