/*
 * Takes one API key through AIProviderStore and a real gnome-keyring daemon on a private session
 * bus. The key starts as plain text in the defaults, moves into the keyring on load, is replaced
 * by a save and is gone after a reset. Direct lookups check the keyring itself, apart from what
 * the store reports.
 */
#include <gtest/gtest.h>

#include "core/DefaultsStoreInMemory.h"
#include "linux/SecretServiceStore.h"
#include "linux/services_private_session.h"
#include "linux/services_threaded_scheduler.h"
#include "windows/AIProviderStore.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;

// The provider store against a real gnome-keyring on a private bus.
TEST(AIProviderStoreKeyringTest, MovesAPlainTextKeyIntoTheKeyringAndResetRemovesIt) {
    testing_support::PrivateSession session;
    // The daemon has to own its bus name and be unlocked before the store makes its first call.
    session.startService(
        {"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
        "org.freedesktop.secrets", std::string("test-password"));
    testing_support::ThreadedScheduler scheduler;
    desktop::SecretServiceStore secrets(scheduler, 5s);
    core::DefaultsStoreInMemory defaults;
    defaults.set("DovrenaLLMApiKey", "sk-plain");
    AIProviderStore store(defaults, secrets);
    // Real replies arrive through the scheduler, so it has to run until the task is done; the
    // result is read afterwards, within a limit of 20 seconds.
    const auto await = [&](auto task) {
        EXPECT_TRUE(scheduler.runUntil([&] { return task.isDone(); }, 20s));
        return task.result();
    };

    const auto loaded = await(store.load(LLMProvider::none));
    EXPECT_EQ(loaded.apiKey, "sk-plain");
    EXPECT_FALSE(loaded.problem);
    EXPECT_FALSE(defaults.contains("DovrenaLLMApiKey"));
    EXPECT_EQ(await(secrets.lookup("com.dovren.app.llm", "provider-api-key")).secret, "sk-plain");

    // save and reset return a problem text or nothing, so false means success.
    EXPECT_FALSE(await(store.save({LLMProvider::openai, "sk-new", "", "", true})));
    EXPECT_EQ(await(store.loadAPIKey()).key, "sk-new");

    EXPECT_FALSE(await(store.reset()));
    EXPECT_EQ(await(secrets.lookup("com.dovren.app.llm", "provider-api-key")).status,
              platform::SecretStoreStatus::notFound);
}

}  // namespace
}  // namespace dovren
