#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/Cancellation.h"
#include "core/Scheduler.h"

namespace dovren::core {

// An asynchronous operation as a C++20 coroutine. A Task starts running as soon as it is
// created, up to its first suspension, and keeps running when the Task object is dropped.
// Each task carries its own cancellation source; the helpers below (sleepFor, isCancelled)
// read the cancellation of the task they are awaited in.
//
// `co_await task` is a call: while the caller waits, cancelling the caller cancels the task
// too. `co_await task.value()` only waits for the end of an independent task.
//
// A coroutine lambda must not capture anything: the closure object is gone once the
// expression that called it ends, long before the coroutine resumes. Pass what the body
// needs as parameters (they are copied into the coroutine frame), or use a named function.
//
// GCC 12 destroys a lambda temporary twice when it is written inside a co_await expression
// (`co_await onWorker(s, [text = std::move(text)] {...})` frees `text` twice). Bind such a
// lambda to a named local first and pass the local.
template <class T>
class Task;

namespace detail {

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
    std::mutex mutex;
    bool done = false;
    std::optional<Stored<T>> value;
    std::exception_ptr error;
    std::vector<std::function<void()>> continuations;
    CancellationSource cancellation;

    bool isDone() {
        std::lock_guard lock(mutex);
        return done;
    }
    // Returns false when the task is already done (the continuation is then not kept).
    bool addContinuation(std::function<void()> fn) {
        std::lock_guard lock(mutex);
        if (done) {
            return false;
        }
        continuations.push_back(std::move(fn));
        return true;
    }
    void complete() {
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard lock(mutex);
            done = true;
            ready.swap(continuations);
        }
        for (auto& fn : ready) {
            fn();
        }
    }
};

template <class T>
struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> handle) noexcept {
            auto finished = handle.promise().state;
            handle.destroy();
            finished->complete();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() { state->error = std::current_exception(); }
    CancellationToken cancellationToken() const { return state->cancellation.token(); }
};

template <class T>
struct Promise : PromiseBase<T> {
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& value) {
        this->state->value.emplace(std::forward<U>(value));
    }
};

template <>
struct Promise<void> : PromiseBase<void> {
    Task<void> get_return_object();
    void return_void() { this->state->value.emplace(); }
};

template <class P>
CancellationToken tokenOf(std::coroutine_handle<P> handle) {
    if constexpr (requires { handle.promise().cancellationToken(); }) {
        return handle.promise().cancellationToken();
    } else {
        return {};
    }
}

template <class T>
class TaskAwaiter {
  public:
    TaskAwaiter(std::shared_ptr<TaskState<T>> state, bool linkCancellation)
        : state_(std::move(state)), link_(linkCancellation) {}

    bool await_ready() { return state_->isDone(); }

    template <class P>
    bool await_suspend(std::coroutine_handle<P> awaiting) {
        if (link_) {
            registration_ = tokenOf(awaiting).onCancel([weak = std::weak_ptr(state_)] {
                if (auto state = weak.lock()) {
                    state->cancellation.cancel();
                }
            });
        }
        return state_->addContinuation([awaiting] { awaiting.resume(); });
    }

    T await_resume() {
        registration_.reset();
        if (state_->error) {
            std::rethrow_exception(state_->error);
        }
        if constexpr (!std::is_void_v<T>) {
            if constexpr (std::is_copy_constructible_v<T>) {
                return *state_->value;
            } else {
                return std::move(*state_->value);
            }
        }
    }

  private:
    std::shared_ptr<TaskState<T>> state_;
    bool link_;
    CancellationRegistration registration_;
};

}  // namespace detail

template <class T = void>
class Task {
  public:
    using promise_type = detail::Promise<T>;
    using State = detail::TaskState<T>;

    Task() = default;
    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool isValid() const { return state_ != nullptr; }
    bool isDone() const { return state_ && state_->isDone(); }
    void cancel() const {
        if (state_) {
            state_->cancellation.cancel();
        }
    }
    bool isCancelled() const { return state_ && state_->cancellation.isCancelled(); }
    CancellationToken token() const {
        return state_ ? state_->cancellation.token() : CancellationToken{};
    }

    // The outcome of a finished task: its value, or its exception rethrown.
    decltype(auto) result() const {
        if (state_->error) {
            std::rethrow_exception(state_->error);
        }
        if constexpr (!std::is_void_v<T>) {
            return static_cast<const T&>(*state_->value);
        }
    }
    bool failed() const { return state_ && state_->isDone() && state_->error != nullptr; }

