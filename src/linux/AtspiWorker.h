#pragma once

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/Scheduler.h"
#include "core/Task.h"

namespace dovren::desktop {

// One thread on which every accessibility call is made, one job at a time, so that a target
// application that stops answering never holds up the main thread.
class AtspiWorker {
  public:
    explicit AtspiWorker(core::Scheduler& scheduler);
    // Waits a short while for the running job; a job stuck beyond that is left to finish on its
    // own (the thread keeps what it needs alive).
    ~AtspiWorker();
    AtspiWorker(const AtspiWorker&) = delete;
    AtspiWorker& operator=(const AtspiWorker&) = delete;

    void post(std::function<void()> job);

    // `co_await worker.call(fn, deadline)` runs fn on the worker and continues on the main
    // thread with its result, or with none when fn has not finished within the deadline.
    template <class T>
    class Call;
    template <class F>
    Call<std::invoke_result_t<F>> call(F fn, core::Duration deadline) {
        return Call<std::invoke_result_t<F>>(*this, std::move(fn), deadline);
    }

    core::Scheduler& scheduler() const { return scheduler_; }

  private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> jobs;
        bool stopping = false;
        bool finished = false;
        std::condition_variable done;
    };

    core::Scheduler& scheduler_;
    std::shared_ptr<Queue> queue_;
    std::thread thread_;
};

template <class T>
class AtspiWorker::Call {
  public:
    Call(AtspiWorker& worker, std::function<T()> fn, core::Duration deadline)
        : worker_(worker),
          fn_(std::move(fn)),
          deadline_(deadline),
          shared_(std::make_shared<Shared>()) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> handle) {
        shared_->handle = handle;
        auto& scheduler = worker_.scheduler();
        shared_->timer = scheduler.postAfter(deadline_, [shared = shared_] { shared->resume(); });
        worker_.post([shared = shared_, fn = std::move(fn_), &scheduler] {
            auto result = fn();
            {
                std::lock_guard lock(shared->mutex);
                shared->result.emplace(std::move(result));
            }
            scheduler.post([shared] {
                shared->timer.cancel();
                shared->resume();
            });
        });
    }

    std::optional<T> await_resume() {
        std::lock_guard lock(shared_->mutex);
        return std::move(shared_->result);
    }

  private:
    struct Shared {
        std::mutex mutex;
        std::optional<T> result;
        std::atomic<bool> resumed{false};
        std::coroutine_handle<> handle;
        core::TimerHandle timer;

        void resume() {
            if (!resumed.exchange(true)) {
                handle.resume();
            }
        }
    };

    AtspiWorker& worker_;
    std::function<T()> fn_;
    core::Duration deadline_;
    std::shared_ptr<Shared> shared_;
};

// Runs the job on the worker and gives its result, or the fallback when the job has not
// finished within the deadline. Jobs are made by the caller, outside any coroutine: GCC 12
// destroys the captures of a lambda made inside a coroutine twice.
template <class T>
core::Task<T> boundedCall(std::shared_ptr<AtspiWorker> worker, std::function<T()> job,
                          core::Duration deadline, T fallback) {
    auto call = worker->call(std::move(job), deadline);
    auto result = co_await call;
    if (!result) {
        co_return fallback;
    }
    co_return *result;
}

}  // namespace dovren::desktop
