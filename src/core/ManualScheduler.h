#pragma once

#include <cstdint>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "core/Scheduler.h"

namespace dovren::core {

// A scheduler with virtual time for tests. Nothing runs until the test drives it, work runs
// in due-time order (posting order among equal times), and worker jobs run on the driving
// thread like any other job, so every run is deterministic. Posting is thread-safe.
class ManualScheduler final : public Scheduler {
  public:
    ManualScheduler();

    void post(std::function<void()> fn) override;
    TimerHandle postAfter(Duration delay, std::function<void()> fn) override;
    void runOnWorker(std::function<void()> fn) override;
    TimePoint now() const override;
    WallTime wallNow() const override;
    bool isMainThread() const override;

    // Runs everything due now, including work that running jobs post for now. Returns the
    // number of jobs run.
    std::size_t runUntilIdle();
    // Moves the clock forward by delta, running every job that falls due on the way at its own
    // due time.
    std::size_t advanceBy(Duration delta);
    // Runs until no job is left, moving the clock as needed; stops after maxJobs (a repeating
    // timer never empties the queue).
    std::size_t runAll(std::size_t maxJobs = 100000);
    std::size_t pendingCount() const;
    Duration elapsed() const;

  private:
    struct Job {
        TimePoint due;
        std::uint64_t sequence;
        std::function<void()> fn;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    struct Later {
        bool operator()(const Job& a, const Job& b) const {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };

    bool runNextDueBy(TimePoint limit);

    mutable std::mutex mutex_;
    std::priority_queue<Job, std::vector<Job>, Later> jobs_;
    TimePoint start_;
    TimePoint now_;
    WallTime wallStart_;
    std::uint64_t nextSequence_ = 0;
    std::thread::id mainThread_;
};

}  // namespace dovren::core
