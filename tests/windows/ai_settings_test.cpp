/*
 * Drives AISettingsModel with a real LLMService behind it, over in-memory defaults, a fake secret
 * store and a fake HTTP client whose answers are queued. Edits stay on the page until
 * saveConfiguration carries them to the defaults, the secret store and the service; withdrawing
 * consent, choosing no provider and changing enhancement settings act without it. The fixture
 * opens one page over empty stores, and a page reads stored values as it is made. A test that
 * seeds values first therefore has to call makePage again.
 */
#include <gtest/gtest.h>

#include "commands/LLMService.h"
#include "commands/LocalTextProcessor.h"
#include "commands/RecordingTextEnhancer.h"
#include "core/DefaultsStoreInMemory.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FakeSpellChecker.h"
#include "windows/AISettingsModel.h"

namespace dovren {
namespace {

using Level = AISettingsModel::EnhancementLevel;

// Gives the body that holds the text at choices[0].message.content. The JSON library reads a list
// of string-led pairs as an object and other lists as arrays, so the additional braces around the
// message object are what make choices a one-element array.
std::string openAIAnswer(const std::string& text) {
    return nlohmann::json{{"choices", {{{"message", {{"content", text}}}}}}}.dump();
}

class AISettingsPageTest : public testing::Test {
  protected:
    // Loads both halves of the page before handing it out. Each call makes a new model over the
    // same stores, so calling it again stands for closing and reopening the page.
    std::shared_ptr<AISettingsModel> makePage() {
        auto made = std::make_shared<AISettingsModel>(
            AISettingsModel::Collaborators{{defaults, secrets}, llm, settings, defaults});
        made->loadConfiguration();
        made->loadEnhancementSettings();
        return made;
    }
    // A cloud provider with a key and the consent saved.
    void configureOpenAI() {
        page->selectProvider(LLMProvider::openai);
        page->setApiKey("sk-test");
        page->setCloudLLMConsentGranted(true);
        // Without this step the consent exists on the page alone, and a connection test would
        // refuse to send.
        page->saveConfiguration();
    }

