#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/ReleaseDownload.h"
#include "app/ui/UpdateFeed.h"
#include "core/Scheduler.h"
#include "core/Task.h"
#include "platform/HttpClient.h"
#include "platform/Updater.h"

namespace dovren::core {
class DefaultsStore;
}

namespace dovren {

struct UpdateCheckResult {
    enum class Kind { upToDate, updateAvailable, failed };
    Kind kind = Kind::failed;
    std::string currentVersion;
    std::optional<UpdateFeedItem> item;  // present unless the check failed
    std::string failure;                 // what went wrong, when the check failed
    // The release file, when a newer release was found while automatic downloads are on.
    std::optional<ReleaseDownload> download;
};

// The updater's own window: progress of a check and its result.
class UpdatePresenter {
  public:
    virtual ~UpdatePresenter() = default;
    virtual void showChecking() = 0;
    // A check the user asked for found a newer release and downloads its file.
    virtual void showDownloading(const UpdateFeedItem& item) = 0;
    virtual void showResult(const UpdateCheckResult& result) = 0;
};

// The software updater: fetches the update feed over HTTPS and compares its release with the
// running one. When a newer release exists and automatic downloads are on, it downloads the
// release file the feed names into the user's download folder, checked against the SHA-256
// the feed gives (without one nothing is downloaded); it never opens, runs or installs the
// file, and says where it is. A check the user asks for shows its progress and result; the
// automatic check (at most once a day while its switch is on) speaks only when a newer release
// exists. Main thread only.
class FeedUpdater final : public platform::Updater {
  public:
    static constexpr std::string_view kLastCheckKey = "DovrenaUpdaterLastCheckDate";
    static constexpr std::string_view kAutomaticChecksKey = "DovrenaUpdaterAutomaticChecks";
    static constexpr std::string_view kAutomaticDownloadsKey = "DovrenaUpdaterAutomaticDownloads";
    static constexpr core::Duration kAutomaticCheckInterval = std::chrono::hours(24);
    // How often the automatic schedule looks whether a check is due, and how soon after start.
    static constexpr core::Duration kSchedulePoll = std::chrono::hours(1);
    static constexpr core::Duration kFirstAutomaticCheckDelay = std::chrono::seconds(30);
    static constexpr std::size_t kMaxFeedBytes = 256 * 1024;

    struct Release {
        std::optional<std::string> feedURL;
        std::string version;
        std::string build;
    };

    FeedUpdater(core::Scheduler& scheduler, platform::HttpClient& http,
                core::DefaultsStore& defaults, UpdatePresenter& presenter, Release running,
                std::filesystem::path downloadFolder = userDownloadFolder());
    ~FeedUpdater() override;

    void start() override;
    bool canCheckForUpdates() const override { return started_ && !checking_; }
    void checkForUpdates() override;
    std::optional<core::WallTime> lastUpdateCheckDate() const override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool enabled) override;
    bool automaticallyDownloadsUpdates() const override;
    void setAutomaticallyDownloadsUpdates(bool enabled) override;

  private:
    static core::Task<void> runCheck(FeedUpdater* self, std::weak_ptr<bool> alive,
                                     bool userInitiated);
    static core::Task<UpdateCheckResult> fetch(platform::HttpClient& http, Release running);
    void checkAutomaticallyIfDue();

    core::Scheduler& scheduler_;
    platform::HttpClient& http_;
    core::DefaultsStore& defaults_;
    UpdatePresenter& presenter_;
    Release running_;
    std::filesystem::path downloadFolder_;
    bool started_ = false;
    bool checking_ = false;
    core::TimerHandle firstCheck_;
    core::TimerHandle schedule_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dovren
