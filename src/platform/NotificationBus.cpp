/*
 * Queues each notification on the scheduler and matches it to observers by name at delivery, not
 * at posting. Queued deliveries and subscriptions hold the shared registry weakly, so both may
 * outlive the bus.
 */
#include "platform/NotificationBus.h"

#include <algorithm>

namespace dovren::platform {

NotificationBus::NotificationBus(core::Scheduler& scheduler) : scheduler_(scheduler) {}

void NotificationBus::post(std::string_view name, std::map<std::string, std::string> userInfo) {
    scheduler_.post([weak = std::weak_ptr(registry_),
                     notification = Notification{std::string(name), std::move(userInfo)}] {
        if (auto registry = weak.lock()) {
            deliver(*registry, notification);
        }
    });
}

void NotificationBus::deliver(Registry& registry, const Notification& notification) {
    // Matches are copied under the lock and called after its release, because a handler that
    // observes or drops an observation takes the same non-recursive mutex.
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard lock(registry.mutex);
        for (const auto& observer : registry.observers) {
            if (observer->name == notification.name) {
                matching.push_back(observer);
            }
        }
    }
    // A handler may drop its own or another observation; a dropped one is skipped.
    for (const auto& observer : matching) {
        if (observer->active) {
            observer->handler(notification);
        }
    }
}

core::Subscription NotificationBus::observe(std::string_view name, Handler handler) {
    auto observer = std::make_shared<Observer>(Observer{std::string(name), std::move(handler)});
    {
        std::lock_guard lock(registry_->mutex);
        registry_->observers.push_back(observer);
    }
    return core::Subscription([weak = std::weak_ptr(registry_), observer] {
        // Cleared as well as erased: a delivery in progress holds its own copy of the list, which
        // the erase does not reach.
        observer->active = false;
        if (auto registry = weak.lock()) {
            std::lock_guard lock(registry->mutex);
            std::erase(registry->observers, observer);
        }
    });
}

}  // namespace dovren::platform
