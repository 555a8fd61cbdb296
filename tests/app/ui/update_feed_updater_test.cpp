#include "app/ui/FeedUpdater.h"

#include <gtest/gtest.h>

#include "core/DefaultsStoreInMemory.h"
#include "core/JsonDate.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeHttpClient.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
using Kind = UpdateCheckResult::Kind;

class RecordingPresenter final : public UpdatePresenter {
  public:
    int checkingCount = 0;
    std::vector<UpdateCheckResult> results;

    void showChecking() override { ++checkingCount; }
    void showResult(const UpdateCheckResult& result) override { results.push_back(result); }
};

constexpr const char* kFeed = "https://updates.example.org/dovren.json";

class FeedUpdaterTest : public ::testing::Test {
  protected:
    FeedUpdater& make(std::optional<std::string> feed = kFeed) {
        updater_ = std::make_unique<FeedUpdater>(scheduler_, http_, defaults_, presenter_,
                                                 FeedUpdater::Release{feed, "1.2.0", "120"});
        updater_->start();
        return *updater_;
    }

    core::ManualScheduler scheduler_;
    fakes::FakeHttpClient http_;
    core::DefaultsStoreInMemory defaults_;
    RecordingPresenter presenter_;
    std::unique_ptr<FeedUpdater> updater_;
};

TEST_F(FeedUpdaterTest, UserCheckFetchesTheFeedAndReportsANewerRelease) {
    auto& updater = make();
    http_.queueResponse(200, R"({"version":"1.3.0","downloadPage":"https://example.org/get"})");
    updater.checkForUpdates();

    ASSERT_EQ(http_.requests.size(), 1u);
    EXPECT_EQ(http_.requests[0].method, "GET");
    EXPECT_EQ(http_.requests[0].url, kFeed);
    EXPECT_EQ(http_.requests[0].maxResponseBytes, FeedUpdater::kMaxFeedBytes);
    EXPECT_EQ(presenter_.checkingCount, 1);
    ASSERT_EQ(presenter_.results.size(), 1u);
    EXPECT_EQ(presenter_.results[0].kind, Kind::updateAvailable);
    EXPECT_EQ(presenter_.results[0].item->version, "1.3.0");
    EXPECT_EQ(presenter_.results[0].currentVersion, "1.2.0");
    EXPECT_EQ(updater.lastUpdateCheckDate(), scheduler_.wallNow());
    EXPECT_TRUE(updater.canCheckForUpdates());
}

TEST_F(FeedUpdaterTest, FailuresAreReportedAndLeaveNoCheckDate) {
    struct Case {
        std::optional<std::string> feed;
        std::function<void(fakes::FakeHttpClient&)> script;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {}, "No update feed is configured for this build."},
        {"http://updates.example.org/feed", {}, "The update feed address is not an https address."},
        {kFeed,
         [](auto& http) { http.queueError(platform::HttpErrorKind::tlsFailure, "bad cert"); },
         "The update server could not be reached (bad cert)."},
        {kFeed, [](auto& http) { http.queueResponse(404, "missing"); },
         "The update server answered with status 404."},
        {kFeed, [](auto& http) { http.queueResponse(200, "<html>"); },
         "The update feed could not be read."},
    };
    for (const auto& c : cases) {
        presenter_.results.clear();
        http_.requests.clear();
        auto& updater = make(c.feed);
        if (c.script) {
            c.script(http_);
        }
        updater.checkForUpdates();
        ASSERT_EQ(presenter_.results.size(), 1u) << c.failure;
        EXPECT_EQ(presenter_.results[0].kind, Kind::failed);
        EXPECT_EQ(presenter_.results[0].failure, c.failure);
        EXPECT_FALSE(updater.lastUpdateCheckDate());
        EXPECT_EQ(http_.requests.size(), c.script ? 1u : 0u);
    }
}

TEST_F(FeedUpdaterTest, UpToDateWhenTheFeedIsNotNewer) {
    auto& updater = make();
    http_.queueResponse(200, R"({"version":"1.2.0","build":"120"})");
    updater.checkForUpdates();
    ASSERT_EQ(presenter_.results.size(), 1u);
    EXPECT_EQ(presenter_.results[0].kind, Kind::upToDate);
}

TEST_F(FeedUpdaterTest, CannotCheckBeforeStartOrWhileACheckRuns) {
    FeedUpdater updater(scheduler_, http_, defaults_, presenter_, {kFeed, "1.2.0", "120"});
    EXPECT_FALSE(updater.canCheckForUpdates());
    updater.checkForUpdates();
    EXPECT_EQ(presenter_.checkingCount, 0);

    updater.start();
    EXPECT_TRUE(updater.canCheckForUpdates());
    http_.responder = [&](const platform::HttpRequest&) -> fakes::FakeHttpClient::Reply {
        EXPECT_FALSE(updater.canCheckForUpdates());
        return platform::HttpResponse{200, {}, R"({"version":"1.0"})"};
    };
    updater.checkForUpdates();
    EXPECT_TRUE(updater.canCheckForUpdates());
}

TEST_F(FeedUpdaterTest, AutomaticCheckRunsWhenDueAndSpeaksOnlyOfUpdates) {
    make();
    http_.responder = [](const platform::HttpRequest&) -> fakes::FakeHttpClient::Reply {
        return platform::HttpResponse{200, {}, R"({"version":"1.2.0"})"};
    };
    scheduler_.advanceBy(FeedUpdater::kFirstAutomaticCheckDelay);
    EXPECT_EQ(http_.requests.size(), 1u);
    EXPECT_TRUE(presenter_.results.empty());

    // Not due again until a day has passed; the hourly poll then finds it due.
    scheduler_.advanceBy(24h);
    EXPECT_EQ(http_.requests.size(), 1u);
    http_.responder = [](const platform::HttpRequest&) -> fakes::FakeHttpClient::Reply {
        return platform::HttpResponse{200, {}, R"({"version":"1.2.1"})"};
    };
    scheduler_.advanceBy(1h);
    EXPECT_EQ(http_.requests.size(), 2u);
    ASSERT_EQ(presenter_.results.size(), 1u);
    EXPECT_EQ(presenter_.results[0].kind, Kind::updateAvailable);
    EXPECT_EQ(presenter_.checkingCount, 0);
}

TEST_F(FeedUpdaterTest, AutomaticChecksFollowTheirSwitch) {
    auto& updater = make();
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(defaults_.get(std::string(FeedUpdater::kAutomaticChecksKey)), false);
    scheduler_.advanceBy(48h);
    EXPECT_TRUE(http_.requests.empty());

    EXPECT_FALSE(updater.automaticallyDownloadsUpdates());
    updater.setAutomaticallyDownloadsUpdates(true);
    EXPECT_TRUE(updater.automaticallyDownloadsUpdates());
}

TEST_F(FeedUpdaterTest, ReadsTheStoredCheckDate) {
    const auto date = *core::timeFromReferenceSeconds(800'000'000.5);
    defaults_.set(std::string(FeedUpdater::kLastCheckKey), core::dateToJson(date));
    auto& updater = make();
    EXPECT_EQ(updater.lastUpdateCheckDate(), date);
    defaults_.set(std::string(FeedUpdater::kLastCheckKey), "yesterday");
    EXPECT_FALSE(updater.lastUpdateCheckDate());
}

}  // namespace
}  // namespace dovren
