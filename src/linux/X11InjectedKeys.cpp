#include "linux/X11InjectedKeys.h"

#include <algorithm>

namespace dovren::desktop {

namespace {
// An event that has not come back by then never will (it went to a server we no longer watch).
constexpr auto staleAfter = std::chrono::seconds(2);
}  // namespace

X11InjectedKeys& X11InjectedKeys::shared() {
    static X11InjectedKeys instance;
    return instance;
}

void X11InjectedKeys::record(unsigned int xKeycode, bool press) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    dropStale(now);
    sent_.push_back({xKeycode, press, now});
}

bool X11InjectedKeys::consume(unsigned int xKeycode, bool press) {
    std::lock_guard lock(mutex_);
    dropStale(Clock::now());
    auto it = std::find_if(sent_.begin(), sent_.end(), [&](const Sent& sent) {
        return sent.keycode == xKeycode && sent.press == press;
    });
    if (it == sent_.end()) {
        return false;
    }
    sent_.erase(it);
    return true;
}

void X11InjectedKeys::dropStale(Clock::time_point now) {
    while (!sent_.empty() && now - sent_.front().at > staleAfter) {
        sent_.pop_front();
    }
}

}  // namespace dovren::desktop
