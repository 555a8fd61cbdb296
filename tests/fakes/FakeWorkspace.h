#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Workspace.h"

namespace dovren::fakes {

// Applications the tests put in front; kOwnWindow is Dovren's own (FakeWorkspace's process).
inline const platform::RunningApplication kEditor{100, "org.gnome.gedit", "Text Editor"};
inline const platform::RunningApplication kTerminal{200, "org.gnome.Terminal", "Terminal"};
inline const platform::RunningApplication kBrowser{300, "firefox", "Firefox"};
inline const platform::RunningApplication kOwnWindow{4242, "dovren", "Dovren"};

// A desktop whose frontmost application and running applications the test sets.
class FakeWorkspace final : public platform::Workspace {
  public:
    std::optional<platform::RunningApplication> frontmost;
    std::vector<platform::RunningApplication> running;
    std::int32_t ownProcessIdentifier = 4242;
    // Whether activating a running application brings it to the front (and announces it).
    bool activationSucceeds = true;
    std::vector<std::int32_t> activationRequests;
    std::vector<platform::SettingsPane> openedPanes;
    // Whether the desktop has a settings tool.
    bool hasSettingsTool = true;

    std::optional<platform::RunningApplication> frontmostApplication() override {
        return frontmost;
    }
    std::int32_t currentProcessIdentifier() const override { return ownProcessIdentifier; }
    bool activateApplication(std::int32_t processIdentifier) override;
    core::Subscription onApplicationActivated(ActivationHandler handler) override;
    bool openSettingsPane(platform::SettingsPane pane) override;

    // The user switching to the application: it becomes frontmost and is announced.
    void activate(const platform::RunningApplication& application);
    std::size_t activationObserverCount() const { return activations_.subscriberCount(); }

  private:
    core::Published<std::optional<platform::RunningApplication>> activations_;
};

}  // namespace dovren::fakes
