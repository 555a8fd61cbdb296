/*
 * Checks how AIProviderStore reads, migrates, saves and removes the provider settings. Provider,
 * endpoint, model and consent live in the defaults under current and older key names, and the API
 * key lives in the secret store under a current and an older service. Loading prefers the current
 * names and moves an API key found elsewhere to the current service; saving writes the current
 * names alone. Problems come back as optional texts, so an empty optional means success.
 */
#include <gtest/gtest.h>

#include "commands/LLMService.h"
#include "core/DefaultsStoreInMemory.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FinishedTask.h"
#include "windows/AIProviderStore.h"

namespace dovren {
namespace {

using platform::SecretStoreStatus;
using testing_support::await;

constexpr const char* kCurrent = "com.dovren.app.llm";
constexpr const char* kOlder = "com.dovrena.app.llm";
constexpr const char* kAccount = "provider-api-key";

class AIProviderStoreTest : public testing::Test {
  protected:
    // The argument is the provider already in use, whose default endpoint and model apply if no
    // provider can be read from the store.
    AIProviderStore::LoadedConfiguration load(LLMProvider current = LLMProvider::none) {
        return await(store.load(current));
    }
    // Looks into the fake directly, past the store under test. An empty optional means that there
    // is no item, which differs from an item holding an empty text.
    std::optional<std::string> keyIn(const char* service) const {
        const auto found = secrets.secrets.find({service, kAccount});
        return found == secrets.secrets.end() ? std::nullopt
                                              : std::optional<std::string>(found->second);
    }

