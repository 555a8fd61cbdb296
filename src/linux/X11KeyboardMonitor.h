#pragma once

#include <memory>
#include <string>

#include "core/Scheduler.h"
#include "platform/KeyboardMonitor.h"

namespace dovren::desktop {

class X11EventThread;
class DesktopLocalKeyFilter;

// The keyboard on an X11 desktop. Global monitors are fed by XInput2 raw key events of the
// root window, read on a thread of their own and delivered on the main thread; they are passive
// and see keys whichever window has the focus. Local monitors are fed by Qt's key events to our
// own windows; while one of them has the focus, keys go to the local monitors only. A modifier's
// release comes from whichever of the two streams has it first.
class X11KeyboardMonitor final : public platform::KeyboardMonitor {
  public:
    struct Options {
        // Leave out the key events that this process sent itself through XTest.
        bool ignoreOwnInjectedKeys = true;
    };

    explicit X11KeyboardMonitor(core::Scheduler& scheduler);
    X11KeyboardMonitor(core::Scheduler& scheduler, Options options);
    ~X11KeyboardMonitor() override;

    // Whether keys typed into other applications can be seen (an X server with XInput2).
    bool watchesGlobally() const;

    platform::MonitorHandle addGlobalMonitor(platform::KeyEventMask mask,
                                             GlobalHandler handler) override;
    platform::MonitorHandle addLocalMonitor(platform::KeyEventMask mask,
                                            LocalHandler handler) override;
    platform::MonitorHandle addFocusLossMonitor(FocusLossHandler handler) override;
    platform::ModifierFlags currentModifierFlags() const override;
    // The name of a key without a code of its own (a media key), from the keyboard's mapping;
    // empty when unknown.
    std::string unnamedKeyName(platform::KeyCode code) const;

  private:
    struct State;

    void installLocalFilter();

    std::shared_ptr<State> state_;
    std::unique_ptr<X11EventThread> thread_;
    std::unique_ptr<DesktopLocalKeyFilter> localFilter_;
};

}  // namespace dovren::desktop
