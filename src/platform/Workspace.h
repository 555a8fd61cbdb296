#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Published.h"

namespace dovren::platform {

struct RunningApplication {
    std::int32_t processIdentifier = 0;
    // The desktop's identifier of the application (its desktop entry or window class).
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;

    bool operator==(const RunningApplication&) const = default;
};

enum class SettingsPane {
    microphone,
    accessibility,
};

// The running applications as the desktop sees them. Used on the main thread.
class Workspace {
  public:
    using ActivationHandler = std::function<void(const RunningApplication&)>;

    virtual ~Workspace() = default;

    // The application whose window is active, if any.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    virtual std::int32_t currentProcessIdentifier() const = 0;
    // Asks the desktop to bring a window of the application with that process to the front.
    // False when no such application has a window.
    virtual bool activateApplication(std::int32_t processIdentifier) = 0;
    // Calls the handler on the main thread each time another application becomes active.
    [[nodiscard]] virtual core::Subscription onApplicationActivated(ActivationHandler handler) = 0;
    // Opens the desktop's settings for the pane. False when the desktop has no such tool.
    virtual bool openSettingsPane(SettingsPane pane) = 0;
};

}  // namespace dovren::platform
