/*
 * Keeps a clock that moves only when a driver method is called, and a queue of jobs ordered by due
 * time. Posting turns a delay into a due time on that clock and queues the job. The drivers loop
 * over runNextDueBy with different time limits; it takes one job off, sets the clock and runs the
 * job. One mutex guards both queue and clock.
 */
#include "core/ManualScheduler.h"

namespace dovren::core {

ManualScheduler::ManualScheduler()
    : start_(TimePoint{} + std::chrono::hours(1)),
      now_(start_),
      // 2026-01-01 00:00:00 UTC: a fixed calendar start so that dated records are repeatable.
      wallStart_(WallTime{} + std::chrono::seconds(1767225600)),
      mainThread_(std::this_thread::get_id()) {}

void ManualScheduler::post(std::function<void()> fn) {
    postAfter(Duration::zero(), std::move(fn));
}

TimerHandle ManualScheduler::postAfter(Duration delay, std::function<void()> fn) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    if (delay < Duration::zero()) {
        delay = Duration::zero();
    }
    jobs_.push(Job{now_ + delay, nextSequence_++, std::move(fn), cancelled});
    return TimerHandle(cancelled);
}

void ManualScheduler::runOnWorker(std::function<void()> fn) {
    post(std::move(fn));
}

TimePoint ManualScheduler::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

WallTime ManualScheduler::wallNow() const {
    std::lock_guard lock(mutex_);
    return wallStart_ + std::chrono::duration_cast<WallTime::duration>(now_ - start_);
}

bool ManualScheduler::isMainThread() const {
    return std::this_thread::get_id() == mainThread_;
}

bool ManualScheduler::runNextDueBy(TimePoint limit) {
    Job job;
    {
        std::lock_guard lock(mutex_);
        if (jobs_.empty() || jobs_.top().due > limit) {
            return false;
        }
        // top() gives a const reference, so the job is copied out before pop destroys it.
        job = jobs_.top();
        jobs_.pop();
        // A cancelled timer is dropped without moving the clock to its due time.
        if (job.cancelled->load()) {
            return true;
        }
        if (job.due > now_) {
            now_ = job.due;
        }
    }
    // Runs with the mutex released: a job may post more work, and postAfter locks the same mutex.
    job.fn();
    return true;
}

std::size_t ManualScheduler::runUntilIdle() {
    std::size_t count = 0;
    while (runNextDueBy(now())) {
        ++count;
    }
    return count;
}

std::size_t ManualScheduler::advanceBy(Duration delta) {
    const TimePoint target = now() + delta;
    std::size_t count = 0;
    // With delta 10, a job at +4 that posts another 3 later has it run in this call, at +7; one
    // posted 7 later, due at +11, stays queued.
    while (runNextDueBy(target)) {
        ++count;
    }
    std::lock_guard lock(mutex_);
    now_ = target;
    return count;
}

std::size_t ManualScheduler::runAll(std::size_t maxJobs) {
    std::size_t count = 0;
    while (count < maxJobs && runNextDueBy(TimePoint::max())) {
        ++count;
    }
    return count;
}

// Cancelled jobs count too until they reach the front of the queue.
std::size_t ManualScheduler::pendingCount() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

Duration ManualScheduler::elapsed() const {
    std::lock_guard lock(mutex_);
    return now_ - start_;
}

}  // namespace dovren::core
