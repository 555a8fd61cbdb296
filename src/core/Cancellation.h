/*
 * Carries a one-way cancellation request from a source to its tokens, which can be polled or given
 * callbacks. Source and tokens share ownership of one state object, while a registration refers to
 * it weakly and so does not keep it alive. Cancelling sets the flag and takes the callbacks out
 * under the lock, then runs them unlocked.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace dovren::core {

namespace detail {
// The mutex guards the other fields. Ids grow, so the map's order is the order of registration.
struct CancellationState {
    std::mutex mutex;
    bool cancelled = false;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::function<void()>> callbacks;
};
}  // namespace detail

// Removes its callback from the token when destroyed.
class CancellationRegistration {
  public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    CancellationRegistration(CancellationRegistration&& other) noexcept {
        *this = std::move(other);
    }
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept {
        if (this != &other) {
            // Drops the callback held so far, which would otherwise stay registered with no handle
            // to remove it.
            reset();
            state_ = std::move(other.state_);
            id_ = other.id_;
            other.state_.reset();
        }
        return *this;
    }
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { reset(); }

    // Does not wait for a running cancel: a callback already taken out may still run after this
    // returns, so what it uses must live long enough.
    void reset() {
        if (auto state = state_.lock()) {
            std::lock_guard lock(state->mutex);
            state->callbacks.erase(id_);
        }
        state_.reset();
    }

  private:
    std::weak_ptr<detail::CancellationState> state_;
    // 0 is also the first real id; an empty state_ is what marks no registration.
    std::uint64_t id_ = 0;
};

// The read side of a cancellation: asks whether cancellation was requested and runs callbacks
// when it is. A default-constructed token is never cancelled.
class CancellationToken {
  public:
    CancellationToken() = default;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : state_(std::move(state)) {}

    bool isCancelled() const {
        if (!state_) {
            return false;
        }
        std::lock_guard lock(state_->mutex);
        return state_->cancelled;
    }

    // Runs fn once when cancellation is requested, at once if it already was. fn may run on
    // whichever thread cancels.
    [[nodiscard]] CancellationRegistration onCancel(std::function<void()> fn) const {
        if (!state_) {
            return {};
        }
        // Checking and adding under one lock keeps a cancel from slipping between them and missing
        // the callback.
        std::unique_lock lock(state_->mutex);
        if (state_->cancelled) {
            // fn may use this token again, which would deadlock on a held mutex.
            lock.unlock();
            fn();
            return {};
        }
        const auto id = state_->nextId++;
        state_->callbacks.emplace(id, std::move(fn));
        return CancellationRegistration(state_, id);
    }

  private:
    std::shared_ptr<detail::CancellationState> state_;
};

// Copies share one state, so cancelling any copy cancels them all.
class CancellationSource {
  public:
    CancellationSource() : state_(std::make_shared<detail::CancellationState>()) {}

    CancellationToken token() const { return CancellationToken(state_); }
    bool isCancelled() const { return token().isCancelled(); }

    void cancel() const {
        std::map<std::uint64_t, std::function<void()>> callbacks;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->cancelled) {
                return;
            }
            state_->cancelled = true;
            // Emptying the shared map means a later reset finds nothing to erase, and each
            // callback runs once.
            callbacks.swap(state_->callbacks);
        }
        for (auto& [id, fn] : callbacks) {
            fn();
        }
    }

  private:
    std::shared_ptr<detail::CancellationState> state_;
};

}  // namespace dovren::core
