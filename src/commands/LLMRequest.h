#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/LLMProvider.h"
#include "platform/HttpClient.h"

// The HTTP exchange of each provider: the request it is sent and where its answer holds the text.
namespace dovren::commands {

struct LLMRequestSettings {
    LLMProvider provider = LLMProvider::none;
    std::string apiKey;  // sent only by the cloud providers
    std::string endpoint;
    std::string model;
    std::chrono::milliseconds timeout{60'000};
};

// A POST of the provider's JSON body, with its headers, to the endpoint.
platform::HttpRequest makeLLMRequest(const LLMRequestSettings& settings, std::string_view text,
                                     std::string_view instruction);

// The text on the provider's answer path, trimmed of white space and line breaks; nothing when
// the answer does not have that shape (a missing key, another type, an empty array).
std::optional<std::string> readLLMAnswer(LLMProvider provider, const nlohmann::json& answer);

}  // namespace dovren::commands
