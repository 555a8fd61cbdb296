/*
 * Runs background work on real threads and the posted work on the test's own thread. post and
 * postAfter may be called from any thread: they add a job to a queue under the mutex and wake
 * runUntil, which picks the earliest due job and runs it. Posted jobs run only inside runUntil, so
 * a test has to call it for results to arrive.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Scheduler.h"

namespace dovren::testing_support {

// A scheduler whose workers are real threads, for integration tests of code that blocks on a
// worker (network, keyring, devices). The test thread is the main thread: it runs posted work
// while it waits in runUntil.
class ThreadedScheduler final : public core::Scheduler {
  public:
    ThreadedScheduler() : mainThread_(std::this_thread::get_id()) {}
    ~ThreadedScheduler() override {
        // A std::thread destroyed without being joined ends the program. Workers may still post
        // while they are joined, as the queue is destroyed only afterwards, but those jobs no
        // longer run.
        for (auto& worker : workers_) {
            worker.join();
        }
    }

    void post(std::function<void()> fn) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({std::chrono::steady_clock::now(), std::move(fn), {}});
        }
        changed_.notify_all();
    }

    core::TimerHandle postAfter(core::Duration delay, std::function<void()> fn) override {
        // Shared by the job and the handle, so that a cancellation reaches the job while it waits
        // in the queue.
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({std::chrono::steady_clock::now() + delay, std::move(fn), cancelled});
        }
        changed_.notify_all();
        return core::TimerHandle(cancelled);
    }

    void runOnWorker(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        workers_.emplace_back(std::move(fn));
    }

    core::TimePoint now() const override { return std::chrono::steady_clock::now(); }
    core::WallTime wallNow() const override { return std::chrono::system_clock::now(); }
    bool isMainThread() const override { return std::this_thread::get_id() == mainThread_; }

    // Runs posted work until done() holds or the time-out passes; returns done().
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                auto next = queue_.end();
                auto nextDue = deadline;
                for (auto it = queue_.begin(); it != queue_.end(); ++it) {
                    // The strict comparison keeps the first of several jobs with equal times, so
                    // they run in the order queued. Jobs due at the deadline or later are not
                    // picked.
                    if (it->due < nextDue) {
                        nextDue = it->due;
                        next = it;
                    }
                }
                if (next == queue_.end() || next->due > std::chrono::steady_clock::now()) {
                    if (std::chrono::steady_clock::now() >= deadline) {
                        return done();
                    }
                    // Sleeps until the next job is due, the deadline passes or a new job is
                    // posted. done() is asked again only after a job or a wake-up, so a worker
                    // should report its result through post.
                    changed_.wait_until(lock, std::min(nextDue, deadline));
                    continue;
                }
                if (!(next->cancelled && next->cancelled->load())) {
                    // A cancelled job leaves this empty and is just taken off the queue.
                    job = std::move(next->fn);
                }
                queue_.erase(next);
            }
            if (job) {
                // Runs without the lock, as the job may itself post or start a worker, which would
                // otherwise deadlock.
                job();
            }
        }
        return true;
    }

  private:
    struct Job {
        core::TimePoint due;
        std::function<void()> fn;
        // Null for jobs from post, which cannot be cancelled.
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    std::thread::id mainThread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::thread> workers_;
};

}  // namespace dovren::testing_support
