/*
 * Runs LLMService against in-memory fakes and checks what it sends, what it returns and what it
 * logs. A test sets a provider, grants or withholds consent through the defaults store, queues an
 * HTTP reply, calls process() and then reads the recorded request and the result. Replies have to
 * be queued first, because the fixture's process() drains the scheduler before it returns. A
 * provider that is refused or fails leads to the local processor's text, recognisable by
 * "[enhanced]", while a well-formed reply without the expected field leads to no text at all. Both
 * streams are shared by all calls within one test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "RecordingTextEnhancer.h"
#include "commands/LLMService.h"
#include "commands/LocalTextProcessor.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FakeSpellChecker.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The content is padded with blanks and escaped newlines, so a result of exactly "Rewritten." also
// shows that the service trims the answer.
constexpr const char* kOpenAIAnswer =
    R"({"choices":[{"message":{"content":"\n  Rewritten.  \n"}}]})";

class LLMServiceTest : public testing::Test {
  protected:
    // Starts the call, then runs the scheduler until the task is finished, because result() is
    // read straight afterwards. The default arguments select the formal rewrite, so a local
    // fallback turns "hello world" into "Hello world [enhanced]." in the tests that rely on them.
    LLMResult process(std::string text = "hello world",
                      std::string instruction = "Make this text formal") {
        auto task = service.process(std::move(text), std::move(instruction));
        scheduler.runAll();
        EXPECT_TRUE(task.isDone());
        return task.result();
    }
    // Takes the key as a parameter because consent can be stored under a current or a legacy name,
    // and tests need to set the two independently.
    void consent(const char* key, bool granted) { defaults.set(key, granted); }
    // Parsing the body lets tests compare JSON values, so key order and spacing in the sent text
    // do not matter. at() throws when no such request was recorded instead of reading past the
    // end.
    json sentBody(std::size_t index = 0) const { return json::parse(http.requests.at(index).body); }
    // Names are compared exactly, including case. The "<absent>" marker keeps a missing header
    // distinguishable from one sent with an empty value.
    std::string sentHeader(const std::string& name, std::size_t index = 0) const {
        for (const auto& [key, value] : http.requests.at(index).headers) {
            if (key == name) {
                return value;
            }
        }
        return "<absent>";
    }

    core::ManualScheduler scheduler;
    testing_support::RecordingTextEnhancer enhancer;
    fakes::FakeSpellChecker spelling;
    LocalTextProcessor local{enhancer, spelling};
    fakes::FakeHttpClient http;
    fakes::FakeSecretStore secrets;
    core::DefaultsStoreInMemory defaults;
    std::ostringstream console;
    std::ostringstream systemLog;
    // Declared last because it is built from the members above: they are constructed before it and
    // destroyed after it. Moving it up would hand it objects that do not exist yet.
    LLMService service{{http, secrets, defaults, local, &console, &systemLog}};
};

TEST_F(LLMServiceTest, StartsWithTheLocalProcessor) {
    EXPECT_EQ(service.configuration().provider, LLMProvider::none);
    // A model name is present even before a provider is chosen, so a filled-in model says nothing
    // about whether the service is configured.
    EXPECT_EQ(service.configuration().model, "gpt-4o-mini");
    EXPECT_FALSE(service.isConfigured());
    const auto result = process();
    EXPECT_EQ(result.text, "Hello world [enhanced].");
    EXPECT_TRUE(result.fromLocalProcessor());
    EXPECT_FALSE(result.providerError);
    EXPECT_TRUE(http.requests.empty());
    // Working locally with no provider chosen is the normal state, so neither stream may receive a
    // message.
    EXPECT_EQ(console.str() + systemLog.str(), "");
}

TEST_F(LLMServiceTest, ConfigureAppliesTheProviderDefaults) {
    // A missing endpoint or model is filled from the provider's defaults. The local provider
    // counts as configured without a key, and its localhost endpoint needs no consent.
    service.configure(LLMProvider::local, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(service.configuration().endpoint, "http://localhost:11434/api/chat");
    EXPECT_EQ(service.configuration().model, "llama2");
    EXPECT_TRUE(service.isConfigured());
    EXPECT_FALSE(service.cloudConsentRequired());

    // Defaults are applied per field: the endpoint is filled in, while the explicit model
    // "claude-x" is kept.
    service.configure(LLMProvider::anthropic, "key", std::nullopt, "claude-x");
    EXPECT_EQ(service.configuration().endpoint, "https://api.anthropic.com/v1/messages");
    EXPECT_EQ(service.configuration().model, "claude-x");
    EXPECT_TRUE(service.cloudConsentRequired());

    // The none provider has no defaults of its own, so the missing endpoint and model keep the
    // values from the previous call. The key is replaced all the same, and even with a key present
    // none never counts as configured here.
    service.configure(LLMProvider::none, "other", std::nullopt, std::nullopt);
    EXPECT_EQ(service.configuration().endpoint, "https://api.anthropic.com/v1/messages");
    EXPECT_EQ(service.configuration().model, "claude-x");
    EXPECT_EQ(service.configuration().apiKey, "other");
    EXPECT_FALSE(service.isConfigured());

    // The missing key clears the earlier "other" instead of keeping it, unlike the endpoint and
    // model in the previous step.
    service.configure(LLMProvider::openai, std::nullopt, "", "");
    EXPECT_EQ(service.configuration().endpoint, "");  // an empty string is a value
    EXPECT_FALSE(service.isConfigured());             // a cloud provider needs a key
    service.configure(LLMProvider::openai, "", std::nullopt, std::nullopt);
    EXPECT_TRUE(service.isConfigured());  // an empty key counts as present
}

// The current key decides whenever it is present, even when it holds false; the legacy key is read
// when the current one is absent. With neither stored, consent is refused.
TEST_F(LLMServiceTest, ConsentFollowsTheCurrentKeyThenTheLegacyKey) {
    struct Row {
        std::optional<bool> current;
        std::optional<bool> legacy;
        bool granted;
    };
    const Row rows[] = {
        {std::nullopt, std::nullopt, false},
        {std::nullopt, true, true},
        {false, true, false},
        {true, false, true},
        {true, std::nullopt, true},
    };
    for (const auto& row : rows) {
        // A new store for each row keeps a key set by an earlier row from standing in for one that
        // this row leaves out.
        core::DefaultsStoreInMemory store;
        // The test is for presence, not for the value: a stored false must reach the store, since
        // it behaves differently from an absent key.
        if (row.current) {
            store.set(LLMService::kConsentKey, *row.current);
        }
        if (row.legacy) {
            store.set(LLMService::kLegacyConsentKey, *row.legacy);
        }
        EXPECT_EQ(LLMService::cloudConsentGranted(store), row.granted);
    }
}

TEST_F(LLMServiceTest, CloudProviderWithoutConsentSendsNothing) {
    service.configure(LLMProvider::openai, "sk-test", std::nullopt, std::nullopt);
    // The explicit refusal must outweigh the older grant set on the next line; reading the legacy
    // key first would send the text out.
    consent(LLMService::kConsentKey, false);
    consent(LLMService::kLegacyConsentKey, true);
    const auto result = process();
    EXPECT_TRUE(http.requests.empty());
    EXPECT_EQ(result.text, "Hello world [enhanced].");
    EXPECT_TRUE(result.fromLocalProcessor());
    // Comparing the whole stream also shows that the notice is written once for the call, and to
    // the system log stream.
    EXPECT_EQ(systemLog.str(),
              "LLMService: cloud provider configured but consent not granted — falling back to "
              "local\n");
}

TEST_F(LLMServiceTest, SendsTheOpenAIRequestWithConsent) {
    service.configure(LLMProvider::openai, "sk-test", std::nullopt, std::nullopt);
    // The legacy grant alone is enough here because the current key was never set.
    consent(LLMService::kLegacyConsentKey, true);
    http.queueResponse(200, kOpenAIAnswer);
    const auto result = process("hello world", "Make this text formal");
    // An assertion that stops the test, since front() on an empty list of requests is undefined
    // behaviour.
    ASSERT_EQ(http.requests.size(), 1u);
    const auto& request = http.requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "https://api.openai.com/v1/chat/completions");
    EXPECT_EQ(request.timeout, 60s);
    EXPECT_EQ(sentHeader("Authorization"), "Bearer sk-test");
    EXPECT_EQ(sentHeader("Content-Type"), "application/json");
    // The instruction and the text travel in one user message, joined by a colon and a blank line.
    // The \n sequences are JSON escapes inside a raw string, so json::parse turns them into real
    // line breaks before the comparison.
    EXPECT_EQ(sentBody(), json::parse(R"({
        "model": "gpt-4o-mini", "temperature": 0.3, "max_tokens": 2000,
        "messages": [
          {"role": "system", "content": "You are a helpful writing assistant. Respond only with the modified text, no explanations."},
          {"role": "user", "content": "Make this text formal:\n\nhello world"}]})"));
    EXPECT_EQ(result.text, "Rewritten.");
    EXPECT_FALSE(result.fromLocalProcessor());
}

// Valid JSON without the expected string gives an empty result that still counts as the
// provider's. It is neither an error nor a fallback, in contrast to a body that is not JSON at
// all, which the next test covers.
TEST_F(LLMServiceTest, AnswersOfTheWrongShapeGiveNothing) {
    struct Row {
        LLMProvider provider;
        std::string body;
        std::optional<std::string> text;
    };
    // Each provider is read by its own path to the text. The last row shows this: an answer that
    // suits OpenAI yields nothing when the local provider is selected, because it has no top-level
    // "message". A content of 7 is refused because it is not a string.
    const Row rows[] = {
        {LLMProvider::openai, R"({"id":"x"})", std::nullopt},
        {LLMProvider::openai, R"({"choices":[]})", std::nullopt},
        {LLMProvider::openai, R"({"choices":[{"message":{"content":7}}]})", std::nullopt},
        {LLMProvider::openai, R"([1,2])", std::nullopt},
        {LLMProvider::anthropic, R"({"content":[]})", std::nullopt},
        {LLMProvider::anthropic, R"({"content":[{"type":"text","text":" Fine. "}]})", "Fine."},
        {LLMProvider::local, R"({"message":{"role":"assistant","content":"Local."}})", "Local."},
        {LLMProvider::local, kOpenAIAnswer, std::nullopt},
    };
    consent(LLMService::kConsentKey, true);
    for (const auto& row : rows) {
        service.configure(row.provider, "key", std::nullopt, std::nullopt);
        http.queueResponse(200, row.body);
        const auto result = process();
        EXPECT_EQ(result.text, row.text) << row.body;
        EXPECT_FALSE(result.fromLocalProcessor()) << row.body;
    }
    // None of the eight rows, including the malformed ones, may be reported as a provider error.
    EXPECT_EQ(console.str(), "");
}

TEST_F(LLMServiceTest, ProviderFailuresFallBackVisibly) {
    consent(LLMService::kConsentKey, true);
    struct Row {
        std::string endpoint;
        // Called after configure() to queue this row's reply. It is empty where the endpoint is
        // rejected before any request is made, which is why those rows expect zero requests.
        std::function<void()> script;
        std::string error;
        std::size_t requests;
    };
    // The first three endpoints fail before sending: one has a blank in its path, one is empty and
    // one uses the ftp scheme. The others send once and fail on the status, the body or the
    // transport.
    const Row rows[] = {
        {"https://api.openai.com/v1/chat completions", [] {}, "invalidResponse", 0},
        {"", [] {}, "invalidResponse", 0},
        {"ftp://api.openai.com/v1", [] {}, "invalidResponse", 0},
        {"https://api.openai.com/v1/chat/completions",
         [this] { http.queueResponse(401, R"({"error":"no"})"); }, "requestFailed", 1},
        {"https://api.openai.com/v1/chat/completions",
         [this] {
             // A redirect is treated as a failure and is not followed: the expected count stays at
             // one request, with none to the new location.
             http.queueResponse(302, "", {{"location", "https://elsewhere.example/"}});
         },
         "requestFailed", 1},
        {"https://api.openai.com/v1/chat/completions",
         [this] { http.queueResponse(200, "<html>busy</html>"); }, "the answer is not valid JSON",
         1},
        {"https://api.openai.com/v1/chat/completions",
         [this] { http.queueError(platform::HttpErrorKind::timedOut, "Timeout was reached"); },
         "Timeout was reached", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.endpoint);
        // The recorded requests and the console text pile up over the loop. Without clearing both,
        // the second sending row would count two requests and its console comparison would include
        // earlier errors.
        http.requests.clear();
        console.str("");
        service.configure(LLMProvider::openai, "sk-test", row.endpoint, std::nullopt);
        row.script();
        const auto result = process();
        EXPECT_EQ(http.requests.size(), row.requests);
        EXPECT_EQ(result.text, "Hello world [enhanced].");
        EXPECT_TRUE(result.fromLocalProcessor());
        // The same wording is expected in the result and in the console line, so a changed error
        // message has to change in both places.
        EXPECT_EQ(result.providerError, row.error);
        EXPECT_EQ(console.str(), "LLMService error: " + row.error + "\n");
    }
}

TEST_F(LLMServiceTest, AnImplausiblyLongAnswerIsRefused) {
    service.configure(LLMProvider::local, std::nullopt, std::nullopt, std::nullopt);
    const std::string text = "hello world";
    const std::size_t limit = LLMService::maxAnswerSize(text.size());
    // The limit grows with the input and has a fixed allowance for short texts: for the 11 bytes
    // of "hello world" it is 20 * 11 + 4096 = 4316 bytes.
    EXPECT_EQ(limit, 20 * text.size() + 4096);
    // Builds a reply in the local provider's shape whose content is exactly the given size. The
    // JSON around it makes the body longer than that, so accepting the first reply below shows
    // that the limit applies to the text, not to the body.
    auto answerOf = [](std::size_t size) {
        return json{{"message", {{"content", std::string(size, 'x')}}}}.dump();
    };

    // An answer of exactly 4316 bytes is still accepted, which fixes the limit as inclusive.
    http.queueResponse(200, answerOf(limit));
    const auto longest = process(text);
    EXPECT_FALSE(longest.fromLocalProcessor());
    EXPECT_EQ(longest.text->size(), limit);

    // 10 * 1024 * 1024 gives the 10485760 bytes quoted in the expected error, next to the 11 bytes
    // of input.
    http.queueResponse(200, answerOf(10 * 1024 * 1024));
    const auto runaway = process(text);
    EXPECT_TRUE(runaway.fromLocalProcessor());
    EXPECT_EQ(runaway.text, "Hello world [enhanced].");
    EXPECT_EQ(runaway.providerError,
              "its answer was implausibly long (10485760 bytes for 11 bytes of text)");
}

TEST_F(LLMServiceTest, AnApiKeyTravelsOnlyEncryptedOrToThisMachine) {
    consent(LLMService::kConsentKey, true);
    struct Row {
        std::string endpoint;
        std::string key;
        bool sent;
        std::string error;
    };
    const Row rows[] = {
        {"http://api.openai.com/v1/chat/completions", "sk-test", false, "insecureEndpoint"},
        {"http://192.168.1.20:8080/v1/chat/completions", "sk-test", false, "insecureEndpoint"},
        {"http://127.0.0.1:8080/v1/chat/completions", "sk-test", true, ""},
        {"http://[::1]:8080/v1/chat/completions", "sk-test", true, ""},
        {"http://localhost:8080/v1/chat/completions", "sk-test", true, ""},
        {"https://api.openai.com/v1/chat/completions", "sk-test\r\nX-Evil: 1", false,
         "invalidApiKey"},
        {"https://api.openai.com/v1/chat/completions", "sk-\ttest", false, "invalidApiKey"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.endpoint + " " + row.key);
        http.requests.clear();
        service.configure(LLMProvider::openai, row.key, row.endpoint, std::nullopt);
        http.queueResponse(200, kOpenAIAnswer);
        const auto result = process();
        EXPECT_EQ(http.requests.size(), row.sent ? 1u : 0u);
        // A result without an error is mapped to an empty string, so the rows that are sent can
        // use "" as their expected error.
        EXPECT_EQ(result.providerError.value_or(""), row.error);
        // A refused row never consumes the reply queued for it, so the leftover has to go before
        // the next row queues its own.
        http.replies.clear();
    }
    // The console is not cleared inside the loop, so this one search covers the messages of all
    // the rows and shows that no key was written into them.
    EXPECT_EQ(console.str().find("sk-"), std::string::npos);
}

TEST_F(LLMServiceTest, ALocalProviderOnAnotherMachineNeedsConsent) {
    service.configure(LLMProvider::local, "sk-never-sent", "http://192.168.1.20:11434/api/chat",
                      std::nullopt);
    // Consent depends on where the endpoint points, not on the provider alone: the local provider
    // needs none at its default localhost address but does need it here.
    EXPECT_TRUE(service.cloudConsentRequired());
    const auto refused = process();
    EXPECT_TRUE(http.requests.empty());
    EXPECT_TRUE(refused.fromLocalProcessor());
    EXPECT_NE(systemLog.str().find("consent not granted"), std::string::npos);

    consent(LLMService::kConsentKey, true);
    http.queueResponse(200, R"({"message":{"content":"ok"}})");
    const auto sent = process("text", "Summarize this text concisely");
    ASSERT_EQ(http.requests.size(), 1u);
    // The complete header list is compared, so the key given to configure() must not appear in any
    // form for the local provider.
    EXPECT_EQ(http.requests.front().headers,
              (platform::HttpHeaders{{"Content-Type", "application/json"}}));
    EXPECT_EQ(sentBody(), json::parse(R"({
        "model": "llama2", "stream": false,
        "messages": [
          {"role": "system", "content": "You are a helpful writing assistant. Respond only with the modified text, no explanations."},
          {"role": "user", "content": "Summarize this text concisely:\n\ntext"}]})"));
    EXPECT_EQ(sent.text, "ok");
}

TEST_F(LLMServiceTest, AnthropicRequestCarriesItsHeadersAndOneMessage) {
    consent(LLMService::kConsentKey, true);
    service.configure(LLMProvider::anthropic, "ak-test", std::nullopt, std::nullopt);
    // The reply carries no "type" field, unlike the earlier Anthropic row, and its text must be
    // accepted all the same.
    http.queueResponse(200, R"({"content":[{"text":"Done"}]})");
    const auto result = process("  some text ", "Fix all spelling errors in this text");
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests.front().url, "https://api.anthropic.com/v1/messages");
    EXPECT_EQ(sentHeader("x-api-key"), "ak-test");
    EXPECT_EQ(sentHeader("anthropic-version"), "2023-06-01");
    EXPECT_EQ(sentHeader("Authorization"), "<absent>");
    // Anthropic gets the whole instruction in a single user message instead of a separate system
    // message. The blanks around "some text" are sent unchanged; trimming applies to the answer.
    EXPECT_EQ(sentBody(), json::parse(R"({
        "model": "claude-3-haiku-20240307", "max_tokens": 2000,
        "messages": [{"role": "user", "content": "Fix all spelling errors in this text. Respond only with the modified text, no explanations.\n\nText:\n  some text "}]})"));
    EXPECT_EQ(result.text, "Done");
}

TEST_F(LLMServiceTest, LoadsTheStoredConfigurationWithTheKeyFromTheKeyring) {
    defaults.set(LLMService::kLegacyProviderKey, "Anthropic");
    // A stored empty endpoint is treated as not set, so the provider default is expected below.
    // That differs from configure(), which keeps an empty string as given.
    defaults.set(LLMService::kEndpointKey, "");
    defaults.set(LLMService::kLegacyModelKey, "claude-custom");
    // The secret is filed under the older service name, so finding it depends on the lookup trying
    // that name once the current one has no entry.
    secrets.secrets[{LLMService::kLegacySecretService, LLMService::kSecretAccount}] = "ak-old";
    auto load = service.loadStoredConfiguration();
    scheduler.runAll();
    ASSERT_TRUE(load.isDone());
    // The load returns an optional message for the user, so nullopt means that it succeeded.
    EXPECT_EQ(load.result(), std::nullopt);
    EXPECT_EQ(service.configuration().provider, LLMProvider::anthropic);
    EXPECT_EQ(service.configuration().apiKey, "ak-old");
    EXPECT_EQ(service.configuration().endpoint, "https://api.anthropic.com/v1/messages");
    EXPECT_EQ(service.configuration().model, "claude-custom");

    // The current keyring item wins over the older one.
    secrets.secrets[{LLMService::kSecretService, LLMService::kSecretAccount}] = "ak-new";
    // The legacy provider entry still says "Anthropic", so ending up with OpenAI shows that the
    // current entry takes precedence. The returned task is dropped on the next line, yet the load
    // must still complete.
    defaults.set(LLMService::kProviderKey, "OpenAI");
    service.loadStoredConfiguration();
    scheduler.runAll();
    EXPECT_EQ(service.configuration().provider, LLMProvider::openai);
    EXPECT_EQ(service.configuration().apiKey, "ak-new");
}

TEST_F(LLMServiceTest, LoadingIgnoresUnknownProvidersAndReportsAnUnreadableKeyring) {
    // Stored provider names are matched with their exact case: "openai" is unknown and leaves the
    // provider at none, while "OpenAI" below is recognised.
    defaults.set(LLMService::kProviderKey, "openai");
    service.loadStoredConfiguration();
    scheduler.runAll();
    EXPECT_EQ(service.configuration().provider, LLMProvider::none);

    defaults.set(LLMService::kProviderKey, "OpenAI");
    secrets.failure = platform::SecretStoreStatus::unavailable;
    auto load = service.loadStoredConfiguration();
    scheduler.runAll();
    ASSERT_TRUE(load.isDone());
    ASSERT_TRUE(load.result());
    EXPECT_NE(load.result()->find("could not be read from the keyring"), std::string::npos);
    // The provider is applied even though its key could not be read. The service then stays
    // unconfigured for want of a key.
    EXPECT_EQ(service.configuration().provider, LLMProvider::openai);
    EXPECT_FALSE(service.isConfigured());
}

// A keyring that answers only after a delay of virtual time.
class SlowSecretStore final : public platform::SecretStore {
  public:
    explicit SlowSecretStore(core::Scheduler& scheduler) : scheduler_(scheduler) {}
    core::Task<platform::SecretStoreResult> store(std::string, std::string, std::string) override {
        co_return platform::SecretStoreResult{};
    }
    // Suspends for one virtual second, which leaves the load unfinished until the scheduler runs.
    // That gap is what lets a test call process() or configure() in the middle of a load.
    core::Task<platform::SecretLookupResult> lookup(std::string, std::string) override {
        co_await core::sleepFor(scheduler_, 1s);
        platform::SecretLookupResult result;
        result.secret = "sk-stored";
        co_return result;
    }
    core::Task<platform::SecretStoreResult> remove(std::string, std::string) override {
        co_return platform::SecretStoreResult{};
    }

  private:
    core::Scheduler& scheduler_;
};

TEST_F(LLMServiceTest, RewritesWaitForTheLoadAndNewerChoicesWin) {
    // Declared before the service that uses it, so that it is destroyed after that service.
    SlowSecretStore slow(scheduler);
    LLMService slowService{{http, slow, defaults, local, &console, &systemLog}};
    defaults.set(LLMService::kProviderKey, "OpenAI");
    consent(LLMService::kConsentKey, true);
    http.queueResponse(200, kOpenAIAnswer);

    slowService.loadStoredConfiguration();
    // The rewrite is requested while the key lookup is still pending and has to wait for it. Going
    // ahead at once would find no provider, give local text and send no "Bearer sk-stored" header.
    auto rewrite = slowService.process("a", "Summarize this text concisely");
    scheduler.runAll();
    ASSERT_TRUE(rewrite.isDone());
    EXPECT_EQ(rewrite.result().text, "Rewritten.");
    EXPECT_EQ(sentHeader("Authorization"), "Bearer sk-stored");

    slowService.loadStoredConfiguration();
    // The choice is made while the second load is asleep. When the lookup completes a second
    // later, its stored OpenAI settings must not overwrite the newer local one.
    slowService.configure(LLMProvider::local, std::nullopt, std::nullopt, std::nullopt);
    scheduler.runAll();
    EXPECT_EQ(slowService.configuration().provider, LLMProvider::local);
}

}  // namespace
}  // namespace dovren
