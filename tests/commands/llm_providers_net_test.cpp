/*
 * Runs the LLM service end to end over HTTP and checks both what goes out and what comes back.
 * Each exchange test configures a provider, queues a canned reply on the loopback server, runs the
 * request to completion and then inspects the recorded request and the result. The first tests fix
 * the request format of each provider; the later ones cover failures, where the result comes from
 * the local processor together with an error text, or is empty when the answer has the wrong
 * shape.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "LoopbackHttpServer.h"
#include "RecordingTextEnhancer.h"
#include "commands/LLMService.h"
#include "commands/LocalTextProcessor.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FakeSpellChecker.h"
#include "linux/CurlHttpClient.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::LoopbackHttpServer;

// Expected word for word in the OpenAI and local chat requests. The Anthropic request carries no
// system message and has its own wording inside the user message.
constexpr const char* kSystemPrompt =
    "You are a helpful writing assistant. Respond only with the modified text, no explanations.";

// The service with the real HTTP client against a server on this machine. The client's
// transfers run as worker jobs, which the manual scheduler runs on the test thread.
class LLMProvidersNetTest : public testing::Test {
  protected:
    // The body runs after all members are built, so consent is stored when the service already
    // exists.
    LLMProvidersNetTest() { defaults.set(LLMService::kConsentKey, true); }

    LLMResult process(std::string text, std::string instruction) {
        auto task = service.process(std::move(text), std::move(instruction));
        // Nothing else drives the scheduler, so the transfer happens inside this call. The result
        // may be read only once the task is done.
        scheduler.runAll();
        EXPECT_TRUE(task.isDone());
        return task.result();
    }
    LoopbackHttpServer::Request onlyRequest() const {
        const auto requests = server.requests();
        EXPECT_EQ(requests.size(), 1u);
        // The size check above does not stop the test, and front() on an empty vector is
        // undefined, so an empty request stands in when none arrived.
        return requests.empty() ? LoopbackHttpServer::Request{} : requests.front();
    }

    // Declaration order matters: http is built from scheduler, local from enhancer and spelling,
    // and service from most of the others. Members are destroyed in reverse, so the service goes
    // first.
    LoopbackHttpServer server;
    core::ManualScheduler scheduler;
    desktop::CurlHttpClient http{scheduler};
    testing_support::RecordingTextEnhancer enhancer;
    fakes::FakeSpellChecker spelling;
    LocalTextProcessor local{enhancer, spelling};
    fakes::FakeSecretStore secrets;
    core::DefaultsStoreInMemory defaults;
    std::ostringstream console;
    std::ostringstream systemLog;
    LLMService service{{http, secrets, defaults, local, &console, &systemLog, 2s}};
};

TEST_F(LLMProvidersNetTest, OpenAIChatCompletions) {
    service.configure(LLMProvider::openai, "sk-loopback", server.url("/v1/chat/completions"),
                      std::nullopt);
    // The reply has to be queued before process(), which runs the whole exchange before it
    // returns.
    server.queue(
        {200, R"({"choices":[{"message":{"role":"assistant","content":"\n  Dear team.  \n"}}]})"});
    const auto result = process("hey team", "Rewrite this text in a formal, professional tone");
    const auto request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.header("authorization"), "Bearer sk-loopback");
    EXPECT_EQ(request.header("content-type"), "application/json");
    // Comparing parsed JSON ignores key order and spacing. The model was configured as nullopt, so
    // "gpt-4o-mini" is the default, and the user content is the instruction, a colon, a blank line
    // and the text.
    EXPECT_EQ(
        json::parse(request.body),
        (json{{"model", "gpt-4o-mini"},
              {"temperature", 0.3},
              {"max_tokens", 2000},
              {"messages",
               {{{"role", "system"}, {"content", kSystemPrompt}},
                {{"role", "user"},
                 {"content", "Rewrite this text in a formal, professional tone:\n\nhey team"}}}}}));
    // The whitespace around the answer is trimmed: "\n  Dear team.  \n" becomes "Dear team.".
    EXPECT_EQ(result.text, "Dear team.");
    EXPECT_FALSE(result.fromLocalProcessor());
}

TEST_F(LLMProvidersNetTest, AnthropicMessages) {
    service.configure(LLMProvider::anthropic, "ak-loopback", server.url("/v1/messages"),
                      "claude-3-haiku-20240307");
    // Accented text in both the request and the reply checks that UTF-8 passes through unchanged
    // in each direction.
    server.queue({200, R"({"content":[{"type":"text","text":"Résumé."}],"role":"assistant"})"});
    const auto result = process("résumé text", "Summarize this text concisely");
    const auto request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/messages");
    EXPECT_EQ(request.header("x-api-key"), "ak-loopback");
    EXPECT_EQ(request.header("anthropic-version"), "2023-06-01");
    // The key travels in x-api-key alone; "<absent>" is what header() gives for a header that was
    // not sent.
    EXPECT_EQ(request.header("authorization"), "<absent>");
    EXPECT_EQ(json::parse(request.body),
              (json{{"model", "claude-3-haiku-20240307"},
                    {"max_tokens", 2000},
                    {"messages",
                     {{{"role", "user"},
                       {"content",
                        "Summarize this text concisely. Respond only with the modified text, no "
                        "explanations.\n\nText:\nrésumé text"}}}}}));
    EXPECT_EQ(result.text, "Résumé.");
}

TEST_F(LLMProvidersNetTest, LocalChatServerGetsNoKey) {
    // A key is passed on purpose, so that the header checks below prove it is withheld from a
    // local server.
    service.configure(LLMProvider::local, "sk-not-for-local", server.url("/api/chat"),
                      std::nullopt);
    server.queue(
        {200, R"({"model":"llama2","message":{"role":"assistant","content":"Hi."},"done":true})"});
    const auto result = process("hello", "Make this text formal");
    const auto request = onlyRequest();
    EXPECT_EQ(request.path, "/api/chat");
    EXPECT_EQ(request.header("authorization"), "<absent>");
    EXPECT_EQ(request.header("x-api-key"), "<absent>");
    // With "stream" false the answer is expected as one JSON object, like the one queued above.
    EXPECT_EQ(json::parse(request.body),
              (json{{"model", "llama2"},
                    {"stream", false},
                    {"messages",
                     {{{"role", "system"}, {"content", kSystemPrompt}},
                      {{"role", "user"}, {"content", "Make this text formal:\n\nhello"}}}}}));
    EXPECT_EQ(result.text, "Hi.");
}

TEST_F(LLMProvidersNetTest, FailedExchangesFallBackToTheLocalRewriteAndSayWhy) {
    struct Row {
        std::string name;
        LoopbackHttpServer::Reply reply;
        std::string errorStart;
    };
    // The last row holds its reply for 5s, longer than the 2s given to the service in the fixture,
    // so the client gives up first.
    const Row rows[] = {
        {"unauthorised", {401, R"({"error":{"message":"bad key"}})"}, "requestFailed"},
        {"server error", {500, "oops", {{"Content-Type", "text/plain"}}}, "requestFailed"},
        {"redirect", {302, "", {{"Location", "/elsewhere"}}}, "requestFailed"},
        {"not JSON",
         {200, "<html>gateway</html>", {{"Content-Type", "text/html"}}},
         "the answer is not valid JSON"},
        {"slow", {200, R"({"choices":[]})", {}, 5s}, "Timeout was reached"},
    };
    service.configure(LLMProvider::openai, "sk-loopback", server.url("/v1/chat/completions"),
                      std::nullopt);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The server keeps its requests across rows, so each row counts from the current size;
        // onlyRequest() would fail from the second row on.
        const auto before = server.requests().size();
        server.queue(row.reply);
        const auto result = process("keep it short. really. very. short", "make it shorter");
        EXPECT_EQ(server.requests().size(), before + 1);  // one request, no retry, no redirect
        EXPECT_TRUE(result.fromLocalProcessor());
        // The local rewrite keeps the first two of the four sentences, which shows that the text
        // did not come from the server.
        EXPECT_EQ(result.text, "keep it short. really.");
        // Has to be fatal, since the next line dereferences the optional.
        ASSERT_TRUE(result.providerError);
        EXPECT_TRUE(result.providerError->starts_with(row.errorStart)) << *result.providerError;
    }
    // Checked after the loop, so it covers the console output of all the failures together.
    EXPECT_EQ(console.str().find("sk-loopback"), std::string::npos);
}

TEST_F(LLMProvidersNetTest, WrongShapedAnswerGivesNothing) {
    service.configure(LLMProvider::anthropic, "ak", server.url("/v1/messages"), std::nullopt);
    // Valid JSON without any content differs from the "not JSON" row above: the result has no
    // text, and the local processor does not step in.
    server.queue({200, R"({"content":[]})"});
    const auto result = process("x", "Summarize this text concisely");
    EXPECT_EQ(result.text, std::nullopt);
    EXPECT_FALSE(result.fromLocalProcessor());
}

TEST_F(LLMProvidersNetTest, NoServerListening) {
    // The temporary server is destroyed when the lambda returns and only its port number is kept,
    // so the connection finds no listener there.
    const int closedPort = [] {
        LoopbackHttpServer gone;
        return gone.port();
    }();
    service.configure(LLMProvider::local, std::nullopt,
                      "http://127.0.0.1:" + std::to_string(closedPort) + "/api/chat", std::nullopt);
    const auto result = process("text", "Summarize this text concisely");
    EXPECT_TRUE(result.fromLocalProcessor());
    EXPECT_TRUE(result.providerError);
    // The local processor returns this one-word text unchanged when asked to summarize it.
    EXPECT_EQ(result.text, "text");
}

}  // namespace
}  // namespace dovren
