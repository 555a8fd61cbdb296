/*
 * Keeps a published copy of one stored flag in step with the defaults store, in both directions.
 */
#include "windows/OnboardingManager.h"

#include <string>

#include "core/DefaultsStore.h"

namespace dovren {

OnboardingManager::OnboardingManager(core::DefaultsStore& defaults)
    : defaults_(defaults), hasSeenOnboarding_(defaults.read<bool>(kStorageKey).valueOr(false)) {
    defaultsSubscription_ = defaults_.onChange([this](const std::string& key) {
        if (key == kStorageKey) {
            hasSeenOnboarding_.setIfChanged(defaults_.read<bool>(kStorageKey).valueOr(false));
        }
    });
}

OnboardingManager& OnboardingManager::shared() {
    static OnboardingManager manager(core::DefaultsStore::standard());
    return manager;
}

void OnboardingManager::setHasSeenOnboarding(bool seen) {
    // Published first, so if the store reports this write back, setIfChanged finds an equal value
    // and does not publish again.
    hasSeenOnboarding_.set(seen);
    defaults_.set(kStorageKey, seen);
}

}  // namespace dovren
