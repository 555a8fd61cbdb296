#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace dovren::core {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;

// Cancels a delayed post or a repeating timer. Copies share the same timer; cancelling a timer
// that already ran is harmless.
class TimerHandle {
  public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<std::atomic<bool>> cancelled)
        : cancelled_(std::move(cancelled)) {}

    void cancel() const {
        if (cancelled_) {
            cancelled_->store(true);
        }
    }
    bool isCancelled() const { return cancelled_ && cancelled_->load(); }
    bool isValid() const { return cancelled_ != nullptr; }

  private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

// The one way code waits or defers. The application runs it on the Qt event loop; tests use
// ManualScheduler, whose clock only moves when the test says so.
class Scheduler {
  public:
    virtual ~Scheduler() = default;

    // Runs fn on the main thread after everything already posted. Callable from any thread.
    virtual void post(std::function<void()> fn) = 0;
    // Runs fn on the main thread once delay has passed, unless the handle is cancelled first.
    virtual TimerHandle postAfter(Duration delay, std::function<void()> fn) = 0;
    // Runs fn away from the main thread.
    virtual void runOnWorker(std::function<void()> fn) = 0;
    // Monotonic time for measuring intervals.
    virtual TimePoint now() const = 0;
    // Calendar time for records that carry a date.
    virtual WallTime wallNow() const = 0;
    virtual bool isMainThread() const = 0;

    // Runs fn on the main thread every interval (the first time after one interval) until the
    // handle is cancelled.
    TimerHandle repeat(Duration interval, std::function<void()> fn);
};

}  // namespace dovren::core