    // Runs fn when the task ends (at once when it already has), on the thread that ends it.
    void onDone(std::function<void()> fn) const {
        if (!state_->addContinuation(fn)) {
            fn();
        }
    }

    detail::TaskAwaiter<T> operator co_await() const { return {state_, true}; }
    detail::TaskAwaiter<T> value() const { return {state_, false}; }

  private:
    std::shared_ptr<State> state_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(this->state);
}
inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(this->state);
}
}  // namespace detail

// `co_await currentCancellation()` gives the token of the task it runs in.
struct CurrentCancellation {
    CancellationToken token;
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) noexcept {
        token = detail::tokenOf(handle);
        return false;
    }
    CancellationToken await_resume() const noexcept { return token; }
};
inline CurrentCancellation currentCancellation() {
    return {};
}

// `co_await isCancelled()`: whether the task it runs in was cancelled.
struct IsCancelledAwaiter : CurrentCancellation {
    bool await_resume() const noexcept { return token.isCancelled(); }
};
inline IsCancelledAwaiter isCancelled() {
    return {};
}

// Suspends the current task for delay on the scheduler. Cancelling the task ends the sleep at
// once (resuming on the main thread); no thread waits meanwhile. Gives true when the full delay
// passed and false when the sleep was cancelled.
class SleepAwaiter {
  public:
    SleepAwaiter(Scheduler& scheduler, Duration delay) : scheduler_(scheduler), delay_(delay) {}

    bool await_ready() const noexcept { return false; }

    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        auto token = detail::tokenOf(handle);
        if (token.isCancelled()) {
            cancelled_ = true;
            return false;
        }
        auto shared = std::make_shared<Shared>();
        shared->handle = handle;
        shared_ = shared;
        shared->timer = scheduler_.postAfter(delay_, [shared] {
            if (!shared->resumed.exchange(true)) {
                shared->handle.resume();
            }
        });
        registration_ = token.onCancel([shared, &scheduler = scheduler_] {
            if (!shared->resumed.exchange(true)) {
                shared->cancelled = true;
                shared->timer.cancel();
                scheduler.post([shared] { shared->handle.resume(); });
            }
        });
        return true;
    }

    bool await_resume() {
        registration_.reset();
        return !(cancelled_ || (shared_ && shared_->cancelled.load()));
    }

  private:
    struct Shared {
        std::coroutine_handle<> handle;
        std::atomic<bool> resumed{false};
        std::atomic<bool> cancelled{false};
        TimerHandle timer;
    };

    Scheduler& scheduler_;
    Duration delay_;
    bool cancelled_ = false;
    std::shared_ptr<Shared> shared_;
    CancellationRegistration registration_;
};

inline SleepAwaiter sleepFor(Scheduler& scheduler, Duration delay) {
    return {scheduler, delay};
}

// Continues the current task on the main thread, after what is already posted.
struct ResumeOnMain {
    Scheduler& scheduler;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const {
        scheduler.post([handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};
inline ResumeOnMain resumeOnMain(Scheduler& scheduler) {
    return {scheduler};
}

// Runs fn on a worker and continues the current task on the main thread with its result (or
// its exception).
template <class F>
class WorkerAwaiter {
  public:
    using Result = std::invoke_result_t<F>;

    WorkerAwaiter(Scheduler& scheduler, F fn) : scheduler_(scheduler), fn_(std::move(fn)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        scheduler_.runOnWorker([this, handle] {
            try {
                if constexpr (std::is_void_v<Result>) {
                    fn_();
                    result_.emplace();
                } else {
                    result_.emplace(fn_());
                }
            } catch (...) {
                error_ = std::current_exception();
            }
            scheduler_.post([handle] { handle.resume(); });
        });
    }
    Result await_resume() {
        if (error_) {
            std::rethrow_exception(error_);
        }
        if constexpr (!std::is_void_v<Result>) {
            return std::move(*result_);
        }
    }

  private:
    Scheduler& scheduler_;
    F fn_;
    std::optional<detail::Stored<Result>> result_;
    std::exception_ptr error_;
};

template <class F>
WorkerAwaiter<F> onWorker(Scheduler& scheduler, F fn) {
    return {scheduler, std::move(fn)};
}

}  // namespace dovren::core
