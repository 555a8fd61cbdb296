#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dovren {

// Where AI rewrites go: a cloud provider, a chat server the user runs, or nowhere (the local
// rule-based processor).
enum class LLMProvider { openai, anthropic, local, none };

// "OpenAI", "Anthropic", "Local (Ollama/LM Studio)", "None (Local fallback)".
std::string_view rawValue(LLMProvider provider);
std::optional<LLMProvider> llmProviderFromRawValue(std::string_view value);
// The endpoint and model `configure` applies when it is given none; empty for `none`.
std::string_view defaultEndpoint(LLMProvider provider);
std::string_view defaultModel(LLMProvider provider);
// OpenAI and Anthropic: they need an API key and always the user's consent.
bool isCloudProvider(LLMProvider provider);

// JSON form: the raw value; decoding any other value throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, LLMProvider provider);
void from_json(const nlohmann::json& json, LLMProvider& provider);

// How a provider request failed, besides transport errors.
enum class LLMError {
    requestFailed,     // the answer's status was not 200
    invalidResponse,   // the endpoint is not a valid http or https URL
    notConfigured,     // not raised
    insecureEndpoint,  // an API key would travel unencrypted to another machine
    invalidApiKey,     // the API key holds control characters
};

// The case name ("requestFailed").
std::string_view toString(LLMError error);

}  // namespace dovren
