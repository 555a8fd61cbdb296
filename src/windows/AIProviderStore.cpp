/*
 * Keeps one provider configuration split over two stores: plain values go to the user defaults,
 * the API key to the secret store. The compound operations (load, migrate, delete, save, reset)
 * run in static coroutines that work on their own copy of the AIProviderStore, and the public
 * members only start them. Keyring outcomes pass through keyringProblem, which turns them into one
 * sentence for the user or into nothing. A keyring failure does not stop the rest: the plain
 * values are still read, written or removed, and the problem is handed back beside them.
 */
#include "windows/AIProviderStore.h"

#include <utility>

#include "commands/LLMEndpoint.h"
#include "commands/LLMService.h"
#include "core/DefaultsStore.h"

namespace dovren {
namespace {

using platform::SecretStoreResult;
using platform::SecretStoreStatus;

// Fits what between fixed words, so callers pass a verb with its preposition: "read from" and the
// message "locked" give "The API key could not be read from the keyring: locked". A missing item
// counts as no problem, which lets loading go on to the next older place and lets a delete of
// nothing succeed.
std::optional<std::string> keyringProblem(const char* what, const SecretStoreResult& result) {
    if (result.ok() || result.status == SecretStoreStatus::notFound) {
        return std::nullopt;
    }
    // In the user's words, without the message bus's own.
    if (result.status == SecretStoreStatus::unavailable) {
        return std::string(AIProviderStore::kNoKeyringMessage);
    }
    std::string text = std::string("The API key could not be ") + what + " the keyring";
    return result.message.empty() ? text + "." : text + ": " + result.message;
}

}  // namespace

bool AIProviderStore::loadCloudConsent() const {
    return LLMService::cloudConsentGranted(*defaults_);
}

void AIProviderStore::saveCloudConsent(bool granted) const {
    defaults_->set(LLMService::kConsentKey, granted);
}

core::Task<SecretStoreResult> AIProviderStore::saveAPIKey(std::string key) const {
    return secrets_->store(LLMService::kSecretService, LLMService::kSecretAccount, std::move(key));
}

core::Task<platform::SecretLookupResult> AIProviderStore::loadAPIKey(std::string service) const {
    return secrets_->lookup(std::move(service), LLMService::kSecretAccount);
}

// Hands over a copy, not this: a member coroutine would keep only a pointer to this object and
// would dangle if the object went away while the keyring is still answering. The copy holds just
// two pointers, so the defaults and the secret store must still outlive the task.
core::Task<AIProviderStore::KeyLoad> AIProviderStore::loadAPIKey() const {
    return loadKeyWithMigration(*this);
}

core::Task<SecretStoreResult> AIProviderStore::deleteAPIKey() const {
    return deleteKey(*this);
}

core::Task<AIProviderStore::LoadedConfiguration> AIProviderStore::load(LLMProvider current) const {
    return loadConfiguration(*this, current);
}

core::Task<std::optional<std::string>> AIProviderStore::save(
    SavedConfiguration configuration) const {
    return saveConfiguration(*this, std::move(configuration));
}

core::Task<std::optional<std::string>> AIProviderStore::reset() const {
    return resetConfiguration(*this);
}

std::optional<std::string> AIProviderStore::storedString(const char* key,
                                                         const char* legacyKey) const {
    // The current key wins over the older one. A value that is not a string is passed over like a
    // missing one, but an empty string counts as found, so a stored empty endpoint comes back
    // empty and the provider's default is not used.
    for (const char* candidate : {key, legacyKey}) {
        if (const auto value = defaults_->get(candidate); value && value->is_string()) {
            return value->get<std::string>();
        }
    }
    return std::nullopt;
}

core::Task<AIProviderStore::KeyLoad> AIProviderStore::loadKeyWithMigration(AIProviderStore store) {
    auto current = co_await store.loadAPIKey(LLMService::kSecretService);
    if (current.ok()) {
        co_return KeyLoad{std::move(current.secret), std::nullopt};
    }
    // Only notFound gets past this test. With any other failure the search ends here, because an
    // unreadable keyring does not prove that the current item is missing.
    if (auto problem = keyringProblem("read from", current)) {
        co_return KeyLoad{std::nullopt, std::move(problem)};
    }

    auto older = co_await store.loadAPIKey(LLMService::kLegacySecretService);
    if (older.ok()) {
        // The older item stays until the key is deleted.
        const auto copied = co_await store.saveAPIKey(*older.secret);
        // The key is returned even when the copy failed, so key and problem can both be set.
        co_return KeyLoad{std::move(older.secret), keyringProblem("copied into", copied)};
    }
    if (auto problem = keyringProblem("read from", older)) {
        co_return KeyLoad{std::nullopt, std::move(problem)};
    }

    std::string key = store.defaults_->read<std::string>(kLegacyPlainTextKeyKey).valueOr({});
    if (key.empty()) {
        co_return KeyLoad{};
    }
    // Passes a copy, since the key is still needed for the result below. The plain-text value is
    // removed only after the keyring has confirmed the store; the other order could lose the only
    // copy.
    const auto moved = co_await store.saveAPIKey(key);
    if (moved.ok()) {
        store.defaults_->remove(kLegacyPlainTextKeyKey);
        co_return KeyLoad{std::move(key), std::nullopt};
    }
    // The key stays in its older place and the move is tried again at the next load.
    co_return KeyLoad{std::move(key), keyringProblem("moved into", moved)};
}

core::Task<SecretStoreResult> AIProviderStore::deleteKey(AIProviderStore store) {
    SecretStoreResult outcome;
    // Both services are tried even if the first fails. The outcome.ok() test keeps a later failure
    // from replacing the first one.
    for (const char* service : {LLMService::kSecretService, LLMService::kLegacySecretService}) {
        const auto removed = co_await store.secrets_->remove(service, LLMService::kSecretAccount);
        if (!removed.ok() && removed.status != SecretStoreStatus::notFound && outcome.ok()) {
            outcome = removed;
        }
    }
    store.defaults_->remove(kLegacyPlainTextKeyKey);
    co_return outcome;
}

core::Task<AIProviderStore::LoadedConfiguration> AIProviderStore::loadConfiguration(
    AIProviderStore store, LLMProvider current) {
    LoadedConfiguration loaded;
    if (const auto text =
            store.storedString(LLMService::kProviderKey, LLMService::kLegacyProviderKey)) {
        loaded.provider = llmProviderFromRawValue(*text);
    }
    // Must be settled before endpoint and model are read, as their defaults depend on it. A valid
    // stored provider wins; otherwise the caller's current choice decides.
    const LLMProvider provider = loaded.provider.value_or(current);

    auto key = co_await store.loadAPIKey();
    loaded.apiKey = key.key.value_or(std::string());
    loaded.problem = std::move(key.problem);

    loaded.endpoint = store.storedString(LLMService::kEndpointKey, LLMService::kLegacyEndpointKey)
                          .value_or(std::string(defaultEndpoint(provider)));
    loaded.model = store.storedString(LLMService::kModelKey, LLMService::kLegacyModelKey)
                       .value_or(std::string(defaultModel(provider)));
    co_return loaded;
}

core::Task<std::optional<std::string>> AIProviderStore::saveConfiguration(
    AIProviderStore store, SavedConfiguration configuration) {
    auto& defaults = *store.defaults_;
    defaults.set(LLMService::kProviderKey, std::string(rawValue(configuration.provider)));

    std::optional<std::string> problem;
    // An empty key means the user wants none kept, so the older places are cleared too; otherwise
    // the next load would find the old key there and bring it back.
    if (configuration.apiKey.empty()) {
        problem = keyringProblem("removed from", co_await store.deleteAPIKey());
    } else {
        const auto stored = co_await store.saveAPIKey(configuration.apiKey);
        problem = keyringProblem("saved in", stored);
        if (stored.ok()) {
            // A plain-text copy from an earlier version is stale now.
            defaults.remove(kLegacyPlainTextKeyKey);
        }
    }

    defaults.set(LLMService::kEndpointKey, configuration.endpoint);
    defaults.set(LLMService::kModelKey, configuration.model);
    defaults.set(LLMService::kConsentKey, configuration.cloudConsentGranted);
    co_return problem;
}

core::Task<std::optional<std::string>> AIProviderStore::resetConfiguration(AIProviderStore store) {
    auto& defaults = *store.defaults_;
    defaults.remove(LLMService::kProviderKey);
    defaults.remove(LLMService::kLegacyProviderKey);
    const auto deleted = co_await store.deleteAPIKey();
    defaults.remove(LLMService::kEndpointKey);
    defaults.remove(LLMService::kLegacyEndpointKey);
    defaults.remove(LLMService::kModelKey);
    defaults.remove(LLMService::kLegacyModelKey);
    // Stored as false, not removed: the current consent key then holds a value and outranks the
    // older one.
    defaults.set(LLMService::kConsentKey, false);
    defaults.remove(LLMService::kLegacyConsentKey);
    co_return keyringProblem("removed from", deleted);
}

std::optional<std::string> AIProviderStore::endpointProblem(LLMProvider provider,
                                                            const std::string& endpoint) {
    if (provider == LLMProvider::none || endpoint.empty()) {
        return std::nullopt;
    }
    const auto parsed = commands::LLMEndpoint::parse(endpoint);
    if (!parsed) {
        return "The endpoint is not a valid http or https URL.";
    }
    // For a cloud provider, plain http passes only to a loopback host. A local provider may use
    // plain http to any host, since isCloudProvider is false for it.
    if (isCloudProvider(provider) && !parsed->isEncrypted() && !parsed->isLoopback) {
        return "A cloud provider's endpoint must use https (plain http only for this machine).";
    }
    return std::nullopt;
}

}  // namespace dovren
