/*
 * Drives FeedUpdater through user and automatic checks with a scripted HTTP client, a scheduler
 * the tests move by hand and settings held in memory. A test scripts the server's answers first,
 * then starts a check or advances the time, and finally reads the recorded requests, the
 * presenter's results and the download folder. Scripted answers are used up in order, so the feed
 * comes before the release file. A check that involves a checksum needs the scheduler run until
 * idle before its result is there.
 */
#include "app/ui/FeedUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/ui/UpdateWindow.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/JsonDate.h"
#include "core/ManualScheduler.h"
#include "core/Uuid.h"
#include "fakes/FakeHttpClient.h"
#include "speech/Sha256.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
using UpdateKind = UpdateCheckResult::Kind;

// Records each call in order, so that tests can tell a silent automatic check from one the user
// asked for: only the latter should raise checkingCount or fill downloading.
class RecordingPresenter final : public UpdatePresenter {
  public:
    int checkingCount = 0;
    std::vector<std::string> downloading;
    std::vector<UpdateCheckResult> results;

    void showChecking() override { ++checkingCount; }
    void showDownloading(const UpdateFeedItem& item) override {
        downloading.push_back(item.version);
    }
    void showResult(const UpdateCheckResult& result) override { results.push_back(result); }
};

constexpr const char* kFeed = "https://updates.example.org/dovren.json";
constexpr const char* kReleaseURL = "https://updates.example.org/files/dovren-1.3.0.tar.gz";
// The tests compute the expected checksum from these bytes, so the text can change without
// touching anything else.
const std::string kReleaseBytes = "the release archive of Dovren 1.3.0";

// A feed announcing 1.3.0 with the given release file address and checksum (none when empty).
std::string feedWith(const std::string& download, const std::string& sha256) {
    nlohmann::json feed = {{"version", "1.3.0"}, {"download", download}};
    // An empty checksum leaves the key out altogether, so the feed looks like one that never had
    // the field.
    if (!sha256.empty()) {
        feed["sha256"] = sha256;
    }
    return feed.dump();
}

// The updater is built on references to the other members, so updater_ is declared last and is
// destroyed before them.
class FeedUpdaterTest : public ::testing::Test {
  protected:
    // Tests that download nothing never create the folder; remove_all accepts a path that doesn't
    // exist.
    ~FeedUpdaterTest() override { std::filesystem::remove_all(folder_); }

    // Each call replaces the updater, so a reference from an earlier call is no longer valid. The
    // settings in defaults_ carry over to the new one. Passing nullopt means no feed at all, while
    // leaving the argument out means kFeed.
    FeedUpdater& make(std::optional<std::string> feed = kFeed) {
        updater_ =
            std::make_unique<FeedUpdater>(scheduler_, http_, defaults_, presenter_,
                                          FeedUpdater::Release{feed, "1.2.0", "120"}, folder_);
        updater_->start();
        return *updater_;
    }
    // Runs a check the user asks for to its end (the checksum is computed on a worker).
    const UpdateCheckResult& check() {
        // Clearing first makes the count below refer to this check alone. The returned reference
        // points into this list, so it lasts only until the next check().
        presenter_.results.clear();
        updater_->checkForUpdates();
        scheduler_.runUntilIdle();
        EXPECT_EQ(presenter_.results.size(), 1u);
        return presenter_.results.back();
    }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        // The folder may not exist yet, and iterating over a missing directory would throw.
        if (std::filesystem::exists(folder_)) {
            for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
                names.push_back(entry.path().filename().string());
            }
        }
        // Directory iteration has no specified order; sorting makes the lists comparable.
        std::ranges::sort(names);
        return names;
    }
    static std::string contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        // The empty braces are the end-of-stream iterator, so the whole file is read as it is,
        // line ends included.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                    ("dovren-updates-" + core::Uuid::random().toString());
    core::ManualScheduler scheduler_;
    fakes::FakeHttpClient http_;
    core::DefaultsStoreInMemory defaults_;
    RecordingPresenter presenter_;
    std::unique_ptr<FeedUpdater> updater_;
};

