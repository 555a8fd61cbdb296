/*
 * Runs a rewrite through the configured provider when it is usable and consent allows it, and
 * through the local processor otherwise. Configuration comes either from a direct call or from an
 * asynchronous load of stored settings and the keyring; a generation counter decides between them
 * when they overlap. A request waits for a running load, works on its own copy of the
 * configuration, and turns a provider failure into a local result that carries the error text.
 */
#include "commands/LLMService.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "commands/LLMEndpoint.h"
#include "commands/LLMRequest.h"
#include "commands/LocalTextProcessor.h"
#include "core/DefaultsStore.h"
#include "core/JsonText.h"
#include "platform/HttpClient.h"
#include "platform/SecretStore.h"

namespace dovren {
namespace {

// A provider request that failed before or after the transport; its message is the text
// written to the console (never the user's text or the key).
class LLMFailure : public std::runtime_error {
  public:
    explicit LLMFailure(LLMError error) : std::runtime_error(std::string(toString(error))) {}
    explicit LLMFailure(const std::string& message) : std::runtime_error(message) {}
};

// Holds the instance behind shared() and makeShared(), empty until the latter has run.
std::unique_ptr<LLMService>& sharedLLMService() {
    static std::unique_ptr<LLMService> instance;
    return instance;
}

// A header value with a control character could end the header early and smuggle in others.
bool hasControlCharacters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// The string under the current key, else under the legacy key.
std::optional<std::string> storedString(const core::DefaultsStore& defaults, const char* key,
                                        const char* legacyKey) {
    for (const char* candidate : {key, legacyKey}) {
        // A value of another type under the current key is skipped like a missing one, so the
        // legacy key still gets its turn.
        if (const auto value = defaults.get(candidate); value && value->is_string()) {
            return value->get<std::string>();
        }
    }
    return std::nullopt;
}

// The settings page passes empty fields as absent.
std::optional<std::string> nonEmpty(std::optional<std::string> value) {
    return value && !value->empty() ? std::move(value) : std::nullopt;
}

}  // namespace

LLMService::LLMService(Collaborators collaborators)
    : http_(collaborators.http),
      secrets_(collaborators.secrets),
      defaults_(collaborators.defaults),
      localProcessor_(collaborators.localProcessor),
      console_(collaborators.console),
      systemLog_(collaborators.systemLog),
      requestTimeout_(collaborators.requestTimeout) {}

LLMService& LLMService::shared() {
    auto& instance = sharedLLMService();
    if (!instance) {
        throw std::logic_error("LLMService::shared() used before makeShared()");
    }
    return *instance;
}

LLMService& LLMService::makeShared(Collaborators collaborators) {
    auto& instance = sharedLLMService();
    // Only the first call builds the service; later calls return the same instance and ignore
    // their collaborators.
    if (!instance) {
        instance = std::make_unique<LLMService>(collaborators);
    }
    return *instance;
}

void LLMService::configure(LLMProvider provider, std::optional<std::string> apiKey,
                           std::optional<std::string> endpoint, std::optional<std::string> model) {
    // Marks a load still in progress as outdated, so its older result cannot overwrite these
    // settings.
    ++generation_;
    configuration_.provider = provider;
    configuration_.apiKey = std::move(apiKey);
    // The key is already replaced at this point, while endpoint and model keep their old values;
    // they go unused because this provider does not count as configured.
    if (provider == LLMProvider::none) {
        return;
    }
    // Only an absent value selects the default. An empty string would be stored as given, which is
    // why load() filters its values through nonEmpty().
    configuration_.endpoint =
        endpoint ? std::move(*endpoint) : std::string(defaultEndpoint(provider));
    configuration_.model = model ? std::move(*model) : std::string(defaultModel(provider));
}

core::Task<std::optional<std::string>> LLMService::loadStoredConfiguration() {
    // The task is kept as well as returned so that process() can wait for it.
    loading_ = load(generation_);
    return loading_;
}

core::Task<std::optional<std::string>> LLMService::load(std::uint64_t generation) {
    const auto providerText = storedString(defaults_, kProviderKey, kLegacyProviderKey);
    const auto provider = providerText ? llmProviderFromRawValue(*providerText) : std::nullopt;
    // A missing or unknown provider name leaves the current configuration alone and reports no
    // problem.
    if (!provider) {
        co_return std::nullopt;
    }
    auto endpoint = nonEmpty(storedString(defaults_, kEndpointKey, kLegacyEndpointKey));
    auto model = nonEmpty(storedString(defaults_, kModelKey, kLegacyModelKey));

    std::optional<std::string> apiKey;
    std::optional<std::string> problem;
    // Only the cloud providers send a key.
    if (isCloudProvider(*provider)) {
        // Only "not found" moves on to the legacy service. A successful lookup ends the search
        // even when the secret is empty, and another failure ends it with a message for the
        // caller.
        for (const char* service : {kSecretService, kLegacySecretService}) {
            const auto found = co_await secrets_.lookup(service, kSecretAccount);
            if (found.ok()) {
                apiKey = nonEmpty(found.secret);
                break;
            }
            if (found.status != platform::SecretStoreStatus::notFound) {
                problem = "The AI provider's API key could not be read from the keyring: " +
                          found.message;
                break;
            }
        }
    }
    // The keyring lookup may suspend, and configure() can run meanwhile. A load begun at
    // generation 4 is dropped if the counter has reached 5. The problem text is returned either
    // way, and after a failed lookup the provider is set without a key, so requests are processed
    // locally.
    if (generation == generation_) {
        configure(*provider, std::move(apiKey), std::move(endpoint), std::move(model));
    }
    co_return problem;
}

bool LLMService::isConfigured(const Configuration& configuration) {
    switch (configuration.provider) {
        case LLMProvider::none:
            return false;
        case LLMProvider::local:
            return true;
        case LLMProvider::openai:
        case LLMProvider::anthropic:
            return configuration.apiKey.has_value();
    }
    return false;
}

bool LLMService::isConfigured() const {
    return isConfigured(configuration_);
}

bool LLMService::consentRequired(const Configuration& configuration) {
    if (isCloudProvider(configuration.provider)) {
        return true;
    }
    if (configuration.provider != LLMProvider::local) {
        return false;
    }
    // An endpoint that is no URL sends nothing anywhere; its request fails on its own.
    const auto endpoint = commands::LLMEndpoint::parse(configuration.endpoint);
    // A chat server on another machine therefore needs consent just as a cloud provider does,
    // while one on localhost does not.
    return endpoint && !endpoint->isLoopback;
}

bool LLMService::cloudConsentRequired() const {
    return consentRequired(configuration_);
}

bool LLMService::cloudConsentGranted(const core::DefaultsStore& defaults) {
    for (const char* key : {kConsentKey, kLegacyConsentKey}) {
        // The first key that exists decides. A stored false under the current key is not
        // overridden by true under the legacy key, and a value that is not a boolean counts as
        // refusal.
        if (const auto value = defaults.get(key)) {
            return value->is_boolean() && value->get<bool>();
        }
    }
    return false;
}

core::Task<LLMResult> LLMService::process(std::string text, std::string instruction) {
    // Without this wait, a request made during startup would see the configuration from before the
    // load and be processed locally.
    if (loading_.isValid() && !loading_.isDone()) {
        co_await loading_.value();
    }
    // The copy ties the checks and the request to the same settings, even if configure() runs
    // while the request is suspended.
    const Configuration configuration = configuration_;
    if (!isConfigured(configuration)) {
        co_return co_await processLocally(std::move(text), std::move(instruction), std::nullopt);
    }
    // Consent is read from the store on each request, so a change applies from the next one.
    if (consentRequired(configuration) && !cloudConsentGranted(defaults_)) {
        if (systemLog_ != nullptr) {
            *systemLog_ << "LLMService: cloud provider configured but consent not granted — "
                           "falling back to local\n"
                        << std::flush;
        }
        co_return co_await processLocally(std::move(text), std::move(instruction), std::nullopt);
    }

    // Kept outside the handler because C++ does not allow co_await in a catch block; the local
    // fallback has to start after it.
    std::optional<std::string> error;
    try {
        // Text and instruction are passed as copies, since the fallback below still needs them if
        // this throws.
        auto answer = co_await sendToProvider(configuration, text, instruction);
        // An answer without the expected shape is an empty result that still counts as the
        // provider's, so no local fallback follows.
        co_return LLMResult{std::move(answer), LLMResult::Source::provider, std::nullopt};
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (console_ != nullptr) {
        *console_ << "LLMService error: " << *error << '\n' << std::flush;
    }
    co_return co_await processLocally(std::move(text), std::move(instruction), std::move(error));
}

// Takes its arguments by value so that the coroutine owns them across suspension. The
// configuration must have passed isConfigured(), because a cloud provider's key is dereferenced
// without another test.
core::Task<std::optional<std::string>> LLMService::sendToProvider(Configuration configuration,
                                                                  std::string text,
                                                                  std::string instruction) {
    const auto endpoint = commands::LLMEndpoint::parse(configuration.endpoint);
    if (!endpoint) {
        throw LLMFailure(LLMError::invalidResponse);
    }
    const bool sendsKey = isCloudProvider(configuration.provider);
    if (sendsKey) {
        // Plain http is accepted with a key only when the host is this machine, where the key does
        // not cross the network.
        if (!endpoint->isEncrypted() && !endpoint->isLoopback) {
            throw LLMFailure(LLMError::insecureEndpoint);
        }
        if (hasControlCharacters(*configuration.apiKey)) {
            throw LLMFailure(LLMError::invalidApiKey);
        }
    }
    // A key configured alongside a local provider is left out here.
    const commands::LLMRequestSettings settings{
        configuration.provider, sendsKey ? *configuration.apiKey : std::string(),
        configuration.endpoint, configuration.model, requestTimeout_};
    const platform::HttpResponse response =
        co_await http_.send(commands::makeLLMRequest(settings, text, instruction));
    // Other success codes, such as 204, also count as failures.
    if (response.statusCode != 200) {
        throw LLMFailure(LLMError::requestFailed);
    }
    const auto answer = core::parseJson(response.body);
    if (!answer) {
        throw LLMFailure("the answer is not valid JSON");
    }
    auto rewritten = commands::readLLMAnswer(configuration.provider, *answer);
    // Both sizes are in bytes, not characters. A missing text skips this limit and is returned as
    // nothing.
    if (rewritten && rewritten->size() > maxAnswerSize(text.size())) {
        throw LLMFailure("its answer was implausibly long (" + std::to_string(rewritten->size()) +
                         " bytes for " + std::to_string(text.size()) + " bytes of text)");
    }
    co_return rewritten;
}

// Common end of the fallback routes. The error is empty when the provider was not asked, and set
// when a request to it failed, so the caller can tell the two apart.
core::Task<LLMResult> LLMService::processLocally(std::string text, std::string instruction,
                                                 std::optional<std::string> providerError) {
    auto rewritten = co_await localProcessor_.process(std::move(text), std::move(instruction));
    co_return LLMResult{std::move(rewritten), LLMResult::Source::localProcessor,
                        std::move(providerError)};
}

}  // namespace dovren
