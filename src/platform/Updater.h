#pragma once

#include <optional>

#include "core/Scheduler.h"

namespace dovren::platform {

// The software updater: checks the update feed and tells the user what it finds. Main thread
// only.
class Updater {
  public:
    virtual ~Updater() = default;

    virtual void start() = 0;
    // False while the updater is starting or a check is already running.
    virtual bool canCheckForUpdates() const = 0;
    // A check asked for by the user; the updater shows its own progress and result.
    virtual void checkForUpdates() = 0;
    virtual std::optional<core::WallTime> lastUpdateCheckDate() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool enabled) = 0;
};

}  // namespace dovren::platform
