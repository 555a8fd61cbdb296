#pragma once

#include <optional>
#include <string>

#include "commands/LLMProvider.h"
#include "core/Task.h"
#include "platform/SecretStore.h"

namespace dovren::core {
class DefaultsStore;
}

namespace dovren {

// The AI provider's choice as the page keeps it between runs: provider, endpoint, model and the
// cloud consent in the user defaults, the API key in the desktop's keyring only. Keys written
// by earlier versions are read as fallbacks; an API key found in an older place is moved into
// the current keyring item. Holds no state: every call goes to the stores.
class AIProviderStore {
  public:
    static constexpr const char* kLegacyPlainTextKeyKey = "DovrenaLLMApiKey";
    // What any keyring operation reports where the desktop runs no keyring.
    static constexpr const char* kNoKeyringMessage =
        "No keyring (Secret Service) is running; API keys cannot be saved.";

    // An API key read with the migration, or why the keyring could not give one.
    struct KeyLoad {
        std::optional<std::string> key;
        // For the user: the keyring failed (the key may still be in its older place).
        std::optional<std::string> problem;
    };

    struct LoadedConfiguration {
        // Present only when a valid raw value is stored.
        std::optional<LLMProvider> provider;
        std::string apiKey;
        std::string endpoint;
        std::string model;
        std::optional<std::string> problem;
    };

    struct SavedConfiguration {
        LLMProvider provider = LLMProvider::none;
        std::string apiKey;
        std::string endpoint;
        std::string model;
        bool cloudConsentGranted = false;
    };

    AIProviderStore(core::DefaultsStore& defaults, platform::SecretStore& secrets)
        : defaults_(&defaults), secrets_(&secrets) {}

    // The current consent key when it holds a value, else the older one, else false.
    bool loadCloudConsent() const;
    // Writes the current consent key (a withdrawal is stored at once, not only by Save).
    void saveCloudConsent(bool granted) const;

    // Stores the key, exactly as given, under the current keyring service.
    core::Task<platform::SecretStoreResult> saveAPIKey(std::string key) const;
    core::Task<platform::SecretLookupResult> loadAPIKey(std::string service) const;
    // The current item, else the older service's item (copied to the current service), else the
    // older plain-text user default (moved into the keyring, then removed).
    core::Task<KeyLoad> loadAPIKey() const;
    // Removes the key from both keyring services and any plain-text copy left by earlier
    // versions. A missing item is no failure.
    core::Task<platform::SecretStoreResult> deleteAPIKey() const;

    // Reads the stored configuration; endpoint and model fall back to the defaults of the loaded
    // provider, or of `current` when none is loaded.
    core::Task<LoadedConfiguration> load(LLMProvider current) const;
    // Writes the configuration; gives a message for the user when the key could not be stored
    // in (or removed from) the keyring. Never writes the key anywhere else.
    core::Task<std::optional<std::string>> save(SavedConfiguration configuration) const;
    // Removes provider, endpoint, model (current and older keys) and the key, and withdraws the
    // cloud consent.
    core::Task<std::optional<std::string>> reset() const;

    // Why the endpoint may not be used with the provider: a cloud provider's key travels only
    // over https, or in plain http to this machine. An empty endpoint means the default.
    static std::optional<std::string> endpointProblem(LLMProvider provider,
                                                      const std::string& endpoint);

  private:
    static core::Task<KeyLoad> loadKeyWithMigration(AIProviderStore store);
    static core::Task<platform::SecretStoreResult> deleteKey(AIProviderStore store);
    static core::Task<LoadedConfiguration> loadConfiguration(AIProviderStore store,
                                                             LLMProvider current);
    static core::Task<std::optional<std::string>> saveConfiguration(
        AIProviderStore store, SavedConfiguration configuration);
    static core::Task<std::optional<std::string>> resetConfiguration(AIProviderStore store);

    std::optional<std::string> storedString(const char* key, const char* legacyKey) const;

    core::DefaultsStore* defaults_;
    platform::SecretStore* secrets_;
};

}  // namespace dovren