    // Members are built in this order. The processor needs the enhancer and spell checker, the
    // service needs the processor and the stores, and page comes last because its initializer
    // already calls makePage, which uses the others.
    testing_support::RecordingTextEnhancer enhancer;
    fakes::FakeSpellChecker spelling;
    LocalTextProcessor local{enhancer, spelling};
    fakes::FakeHttpClient http;
    // Keeps its items in a map under service and account; a status put into its failure field
    // makes its operations fail with it.
    fakes::FakeSecretStore secrets;
    core::DefaultsStoreInMemory defaults;
    LLMService llm{{http, secrets, defaults, local}};
    core::Published<DovrenaSettings> settings;
    std::shared_ptr<AISettingsModel> page = makePage();
};

TEST_F(AISettingsPageTest, FirstOpeningShowsNoProvider) {
    EXPECT_EQ(page->selectedProvider(), LLMProvider::none);
    EXPECT_EQ(page->customEndpoint(), "");
    EXPECT_FALSE(page->cloudLLMConsentGranted());
    EXPECT_FALSE(page->canSave());
    EXPECT_EQ(page->selectedEnhancementLevel(), Level::balanced);
}

TEST_F(AISettingsPageTest, StoredModelIsShownAndAProviderChangeTakesItsDefaults) {
    defaults.set("DovrenLLMProvider", "OpenAI");
    defaults.set("DovrenLLMModel", "gpt-4o");
    // The fixture's page was loaded before these values were stored and would still show no
    // provider.
    page = makePage();
    EXPECT_EQ(page->selectedProvider(), LLMProvider::openai);
    EXPECT_EQ(page->customModel(), "gpt-4o");
    // Choosing the provider that is already chosen must not count as a change, or the stored
    // gpt-4o would be replaced by the default gpt-4o-mini.
    page->selectProvider(LLMProvider::openai);
    EXPECT_EQ(page->customModel(), "gpt-4o");
    page->selectProvider(LLMProvider::anthropic);
    EXPECT_EQ(page->customModel(), "claude-3-haiku-20240307");
    EXPECT_EQ(page->customEndpoint(), "https://api.anthropic.com/v1/messages");
    // Going back does not bring the earlier gpt-4o back: each real change takes the new provider's
    // default model.
    page->selectProvider(LLMProvider::openai);
    EXPECT_EQ(page->customModel(), "gpt-4o-mini");
}

TEST_F(AISettingsPageTest, EnableRules) {
    // One row is one state of the form, with the answer expected from both buttons.
    struct Case {
        const char* name;
        LLMProvider provider;
        std::string key;
        bool consent;
        // Empty means the provider's own default endpoint is left in place.
        std::string endpoint;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"cloud without key", LLMProvider::openai, "", true, "", false},
        {"cloud without consent", LLMProvider::openai, "k", false, "", false},
        {"blank key counts", LLMProvider::anthropic, " ", true, "", true},
        {"cloud over plain http", LLMProvider::openai, "k", true, "http://api.example.com/x",
         false},
        {"cloud to loopback", LLMProvider::openai, "k", true, "http://127.0.0.1:9/x", true},
        {"local", LLMProvider::local, "", false, "http://localhost:11434/api/chat", true},
        {"local on another machine needs consent", LLMProvider::local, "", false,
         "http://192.168.1.9:11434/api/chat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each row keeps the key and endpoint of the row before from carrying over.
        page = makePage();
        // The provider has to come before the endpoint, since a provider change overwrites the
        // endpoint with its default.
        page->selectProvider(c.provider);
        page->setApiKey(c.key);
        page->setCloudLLMConsentGranted(c.consent);
        if (!c.endpoint.empty()) {
            page->setCustomEndpoint(c.endpoint);
        }
        EXPECT_EQ(page->canSave(), c.enabled);
        EXPECT_EQ(page->canTestConnection(), c.enabled);
    }
}

TEST_F(AISettingsPageTest, SuccessOnlyWhenTheProviderAnswered) {
    configureOpenAI();
    // The answer is longer than the 40 characters that the result line quotes, so it is cut after
    // "said form" and three dots follow.
    http.queueResponse(200, openAIAnswer("Greetings to the entire world, said formally here."));
    page->testConnection();
    // The fake client's answer is already in, so the test is over when testConnection returns and
    // no waiting is needed.
    EXPECT_FALSE(page->isTesting());
    EXPECT_EQ(page->testResult(),
              "Success! Response: \"Greetings to the entire world, said form...\"");
    ASSERT_EQ(http.requests.size(), 1u);

    // The dots are added even when nothing is cut: "Hi." and "..." give "Hi....".
    http.queueResponse(200, openAIAnswer("Hi."));
    page->testConnection();
    EXPECT_EQ(page->testResult(), "Success! Response: \"Hi....\"");

    // After a failed request the service still returns text, made by the local processor. The page
    // has to tell that apart from a provider's answer, or a broken connection would look like a
    // working one.
    http.queueResponse(500, "{}");
    page->testConnection();
    ASSERT_TRUE(page->testResult());
    EXPECT_EQ(page->testResult()->find("Success"), std::string::npos);
    // rfind with position 0 can match at the very start only, so this tests for a prefix.
    EXPECT_EQ(page->testResult()->rfind("Failed: the request to OpenAI failed (requestFailed).", 0),
              0u);
    EXPECT_NE(page->testResult()->find("The local text processor answered instead: \"Hello"),
              std::string::npos);
}

// The consent is ticked but not saved, which is enough to fill in the form but not to send: the
// request list stays empty and the result says what to do first.
TEST_F(AISettingsPageTest, UnsavedConsentSendsNothingAndSaysSo) {
    page->selectProvider(LLMProvider::anthropic);
    page->setApiKey("sk-test");
    page->setCloudLLMConsentGranted(true);
    page->testConnection();
    EXPECT_TRUE(http.requests.empty());
    ASSERT_TRUE(page->testResult());
    EXPECT_EQ(page->testResult()->rfind("Failed: nothing was sent: save your consent first.", 0),
              0u);
}

TEST_F(AISettingsPageTest, SaveStoresAndConfiguresTheService) {
    configureOpenAI();
    EXPECT_EQ(llm.configuration().provider, LLMProvider::openai);
    EXPECT_EQ(llm.configuration().apiKey, "sk-test");
    EXPECT_EQ(defaults.get("DovrenLLMProvider"), "OpenAI");
    EXPECT_EQ(defaults.get("DovrenCloudLLMConsentGranted"), true);
    // The inner parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((secrets.secrets[{"com.dovren.app.llm", "provider-api-key"}]), "sk-test");
    // No message means that the keyring write succeeded.
    EXPECT_FALSE(page->storeMessage());
}

TEST_F(AISettingsPageTest, AFailedKeyringWriteIsShown) {
    // Set after the page has loaded, so it is the save that meets the locked keyring.
    secrets.failure = platform::SecretStoreStatus::locked;
    configureOpenAI();
    ASSERT_TRUE(page->storeMessage());
    EXPECT_NE(page->storeMessage()->find("could not be saved"), std::string::npos);
    // A key that the keyring refuses must not end up as plain text in the defaults instead.
    EXPECT_FALSE(defaults.contains("DovrenaLLMApiKey"));
}

// Without a keyring the page says so in the user's words, and only where a key is needed.
TEST_F(AISettingsPageTest, AMissingKeyringIsNamedWhereAKeyIsNeeded) {
    secrets.failure = platform::SecretStoreStatus::unavailable;
    // Opened again so that loading, and not just saving, meets the missing keyring.
    page = makePage();
    EXPECT_EQ(page->selectedProvider(), LLMProvider::none);
    EXPECT_FALSE(page->storeMessage());
    // The local provider works without a key, so the keyring's absence stays unmentioned until a
    // cloud provider is chosen.
    page->selectProvider(LLMProvider::local);
    EXPECT_FALSE(page->storeMessage());
    page->selectProvider(LLMProvider::openai);
    EXPECT_EQ(page->storeMessage(),
              "No keyring (Secret Service) is running; API keys cannot be saved.");
    // The save fails for the same reason and must leave the same sentence, not a general write
    // error.
    configureOpenAI();
    EXPECT_EQ(page->storeMessage(),
              "No keyring (Secret Service) is running; API keys cannot be saved.");
}

TEST_F(AISettingsPageTest, TurningAIOffTakesEffectAtOnce) {
    configureOpenAI();
    // Withdrawal reaches the defaults without a save, while granting needs one, as the next step
    // shows.
    page->setCloudLLMConsentGranted(false);
    EXPECT_FALSE(LLMService::cloudConsentGranted(defaults));

    page->setCloudLLMConsentGranted(true);
    page->saveConfiguration();
    // Choosing no provider both reconfigures the service and stores the choice, with no call to
    // saveConfiguration.
    page->selectProvider(LLMProvider::none);
    EXPECT_EQ(llm.configuration().provider, LLMProvider::none);
    EXPECT_EQ(defaults.get("DovrenLLMProvider"), "None (Local fallback)");

    configureOpenAI();
    // Starts from a full configuration again, so that the provider, the key and the consent each
    // have something to lose.
    page->resetToDefaults();
    EXPECT_EQ(llm.configuration().provider, LLMProvider::none);
    EXPECT_FALSE(page->cloudLLMConsentGranted());
    EXPECT_FALSE(LLMService::cloudConsentGranted(defaults));
    EXPECT_TRUE(secrets.secrets.empty());
    EXPECT_FALSE(defaults.contains("DovrenLLMProvider"));
    // A page opened afterwards finds nothing that would bring the provider back.
    EXPECT_EQ(makePage()->selectedProvider(), LLMProvider::none);
}

TEST_F(AISettingsPageTest, SettingsFieldsAreStoredAtOnce) {
    DovrenaSettings adaptive;
    adaptive.enhancementLevel = "adaptive";
    adaptive.commandSensitivity = 0.7;
    settings.set(adaptive);
    page = makePage();
    // "adaptive" is not a level the page can show, so it displays balanced, yet the settings keep
    // the stored word until the user picks another level.
    EXPECT_EQ(page->selectedEnhancementLevel(), Level::balanced);
    EXPECT_EQ(page->settings().enhancementLevel, "adaptive");
    EXPECT_EQ(page->sensitivityText(), "70%");

    page->selectEnhancementLevel(Level::aggressive);
    EXPECT_EQ(settings.get().enhancementLevel, "aggressive");
    // The function changes the settings it is given, and the result is published and stored at
    // once.
    page->editSettings([](DovrenaSettings& s) { s.inlineCommandsEnabled = false; });
    EXPECT_FALSE(settings.get().inlineCommandsEnabled);
    EXPECT_TRUE(defaults.contains("DovrenaSettings"));
}

TEST_F(AISettingsPageTest, AliasesAreStoredInLowerCase) {
    EXPECT_TRUE(page->addAlias("NUKE IT", "ERASE ALL"));
    // Both texts are lowered, so "Nuke It" meets the existing "nuke it" and replaces its command.
    // The call still returns true, and one alias is left.
    EXPECT_TRUE(page->addAlias("Nuke It", "Select All"));
    // An empty phrase is refused and adds nothing to the map.
    EXPECT_FALSE(page->addAlias("", "x"));
    EXPECT_EQ(settings.get().customAliases,
              (std::map<std::string, std::string>{{"nuke it", "select all"}}));
    page->removeAlias("nuke it");
    EXPECT_TRUE(settings.get().customAliases.empty());
}

}  // namespace
}  // namespace dovren
