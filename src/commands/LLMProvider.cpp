/*
 * Keeps the fixed facts about each provider in one table and answers the name, endpoint and model
 * queries from it. The JSON conversions go through the same names, so a written value reads back
 * as the same provider.
 */
#include "commands/LLMProvider.h"

#include <array>
#include <string>

namespace dovren {
namespace {

struct ProviderDescription {
    LLMProvider provider;
    std::string_view rawValue;
    std::string_view endpoint;
    std::string_view model;
};

// Rows must stay in the order of the LLMProvider enumerators, because describe() uses the enum
// value as the index. The second column is also the JSON form, so changing it makes values written
// earlier unreadable.
constexpr std::array<ProviderDescription, 4> kProviders = {{
    {LLMProvider::openai, "OpenAI", "https://api.openai.com/v1/chat/completions", "gpt-4o-mini"},
    {LLMProvider::anthropic, "Anthropic", "https://api.anthropic.com/v1/messages",
     "claude-3-haiku-20240307"},
    {LLMProvider::local, "Local (Ollama/LM Studio)", "http://localhost:11434/api/chat", "llama2"},
    {LLMProvider::none, "None (Local fallback)", "", ""},
}};

const ProviderDescription& describe(LLMProvider provider) {
    return kProviders[static_cast<std::size_t>(provider)];
}

}  // namespace

std::string_view rawValue(LLMProvider provider) {
    return describe(provider).rawValue;
}

std::optional<LLMProvider> llmProviderFromRawValue(std::string_view value) {
    for (const auto& description : kProviders) {
        // The comparison is exact, including case: "OpenAI" is found, "openai" is not.
        if (description.rawValue == value) {
            return description.provider;
        }
    }
    return std::nullopt;
}

std::string_view defaultEndpoint(LLMProvider provider) {
    return describe(provider).endpoint;
}

std::string_view defaultModel(LLMProvider provider) {
    return describe(provider).model;
}

bool isCloudProvider(LLMProvider provider) {
    return provider == LLMProvider::openai || provider == LLMProvider::anthropic;
}

void to_json(nlohmann::json& json, LLMProvider provider) {
    json = std::string(rawValue(provider));
}

void from_json(const nlohmann::json& json, LLMProvider& provider) {
    // The type is tested first so that a number or null ends in the same type_error as an unknown
    // name. The output argument is assigned only after a successful match and keeps its value when
    // this throws.
    const auto parsed = json.is_string()
                            ? llmProviderFromRawValue(json.get_ref<const std::string&>())
                            : std::nullopt;
    if (!parsed) {
        throw nlohmann::json::type_error::create(302, "not an LLM provider", &json);
    }
    provider = *parsed;
}

std::string_view toString(LLMError error) {
    switch (error) {
        case LLMError::requestFailed:
            return "requestFailed";
        case LLMError::invalidResponse:
            return "invalidResponse";
        case LLMError::notConfigured:
            return "notConfigured";
        case LLMError::insecureEndpoint:
            return "insecureEndpoint";
        case LLMError::invalidApiKey:
            return "invalidApiKey";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "requestFailed";
}

}  // namespace dovren
