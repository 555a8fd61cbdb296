#pragma once

#include "core/Scheduler.h"

namespace dovren::desktop {

// The application's scheduler: the main thread is the Qt event loop's thread and workers are
// the global thread pool. Needs a QCoreApplication to exist before it is used.
class QtScheduler final : public core::Scheduler {
  public:
    void post(std::function<void()> fn) override;
    core::TimerHandle postAfter(core::Duration delay, std::function<void()> fn) override;
    void runOnWorker(std::function<void()> fn) override;
    core::TimePoint now() const override;
    core::WallTime wallNow() const override;
    bool isMainThread() const override;
};

}  // namespace dovren::desktop