// The fake client answers within checkForUpdates(), and no file is downloaded, so the result is
// there without running the scheduler.
TEST_F(FeedUpdaterTest, UserCheckFetchesTheFeedAndReportsANewerRelease) {
    auto& updater = make();
    http_.queueResponse(200, R"({"version":"1.3.0","downloadPage":"https://example.org/get"})");
    updater.checkForUpdates();

    ASSERT_EQ(http_.requests.size(), 1u);
    EXPECT_EQ(http_.requests[0].method, "GET");
    EXPECT_EQ(http_.requests[0].url, kFeed);
    // The feed request carries a size limit, so the client can refuse an oversized answer.
    EXPECT_EQ(http_.requests[0].maxResponseBytes, FeedUpdater::kMaxFeedBytes);
    EXPECT_EQ(presenter_.checkingCount, 1);
    ASSERT_EQ(presenter_.results.size(), 1u);
    EXPECT_EQ(presenter_.results[0].kind, UpdateKind::updateAvailable);
    EXPECT_EQ(presenter_.results[0].item->version, "1.3.0");
    EXPECT_EQ(presenter_.results[0].currentVersion, "1.2.0");
    // Exact equality works because the scheduler's clock doesn't move between the check and this
    // line.
    EXPECT_EQ(updater.lastUpdateCheckDate(), scheduler_.wallNow());
    EXPECT_TRUE(updater.canCheckForUpdates());
}

TEST_F(FeedUpdaterTest, FailuresAreReportedAndLeaveNoCheckDate) {
    struct Case {
        std::optional<std::string> feed;
        // An empty script means the check must fail before any request is made; the request count
        // at the end of the loop relies on this.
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
        // A new updater for each case, because the feed address is fixed at construction.
        auto& updater = make(c.feed);
        if (c.script) {
            c.script(http_);
        }
        updater.checkForUpdates();
        ASSERT_EQ(presenter_.results.size(), 1u) << c.failure;
        EXPECT_EQ(presenter_.results[0].kind, UpdateKind::failed);
        EXPECT_EQ(presenter_.results[0].failure, c.failure);
        // The settings are shared by all cases, so a date stored by one failed check would also
        // show up in the next.
        EXPECT_FALSE(updater.lastUpdateCheckDate());
        EXPECT_EQ(http_.requests.size(), c.script ? 1u : 0u);
    }
}

// Version and build both equal the running ones, the closest a feed can come without being newer.
TEST_F(FeedUpdaterTest, UpToDateWhenTheFeedIsNotNewer) {
    auto& updater = make();
    http_.queueResponse(200, R"({"version":"1.2.0","build":"120"})");
    updater.checkForUpdates();
    ASSERT_EQ(presenter_.results.size(), 1u);
    EXPECT_EQ(presenter_.results[0].kind, UpdateKind::upToDate);
}

TEST_F(FeedUpdaterTest, CannotCheckBeforeStartOrWhileACheckRuns) {
    // Built by hand because make() would already have called start().
    FeedUpdater updater(scheduler_, http_, defaults_, presenter_, {kFeed, "1.2.0", "120"});
    EXPECT_FALSE(updater.canCheckForUpdates());
    // Before start() the call is ignored without a word: the presenter isn't even told that a
    // check began.
    updater.checkForUpdates();
    EXPECT_EQ(presenter_.checkingCount, 0);

    updater.start();
    EXPECT_TRUE(updater.canCheckForUpdates());
    // The responder runs while the request is being answered, which is the one moment where the
    // test can see the updater in the middle of a check.
    http_.responder = [&](const platform::HttpRequest&) -> fakes::FakeHttpClient::Reply {
        EXPECT_FALSE(updater.canCheckForUpdates());
        return platform::HttpResponse{200, {}, R"({"version":"1.0"})"};
    };
    updater.checkForUpdates();
    EXPECT_TRUE(updater.canCheckForUpdates());
}

TEST_F(FeedUpdaterTest, AutomaticCheckRunsWhenDueAndSpeaksOnlyOfUpdates) {
    make();
    // A responder answers however many requests arrive, so an extra check would show up in the
    // request count instead of running out of queued answers.
    http_.responder = [](const platform::HttpRequest&) -> fakes::FakeHttpClient::Reply {
        return platform::HttpResponse{200, {}, R"({"version":"1.2.0"})"};
    };
    scheduler_.advanceBy(FeedUpdater::kFirstAutomaticCheckDelay);
    EXPECT_EQ(http_.requests.size(), 1u);
    // An automatic check that finds nothing new stays silent, whereas the same answer to a user's
    // check is reported as upToDate.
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
    EXPECT_EQ(presenter_.results[0].kind, UpdateKind::updateAvailable);
    // Even the automatic check that found an update never announced that it was checking.
    EXPECT_EQ(presenter_.checkingCount, 0);
}

// With nothing stored, checks are on and downloads are off. Turning checks off must also reach the
// stored settings, and it must stop the checks already scheduled by start(), hence the two days
// without a request.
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

TEST_F(FeedUpdaterTest, WithDownloadsOnTheReleaseFileIsDownloadedCheckedAndLeftAlone) {
    auto& updater = make();
    updater.setAutomaticallyDownloadsUpdates(true);
    // The queue order is the request order: first the feed, then the file it names.
    http_.queueResponse(200, feedWith(kReleaseURL, sha256Hex(kReleaseBytes)));
    http_.queueResponse(200, kReleaseBytes);
    const auto& result = check();

    ASSERT_EQ(http_.requests.size(), 2u);
    EXPECT_EQ(http_.requests[1].url, kReleaseURL);
    EXPECT_EQ(presenter_.downloading, std::vector<std::string>{"1.3.0"});
    EXPECT_EQ(result.kind, UpdateKind::updateAvailable);
    ASSERT_TRUE(result.download && result.download->file) << result.download->failure;
    EXPECT_EQ(*result.download->file, folder_ / "dovren-1.3.0.tar.gz");
    EXPECT_EQ(contents(*result.download->file), kReleaseBytes);
    // A single entry also shows that no partial file stays beside the finished one.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"dovren-1.3.0.tar.gz"});
    using std::filesystem::perms;
    const auto permissions = std::filesystem::status(*result.download->file).permissions();
    // None of the three execute bits may be set, so the downloaded file can't be run by accident;
    // the owner can still read it.
    EXPECT_EQ(permissions & (perms::owner_exec | perms::group_exec | perms::others_exec),
              perms::none);
    EXPECT_EQ(permissions & perms::owner_read, perms::owner_read);

    // The window says where the file is, and that it was neither opened nor installed.
    const auto text = describeUpdateResult(result);
    EXPECT_NE(text.detail.find((folder_ / "dovren-1.3.0.tar.gz").string()), std::string::npos);
    EXPECT_NE(text.detail.find("has not been opened or installed"), std::string::npos);

    // A second check finds the copy in place and downloads nothing.
    http_.queueResponse(200, feedWith(kReleaseURL, sha256Hex(kReleaseBytes)));
    const auto& again = check();
    EXPECT_EQ(http_.requests.size(), 3u);
    ASSERT_TRUE(again.download && again.download->file);
    EXPECT_EQ(*again.download->file, folder_ / "dovren-1.3.0.tar.gz");
}

// Each row breaks one condition for a download. A checksum needs 64 hexadecimal digits: "abc123"
// is too short, and 64 times 'g' has the right length but the wrong characters. The address must
// be https and end in a usable file name, so a trailing slash or a name starting with a dot is
// refused with the same message.
TEST_F(FeedUpdaterTest, NothingIsDownloadedWithoutTheSwitchAChecksumOrAnHttpsFile) {
    const std::string sha = sha256Hex(kReleaseBytes);
    struct Case {
        bool switchOn;
        std::string download;
        std::string sha256;
        std::string failure;  // empty: no download attempted at all
    };
    const Case cases[] = {
        {false, kReleaseURL, sha, ""},
        {true, kReleaseURL, "", "no SHA-256 checksum"},
        {true, kReleaseURL, "abc123", "no SHA-256 checksum"},
        {true, kReleaseURL, std::string(64, 'g'), "no SHA-256 checksum"},
        {true, "", sha, "names no release file"},
        {true, "http://updates.example.org/files/dovren-1.3.0.tar.gz", sha, "not an https"},
        {true, "https://updates.example.org/files/", sha, "not an https"},
        {true, "https://updates.example.org/files/.hidden", sha, "not an https"},
    };
    for (const auto& c : cases) {
        auto& updater = make();
        // Set in both directions for each case, because the stored switch outlives the updater
        // that make() replaces.
        updater.setAutomaticallyDownloadsUpdates(c.switchOn);
        http_.requests.clear();
        http_.queueResponse(200, feedWith(c.download, c.sha256));
        const auto& result = check();
        // One request means that only the feed was fetched, so the refusal came before any contact
        // with the file's address.
        EXPECT_EQ(http_.requests.size(), 1u) << c.download << " " << c.sha256;
        EXPECT_EQ(result.kind, UpdateKind::updateAvailable);
        if (c.failure.empty()) {
            // With the switch off the download part is absent, which differs from a download that
            // was refused: that one is present and carries a failure text.
            EXPECT_FALSE(result.download);
        } else {
            ASSERT_TRUE(result.download) << c.failure;
            EXPECT_FALSE(result.download->file);
            EXPECT_NE(result.download->failure.find(c.failure), std::string::npos)
                << result.download->failure;
            // The reason must also reach the user, so the window text has to contain it.
            EXPECT_NE(describeUpdateResult(result).detail.find(result.download->failure),
                      std::string::npos);
        }
        EXPECT_TRUE(folderEntries().empty()) << c.download << " " << c.sha256;
    }
}

// The first case completes the transfer but delivers other bytes; the other two fail in the
// transfer itself. The update is still reported each time, with a failure text in place of a file.
TEST_F(FeedUpdaterTest, AFileThatFailsItsChecksumOrItsDownloadIsNotKept) {
    auto& updater = make();
    updater.setAutomaticallyDownloadsUpdates(true);
    struct Case {
        std::function<void(fakes::FakeHttpClient&)> file;
        std::string failure;
    };
    const Case cases[] = {
        {[](auto& http) { http.queueResponse(200, "a tampered archive"); },
         "did not match the SHA-256 checksum"},
        {[](auto& http) { http.queueResponse(404, "missing"); }, "status 404"},
        {[](auto& http) { http.queueError(platform::HttpErrorKind::tlsFailure, "bad cert"); },
         "bad cert"},
    };
    for (const auto& c : cases) {
        // The feed's checksum is written in capitals: any case of hexadecimal digits counts.
        std::string sha = sha256Hex(kReleaseBytes);
        // If capitals weren't accepted, the file would never be requested and the failure would
        // speak of a missing checksum, so the expected texts below cover this too.
        std::ranges::transform(sha, sha.begin(), [](char ch) { return char(std::toupper(ch)); });
        http_.queueResponse(200, feedWith(kReleaseURL, sha));
        // Queues the answer for the file, which must come after the feed's answer.
        c.file(http_);
        const auto& result = check();
        ASSERT_TRUE(result.download) << c.failure;
        EXPECT_FALSE(result.download->file) << c.failure;
        EXPECT_NE(result.download->failure.find(c.failure), std::string::npos)
            << result.download->failure;
        // Neither a finished nor a partial file may remain, and the body of the 404 answer mustn't
        // be saved as if it were the release.
        EXPECT_TRUE(folderEntries().empty()) << c.failure;
    }
}

// A file of the wanted name whose contents don't match the checksum is neither overwritten nor
// taken for the release. The new file gets a number instead, placed before the whole ".tar.gz"
// ending and not just before ".gz".
TEST_F(FeedUpdaterTest, AnotherFileOfTheSameNameKeepsItsPlace) {
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "dovren-1.3.0.tar.gz") << "the user's own file";
    auto& updater = make();
    updater.setAutomaticallyDownloadsUpdates(true);
    http_.queueResponse(200, feedWith(kReleaseURL, sha256Hex(kReleaseBytes)));
    http_.queueResponse(200, kReleaseBytes);
    const auto& result = check();
    ASSERT_TRUE(result.download && result.download->file);
    EXPECT_EQ(*result.download->file, folder_ / "dovren-1.3.0-2.tar.gz");
    EXPECT_EQ(contents(folder_ / "dovren-1.3.0.tar.gz"), "the user's own file");
    EXPECT_EQ(contents(*result.download->file), kReleaseBytes);
}

