#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/PendingTimers.h"
#include "core/Published.h"
#include "core/Scheduler.h"
#include "platform/Updater.h"

namespace dovren {

// The application's one contact with the software updater: starts it with the application,
// runs a user-initiated check with a short status text for the settings page, and reads the
// version, build and update-feed address from the application's bundle information. Main
// thread only.
class UpdateManager {
  public:
    // Keys of the bundle information.
    static constexpr std::string_view kVersionKey = "CFBundleShortVersionString";
    static constexpr std::string_view kBuildKey = "CFBundleVersion";
    static constexpr std::string_view kFeedURLKey = "DovrenUpdateFeedURL";

    static constexpr core::Duration kStatusResetDelay = std::chrono::milliseconds(1500);

    // bundleInfo is a JSON object; values of the wrong type count as missing. The updater is
    // started at once.
    UpdateManager(core::Scheduler& scheduler, std::unique_ptr<platform::Updater> updater,
                  nlohmann::json bundleInfo);
    ~UpdateManager();
    UpdateManager(const UpdateManager&) = delete;
    UpdateManager& operator=(const UpdateManager&) = delete;

    // The process-wide instance; makeShared must have run first (the composition root calls it
    // once at start-up).
    static UpdateManager& shared();
    static UpdateManager& makeShared(core::Scheduler& scheduler,
                                     std::unique_ptr<platform::Updater> updater,
                                     nlohmann::json bundleInfo);

    static constexpr std::string_view kNoFeedMessage = "This build has no update feed.";

    // "Updates are enabled.", or kNoFeedMessage for a build without a feed.
    core::Published<std::string> statusMessage{std::string("Updates are enabled.")};
    core::Published<bool> isCheckingForUpdates{false};

    // Without a feed the updater is not asked: the status says why instead.
    void checkForUpdates();

    // The feed address when the bundle information holds a string that forms an absolute URL.
    std::optional<std::string> feedURL() const;
    // Whether an update check can work at all. Every place that offers one (the settings pages,
    // the tray menu) asks this and offers none without a feed.
    bool hasUpdateFeed() const { return feedURL().has_value(); }
    std::string currentVersion() const;
    std::string currentBuild() const;
    platform::Updater& updater() const { return *updater_; }

  private:
    std::optional<std::string> bundleString(std::string_view key) const;

    core::Scheduler& scheduler_;
    std::unique_ptr<platform::Updater> updater_;
    nlohmann::json bundleInfo_;
    core::PendingTimers statusResets_{scheduler_};
};

// True for "scheme://host..." with a letter-first scheme, a non-empty host and no blanks or
// control characters.
bool isAbsoluteURL(std::string_view text);

}  // namespace dovren
