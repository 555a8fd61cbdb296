// The updater against a real HTTPS server on the loopback interface: the feed names a release
// file and its checksum, and the file lands in the download folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/ui/FeedUpdater.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/Uuid.h"
#include "linux/CurlHttpClient.h"
#include "linux/services_child_process.h"
#include "linux/services_threaded_scheduler.h"
#include "speech/Sha256.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::ThreadedScheduler;

// Keeps just the latest result. The optional doubles as the signal that a check has ended: check()
// waits until it holds a value. It isn't cleared afterwards, so a second check() in the same test
// would be satisfied at once by the old result.
class LastResult final : public UpdatePresenter {
  public:
    void showChecking() override {}
    void showDownloading(const UpdateFeedItem&) override {}
    void showResult(const UpdateCheckResult& shown) override { result = shown; }
    std::optional<UpdateCheckResult> result;
};

class UpdateDownloadNetTest : public ::testing::Test {
  protected:
    // Runs once for the suite, and the order matters: the folder must exist before openssl writes
    // the key and certificate into it, and both must exist before the server gets their paths. The
    // certificate names localhost because base_ uses that host name. A failed ASSERT leaves this
    // function early, with server_ or base_ still unset.
    static void SetUpTestSuite() {
        root_ =
            fs::temp_directory_path() / ("dovren-update-net-" + core::Uuid::random().toString());
        fs::create_directories(root_ / "served");
        ASSERT_EQ(
            testing_support::runCommand(
                {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                 "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout",
                 (root_ / "key.pem").string(), "-out", (root_ / "cert.pem").string()}),
            0)
            << "openssl could not make a certificate";
        server_ =
            new ChildProcess({"/usr/bin/python3",
                              (fs::path(DOVREN_TESTS_DIR "/app/ui") / "update_server.py").string(),
                              (root_ / "cert.pem").string(), (root_ / "key.pem").string(),
                              (root_ / "served").string()});
        // The server's first line of output is its port. It has to be taken here, because
        // requestedPaths() treats each later line as a requested path.
        const auto port = server_->readLine(10s);
        ASSERT_TRUE(port) << "the test server did not start";
        base_ = "https://localhost:" + *port + "/";
    }
    static void TearDownTestSuite() {
        // The server is ended before its folder is removed. If the setup stopped early, server_ is
        // still null and the delete does nothing.
        delete server_;
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(downloads_); }

    // The temporary stream is closed at the end of the statement, so the bytes are written out
    // before a check can ask for them. A file of the same name is replaced, which lets each test
    // serve its own feed.json.
    static void serve(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / "served" / name, std::ios::binary) << bytes;
    }
    // Runs a check the user asks for, with automatic downloads on, to its end.
    UpdateCheckResult check() {
        FeedUpdater updater(scheduler_, http_, defaults_, presenter_,
                            {base_ + "feed.json", "1.2.0", "120"}, downloads_);
        updater.setAutomaticallyDownloadsUpdates(true);
        updater.start();
        updater.checkForUpdates();
        // On a timeout this records a failure and carries on, since a function that returns a
        // value can't use ASSERT. The caller then gets a default result.
        EXPECT_TRUE(scheduler_.runUntil([&] { return presenter_.result.has_value(); }, 60s));
        return presenter_.result.value_or(UpdateCheckResult{});
    }
    // The paths the server was asked for since the last call.
    std::vector<std::string> requestedPaths() {
        std::vector<std::string> paths;
        // The loop ends at the first wait of up to 300 ms that brings no line, so a request logged
        // later than that would be counted in the next call.
        while (auto line = server_->readLine(300ms)) {
            paths.push_back(*line);
        }
        return paths;
    }

    static fs::path root_;
    static ChildProcess* server_;
    static std::string base_;
    ThreadedScheduler scheduler_;
    // The certificate is self-signed, so the client is given its path in order to accept the
    // server. The scheduler is declared first because the client is constructed with it.
    desktop::CurlHttpClient http_{scheduler_, {(root_ / "cert.pem").string()}};
    core::DefaultsStoreInMemory defaults_;
    LastResult presenter_;
    // Only a name is chosen here; the folder isn't created. A fresh name for each test keeps files
    // of one test out of another's counts.
    fs::path downloads_ = root_ / ("Downloads-" + core::Uuid::random().toString());
};
fs::path UpdateDownloadNetTest::root_;
ChildProcess* UpdateDownloadNetTest::server_ = nullptr;
std::string UpdateDownloadNetTest::base_;