    core::DefaultsStoreInMemory defaults;
    fakes::FakeSecretStore secrets;
    // Declared after the two stores it is built from.
    AIProviderStore store{defaults, secrets};
};

TEST_F(AIProviderStoreTest, NothingStoredLoadsNoProviderAndEmptyTexts) {
    const auto loaded = load();
    // No stored provider is an empty optional, not LLMProvider::none, so a caller can tell "never
    // chosen" from "chosen as none".
    EXPECT_FALSE(loaded.provider);
    EXPECT_EQ(loaded.apiKey, "");
    EXPECT_EQ(loaded.endpoint, "");
    EXPECT_EQ(loaded.model, "");
    EXPECT_FALSE(loaded.problem);
}

TEST_F(AIProviderStoreTest, LoadReadsCurrentKeysBeforeOlderOnes) {
    // What is stored, which provider is in use, and what loading should then give.
    struct Case {
        const char* name;
        std::map<std::string, nlohmann::json> stored;
        LLMProvider current;
        std::optional<LLMProvider> provider;
        std::string endpoint;
        std::string model;
    };
    // Each field falls back on its own. In "current wins" no endpoint is stored, so the default of
    // the loaded provider is used. "openai" does not match the stored spelling "OpenAI", so no
    // provider is read and the defaults of the local provider in use apply. A stored empty
    // endpoint is a value and stops the fallback.
    const std::vector<Case> cases = {
        {"older keys only",
         {{"DovrenaLLMProvider", "Anthropic"},
          {"DovrenaLLMEndpoint", "https://e.example/v1"},
          {"DovrenaLLMModel", "m-old"}},
         LLMProvider::none,
         LLMProvider::anthropic,
         "https://e.example/v1",
         "m-old"},
        {"current wins",
         {{"DovrenLLMProvider", "OpenAI"},
          {"DovrenaLLMProvider", "Anthropic"},
          {"DovrenLLMModel", "gpt-4o"},
          {"DovrenaLLMModel", "m-old"}},
         LLMProvider::none,
         LLMProvider::openai,
         "https://api.openai.com/v1/chat/completions",
         "gpt-4o"},
        {"lower-case raw value is no provider",
         {{"DovrenLLMProvider", "openai"}},
         LLMProvider::local,
         std::nullopt,
         "http://localhost:11434/api/chat",
         "llama2"},
        {"stored empty endpoint stays empty",
         {{"DovrenLLMProvider", "OpenAI"}, {"DovrenLLMEndpoint", ""}},
         LLMProvider::none,
         LLMProvider::openai,
         "",
         "gpt-4o-mini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::DefaultsStoreInMemory stored(c.stored);
        // The result can be read straight away because the fake secret store finishes its tasks at
        // once.
        const auto loaded = AIProviderStore(stored, secrets).load(c.current).result();
        EXPECT_EQ(loaded.provider, c.provider);
        EXPECT_EQ(loaded.endpoint, c.endpoint);
        EXPECT_EQ(loaded.model, c.model);
    }
}

TEST_F(AIProviderStoreTest, ConsentFollowsTheCurrentKeyOnceWritten) {
    // An empty optional leaves that key unwritten, which is not the same as storing false.
    struct Case {
        std::optional<bool> current;
        std::optional<bool> older;
        bool expected;
    };
    // The third row matters most: a current false beats an older true, so consent that was
    // withdrawn under the new name cannot come back from the old one.
    for (const auto& c : std::vector<Case>{{true, std::nullopt, true},
                                           {std::nullopt, true, true},
                                           {false, true, false},
                                           {std::nullopt, std::nullopt, false}}) {
        core::DefaultsStoreInMemory stored;
        if (c.current) {
            stored.set("DovrenCloudLLMConsentGranted", *c.current);
        }
        if (c.older) {
            stored.set("DovrenaCloudLLMConsentGranted", *c.older);
        }
        EXPECT_EQ(AIProviderStore(stored, secrets).loadCloudConsent(), c.expected);
    }
}

TEST_F(AIProviderStoreTest, KeyFromTheOlderServiceIsCopiedAndTheOlderItemKept) {
    secrets.secrets[{kOlder, kAccount}] = "sk-old";
    const auto key = await(store.loadAPIKey());
    EXPECT_EQ(key.key, "sk-old");
    EXPECT_FALSE(key.problem);
    // The copy lets later loads find the key under the current service, while the older item stays
    // as it was.
    EXPECT_EQ(keyIn(kCurrent), "sk-old");
    EXPECT_EQ(keyIn(kOlder), "sk-old");
}

TEST_F(AIProviderStoreTest, CurrentItemWinsAndAnEmptyItemCounts) {
    // An item with an empty text still ends the search. If it counted as missing, "sk-old" would
    // be returned and copied over it.
    secrets.secrets[{kCurrent, kAccount}] = "";
    secrets.secrets[{kOlder, kAccount}] = "sk-old";
    EXPECT_EQ(await(store.loadAPIKey()).key, "");
}

TEST_F(AIProviderStoreTest, PlainTextKeyIsMovedIntoTheKeyringAndRemoved) {
    defaults.set("DovrenaLLMApiKey", "sk-plain");
    const auto key = await(store.loadAPIKey());
    EXPECT_EQ(key.key, "sk-plain");
    EXPECT_EQ(keyIn(kCurrent), "sk-plain");
    EXPECT_FALSE(defaults.contains("DovrenaLLMApiKey"));
}

// An empty plain text is not a key, so it is neither moved nor removed, and the result holds no
// key instead of an empty one.
TEST_F(AIProviderStoreTest, EmptyPlainTextKeyIsLeftAlone) {
    defaults.set("DovrenaLLMApiKey", "");
    EXPECT_FALSE(await(store.loadAPIKey()).key);
    EXPECT_TRUE(defaults.contains("DovrenaLLMApiKey"));
    EXPECT_TRUE(secrets.secrets.empty());
}

TEST_F(AIProviderStoreTest, KeyringFailureIsReportedAndThePlainTextKeyKept) {
    defaults.set("DovrenaLLMApiKey", "sk-plain");
    // The move cannot be completed, so the plain text has to stay: removing it first would lose
    // the sole copy.
    secrets.failure = SecretStoreStatus::unavailable;
    const auto loaded = load();
    EXPECT_EQ(loaded.apiKey, "");
    ASSERT_TRUE(loaded.problem);
    EXPECT_NE(loaded.problem->find("keyring"), std::string::npos);
    // The problem text is shown to the user and must not contain the key.
    EXPECT_EQ(loaded.problem->find("sk-plain"), std::string::npos);
    EXPECT_EQ(defaults.get("DovrenaLLMApiKey"), "sk-plain");

    // Once the keyring is back, the next load finishes the move.
    secrets.failure.reset();
    EXPECT_EQ(load().apiKey, "sk-plain");
    EXPECT_FALSE(defaults.contains("DovrenaLLMApiKey"));
}

TEST_F(AIProviderStoreTest, SaveWritesTheCurrentKeysOnly) {
    // The older model survives the save but no longer has an effect, since loading reads the
    // current name first. The stale plain-text key has to go.
    defaults.set("DovrenaLLMModel", "m-old");
    defaults.set("DovrenaLLMApiKey", "sk-stale");
    const auto problem = await(store.save({LLMProvider::anthropic, "sk-new", "", "claude", true}));
    EXPECT_FALSE(problem);
    EXPECT_EQ(defaults.get("DovrenLLMProvider"), "Anthropic");
    // The empty endpoint is written as it is, and loading would return it as empty, not as the
    // default.
    EXPECT_EQ(defaults.get("DovrenLLMEndpoint"), "");
    EXPECT_EQ(defaults.get("DovrenLLMModel"), "claude");
    EXPECT_EQ(defaults.get("DovrenCloudLLMConsentGranted"), true);
    EXPECT_EQ(defaults.get("DovrenaLLMModel"), "m-old");
    EXPECT_FALSE(defaults.contains("DovrenaLLMApiKey"));
    EXPECT_EQ(keyIn(kCurrent), "sk-new");
    EXPECT_EQ(load().model, "claude");
}

// Both items have to go. If the older one were left, the next loadAPIKey would find it and copy it
// back to the current service.
TEST_F(AIProviderStoreTest, SaveWithAnEmptyKeyDeletesItEverywhere) {
    secrets.secrets[{kCurrent, kAccount}] = "a";
    secrets.secrets[{kOlder, kAccount}] = "b";
    EXPECT_FALSE(await(store.save({LLMProvider::local, "", "", "", false})));
    EXPECT_TRUE(secrets.secrets.empty());
}

TEST_F(AIProviderStoreTest, FailedKeyringWriteIsReportedAndNothingGoesToTheDefaults) {
    secrets.failure = SecretStoreStatus::locked;
    const auto problem = await(store.save({LLMProvider::openai, "sk-secret", "", "", true}));
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("could not be saved"), std::string::npos);
    // The keyring failure does not undo the rest: the provider is stored although its key is not.
    EXPECT_EQ(defaults.get("DovrenLLMProvider"), "OpenAI");
    // Looks under both spellings, so a fallback to plain text would be noticed under either name.
    for (const auto& key : {"DovrenaLLMApiKey", "DovrenLLMApiKey"}) {
        EXPECT_FALSE(defaults.contains(key));
    }
}

TEST_F(AIProviderStoreTest, ResetRemovesEverythingAndWithdrawsConsent) {
    // The value "x" merely has to be present in each key, so that a forgotten one can be noticed.
    for (const char* key :
         {"DovrenLLMProvider", "DovrenaLLMProvider", "DovrenLLMEndpoint", "DovrenaLLMEndpoint",
          "DovrenLLMModel", "DovrenaLLMModel", "DovrenaLLMApiKey"}) {
        defaults.set(key, "x");
    }
    defaults.set("DovrenCloudLLMConsentGranted", true);
    defaults.set("DovrenaCloudLLMConsentGranted", true);
    secrets.secrets[{kCurrent, kAccount}] = "a";
    secrets.secrets[{kOlder, kAccount}] = "b";

    EXPECT_FALSE(await(store.reset()));
    EXPECT_TRUE(secrets.secrets.empty());
    // Both consent keys were true, so clearing just the current one would let the older one count
    // again.
    EXPECT_FALSE(store.loadCloudConsent());
    // The service reads the consent by its own function, which has to agree with the store.
    EXPECT_FALSE(LLMService::cloudConsentGranted(defaults));
    const auto loaded = load();
    EXPECT_FALSE(loaded.provider);
    EXPECT_EQ(loaded.apiKey, "");
    EXPECT_EQ(loaded.endpoint, "");
    EXPECT_FALSE(defaults.contains("DovrenaLLMApiKey"));
}

TEST_F(AIProviderStoreTest, CloudEndpointMustBeEncryptedUnlessLoopback) {
    struct Case {
        LLMProvider provider;
        const char* endpoint;
        bool accepted;
    };
    // An empty endpoint is accepted. The cloud providers need https except on loopback, the local
    // one may use plain http on another machine but needs a real URL, and with no provider the
    // text is not checked.
    for (const auto& c : std::vector<Case>{
             {LLMProvider::openai, "", true},
             {LLMProvider::openai, "https://api.example.com/v1/chat/completions", true},
             {LLMProvider::openai, "http://api.example.com/v1/chat/completions", false},
             {LLMProvider::anthropic, "http://127.0.0.1:8080/v1/messages", true},
             {LLMProvider::anthropic, "ftp://example.com/", false},
             {LLMProvider::local, "http://192.168.1.5:11434/api/chat", true},
             {LLMProvider::local, "not a url", false},
             {LLMProvider::none, "not a url", true},
         }) {
        SCOPED_TRACE(c.endpoint);
        // endpointProblem returns a text when something is wrong, so its absence means accepted.
        EXPECT_EQ(!AIProviderStore::endpointProblem(c.provider, c.endpoint), c.accepted);
    }
}

}  // namespace
}  // namespace dovren
