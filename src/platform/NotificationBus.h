#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Published.h"
#include "core/Scheduler.h"

namespace dovren::platform {

// Names of the requests that travel between the menu, the windows and the application.
namespace notification_names {
inline constexpr std::string_view startDictation = "StartDictation";
inline constexpr std::string_view stopDictation = "StopDictation";
inline constexpr std::string_view showSettings = "ShowSettings";
inline constexpr std::string_view showHistory = "ShowHistory";
inline constexpr std::string_view showCheatSheet = "ShowCheatSheet";
inline constexpr std::string_view showOnboarding = "ShowOnboarding";
inline constexpr std::string_view closeOnboarding = "CloseOnboarding";
inline constexpr std::string_view checkForUpdates = "CheckForUpdates";
// The user asked to turn on the session's accessibility switch.
inline constexpr std::string_view turnOnAccessibility = "TurnOnAccessibility";
}  // namespace notification_names

struct Notification {
    std::string name;
    std::map<std::string, std::string> userInfo;
};

// In-process notifications by name. Posting is allowed from any thread; every observer of the
// name receives the notification later on the main thread, in posting order. Observing and
// dropping an observation belong on the main thread; an observation dropped before a
// notification is delivered does not receive it.
class NotificationBus {
  public:
    using Handler = std::function<void(const Notification&)>;

    explicit NotificationBus(core::Scheduler& scheduler);
    NotificationBus(const NotificationBus&) = delete;
    NotificationBus& operator=(const NotificationBus&) = delete;

    void post(std::string_view name, std::map<std::string, std::string> userInfo = {});
    // Observes one name until the returned subscription is dropped.
    [[nodiscard]] core::Subscription observe(std::string_view name, Handler handler);

  private:
    struct Observer {
        std::string name;
        Handler handler;
        bool active = true;
    };
    struct Registry {
        std::mutex mutex;
        std::vector<std::shared_ptr<Observer>> observers;
    };

    static void deliver(Registry& registry, const Notification& notification);

    core::Scheduler& scheduler_;
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

}  // namespace dovren::platform
