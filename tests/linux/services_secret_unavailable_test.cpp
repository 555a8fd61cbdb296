/*
 * Checks how store calls end when no keyring can serve them: none on the bus, one that stays
 * silent, a task cancelled halfway, and a keyring that was never unlocked. The private bus lives
 * for the whole suite, while a test that needs a service starts it under the shared bus name and
 * TearDown stops it again. Each test makes its own store, because the time-out it needs differs.
 */
#include <gtest/gtest.h>

#include "linux/SecretServiceStore.h"
#include "services_private_session.h"
#include "services_threaded_scheduler.h"

namespace dovren::desktop {
namespace {

using namespace std::chrono_literals;
using platform::SecretStoreStatus;
using testing_support::PrivateSession;
using testing_support::ThreadedScheduler;

// A private session bus on which the Secret Service is missing, or taken by a service that
// never answers.
class SecretServiceUnavailableTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { session_ = new PrivateSession(); }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
    }
    // The bus outlives the test, so a service left running would still hold the name when the next
    // test expects it to be free or starts its own.
    void TearDown() override { session_->stopServices(); }

    template <class T>
    T await(core::Task<T> task) {
        EXPECT_TRUE(scheduler_.runUntil([&] { return task.isDone(); }, 20s));
        return task.result();
    }

    static PrivateSession* session_;
    ThreadedScheduler scheduler_;
};
PrivateSession* SecretServiceUnavailableTest::session_ = nullptr;

TEST_F(SecretServiceUnavailableTest, NoServiceIsAClearError) {
    // With nobody owning the name the answer must be unavailable, not timedOut, for all three
    // operations.
    SecretServiceStore store(scheduler_, 5s);
    const auto stored = await(store.store("com.dovren.app.llm", "provider-api-key", "sk"));
    EXPECT_EQ(stored.status, SecretStoreStatus::unavailable) << stored.message;
    EXPECT_FALSE(stored.message.empty());
    const auto found = await(store.lookup("com.dovren.app.llm", "provider-api-key"));
    EXPECT_EQ(found.status, SecretStoreStatus::unavailable) << found.message;
    // A failed lookup leaves the secret unset, which differs from a stored empty secret.
    EXPECT_FALSE(found.secret);
    EXPECT_EQ(await(store.remove("com.dovren.app.llm", "provider-api-key")).status,
              SecretStoreStatus::unavailable);
}

TEST_F(SecretServiceUnavailableTest, AServiceThatNeverAnswersTimesOut) {
    session_->startService({"/usr/bin/python3", (std::filesystem::path(DOVREN_TESTS_DIR "/linux") /
                                                 "services_silent_secret_service.py")
                                                    .string()},
                           "org.freedesktop.secrets");
    // Two calls at 500 ms each should take about 1 s together, far below the 10 s allowed at the
    // end.
    SecretServiceStore store(scheduler_, 500ms);
    // Taken after startService, so the time the service needs to start is not counted.
    const auto started = std::chrono::steady_clock::now();
    const auto found = await(store.lookup("com.dovren.app.llm", "provider-api-key"));
    EXPECT_EQ(found.status, SecretStoreStatus::timedOut) << found.message;
    EXPECT_FALSE(found.secret);
    const auto stored = await(store.store("com.dovren.app.llm", "provider-api-key", "sk"));
    EXPECT_EQ(stored.status, SecretStoreStatus::timedOut) << stored.message;
    // Bounded by the store's own time-out, not the bus's 25 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST_F(SecretServiceUnavailableTest, CancellingTheTaskEndsTheCall) {
    session_->startService({"/usr/bin/python3", (std::filesystem::path(DOVREN_TESTS_DIR "/linux") /
                                                 "services_silent_secret_service.py")
                                                    .string()},
                           "org.freedesktop.secrets");
    // The store's 30 s is longer than the 10 s waited below, so the time-out cannot be what ends
    // the task; only the cancellation can make this test pass.
    SecretServiceStore store(scheduler_, 30s);
    auto task = store.lookup("com.dovren.app.llm", "provider-api-key");
    task.cancel();
    ASSERT_TRUE(scheduler_.runUntil([&] { return task.isDone(); }, 10s));
    // A cancelled task still has a result to read: not ok, and without a secret.
    EXPECT_FALSE(task.result().ok());
    EXPECT_FALSE(task.result().secret);
}

TEST_F(SecretServiceUnavailableTest, AKeyringWithoutItsPasswordRefusesInTime) {
    // Started without its password the keyring has no unlocked collection: storing is refused
    // (not hung), and nothing is found.
    session_->startService({"gnome-keyring-daemon", "--foreground", "--components=secrets"},
                           "org.freedesktop.secrets");
    SecretServiceStore store(scheduler_, 2s);
    const auto stored = await(store.store("com.dovren.app.llm", "provider-api-key", "sk"));
    // Either status is a refusal. A timedOut here would mean that the call hung until the store's
    // 2 s had passed.
    EXPECT_TRUE(stored.status == SecretStoreStatus::failed ||
                stored.status == SecretStoreStatus::locked)
        << stored.message;
    EXPECT_FALSE(stored.message.empty());
    // Only the missing secret is checked, so the lookup's status is left open.
    EXPECT_FALSE(await(store.lookup("com.dovren.app.llm", "provider-api-key")).secret);
}

}  // namespace
}  // namespace dovren::desktop
