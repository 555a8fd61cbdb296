#pragma once

#include <optional>

#include "platform/Updater.h"

namespace dovren::fakes {

// An updater whose state the test sets; counts starts and checks. A check records `checkDate`
// as the last check date when one is given.
class FakeUpdater final : public platform::Updater {
  public:
    bool canCheck = true;
    bool automaticChecks = true;
    bool automaticDownloads = false;
    std::optional<core::WallTime> lastCheck;
    std::optional<core::WallTime> checkDate;
    int startCount = 0;
    int checkCount = 0;

    void start() override { ++startCount; }
    bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override {
        ++checkCount;
        if (checkDate) {
            lastCheck = checkDate;
        }
    }
    std::optional<core::WallTime> lastUpdateCheckDate() const override { return lastCheck; }
    bool automaticallyChecksForUpdates() const override { return automaticChecks; }
    void setAutomaticallyChecksForUpdates(bool enabled) override { automaticChecks = enabled; }
    bool automaticallyDownloadsUpdates() const override { return automaticDownloads; }
    void setAutomaticallyDownloadsUpdates(bool enabled) override { automaticDownloads = enabled; }
};

}  // namespace dovren::fakes
