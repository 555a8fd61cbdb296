/*
 * Checks a release feed, on request or on a schedule, and hands the outcome to the presenter. Both
 * paths end in runCheck, a coroutine that fetches and parses the feed, downloads the release file
 * if that setting is on, and stores the time of a successful check. That stored time decides when
 * the next automatic check is due. A check can outlive the updater, so it holds a weak pointer to
 * tell whether the object still exists.
 */
#include "app/ui/FeedUpdater.h"

#include <iostream>

#include "core/DefaultsStore.h"
#include "core/JsonDate.h"

namespace dovren {

FeedUpdater::FeedUpdater(core::Scheduler& scheduler, platform::HttpClient& http,
                         core::DefaultsStore& defaults, UpdatePresenter& presenter, Release running,
                         std::filesystem::path downloadFolder)
    : scheduler_(scheduler),
      http_(http),
      defaults_(defaults),
      presenter_(presenter),
      running_(std::move(running)),
      downloadFolder_(std::move(downloadFolder)) {}

FeedUpdater::~FeedUpdater() {
    // Both timers call back into this object. A check already under way is not cancelled here; it
    // notices the expired weak pointer when it resumes.
    firstCheck_.cancel();
    schedule_.cancel();
}

void FeedUpdater::start() {
    if (started_) {
        return;
    }
    started_ = true;
    firstCheck_ =
        scheduler_.postAfter(kFirstAutomaticCheckDelay, [this] { checkAutomaticallyIfDue(); });
    // The poll only asks whether a check is due, so it can run more often than checks take place.
    schedule_ = scheduler_.repeat(kSchedulePoll, [this] { checkAutomaticallyIfDue(); });
}

void FeedUpdater::checkForUpdates() {
    if (!canCheckForUpdates()) {
        return;
    }
    presenter_.showChecking();
    runCheck(this, alive_, true);
}

void FeedUpdater::checkAutomaticallyIfDue() {
    // A build without a feed has nothing to check on its own.
    if (!running_.feedURL || !automaticallyChecksForUpdates() || !canCheckForUpdates()) {
        return;
    }
    const auto last = lastUpdateCheckDate();
    // With no stored date a check is due at once. Wall time is used because the date is kept in
    // the defaults and compared with later readings of the clock.
    if (last && scheduler_.wallNow() - *last < kAutomaticCheckInterval) {
        return;
    }
    runCheck(this, alive_, false);
}

// Takes the updater as a pointer beside a weak pointer held by value, which lives in the
// coroutine's own frame. After each co_await, alive must be tested before self is touched, since
// the updater may have been destroyed during the wait.
core::Task<void> FeedUpdater::runCheck(FeedUpdater* self, std::weak_ptr<bool> alive,
                                       bool userInitiated) {
    self->checking_ = true;
    auto result = co_await fetch(self->http_, self->running_);
    if (alive.expired()) {
        co_return;
    }
    if (result.kind == UpdateCheckResult::Kind::updateAvailable &&
        self->automaticallyDownloadsUpdates()) {
        if (userInitiated) {
            self->presenter_.showDownloading(*result.item);
        }
        // A failed download leaves the kind at updateAvailable, so the update is still presented,
        // with the failure inside result.download.
        result.download = co_await downloadRelease(self->http_, self->scheduler_, *result.item,
                                                   self->downloadFolder_);
        if (alive.expired()) {
            co_return;
        }
        if (result.download->file) {
            std::cerr << "Dovren: downloaded the release file to "
                      << result.download->file->string() << '\n';
        } else {
            std::cerr << "Dovren: release file not downloaded: " << result.download->failure
                      << '\n';
        }
    }
    self->checking_ = false;
    if (result.kind != UpdateCheckResult::Kind::failed) {
        // Only a check that got an answer moves the date. After a failure the old date stays, so
        // an automatic check that was due is still due at the next poll.
        self->defaults_.set(std::string(kLastCheckKey),
                            core::dateToJson(self->scheduler_.wallNow()));
    } else {
        std::cerr << "Dovren: update check failed: " << result.failure << '\n';
    }
    // Automatic checks stay silent unless there is an update; their failures go to the error log
    // only. A check the user asked for reports every outcome.
    if (userInitiated || result.kind == UpdateCheckResult::Kind::updateAvailable) {
        self->presenter_.showResult(result);
    }
}

// Uses only its arguments and takes the release by value, so it does not depend on the updater
// still existing while the request is out. The failures handled here come back as text in the
// result, with the kind left at its initial value.
core::Task<UpdateCheckResult> FeedUpdater::fetch(platform::HttpClient& http, Release running) {
    UpdateCheckResult result;
    result.currentVersion = running.version;
    if (!running.feedURL) {
        result.failure = "No update feed is configured for this build.";
        co_return result;
    }
    if (!running.feedURL->starts_with("https://")) {
        result.failure = "The update feed address is not an https address.";
        co_return result;
    }
    platform::HttpRequest request;
    request.url = *running.feedURL;
    request.headers = {{"Accept", "application/json"}};
    request.timeout = std::chrono::seconds(30);
    request.maxResponseBytes = kMaxFeedBytes;
    platform::HttpResponse response;
    try {
        response = co_await http.send(std::move(request));
    } catch (const platform::HttpError& error) {
        result.failure =
            std::string("The update server could not be reached (") + error.what() + ").";
        co_return result;
    }
    // Only 200 counts as an answer; even another success status such as 204 is reported as a
    // failure.
    if (response.statusCode != 200) {
        result.failure =
            "The update server answered with status " + std::to_string(response.statusCode) + ".";
        co_return result;
    }
    result.item = parseUpdateFeed(response.body);
    if (!result.item) {
        result.failure = "The update feed could not be read.";
        co_return result;
    }
    // An item that is not newer than the running version and build counts as up to date, even
    // though result.item is still filled in.
    result.kind = isNewerRelease(*result.item, running.version, running.build)
                      ? UpdateCheckResult::Kind::updateAvailable
                      : UpdateCheckResult::Kind::upToDate;
    co_return result;
}

std::optional<core::WallTime> FeedUpdater::lastUpdateCheckDate() const {
    const auto value = defaults_.get(std::string(kLastCheckKey));
    return value ? core::dateFromJson(*value) : std::nullopt;
}

bool FeedUpdater::automaticallyChecksForUpdates() const {
    const auto value = defaults_.get(std::string(kAutomaticChecksKey));
    // A missing or non-boolean value counts as on, so checks run until they are switched off; a
    // stored string "false" would not switch them off.
    return value && value->is_boolean() ? value->get<bool>() : true;
}

void FeedUpdater::setAutomaticallyChecksForUpdates(bool enabled) {
    defaults_.set(std::string(kAutomaticChecksKey), enabled);
}

bool FeedUpdater::automaticallyDownloadsUpdates() const {
    const auto value = defaults_.get(std::string(kAutomaticDownloadsKey));
    // Here a missing or non-boolean value counts as off, so downloading needs an explicit true.
    return value && value->is_boolean() && value->get<bool>();
}

void FeedUpdater::setAutomaticallyDownloadsUpdates(bool enabled) {
    defaults_.set(std::string(kAutomaticDownloadsKey), enabled);
}

}  // namespace dovren
