/*
 * Puts a status text and a busy flag in front of the updater and decides from the bundle
 * information whether a check can run at all. Construction starts the updater. A later check
 * passes two gates, a usable feed address and an updater that is ready, before it is handed over,
 * and a timer clears the busy flag afterwards. The shared instance lives in a function-local
 * static that stays empty until makeShared fills it, so shared throws when called earlier.
 */
#include "app/UpdateManager.h"

#include <cctype>
#include <mutex>
#include <stdexcept>

namespace dovren {

namespace {

std::unique_ptr<UpdateManager>& sharedUpdateManager() {
    static std::unique_ptr<UpdateManager> instance;
    return instance;
}

// The cast matters: std::isalnum is undefined for a negative char, which a non-ASCII byte can be.
bool isSchemeCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

}  // namespace

bool isAbsoluteURL(std::string_view text) {
    const auto separator = text.find("://");
    if (separator == std::string_view::npos || separator == 0 ||
        !std::isalpha(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    for (const char c : text.substr(0, separator)) {
        if (!isSchemeCharacter(c)) {
            return false;
        }
    }
    // Covers the whole text, path and query included. Without the cast, bytes above 0x7f could
    // turn negative and be refused as control characters.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    const auto rest = text.substr(separator + 3);
    const auto hostEnd = rest.find_first_of("/?#");
    auto authority = rest.substr(0, hostEnd);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    return !authority.empty() && authority.front() != ':';
}

UpdateManager::UpdateManager(core::Scheduler& scheduler, std::unique_ptr<platform::Updater> updater,
                             nlohmann::json bundleInfo)
    : scheduler_(scheduler), updater_(std::move(updater)), bundleInfo_(std::move(bundleInfo)) {
    if (!updater_) {
        throw std::invalid_argument("UpdateManager needs an updater");
    }
    updater_->start();
    if (!hasUpdateFeed()) {
        statusMessage.set(std::string(kNoFeedMessage));
    }
}

UpdateManager::~UpdateManager() = default;

UpdateManager& UpdateManager::shared() {
    auto& instance = sharedUpdateManager();
    if (!instance) {
        throw std::logic_error("UpdateManager::shared() used before UpdateManager::makeShared()");
    }
    return *instance;
}

UpdateManager& UpdateManager::makeShared(core::Scheduler& scheduler,
                                         std::unique_ptr<platform::Updater> updater,
                                         nlohmann::json bundleInfo) {
    static std::once_flag once;
    // Later calls get the first instance back and their arguments go unused. If construction
    // throws, the flag stays unset and the next call tries again.
    std::call_once(once, [&] {
        sharedUpdateManager() =
            std::make_unique<UpdateManager>(scheduler, std::move(updater), std::move(bundleInfo));
    });
    return *sharedUpdateManager();
}

void UpdateManager::checkForUpdates() {
    if (!hasUpdateFeed()) {
        statusMessage.set(std::string(kNoFeedMessage));
        return;
    }
    if (!updater_->canCheckForUpdates()) {
        statusMessage.set("Updater is still starting. Try again in a moment.");
        return;
    }
    isCheckingForUpdates.set(true);
    statusMessage.set("Checking for updates...");
    updater_->checkForUpdates();
    // Not tied to the end of the check: the updater reports its result in its own window.
    statusResets_.postAfter(kStatusResetDelay, [this] {
        isCheckingForUpdates.set(false);
        statusMessage.set("Update check opened.");
    });
}

// Bundle information that is no object, a missing key and a non-string value all give nullopt, so
// a build stored as the number 42 reads as "Unknown".
std::optional<std::string> UpdateManager::bundleString(std::string_view key) const {
    if (!bundleInfo_.is_object()) {
        return std::nullopt;
    }
    const auto found = bundleInfo_.find(key);
    if (found == bundleInfo_.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::optional<std::string> UpdateManager::feedURL() const {
    auto value = bundleString(kFeedURLKey);
    if (!value || !isAbsoluteURL(*value)) {
        return std::nullopt;
    }
    return value;
}

std::string UpdateManager::currentVersion() const {
    return bundleString(kVersionKey).value_or("Unknown");
}

std::string UpdateManager::currentBuild() const {
    return bundleString(kBuildKey).value_or("Unknown");
}

}  // namespace dovren
