/*
 * Translates between one text-plus-instruction task and the JSON dialect of each provider. A
 * request is built from a provider-specific body and header set; an answer is read by walking a
 * provider-specific path to a single string. Body, headers and answer path are chosen by separate
 * switches on the provider, so a change to one dialect has to be carried through all three.
 */
#include "commands/LLMRequest.h"

#include <initializer_list>

#include "core/TextTrim.h"

namespace dovren::commands {
namespace {

constexpr std::string_view kSystemPrompt =
    "You are a helpful writing assistant. Respond only with the modified text, no explanations.";

nlohmann::json message(std::string_view role, std::string content) {
    return {{"role", role}, {"content", std::move(content)}};
}

nlohmann::json body(const LLMRequestSettings& settings, std::string_view text,
                    std::string_view instruction) {
    // The instruction "Fix grammar" with the text "helo" gives "Fix grammar:", an empty line, then
    // "helo".
    const std::string chatPrompt = std::string(instruction) + ":\n\n" + std::string(text);
    switch (settings.provider) {
        case LLMProvider::openai:
            return {{"model", settings.model},
                    {"messages",
                     {message("system", std::string(kSystemPrompt)), message("user", chatPrompt)}},
                    {"temperature", 0.3},
                    {"max_tokens", 2000}};
        // No system message is sent here; the demand for bare text is joined to the instruction in
        // the user message.
        case LLMProvider::anthropic:
            return {{"model", settings.model},
                    {"max_tokens", 2000},
                    {"messages",
                     {message("user", std::string(instruction) +
                                          ". Respond only with the modified text, no "
                                          "explanations.\n\nText:\n" +
                                          std::string(text))}}};
        case LLMProvider::local:
        // Shares the local form, so a body is produced even for a provider that the service does
        // not contact.
        case LLMProvider::none:
            return {{"model", settings.model},
                    {"messages",
                     {message("system", std::string(kSystemPrompt)), message("user", chatPrompt)}},
                    {"stream", false}};
    }
    return {};
}

platform::HttpHeaders headers(const LLMRequestSettings& settings) {
    switch (settings.provider) {
        case LLMProvider::openai:
            // The key goes into the header unchanged, so control characters must have been ruled
            // out beforehand, as LLMService::sendToProvider does.
            return {{"Authorization", "Bearer " + settings.apiKey},
                    {"Content-Type", "application/json"}};
        case LLMProvider::anthropic:
            return {{"x-api-key", settings.apiKey},
                    {"anthropic-version", "2023-06-01"},
                    {"Content-Type", "application/json"}};
        case LLMProvider::local:
        case LLMProvider::none:
            return {{"Content-Type", "application/json"}};
    }
    return {};
}

// One step of an answer path: an object key, or the first element of an array.
struct PathStep {
    std::string_view key;
    bool firstElement = false;
};

std::optional<std::string> follow(const nlohmann::json& answer,
                                  std::initializer_list<PathStep> path) {
    // Moves a pointer down the answer, so nothing is copied until the final string.
    const nlohmann::json* at = &answer;
    for (const PathStep& step : path) {
        if (step.firstElement) {
            // The emptiness test must come before front(), which is undefined on an empty array.
            if (!at->is_array() || at->empty()) {
                return std::nullopt;
            }
            at = &at->front();
            continue;
        }
        if (!at->is_object()) {
            return std::nullopt;
        }
        const auto found = at->find(step.key);
        if (found == at->end()) {
            return std::nullopt;
        }
        at = &*found;
    }
    // A null or structured value at the end of the path counts as no text, while a string of only
    // white space gives an empty string.
    if (!at->is_string()) {
        return std::nullopt;
    }
    return std::string(core::trimWhitespaceAndNewlines(at->get_ref<const std::string&>()));
}

}  // namespace

platform::HttpRequest makeLLMRequest(const LLMRequestSettings& settings, std::string_view text,
                                     std::string_view instruction) {
    platform::HttpRequest request;
    request.method = "POST";
    request.url = settings.endpoint;
    request.headers = headers(settings);
    // Invalid UTF-8 in the text becomes U+FFFD instead of failing the request.
    request.body = body(settings, text, instruction)
                       .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    request.timeout = settings.timeout;
    return request;
}

std::optional<std::string> readLLMAnswer(LLMProvider provider, const nlohmann::json& answer) {
    switch (provider) {
        case LLMProvider::openai:
            // {"choices": [{"message": {"content": " Hi "}}]} yields "Hi"; later choices are
            // ignored.
            return follow(answer, {{"choices"}, {{}, true}, {"message"}, {"content"}});
        case LLMProvider::anthropic:
            return follow(answer, {{"content"}, {{}, true}, {"text"}});
        case LLMProvider::local:
        case LLMProvider::none:
            return follow(answer, {{"message"}, {"content"}});
    }
    return std::nullopt;
}

}  // namespace dovren::commands
