#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dovren::core {

// Keeps a subscription alive; dropping it (or calling cancel) stops the deliveries.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (cancel_) {
            std::exchange(cancel_, nullptr)();
        }
    }

  private:
    std::function<void()> cancel_;
};

// An observable value, owned and changed on the main thread. A subscriber gets the current
// value at once and then every later value, in order. Handlers may subscribe, unsubscribe or
// set the value again; after a nested set, every subscriber ends with the newest value.
template <class T>
class Published {
  public:
    using Handler = std::function<void(const T&)>;

    Published() : Published(T{}) {}
    explicit Published(T initial) : value_(std::move(initial)), hub_(std::make_shared<Hub>()) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

    // Stores the value and delivers it to every subscriber, also when it equals the old one.
    void set(T value) {
        value_ = std::move(value);
        const auto generation = ++hub_->generation;
        auto snapshot = hub_->entries;
        for (auto& entry : snapshot) {
            if (hub_->generation != generation) {
                return;  // a handler set a newer value, which has reached everyone already
            }
            if (entry->alive) {
                entry->handler(value_);
            }
        }
    }

    // Like set, but stays quiet when the value is unchanged.
    void setIfChanged(T value) {
        if (!(value == value_)) {
            set(std::move(value));
        }
    }

    // Delivers the current value at once, then every change.
    [[nodiscard]] Subscription subscribe(Handler handler) {
        auto entry = addEntry(std::move(handler));
        entry->handler(value_);
        return unsubscriber(entry);
    }

    // Delivers only later changes.
    [[nodiscard]] Subscription onChange(Handler handler) {
        return unsubscriber(addEntry(std::move(handler)));
    }

    std::size_t subscriberCount() const { return hub_->entries.size(); }

  private:
    struct Entry {
        Handler handler;
        bool alive = true;
    };
    struct Hub {
        std::vector<std::shared_ptr<Entry>> entries;
        std::uint64_t generation = 0;
    };

    std::shared_ptr<Entry> addEntry(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{std::move(handler)});
        hub_->entries.push_back(entry);
        return entry;
    }

    Subscription unsubscriber(const std::shared_ptr<Entry>& entry) {
        return Subscription([weakHub = std::weak_ptr<Hub>(hub_), weakEntry = std::weak_ptr(entry)] {
            auto hub = weakHub.lock();
            auto entry = weakEntry.lock();
            if (!hub || !entry) {
                return;
            }
            entry->alive = false;
            std::erase(hub->entries, entry);
        });
    }

    T value_;
    std::shared_ptr<Hub> hub_;
};

}  // namespace dovren::core
