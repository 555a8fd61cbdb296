#pragma once

#include <functional>
#include <utility>

#include "core/Published.h"

namespace dovren::core {
class DefaultsStore;
}

namespace dovren {

// Whether the user has finished the onboarding tour, kept under "DovrenaHasSeenOnboarding". It
// follows writes of the key made elsewhere too.
class OnboardingManager {
  public:
    static constexpr const char* kStorageKey = "DovrenaHasSeenOnboarding";

    explicit OnboardingManager(core::DefaultsStore& defaults);
    OnboardingManager(const OnboardingManager&) = delete;
    OnboardingManager& operator=(const OnboardingManager&) = delete;

    // The process-wide manager over the standard defaults, created on first use.
    static OnboardingManager& shared();

    // Starts from the stored flag (false when none is stored).
    bool hasSeenOnboarding() const { return hasSeenOnboarding_.get(); }
    // Calls the handler with the flag now and after every change.
    [[nodiscard]] core::Subscription subscribe(std::function<void(const bool&)> handler) {
        return hasSeenOnboarding_.subscribe(std::move(handler));
    }
    // Publishes the change, then stores the flag.
    void setHasSeenOnboarding(bool seen);

  private:
    core::DefaultsStore& defaults_;
    core::Published<bool> hasSeenOnboarding_;
    core::Subscription defaultsSubscription_;
};

}  // namespace dovren
