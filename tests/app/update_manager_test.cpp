/*
 * Checks the update manager against a fake updater and a clock that the tests move by hand. Each
 * fixture test builds its manager through make(), which passes the fake's ownership on but keeps a
 * raw pointer to count starts and checks. A check sets a flag and a message at once and queues a
 * reset on the scheduler, so the tests can look at the state before, at and after the moment the
 * reset is due. The bundle information goes in as JSON, and the URL rule is tested apart from the
 * manager.
 */
#include "app/UpdateManager.h"

#include <gtest/gtest.h>

#include "core/ManualScheduler.h"
#include "fakes/FakeUpdater.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;

class UpdateManagerTest : public ::testing::Test {
  protected:
    // A feed address that is never fetched: the updater is a fake.
    static nlohmann::json withFeed() {
        // nlohmann::json reads a braced list of pairs that each start with a string as an object,
        // so this is an object with one member and not a nested array.
        return {{UpdateManager::kFeedURLKey, "http://127.0.0.1:9/feed.json"}};
    }

    UpdateManager& make(nlohmann::json bundleInfo = withFeed()) {
        auto updater = std::make_unique<fakes::FakeUpdater>();
        // The pointer has to be taken before the move below, which leaves the local unique_ptr
        // empty.
        updater_ = updater.get();
        // A second call builds the new manager first and then destroys the old one, so a reference
        // from an earlier make() must not be used afterwards.
        manager_ =
            std::make_unique<UpdateManager>(scheduler_, std::move(updater), std::move(bundleInfo));
        return *manager_;
    }

    // Members are destroyed in reverse order: the manager goes first and can still cancel its
    // pending resets in a living scheduler.
    core::ManualScheduler scheduler_;
    fakes::FakeUpdater* updater_ = nullptr;
    std::unique_ptr<UpdateManager> manager_;
};

TEST_F(UpdateManagerTest, StartsTheUpdaterWithTheInitialStatus) {
    auto& manager = make();
    EXPECT_EQ(updater_->startCount, 1);
    EXPECT_EQ(manager.statusMessage.get(), "Updates are enabled.");
    EXPECT_FALSE(manager.isCheckingForUpdates.get());
}

TEST_F(UpdateManagerTest, WithoutAFeedNoCheckIsOfferedOrRun) {
    auto& manager = make(nlohmann::json::object());
    EXPECT_FALSE(manager.hasUpdateFeed());
    EXPECT_EQ(manager.statusMessage.get(), "This build has no update feed.");
    manager.checkForUpdates();
    EXPECT_EQ(updater_->checkCount, 0);
    EXPECT_FALSE(manager.isCheckingForUpdates.get());
    EXPECT_EQ(manager.statusMessage.get(), "This build has no update feed.");
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
    // This make() replaces the manager that the local reference names, so it has to stay the last
    // statement of the test.
    EXPECT_TRUE(make().hasUpdateFeed());
}

TEST_F(UpdateManagerTest, CheckRunsTheUpdaterAndResetsTheStatusAfterwards) {
    auto& manager = make();
    manager.checkForUpdates();
    EXPECT_EQ(updater_->checkCount, 1);
    EXPECT_TRUE(manager.isCheckingForUpdates.get());
    EXPECT_EQ(manager.statusMessage.get(), "Checking for updates...");

    // The flag holds at 1499 ms and is cleared at 1500 ms, which pins the delay to the
    // millisecond.
    scheduler_.advanceBy(1499ms);
    EXPECT_TRUE(manager.isCheckingForUpdates.get());
    scheduler_.advanceBy(1ms);
    EXPECT_FALSE(manager.isCheckingForUpdates.get());
    EXPECT_EQ(manager.statusMessage.get(), "Update check opened.");
}

TEST_F(UpdateManagerTest, EachCheckQueuesItsOwnReset) {
    auto& manager = make();
    manager.checkForUpdates();
    // The first check at 0 s has its reset due at 1.5 s, the second one at 1 s has its own due at
    // 2.5 s.
    scheduler_.advanceBy(1s);
    manager.checkForUpdates();
    EXPECT_EQ(updater_->checkCount, 2);

    // The first reset clears the flag although the second check started later.
    scheduler_.advanceBy(500ms);
    EXPECT_FALSE(manager.isCheckingForUpdates.get());
    EXPECT_EQ(manager.statusMessage.get(), "Update check opened.");
    // Now at 2.5 s the second reset runs too and leaves the same state as the first.
    scheduler_.advanceBy(1s);
    EXPECT_FALSE(manager.isCheckingForUpdates.get());
    EXPECT_EQ(manager.statusMessage.get(), "Update check opened.");
}

TEST_F(UpdateManagerTest, RefusedCheckOnlyChangesTheMessage) {
    auto& manager = make();
    // Set by hand, so that a refusal that cleared the flag would show.
    manager.isCheckingForUpdates.set(true);
    updater_->canCheck = false;
    manager.checkForUpdates();
    EXPECT_EQ(updater_->checkCount, 0);
    EXPECT_EQ(manager.statusMessage.get(), "Updater is still starting. Try again in a moment.");
    EXPECT_TRUE(manager.isCheckingForUpdates.get());
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(UpdateManagerTest, PendingResetsGoWithTheManager) {
    auto& manager = make();
    manager.checkForUpdates();
    scheduler_.advanceBy(1s);
    manager.checkForUpdates();
    ASSERT_EQ(scheduler_.pendingCount(), 2u);
    manager_.reset();
    // Cancelled resets are dropped without the clock reaching their due times.
    EXPECT_EQ(scheduler_.runAll(), 2u);
    EXPECT_EQ(scheduler_.elapsed(), 1s);
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(UpdateManagerTest, ReadsVersionBuildAndFeedFromTheBundleInformation) {
    auto& manager = make({{"CFBundleShortVersionString", "1.4.2"},
                          {"CFBundleVersion", "142"},
                          {"DovrenUpdateFeedURL", "https://updates.example.org/dovren/feed.json"}});
    EXPECT_EQ(manager.currentVersion(), "1.4.2");
    EXPECT_EQ(manager.currentBuild(), "142");
    EXPECT_EQ(manager.feedURL(), "https://updates.example.org/dovren/feed.json");
    EXPECT_EQ(&manager.updater(), updater_);
}

TEST_F(UpdateManagerTest, MissingOrMistypedBundleValuesFallBack) {
    // A number and a boolean stand where text is expected and the build number is absent; a wrong
    // type must end in the same fallback as a missing key.
    auto& manager = make({{"CFBundleShortVersionString", 3}, {"DovrenUpdateFeedURL", true}});
    EXPECT_EQ(manager.currentVersion(), "Unknown");
    EXPECT_EQ(manager.currentBuild(), "Unknown");
    EXPECT_EQ(manager.feedURL(), std::nullopt);
}

TEST(UpdateManagerURL, AcceptsOnlyAbsoluteURLs) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    // The refused rows lack a scheme, a host or both, or have a space in the host or a scheme that
    // starts with a digit. A port alone, as in the last row, does not count as a host.
    const Case cases[] = {
        {"https://example.org/feed.json", true},
        {"http://example.org", true},
        {"https://user@example.org:8443/a?b#c", true},
        {"", false},
        {"example.org/feed.json", false},
        {"https://", false},
        {"https:///feed.json", false},
        {"https://exa mple.org", false},
        {"1http://example.org", false},
        {"://example.org", false},
        {"https://:443/feed", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isAbsoluteURL(c.text), c.valid) << c.text;
    }
}

}  // namespace
}  // namespace dovren
