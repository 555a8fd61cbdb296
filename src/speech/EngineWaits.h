#pragma once

#include <atomic>
#include <coroutine>
#include <memory>
#include <vector>

#include "core/Scheduler.h"

namespace dovren {

// Waits of the engine that cancellation does not cut short. A cancelled task that must still
// wait (finalisation keeps waiting for a pass in the recogniser) would otherwise see every
// cancellable sleep end at once and spin; these always take their time or their event.

// Suspends the task for the delay; resumes on the main thread.
class PlainSleep {
  public:
    PlainSleep(core::Scheduler& scheduler, core::Duration delay)
        : scheduler_(scheduler), delay_(delay) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        scheduler_.postAfter(delay_, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}

  private:
    core::Scheduler& scheduler_;
    core::Duration delay_;
};

inline PlainSleep plainSleep(core::Scheduler& scheduler, core::Duration delay) {
    return {scheduler, delay};
}

// An event that main-thread tasks wait for with a time-out: `co_await signal.wait(s, timeout)`
// gives true when notify() came first and false when the time ran out.
class EngineSignal {
    struct Waiter {
        std::coroutine_handle<> handle;
        std::atomic<bool> resumed{false};
        bool notified = false;
        core::TimerHandle timer;
    };

  public:
    class Awaiter {
      public:
        Awaiter(EngineSignal& signal, core::Scheduler& scheduler, core::Duration timeout)
            : signal_(signal), scheduler_(scheduler), timeout_(timeout) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            auto waiter = std::make_shared<Waiter>();
            waiter->handle = handle;
            waiter_ = waiter;
            waiter->timer = scheduler_.postAfter(timeout_, [waiter] {
                if (!waiter->resumed.exchange(true)) {
                    waiter->handle.resume();
                }
            });
            signal_.waiters_.push_back(waiter);
        }
        bool await_resume() const noexcept { return waiter_ && waiter_->notified; }

      private:
        EngineSignal& signal_;
        core::Scheduler& scheduler_;
        core::Duration timeout_;
        std::shared_ptr<Waiter> waiter_;
    };

    Awaiter wait(core::Scheduler& scheduler, core::Duration timeout) {
        return {*this, scheduler, timeout};
    }

    // Wakes every task waiting now; each resumes from the scheduler, after the caller returns.
    void notify(core::Scheduler& scheduler) {
        auto waiters = std::move(waiters_);
        waiters_.clear();
        for (auto& weak : waiters) {
            auto waiter = weak.lock();
            if (waiter && !waiter->resumed.exchange(true)) {
                waiter->notified = true;
                waiter->timer.cancel();
                scheduler.post([waiter] { waiter->handle.resume(); });
            }
        }
    }

  private:
    std::vector<std::weak_ptr<Waiter>> waiters_;
};

}  // namespace dovren
