/*
 * Runs CurlHttpClient against a Python server started as a child process on the loopback address.
 * The server prints its port first, from which LoopbackServer builds its URLs, and later the paths
 * of the requests it receives. A test starts a send or a download, runs the ThreadedScheduler
 * until the task is done, then reads result(), which returns the response or throws an HttpError.
 * The server is shared by a whole suite, while the scheduler and the client are made anew for each
 * test.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>

#include "linux/CurlHttpClient.h"
#include "services_child_process.h"
#include "services_threaded_scheduler.h"

namespace dovren::desktop {
namespace {

using namespace std::chrono_literals;
using platform::HttpError;
using platform::HttpErrorKind;
using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::ChildProcess;
using testing_support::ThreadedScheduler;

// DOVREN_TESTS_DIR must expand to a string literal, because it is joined to "/linux" by literal
// concatenation.
const std::filesystem::path kFixtures = std::filesystem::path(DOVREN_TESTS_DIR "/linux");

// One loopback server (plain or TLS) for the whole program.
class LoopbackServer {
  public:
    // Without files the script gets no extra arguments and serves plain HTTP; for TLS the caller
    // passes the certificate first and the key second.
    explicit LoopbackServer(std::vector<std::string> tlsFiles = {}) {
        std::vector<std::string> argv = {"/usr/bin/python3",
                                         (kFixtures / "services_http_server.py").string()};
        argv.insert(argv.end(), tlsFiles.begin(), tlsFiles.end());
        process_ = std::make_unique<ChildProcess>(argv);
        // The first output line is the port. Waiting for it means no test sends a request before
        // the script has come up, and consuming it here keeps it out of what nextPath returns.
        auto port = process_->readLine(10s);
        if (!port) {
            throw std::runtime_error("the test server did not start");
        }
        port_ = *port;
    }
    std::string url(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + port_ + path;
    }
    // Uses the name localhost, which the TLS suite's certificate carries, whereas url() addresses
    // the same server by IP number.
    std::string host(const std::string& path) const { return "https://localhost:" + port_ + path; }
    // The next request path the server reports.
    std::optional<std::string> nextPath() { return process_->readLine(10s); }

  private:
    std::unique_ptr<ChildProcess> process_;
    std::string port_;
};

class HttpClientNetTest : public testing::Test {
  protected:
    // DownloadNetTest inherits these two hooks and the static pointer, so its suite starts a
    // server of its own. Suites run one after another, so the two never hold the pointer at the
    // same time.
    static void SetUpTestSuite() { server_ = new LoopbackServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    // Sends the request and waits (bounded) for the outcome.
    HttpResponse send(HttpRequest request, CurlHttpClient* client = nullptr) {
        // A null client selects the fixture's own.
        auto task = (client ? *client : client_).send(std::move(request));
        EXPECT_TRUE(scheduler_.runUntil([&] { return task.isDone(); }, 30s));
        return task.result();
    }
    // Turns the expected exception into a value that a test can compare. If the request succeeds,
    // the failure is recorded first and the returned kind only satisfies the signature; exceptions
    // of other types pass through to the test framework.
    HttpErrorKind failureOf(HttpRequest request, CurlHttpClient* client = nullptr) {
        try {
            send(std::move(request), client);
        } catch (const HttpError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "the request did not fail";
        return HttpErrorKind::transportFailure;
    }
    static HttpRequest get(std::string url) {
        HttpRequest request;
        request.url = std::move(url);
        return request;
    }

    static LoopbackServer* server_;
    // Must stay declared before client_, which is constructed with it and has to be destroyed
    // first.
    ThreadedScheduler scheduler_;
    CurlHttpClient client_{scheduler_};
};
LoopbackServer* HttpClientNetTest::server_ = nullptr;

TEST_F(HttpClientNetTest, StatusCodesComeBackAsAnswers) {
    // Error statuses such as 404 and 503 are ordinary results here; HttpError is kept for requests
    // that got no usable answer.
    for (int status : {200, 201, 204, 401, 404, 500, 503}) {
        const auto response = send(get(server_->url("/status/" + std::to_string(status))));
        EXPECT_EQ(response.statusCode, status);
        EXPECT_EQ(response.header("X-TEST"), "yes");
        // HTTP allows no body with a 204, so there is nothing to compare.
        if (status != 204) {
            EXPECT_EQ(response.body, "status " + std::to_string(status));
        }
    }
}

TEST_F(HttpClientNetTest, PostsBodyAndHeadersAsGiven) {
    HttpRequest request = get(server_->url("/echo"));
    request.method = "POST";
    request.headers = {{"Authorization", "Bearer sk-test"}, {"Content-Type", "application/json"}};
    // In this raw string \n stays a backslash and an n, as JSON needs, and the é takes two bytes
    // in UTF-8. The echo comparison below therefore fails if the client re-encodes, unescapes or
    // shortens the body.
    request.body = R"({"model":"llama2","messages":[{"role":"user","content":"héllo\n\nworld"}]})";
    const auto response = send(request);
    ASSERT_EQ(response.statusCode, 200);
    const auto echoed = nlohmann::json::parse(response.body);
    EXPECT_EQ(echoed["method"], "POST");
    EXPECT_EQ(echoed["body"], request.body);
    EXPECT_EQ(echoed["headers"]["authorization"], "Bearer sk-test");
    EXPECT_EQ(echoed["headers"]["content-type"], "application/json");
    // libcurl can add an "Expect: 100-continue" header to a POST by itself; none may reach the
    // server.
    EXPECT_FALSE(echoed["headers"].contains("expect"));
    EXPECT_EQ(response.header("content-type"), "application/json");
}

TEST_F(HttpClientNetTest, RedirectsAreNotFollowed) {
    HttpRequest request = get(server_->url("/redirect"));
    request.headers = {{"x-api-key", "secret"}};
    const auto response = send(request);
    // Following the redirect would have fetched /echo, and sent the key header a second time. The
    // caller gets the 302 and its location instead and decides what to do.
    EXPECT_EQ(response.statusCode, 302);
    EXPECT_EQ(response.header("location"), "/echo");
}

TEST_F(HttpClientNetTest, SlowAnswersHitTheTimeOut) {
    HttpRequest request = get(server_->url("/slow?seconds=20"));
    // The answer takes 20 seconds, which is less than the 30 that send() waits. A client that
    // ignored the time-out would thus deliver an answer, and failureOf would report that the
    // request did not fail.
    request.timeout = 500ms;
    EXPECT_EQ(failureOf(request), HttpErrorKind::timedOut);
}

TEST_F(HttpClientNetTest, AnswersOverTheCapAreRefused) {
    // A chunked answer does not announce its length, so the cap cannot rest on a Content-Length
    // header alone: the bytes have to be counted as they arrive.
    for (const char* query : {"/bytes?size=300000", "/bytes?size=300000&chunked=1"}) {
        HttpRequest request = get(server_->url(query));
        request.maxResponseBytes = 100'000;
        EXPECT_EQ(failureOf(request), HttpErrorKind::responseTooLarge) << query;
    }
    // The cap is inclusive: a body of exactly 100,000 bytes still passes.
    HttpRequest exact = get(server_->url("/bytes?size=100000&chunked=1"));
    exact.maxResponseBytes = 100'000;
    EXPECT_EQ(send(exact).body.size(), 100'000u);
}

TEST_F(HttpClientNetTest, RefusesUnsafeOrMalformedRequestsBeforeSending) {
    struct Case {
        std::string url;
        platform::HttpHeaders headers;
        HttpErrorKind kind;
    };
    // The first four cases have a scheme other than http or https, or a URL that does not parse.
    // The last two use a valid URL, so only the header can be the cause: a line break in the value
    // would end that header and begin a second one, and a header name may not contain a space.
    const std::vector<Case> cases = {
        {"ftp://127.0.0.1/file", {}, HttpErrorKind::invalidUrl},
        {"file:///etc/passwd", {}, HttpErrorKind::invalidUrl},
        {"not a url", {}, HttpErrorKind::invalidUrl},
        {"http://exa mple.com/", {}, HttpErrorKind::invalidUrl},
        {server_->url("/echo"),
         {{"x-api-key", "key\r\nX-Injected: 1"}},
         HttpErrorKind::invalidRequest},
        {server_->url("/echo"), {{"Bad Name", "v"}}, HttpErrorKind::invalidRequest},
    };
    for (const auto& c : cases) {
        HttpRequest request = get(c.url);
        request.headers = c.headers;
        EXPECT_EQ(failureOf(request), c.kind) << c.url;
    }
}

TEST_F(HttpClientNetTest, ClosedPortCannotConnect) {
    // Finds a port with nobody listening. Binding with port 0 lets the kernel pick a free one,
    // getsockname writes the choice back into address, and closing the socket releases it. listen
    // is never called, so a connection attempt is refused.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probe);
    EXPECT_EQ(failureOf(get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/")),
              HttpErrorKind::cannotConnect);
}

TEST_F(HttpClientNetTest, CancellingTheTaskAbortsTheTransfer) {
    auto task = client_.send(get(server_->url("/slow?seconds=25")));
    // Wait until the server holds the request, so the abort hits a transfer in flight.
    std::optional<std::string> path;
    // Most tests leave their reported paths unread, so lines other than /slow are discarded here.
    // The server reports the path without its query. If no line comes, the empty optional ends the
    // loop and the assertion after it fails.
    do {
        path = server_->nextPath();
    } while (path && *path != "/slow");
    ASSERT_EQ(path, "/slow");
    const auto started = std::chrono::steady_clock::now();
    task.cancel();
    ASSERT_TRUE(scheduler_.runUntil([&] { return task.isDone(); }, 10s));
    // The answer itself would take 25 seconds, so finishing within 10 shows that the cancellation
    // ended the transfer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    try {
        task.result();
        ADD_FAILURE() << "a cancelled request succeeded";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpErrorKind::cancelled);
    }
}

class DownloadNetTest : public HttpClientNetTest {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("dovren-download-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::size_t filesInFolder() const {
        // The empty braces become a default directory_iterator, which is the end marker. Every
        // direct entry counts, so a leftover partial file under any name is noticed.
        return std::size_t(std::distance(std::filesystem::directory_iterator(folder_), {}));
    }
    std::filesystem::path folder_;
};

TEST_F(DownloadNetTest, WritesACompleteAnswerIntoPlace) {
    const auto destination = folder_ / "model.bin";
    // Captured by reference in the progress callback, so it has to outlive the task. The last
    // report must equal the full size.
    std::uint64_t lastReceived = 0;
    auto task =
        client_.download(get(server_->url("/bytes?size=1000000")), destination,
                         [&](std::uint64_t received, std::uint64_t) { lastReceived = received; });
    ASSERT_TRUE(scheduler_.runUntil([&] { return task.isDone(); }, 30s));
    EXPECT_EQ(task.result().statusCode, 200);
    EXPECT_TRUE(task.result().body.empty());
    ASSERT_EQ(std::filesystem::file_size(destination), 1'000'000u);
    EXPECT_EQ(lastReceived, 1'000'000u);
    std::ifstream in(destination, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    // The byte at offset i is expected to be i % 256. Because 4099 % 256 is 3, neighbouring
    // samples differ: offsets 0, 4099 and 8198 expect 0, 3 and 6.
    for (std::size_t i = 0; i < content.size(); i += 4099) {
        ASSERT_EQ(static_cast<unsigned char>(content[i]), i % 256) << i;
    }
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(DownloadNetTest, FailedDownloadsLeaveNothingBehind) {
    const auto destination = folder_ / "model.bin";
    // An error status still completes the task. Its body goes into the response, where the caller
    // can read it, and not into the destination file.
    auto missing = client_.download(get(server_->url("/nothing-here")), destination);
    ASSERT_TRUE(scheduler_.runUntil([&] { return missing.isDone(); }, 30s));
    EXPECT_EQ(missing.result().statusCode, 404);
    EXPECT_EQ(missing.result().body, "not found");

    HttpRequest capped = get(server_->url("/bytes?size=500000&chunked=1"));
    // The answer is chunked, so the cap is passed only after data has arrived, and whatever was
    // already written has to be removed. The count below covers this download and the 404 before
    // it.
    capped.maxResponseBytes = 200'000;
    auto tooLarge = client_.download(capped, destination);
    ASSERT_TRUE(scheduler_.runUntil([&] { return tooLarge.isDone(); }, 30s));
    EXPECT_TRUE(tooLarge.failed());
    EXPECT_EQ(filesInFolder(), 0u);

    // The parent folder is never created, and the client has to report that as fileError rather
    // than create it.
    auto noFolder =
        client_.download(get(server_->url("/bytes?size=10")), folder_ / "missing" / "model.bin");
    ASSERT_TRUE(scheduler_.runUntil([&] { return noFolder.isDone(); }, 30s));
    try {
        noFolder.result();
        ADD_FAILURE() << "writing into a missing folder succeeded";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpErrorKind::fileError);
    }
}

// TLS: a self-signed certificate is refused unless it is the trusted authority given.
class TlsNetTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ =
            std::filesystem::temp_directory_path() / ("dovren-tls-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        // Makes a self-signed certificate whose only subject alternative name is localhost. The
        // -nodes option leaves the key unencrypted, so the server can load it without a
        // passphrase.
        const int status = testing_support::runCommand(
            {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
             "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout",
             (folder_ / "key.pem").string(), "-out", (folder_ / "cert.pem").string()});
        ASSERT_EQ(status, 0) << "openssl could not make a certificate";
        server_ =
            new LoopbackServer({(folder_ / "cert.pem").string(), (folder_ / "key.pem").string()});
    }
    static void TearDownTestSuite() {
        delete server_;
        std::filesystem::remove_all(folder_);
    }

    template <class Client>
    platform::HttpResponse fetch(Client& client, const std::string& url) {
        HttpRequest request;
        request.url = url;
        // Shorter than the 30 second wait below, so a stalled handshake ends as an error from the
        // client.
        request.timeout = 10s;
        auto task = client.send(request);
        EXPECT_TRUE(scheduler_.runUntil([&] { return task.isDone(); }, 30s));
        return task.result();
    }

    static std::filesystem::path folder_;
    static LoopbackServer* server_;
    ThreadedScheduler scheduler_;
};
std::filesystem::path TlsNetTest::folder_;
LoopbackServer* TlsNetTest::server_ = nullptr;

TEST_F(TlsNetTest, SelfSignedCertificateIsRefused) {
    // No authority is given, so nothing vouches for the server's certificate.
    CurlHttpClient client(scheduler_);
    try {
        fetch(client, server_->host("/status/200"));
        ADD_FAILURE() << "a self-signed certificate was accepted";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpErrorKind::tlsFailure) << error.what();
    }
}

TEST_F(TlsNetTest, TrustedAuthorityIsAcceptedForTheNamedHostOnly) {
    // A self-signed certificate is its own issuer, so the same file serves as the authority.
    CurlHttpClient client(scheduler_, {(folder_ / "cert.pem").string()});
    EXPECT_EQ(fetch(client, server_->host("/status/201")).statusCode, 201);
    // The certificate names localhost only; the same server reached as 127.0.0.1 is refused.
    try {
        fetch(client, server_->url("/status/200", "https"));
        ADD_FAILURE() << "a certificate for another host name was accepted";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpErrorKind::tlsFailure) << error.what();
    }
}

}  // namespace
}  // namespace dovren::desktop