TEST_F(UpdateDownloadNetTest, TheReleaseFileIsDownloadedOverHttpsAndChecked) {
    // The pattern repeats every 251 bytes, out of step with power-of-two block sizes, so a lost or
    // swapped block would change the checksum. For example, byte 8 is 248 and byte 9 is 279 % 251
    // = 28.
    std::string release(300 * 1024, '\0');
    for (std::size_t i = 0; i < release.size(); ++i) {
        release[i] = char(i * 31 % 251);
    }
    serve("dovren-1.3.0.tar.gz", release);
    serve("feed.json", nlohmann::json{{"version", "1.3.0"},
                                      {"download", base_ + "dovren-1.3.0.tar.gz"},
                                      {"sha256", sha256Hex(release)}}
                           .dump());
    // Discards paths logged by earlier tests, as the server is shared by the suite. Without this
    // the last expectation could see foreign requests.
    requestedPaths();
    const auto result = check();
    ASSERT_TRUE(result.download && result.download->file)
        << (result.download ? result.download->failure : result.failure);
    EXPECT_EQ(*result.download->file, downloads_ / "dovren-1.3.0.tar.gz");
    EXPECT_EQ(sha256OfFile(*result.download->file), sha256Hex(release));
    EXPECT_EQ(std::distance(fs::directory_iterator(downloads_), fs::directory_iterator()), 1)
        << "no partial file is left";
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{"/feed.json", "/dovren-1.3.0.tar.gz"}));
}

// The release file is really served, so a request for it would succeed and appear in the log. The
// update is still reported as available; the download part is set but holds no file.
TEST_F(UpdateDownloadNetTest, WithoutAChecksumTheFileIsNeverAskedFor) {
    serve("dovren-1.3.0.tar.gz", "release");
    serve("feed.json",
          nlohmann::json{{"version", "1.3.0"}, {"download", base_ + "dovren-1.3.0.tar.gz"}}.dump());
    requestedPaths();
    const auto result = check();
    EXPECT_EQ(result.kind, UpdateCheckResult::Kind::updateAvailable) << result.failure;
    ASSERT_TRUE(result.download);
    EXPECT_FALSE(result.download->file);
    EXPECT_FALSE(fs::exists(downloads_ / "dovren-1.3.0.tar.gz"));
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{"/feed.json"});
}

// The feed carries the checksum of other bytes than those served, so the transfer succeeds and
// only the comparison can fail.
TEST_F(UpdateDownloadNetTest, AFileThatDoesNotMatchItsChecksumIsDeleted) {
    serve("dovren-1.3.0.tar.gz", "a file that someone changed on the way");
    serve("feed.json", nlohmann::json{{"version", "1.3.0"},
                                      {"download", base_ + "dovren-1.3.0.tar.gz"},
                                      {"sha256", sha256Hex("the file the feed was made for")}}
                           .dump());
    const auto result = check();
    ASSERT_TRUE(result.download);
    EXPECT_FALSE(result.download->file);
    EXPECT_NE(result.download->failure.find("did not match"), std::string::npos);
    // Both outcomes count: a download folder that is absent, or one that is left empty.
    EXPECT_TRUE(!fs::exists(downloads_) || fs::is_empty(downloads_));
}

}  // namespace
}  // namespace dovren
