/*
 * Reports and changes the active application of an X11 desktop through properties of the root
 * window and messages to it. state_->query serves direct calls on the main thread, while a second
 * connection belongs to the X11EventThread that watches for changes. A change travels from there
 * through scheduler.post to state_->activated, which notifies the subscribers of
 * onApplicationActivated. If either connection cannot be opened, no watching starts, but direct
 * calls still work as long as query is open.
 */
#include "linux/EwmhWorkspace.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "linux/DesktopSettingsLauncher.h"
#include "linux/X11Connection.h"
#include "linux/X11EventThread.h"

namespace dovren::desktop {

namespace {

platform::RunningApplication applicationOf(X11Connection& x, Window window) {
    platform::RunningApplication application;
    application.processIdentifier = x.processIdOfWindow(window);
    const auto windowClass = x.windowClass(window);
    if (windowClass && !windowClass->second.empty()) {
        application.localizedName = windowClass->second;
    }
    // The desktop entry the toolkit names, else the window class.
    if (auto id = x.textProperty(window, "_GTK_APPLICATION_ID"); id && !id->empty()) {
        application.bundleIdentifier = *id;
    } else if (auto file = x.textProperty(window, "_KDE_NET_WM_DESKTOP_FILE");
               file && !file->empty()) {
        application.bundleIdentifier = *file;
    } else {
        // May be empty as well, when the window has no usable class.
        application.bundleIdentifier = application.localizedName;
    }
    return application;
}

}  // namespace

// Held by shared_ptr so that calls posted from the event thread can refer to it weakly and do
// nothing once the workspace is gone.
struct EwmhWorkspace::State {
    core::Published<std::optional<platform::RunningApplication>> activated;
    std::unique_ptr<X11Connection> query;  // main thread
};

EwmhWorkspace::EwmhWorkspace(core::Scheduler& scheduler) : state_(std::make_shared<State>()) {
    state_->query = X11Connection::open();
    auto events = X11Connection::open();
    if (!state_->query || !events) {
        return;
    }
    // Asks for PropertyNotify events of the root window, where the window manager keeps
    // _NET_ACTIVE_WINDOW; without it the handler below would see no changes.
    XSelectInput(events->display(), events->root(), PropertyChangeMask);
    const Atom activeWindow = events->atom("_NET_ACTIVE_WINDOW");
    thread_ = std::make_unique<X11EventThread>(
        std::move(events),
        [&scheduler, activeWindow, weak = std::weak_ptr(state_)](X11Connection& x, XEvent& event) {
            if (event.type != PropertyNotify || event.xproperty.atom != activeWindow) {
                return;
            }
            // A switch shows up as 0 first and the new window a moment later.
            const auto window = x.windowProperty(x.root(), "_NET_ACTIVE_WINDOW");
            if (!window || *window == None) {
                return;
            }
            // The capture is evaluated on the event thread, which owns x; only the finished value
            // crosses to the scheduler. The scheduler is held by reference and must outlive the
            // thread.
            scheduler.post([weak, application = applicationOf(x, *window)] {
                // An equal value is not published again, so switching between two windows that
                // give the same application data announces nothing.
                if (auto state = weak.lock(); state && state->activated.get() != application) {
                    state->activated.set(application);
                }
            });
        });
}

EwmhWorkspace::~EwmhWorkspace() {
    // Ends the watching before state_ is released.
    thread_.reset();
}

std::optional<platform::RunningApplication> EwmhWorkspace::frontmostApplication() {
    auto& x = state_->query;
    if (!x) {
        return std::nullopt;
    }
    // During a switch the property is 0 for about a millisecond.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto window = x->windowProperty(x->root(), "_NET_ACTIVE_WINDOW");
        if (!window) {
            // A property that cannot be read ends the search at once; only a value of None is
            // worth another try. Five tries with 4 ms sleeps block the caller for about 20 ms at
            // worst.
            return std::nullopt;
        }
        if (*window != None) {
            return applicationOf(*x, *window);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return std::nullopt;
}

std::int32_t EwmhWorkspace::currentProcessIdentifier() const {
    return static_cast<std::int32_t>(getpid());
}

bool EwmhWorkspace::activateApplication(std::int32_t processIdentifier) {
    auto& x = state_->query;
    if (!x || processIdentifier <= 0) {
        return false;
    }
    auto clients = x->cardinals(x->root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    if (!clients) {
        // The stacking list runs from bottom to top, this fallback from the oldest window to the
        // newest. The backward walk below therefore picks the topmost window or, here, the latest
        // one. With owners 10, 20, 10 and process 10 wanted, it takes the third entry.
        clients = x->cardinals(x->root(), "_NET_CLIENT_LIST", XA_WINDOW);
    }
    if (!clients) {
        return false;
    }
    // The topmost window of the process.
    for (auto it = clients->rbegin(); it != clients->rend(); ++it) {
        const Window window = static_cast<Window>(*it);
        if (x->processIdOfWindow(window) != processIdentifier) {
            continue;
        }
        // EWMH has clients ask the window manager for activation by a client message sent to the
        // root window; the two substructure masks below are what route it there.
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = x->atom("_NET_ACTIVE_WINDOW");
        message.xclient.format = 32;
        message.xclient.data.l[0] = 2;  // requested on the user's behalf, like a pager
        message.xclient.data.l[1] = CurrentTime;
        // The third field names the requester's currently active window, None if it is unknown.
        message.xclient.data.l[2] =
            static_cast<long>(x->windowProperty(x->root(), "_NET_ACTIVE_WINDOW").value_or(None));
        // The result concerns the sending alone; whether and when the window is activated is up to
        // the window manager.
        return x->trapErrors([&] {
            XSendEvent(x->display(), x->root(), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &message);
        });
    }
    return false;
}

core::Subscription EwmhWorkspace::onApplicationActivated(ActivationHandler handler) {
    // The published value starts out absent, and handlers take an actual application, so an absent
    // value is not passed on.
    return state_->activated.onChange([handler = std::move(handler)](const auto& application) {
        if (application) {
            handler(*application);
        }
    });
}

bool EwmhWorkspace::openSettingsPane(platform::SettingsPane pane) {
    return openDesktopSettings(pane);
}

}  // namespace dovren::desktop