TEST_F(FeedUpdaterTest, AnAutomaticCheckDownloadsWithoutShowingProgress) {
    auto& updater = make();
    updater.setAutomaticallyDownloadsUpdates(true);
    http_.queueResponse(200, feedWith(kReleaseURL, sha256Hex(kReleaseBytes)));
    http_.queueResponse(200, kReleaseBytes);
    // Advancing the time starts the automatic check; the scheduler must then run until idle so
    // that the checksum work can finish and the result arrive.
    scheduler_.advanceBy(FeedUpdater::kFirstAutomaticCheckDelay);
    scheduler_.runUntilIdle();
    // Progress stays hidden, but the finished download is still reported once.
    EXPECT_TRUE(presenter_.downloading.empty());
    ASSERT_EQ(presenter_.results.size(), 1u);
    ASSERT_TRUE(presenter_.results[0].download && presenter_.results[0].download->file);
    EXPECT_EQ(contents(*presenter_.results[0].download->file), kReleaseBytes);
}

TEST_F(FeedUpdaterTest, ReadsTheStoredCheckDate) {
    // The half second checks that fractions survive being stored, and .5 has an exact binary form,
    // so equality can be tested.
    const auto date = *core::timeFromReferenceSeconds(800'000'000.5);
    defaults_.set(std::string(FeedUpdater::kLastCheckKey), core::dateToJson(date));
    auto& updater = make();
    EXPECT_EQ(updater.lastUpdateCheckDate(), date);
    // Changing the setting under a running updater shows that the date is read from the store at
    // each call. Text that isn't a date counts as no date.
    defaults_.set(std::string(FeedUpdater::kLastCheckKey), "yesterday");
    EXPECT_FALSE(updater.lastUpdateCheckDate());
}

}  // namespace
}  // namespace dovren
