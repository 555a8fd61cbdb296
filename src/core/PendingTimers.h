#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "core/Scheduler.h"

namespace dovren::core {

// One-shot timers that belong to an object: all still to come are cancelled when it goes, so
// none runs on a destroyed owner. Main thread only.
class PendingTimers {
  public:
    explicit PendingTimers(Scheduler& scheduler) : scheduler_(scheduler) {}
    ~PendingTimers() {
        for (const auto& [due, timer] : timers_) {
            timer.cancel();
        }
    }
    PendingTimers(const PendingTimers&) = delete;
    PendingTimers& operator=(const PendingTimers&) = delete;

    void postAfter(Duration delay, std::function<void()> fn) {
        const auto now = scheduler_.now();
        std::erase_if(timers_, [now](const auto& timer) { return timer.first <= now; });
        timers_.emplace_back(now + delay, scheduler_.postAfter(delay, std::move(fn)));
    }

  private:
    Scheduler& scheduler_;
    std::vector<std::pair<TimePoint, TimerHandle>> timers_;
};

}  // namespace dovren::core
