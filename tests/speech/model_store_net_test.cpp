/*
 * Fetches a model over real HTTP from a local Python server and checks what ModelStore returns and
 * leaves on disk. One server process serves the whole suite and gives its port as its first line
 * of output. Each test has a folder of its own, and ensure() turns one download into either a path
 * or an error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <variant>

#include "core/Uuid.h"
#include "linux/CurlHttpClient.h"
#include "linux/services_child_process.h"
#include "linux/services_threaded_scheduler.h"
#include "speech/ModelStore.h"
#include "speech/Sha256.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::ThreadedScheduler;

const fs::path kHere = fs::path(DOVREN_TESTS_DIR "/speech");

// The model the server serves under /good/: 1 MiB of a fixed pattern.
std::string servedModel() {
    // Byte i is (7i + 3) mod 256, so the bytes begin 3, 10, 17. The server has to send the same
    // bytes, since the expected size and hash are computed from this copy.
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = char((i * 7 + 3) % 256);
    }
    return bytes;
}

class ModelStoreNetTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ =
            new ChildProcess({"/usr/bin/python3", (kHere / "model_store_server.py").string()});
        const auto port = server_->readLine(10s);
        // A fatal check, because the next line reads the port out of the optional.
        ASSERT_TRUE(port) << "the test server did not start";
        port_ = *port;
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        // The random name keeps test runs apart. The folder is only named here, not created.
        folder = fs::temp_directory_path() / ("model-store-" + core::Uuid::random().toString());
        const auto model = servedModel();
        entry = {"openai_whisper-test", "ggml-test.bin", model.size(), sha256Hex(model)};
    }
    void TearDown() override { fs::remove_all(folder); }

    std::variant<fs::path, std::string> ensure(const std::string& directory) {
        ModelStore::Options options;
        options.modelsFolder = folder;
        options.downloadBase = "http://127.0.0.1:" + port_ + "/" + directory;
        options.files = {entry};
        ModelStore store(http, scheduler, options);
        // Declared after the store, so the task is destroyed before the store it runs on.
        auto task = store.ensureModel(entry.variant, true);
        // This scheduler runs in real time, so the wait has a limit of 30 s.
        EXPECT_TRUE(scheduler.runUntil([&] { return task.isDone(); }, 30s));
        try {
            // Rethrows what the task threw. Only a ModelStoreError becomes text; any other
            // exception escapes and fails the test.
            return task.result();
        } catch (const ModelStoreError& error) {
            return std::string(error.what());
        }
    }
    // A missing folder counts as empty, since a failed download need not have created one.
    bool folderIsEmpty() const { return !fs::exists(folder) || fs::is_empty(folder); }

    static ChildProcess* server_;
    static std::string port_;
    ThreadedScheduler scheduler;
    desktop::CurlHttpClient http{scheduler};
    fs::path folder;
    ModelFileEntry entry;
};
ChildProcess* ModelStoreNetTest::server_ = nullptr;
std::string ModelStoreNetTest::port_;

TEST_F(ModelStoreNetTest, DownloadsAndChecksTheModel) {
    const auto outcome = ensure("good");
    // The error text is read only when the check fails, which is when the variant holds it.
    ASSERT_TRUE(std::holds_alternative<fs::path>(outcome)) << std::get<std::string>(outcome);
    const auto& path = std::get<fs::path>(outcome);
    EXPECT_EQ(path, folder / "ggml-test.bin");
    EXPECT_EQ(sha256OfFile(path), entry.sha256);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(ModelStoreNetTest, RefusesWhatDoesNotMatchAndLeavesNothing) {
    struct Case {
        const char* directory;
        const char* error;
    };
    // The expected entry stays the same and only the server's directory changes. The cases share
    // one folder, so each has to leave it empty for the next.
    for (const auto& c : {Case{"bad", "SHA-256 checksum does not match"},
                          Case{"short", "Could not download the speech model ggml-test.bin"},
                          Case{"missing", "answered with status 404"}}) {
        const auto outcome = ensure(c.directory);
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << c.directory;
        EXPECT_NE(std::get<std::string>(outcome).find(c.error), std::string::npos)
            << c.directory << ": " << std::get<std::string>(outcome);
        EXPECT_TRUE(folderIsEmpty()) << c.directory;
    }
}

}  // namespace
}  // namespace dovren
