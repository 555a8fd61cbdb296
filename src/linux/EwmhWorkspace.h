#pragma once

#include <memory>

#include "core/Scheduler.h"
#include "platform/Workspace.h"

namespace dovren::desktop {

class X11EventThread;

// The workspace of an X11 desktop with a window manager that follows EWMH: the frontmost
// application is the owner of _NET_ACTIVE_WINDOW, whose changes are watched on a thread of
// their own and announced on the main thread.
class EwmhWorkspace final : public platform::Workspace {
  public:
    explicit EwmhWorkspace(core::Scheduler& scheduler);
    ~EwmhWorkspace() override;

    std::optional<platform::RunningApplication> frontmostApplication() override;
    std::int32_t currentProcessIdentifier() const override;
    bool activateApplication(std::int32_t processIdentifier) override;
    core::Subscription onApplicationActivated(ActivationHandler handler) override;
    bool openSettingsPane(platform::SettingsPane pane) override;

  private:
    struct State;

    std::shared_ptr<State> state_;
    std::unique_ptr<X11EventThread> thread_;
};

}  // namespace dovren::desktop
