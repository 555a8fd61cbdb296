#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "commands/LLMProvider.h"
#include "core/Task.h"

namespace dovren::core {
class DefaultsStore;
}
namespace dovren::platform {
class HttpClient;
class SecretStore;
}  // namespace dovren::platform

namespace dovren {

class LocalTextProcessor;

// The outcome of one AI rewrite.
struct LLMResult {
    enum class Source { provider, localProcessor };

    // The rewritten text, or nothing when there is none.
    std::optional<std::string> text;
    Source source = Source::localProcessor;
    // Why the configured provider failed, when the local processor stood in for it.
    std::optional<std::string> providerError;

    bool fromLocalProcessor() const { return source == Source::localProcessor; }
};

// Carries out AI rewrites through the configured provider (OpenAI chat completions, Anthropic
// messages, or a local Ollama-style chat server), or through the local rule-based processor
// when no provider is usable, consent is missing or the provider fails. Text leaves this
// machine only with the user's consent; an API key travels only over HTTPS (or to this machine)
// and is never logged. Used on the main thread; requests run on the HTTP client.
class LLMService {
  public:
    static constexpr const char* kProviderKey = "DovrenLLMProvider";
    static constexpr const char* kLegacyProviderKey = "DovrenaLLMProvider";
    static constexpr const char* kEndpointKey = "DovrenLLMEndpoint";
    static constexpr const char* kLegacyEndpointKey = "DovrenaLLMEndpoint";
    static constexpr const char* kModelKey = "DovrenLLMModel";
    static constexpr const char* kLegacyModelKey = "DovrenaLLMModel";
    static constexpr const char* kConsentKey = "DovrenCloudLLMConsentGranted";
    static constexpr const char* kLegacyConsentKey = "DovrenaCloudLLMConsentGranted";
    // The keyring item of the API key: service and account.
    static constexpr const char* kSecretService = "com.dovren.app.llm";
    static constexpr const char* kLegacySecretService = "com.dovrena.app.llm";
    static constexpr const char* kSecretAccount = "provider-api-key";

    struct Collaborators {
        platform::HttpClient& http;
        platform::SecretStore& secrets;
        core::DefaultsStore& defaults;
        const LocalTextProcessor& localProcessor;
        // Where the "LLMService error: " lines go (standard output in the application).
        std::ostream* console = nullptr;
        // The system log (standard error in the application).
        std::ostream* systemLog = nullptr;
        std::chrono::milliseconds requestTimeout{60'000};
    };

    // What configure was given, as the service holds it.
    struct Configuration {
        LLMProvider provider = LLMProvider::none;
        std::optional<std::string> apiKey;
        std::string endpoint{defaultEndpoint(LLMProvider::openai)};
        std::string model{defaultModel(LLMProvider::openai)};
    };

    // The longest answer taken for a text of `textSize` bytes: a rewrite, even a much expanded
    // one, stays within this; a longer answer is a runaway model or a wrong endpoint.
    static constexpr std::size_t maxAnswerSize(std::size_t textSize) {
        return 20 * textSize + 4096;
    }

    explicit LLMService(Collaborators collaborators);
    LLMService(const LLMService&) = delete;
    LLMService& operator=(const LLMService&) = delete;

    // The process-wide service; makeShared must have run first.
    static LLMService& shared();
    static LLMService& makeShared(Collaborators collaborators);

    // Sets the provider and the key (an absent key clears it); for every provider but `none`
    // also the endpoint and the model, each defaulting to the provider's own. Sends nothing.
    void configure(LLMProvider provider, std::optional<std::string> apiKey,
                   std::optional<std::string> endpoint, std::optional<std::string> model);

    // Restores the provider, endpoint and model that the settings stored, and the API key from
    // the keyring. Gives a message for the user when the keyring could not be read. A configure
    // call made meanwhile wins over what is loaded.
    core::Task<std::optional<std::string>> loadStoredConfiguration();

    const Configuration& configuration() const { return configuration_; }
    bool isConfigured() const;
    // Whether the text would leave this machine: always for the cloud providers, and for a
    // local provider whose endpoint is another machine.
    bool cloudConsentRequired() const;
    // The user's consent: the current key when it was ever written, else the legacy key.
    static bool cloudConsentGranted(const core::DefaultsStore& defaults);

    // The rewritten text; never fails.
    core::Task<LLMResult> process(std::string text, std::string instruction);

  private:
    core::Task<std::optional<std::string>> load(std::uint64_t generation);
    core::Task<std::optional<std::string>> sendToProvider(Configuration configuration,
                                                          std::string text,
                                                          std::string instruction);
    core::Task<LLMResult> processLocally(std::string text, std::string instruction,
                                         std::optional<std::string> providerError);
    static bool isConfigured(const Configuration& configuration);
    static bool consentRequired(const Configuration& configuration);

    platform::HttpClient& http_;
    platform::SecretStore& secrets_;
    core::DefaultsStore& defaults_;
    const LocalTextProcessor& localProcessor_;
    std::ostream* console_;
    std::ostream* systemLog_;
    std::chrono::milliseconds requestTimeout_;
    Configuration configuration_;
    // Goes up with every configure, so that a slower load never overwrites a newer choice.
    std::uint64_t generation_ = 0;
    core::Task<std::optional<std::string>> loading_;
};

}  // namespace dovren
