/*
 * Saves, reads, replaces and removes secrets through a real keyring daemon and checks that results
 * come back on the main thread. The suite shares one session, so what one test saves is still
 * there for the next, while the scheduler and the store are new for each test. Store calls give
 * back tasks; await runs the scheduler's posted work until the task is done and then takes its
 * result.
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

// A real gnome-keyring on a private bus, its login keyring unlocked with a test password.
class SecretServiceStoreTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        session_ = new PrivateSession();
        session_->startService(
            {"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
            "org.freedesktop.secrets", std::string("test-password"));
    }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
    }

    template <class T>
    T await(core::Task<T> task) {
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        // The 20 s wait is longer than the 5 s given to the store, leaving a slow call time to end
        // with the store's own status.
        EXPECT_TRUE(scheduler_.runUntil([&] { return task.isDone(); }, 20s));
        return task.result();
    }

    static PrivateSession* session_;
    ThreadedScheduler scheduler_;
    // Built from scheduler_, so it has to be declared after it; it is then also destroyed before
    // it.
    SecretServiceStore store_{scheduler_, 5s};
};
PrivateSession* SecretServiceStoreTest::session_ = nullptr;

// Needs a keyring without this item, and ItemsAreKeptApartByServiceAndAccount leaves one under the
// same pair, so this test has to run before it.
TEST_F(SecretServiceStoreTest, StoresLooksUpReplacesAndRemoves) {
    const std::string service = "com.dovren.app.llm";
    const std::string account = "provider-api-key";
    EXPECT_EQ(await(store_.lookup(service, account)).status, SecretStoreStatus::notFound);

    EXPECT_TRUE(await(store_.store(service, account, "sk-first")).ok());
    auto found = await(store_.lookup(service, account));
    EXPECT_TRUE(found.ok());
    EXPECT_EQ(found.secret, "sk-first");

    // Storing under an existing pair replaces the secret. The non-ASCII letters and the trailing
    // space must come back unchanged.
    EXPECT_TRUE(await(store_.store(service, account, "sk-second ünïcødé ")).ok());
    EXPECT_EQ(await(store_.lookup(service, account)).secret, "sk-second ünïcødé ");

    EXPECT_TRUE(await(store_.remove(service, account)).ok());
    EXPECT_EQ(await(store_.lookup(service, account)).status, SecretStoreStatus::notFound);
    EXPECT_EQ(await(store_.remove(service, account)).status, SecretStoreStatus::notFound);
}

TEST_F(SecretServiceStoreTest, ItemsAreKeptApartByServiceAndAccount) {
    EXPECT_TRUE(await(store_.store("com.dovren.app.llm", "provider-api-key", "new")).ok());
    // This service name differs from the first by a single letter, which must be enough to make it
    // another item.
    EXPECT_TRUE(await(store_.store("com.dovrena.app.llm", "provider-api-key", "old")).ok());
    EXPECT_TRUE(await(store_.store("com.dovren.app.llm", "other", "else")).ok());
    // An empty account and an empty secret are valid: the lookup below must give an empty string,
    // not a missing secret.
    EXPECT_TRUE(await(store_.store("com.dovren.app.llm", "", "")).ok());

    EXPECT_EQ(await(store_.lookup("com.dovren.app.llm", "provider-api-key")).secret, "new");
    EXPECT_EQ(await(store_.lookup("com.dovrena.app.llm", "provider-api-key")).secret, "old");
    EXPECT_EQ(await(store_.lookup("com.dovren.app.llm", "other")).secret, "else");
    EXPECT_EQ(await(store_.lookup("com.dovren.app.llm", "")).secret, "");

    EXPECT_TRUE(await(store_.remove("com.dovrena.app.llm", "provider-api-key")).ok());
    EXPECT_EQ(await(store_.lookup("com.dovren.app.llm", "provider-api-key")).secret, "new");
}

// The coroutine keeps references, so the store, the scheduler and the flag must outlive the task.
core::Task<void> lookUpAndNoteThread(SecretServiceStore& store, core::Scheduler& scheduler,
                                     bool& onMain) {
    co_await store.lookup("com.dovren.app.llm", "nobody");
    onMain = scheduler.isMainThread();
}

TEST_F(SecretServiceStoreTest, ResultsArriveOnTheMainThread) {
    bool onMain = false;
    auto task = lookUpAndNoteThread(store_, scheduler_, onMain);
    ASSERT_TRUE(scheduler_.runUntil([&] { return task.isDone(); }, 20s));
    EXPECT_TRUE(onMain);
}

}  // namespace
}  // namespace dovren::desktop
