/*
 * Checks how an endpoint URL is classified and how provider values map to text. Both tests walk a
 * table of rows: the first parses each URL and compares validity, loopback and encryption, the
 * second converts each provider to its raw string and back. The second also feeds the default
 * endpoints through the same parser, so a change to the parsing rules can fail either test.
 */
#include <gtest/gtest.h>

#include "commands/LLMEndpoint.h"
#include "commands/LLMProvider.h"

namespace dovren::commands {
namespace {

TEST(LLMEndpointTest, JudgesTheDestinationAsTheTransportWill) {
    struct Row {
        std::string_view url;
        bool valid;
        // Rejected URLs leave both flags out, because they are compared only when parsing yields
        // an endpoint.
        bool loopback = false;
        bool encrypted = false;
    };
    const Row rows[] = {
        {"https://api.openai.com/v1/chat/completions", true, false, true},
        {"http://localhost:11434/api/chat", true, true, false},
        {"HTTP://LOCALHOST:11434/api/chat", true, true, false},
        {"http://127.0.0.1:8080/x", true, true, false},
        {"http://127.9.8.7/x", true, true, false},
        {"http://[::1]:11434/api/chat", true, true, false},
        {"http://[::ffff:127.0.0.1]/x", true, true, false},
        {"http://192.168.1.20:11434/api/chat", true, false, false},
        {"http://128.0.0.1/x", true, false, false},
        {"http://localhost.example.com/x", true, false, false},
        // The host is what follows the user information, whatever precedes the "@".
        {"http://127.0.0.1@evil.example/x", true, false, false},
        {"http://localhost:80@evil.example/x", true, false, false},
        {"https://api.openai.com/v1/chat completions", false},
        {"api.openai.com/v1/chat/completions", false},
        {"ftp://localhost/x", false},
        {"file:///etc/passwd", false},
        {"http://", false},
        {"", false},
        {"http://localhost/\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.url));
        const auto endpoint = LLMEndpoint::parse(row.url);
        // A mismatch here ends the whole test, so the rows after it are not checked.
        ASSERT_EQ(endpoint.has_value(), row.valid);
        if (endpoint) {
            EXPECT_EQ(endpoint->isLoopback, row.loopback);
            EXPECT_EQ(endpoint->isEncrypted(), row.encrypted);
        }
    }
}

TEST(LLMProviderTest, RawValuesAndDefaults) {
    struct Row {
        LLMProvider provider;
        std::string_view raw;
        bool cloud;
    };
    const Row rows[] = {{LLMProvider::openai, "OpenAI", true},
                        {LLMProvider::anthropic, "Anthropic", true},
                        {LLMProvider::local, "Local (Ollama/LM Studio)", false},
                        {LLMProvider::none, "None (Local fallback)", false}};
    for (const auto& row : rows) {
        EXPECT_EQ(rawValue(row.provider), row.raw);
        EXPECT_EQ(llmProviderFromRawValue(row.raw), row.provider);
        EXPECT_EQ(isCloudProvider(row.provider), row.cloud);
        // The JSON form has to survive a round trip, so that a provider written out is read back
        // as the same value.
        EXPECT_EQ(nlohmann::json(row.provider).get<LLMProvider>(), row.provider);
        // The default endpoints of the cloud providers are encrypted, the local one is here.
        if (row.provider != LLMProvider::none) {
            const auto endpoint = LLMEndpoint::parse(defaultEndpoint(row.provider));
            ASSERT_TRUE(endpoint);
            EXPECT_EQ(endpoint->isEncrypted(), row.cloud);
            EXPECT_EQ(endpoint->isLoopback, !row.cloud);
        }
    }
    // Matching is exact and case-sensitive: "OpenAI" is known, "openai" gives nullopt. JSON
    // conversion throws on an unknown name instead of choosing a default, and "Ollama" is only
    // part of the local provider's raw value.
    EXPECT_EQ(llmProviderFromRawValue("openai"), std::nullopt);
    EXPECT_THROW(nlohmann::json("Ollama").get<LLMProvider>(), nlohmann::json::type_error);
    EXPECT_EQ(defaultModel(LLMProvider::anthropic), "claude-3-haiku-20240307");
    EXPECT_EQ(toString(LLMError::requestFailed), "requestFailed");
}

}  // namespace
}  // namespace dovren::commands
