#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/ManualScheduler.h"
#include "core/Uuid.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeScriptedRecognizer.h"
#include "speech/ModelNames.h"
#include "speech/ModelRecognizerProvider.h"
#include "speech/ModelStore.h"
#include "speech/Sha256.h"
#include "speech/TranscriptionEngine.h"
#include "speech/WorkerRecognizer.h"

namespace dovren {
namespace {

namespace fs = std::filesystem;

// The lookup is exact, case included: "Large-v3" and the empty name fall back to the base variant
// instead of failing. Variants do not copy the name letter by letter; "large-v3-turbo" gets an
// underscore before "turbo".
TEST(ModelNames, MapsShortNamesToVariants) {
    struct Case {
        const char* name;
        const char* variant;
    };
    const Case cases[] = {
        {"tiny.en", "openai_whisper-tiny.en"},
        {"tiny", "openai_whisper-tiny"},
        {"base.en", "openai_whisper-base.en"},
        {"small", "openai_whisper-small"},
        {"medium.en", "openai_whisper-medium.en"},
        {"large-v3", "openai_whisper-large-v3"},
        {"large-v3-turbo", "openai_whisper-large-v3_turbo"},
        {"large-v3-turbo-quantized", "openai_whisper-large-v3_turbo_954MB"},
        {"Large-v3", "openai_whisper-base"},
        {"", "openai_whisper-base"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapModelName(c.name), c.variant) << c.name;
    }
    EXPECT_TRUE(isEnglishOnlyModel("small.en"));
    EXPECT_FALSE(isEnglishOnlyModel("small"));
}

// Shows that a file exists for whatever variant a name maps to. A name unknown to the mapping
// would turn into the base variant and still pass here, so new names belong in the table of the
// test above as well.
TEST(ModelNames, EveryVariantHasAPinnedFile) {
    std::set<std::string> variants;
    for (const auto& entry : ModelStore::builtInFiles()) {
        variants.insert(entry.variant);
        EXPECT_TRUE(entry.fileName.starts_with("ggml-") && entry.fileName.ends_with(".bin"));
        // A SHA-256 digest has 32 bytes, written as two hex digits each. The size limit in the
        // next line stops an entry whose size is zero or was given in megabytes.
        EXPECT_EQ(entry.sha256.size(), 64u) << entry.fileName;
        EXPECT_GT(entry.size, 30'000'000u) << entry.fileName;
    }
    for (const char* name : {"tiny.en", "tiny", "base.en", "base", "small.en", "small", "medium.en",
                             "medium", "large-v3", "large-v3-turbo", "large-v3-turbo-quantized"}) {
        EXPECT_TRUE(variants.contains(mapModelName(name))) << name;
    }
}

// The preference moves only the audio encoder and the text decoder. The mel stage stays on CPU and
// GPU and the prefill on the CPU, whichever way the flag is set.
TEST(RecognizerConfigTest, PrefersTheNeuralEngineForTheHeavyStages) {
    using platform::ComputeUnits;
    // The frame length of 0.1 and the threshold of 0.002 are read back from the configuration
    // below, which shows that the caller's detector settings reach the recogniser.
    const platform::EnergyVoiceDetector vad(16'000, 0.1f, 0.0f, 0.002f);
    for (bool preferANE : {true, false}) {
        const auto config =
            TranscriptionEngine::recognizerConfig("openai_whisper-small", vad, preferANE);
        const auto heavy = preferANE ? ComputeUnits::cpuAndNeuralEngine : ComputeUnits::cpuAndGPU;
        EXPECT_EQ(config.model, "openai_whisper-small");
        EXPECT_EQ(config.computeOptions.melCompute, ComputeUnits::cpuAndGPU);
        EXPECT_EQ(config.computeOptions.audioEncoderCompute, heavy);
        EXPECT_EQ(config.computeOptions.textDecoderCompute, heavy);
        EXPECT_EQ(config.computeOptions.prefillCompute, ComputeUnits::cpuOnly);
        ASSERT_TRUE(config.voiceActivityDetector);
        EXPECT_FLOAT_EQ(config.voiceActivityDetector->energyThreshold(), 0.002f);
        EXPECT_FLOAT_EQ(config.voiceActivityDetector->frameLength(), 0.1f);
        EXPECT_FALSE(config.verbose);
        EXPECT_EQ(config.logLevel, platform::RecognizerLogLevel::error);
        EXPECT_TRUE(config.prewarm && config.load && config.download);
    }
}

// The fixture below computes its pinned checksum with this same function, so a wrong digest would
// agree with itself there. These fixed values are what ties it to the standard.
TEST(Sha256Test, DigestsKnownInputs) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Gives each test a folder of its own, named by a random UUID so that runs side by side do not
// collide, and a single made-up model file whose size and checksum are taken from the body. The
// "models" folder inside is not created here, so a download has to create it.
class ModelStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("speech-models-" + core::Uuid::random().toString());
        // 4096 bytes and the five of "model" make 4101, the size that the error messages below are
        // expected to name.
        body = std::string(4096, 'w') + "model";
        entry = {"openai_whisper-test", "ggml-test.bin", body.size(), sha256Hex(body)};
    }
    void TearDown() override { fs::remove_all(folder); }

    // The store keeps working with the fixture's client and scheduler, so replies queued after it
    // was built still reach it. Its file list holds the test entry in place of the built-in ones.
    ModelStore store(std::string base = "https://models.example/repo") {
        ModelStore::Options options;
        options.modelsFolder = folder / "models";
        options.downloadBase = std::move(base);
        options.files = {entry};
        return ModelStore(http, scheduler, options);
    }

    // The outcome of ensureModel: the path, or the error's text.
    std::variant<fs::path, std::string> ensure(ModelStore& modelStore, bool mayDownload = true) {
        auto task = modelStore.ensureModel(entry.variant, mayDownload);
        // The task gets no further by itself; reading the result before this would find it
        // unfinished.
        scheduler.runUntilIdle();
        EXPECT_TRUE(task.isDone());
        try {
            return task.result();
        } catch (const ModelStoreError& error) {
            return std::string(error.what());
        }
    }

    // Gives bare names, and an empty list when the folder does not exist. A test for leftovers
    // therefore holds whether or not the store got as far as creating the folder.
    std::vector<fs::path> filesInFolder() const {
        std::vector<fs::path> files;
        if (fs::exists(folder / "models")) {
            for (const auto& item : fs::directory_iterator(folder / "models")) {
                files.push_back(item.path().filename());
            }
        }
        return files;
    }

    core::ManualScheduler scheduler;
    fakes::FakeHttpClient http;
    fs::path folder;
    std::string body;
    ModelFileEntry entry;
};

TEST_F(ModelStoreTest, DownloadsChecksAndMovesTheFileIntoPlace) {
    http.queueResponse(200, body);
    auto modelStore = store();
    const auto outcome = ensure(modelStore);
    ASSERT_TRUE(std::holds_alternative<fs::path>(outcome)) << std::get<std::string>(outcome);
    const auto& path = std::get<fs::path>(outcome);
    EXPECT_EQ(path, folder / "models" / "ggml-test.bin");
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url, "https://models.example/repo/ggml-test.bin");
    // The pinned size caps the response, so a server cannot send more than the file should hold.
    EXPECT_EQ(http.requests[0].maxResponseBytes, body.size());
    // The finished file is the only one: a partial download under another name would show up here.
    EXPECT_EQ(filesInFolder(), std::vector<fs::path>{"ggml-test.bin"});
    // The folder is open to its owner alone, mode 0700.
    EXPECT_EQ(fs::status(folder / "models").permissions() & fs::perms::all, fs::perms::owner_all);

    // Present with its pinned size: no second download.
    const auto again = ensure(modelStore);
    EXPECT_TRUE(std::holds_alternative<fs::path>(again));
    EXPECT_EQ(http.requests.size(), 1u);
}

TEST_F(ModelStoreTest, FailedDownloadsLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(fakes::FakeHttpClient&)> reply;
        const char* error;
    };
    // As long as the real body, 4101 bytes, so the size check passes and only the checksum can
    // tell the difference.
    const std::string damaged = std::string(body.size() - 1, 'w') + "x";
    const Case cases[] = {
        {"checksum mismatch", [&](auto& h) { h.queueResponse(200, damaged); },
         "is damaged: its SHA-256 checksum does not match"},
        {"short file", [&](auto& h) { h.queueResponse(200, body.substr(10)); }, "is incomplete"},
        {"missing on the server", [](auto& h) { h.queueResponse(404, "not found"); },
         "answered with status 404"},
        {"transport failure",
         [](auto& h) { h.queueError(platform::HttpErrorKind::timedOut, "Timed out"); },
         "Could not download the speech model ggml-test.bin: Timed out."},
    };
    for (const auto& c : cases) {
        // Rows share the client and the folder, so each queues exactly the one reply it uses up,
        // and the check for an empty folder also secures the start of the next row.
        c.reply(http);
        auto modelStore = store();
        const auto outcome = ensure(modelStore);
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << c.name;
        const auto& error = std::get<std::string>(outcome);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        // Whatever went wrong, the message ends by telling the user how to put the file in place
        // by hand.
        EXPECT_TRUE(error.ends_with(" Without network access, place ggml-test.bin in " +
                                    (folder / "models").string() + "/."))
            << c.name << ": " << error;
        EXPECT_TRUE(filesInFolder().empty()) << c.name;
    }
}

// HOME points at the fixture's folder while the messages are made, so the path has to be shortened
// to "~/models/".
TEST_F(ModelStoreTest, MessagesNameTheFileAndItsFolderUnderHome) {
    const char* home = std::getenv("HOME");
    // Copied into a string because the pointer from getenv may no longer hold the old value once
    // setenv has run.
    const std::string savedHome = home ? home : "";
    ::setenv("HOME", folder.c_str(), 1);
    http.queueError(platform::HttpErrorKind::cannotConnect, "Couldn't resolve host name");
    auto modelStore = store();
    const auto offline = ensure(modelStore);
    // No reply is queued for this call, since it must fail without a request. The failed download
    // before it left no file, hence "is missing".
    const auto notAllowed = ensure(modelStore, false);
    ::setenv("HOME", savedHome.c_str(), 1);

    EXPECT_EQ(std::get<std::string>(offline),
              "Could not download the speech model ggml-test.bin: Couldn't resolve host name. "
              "Without network access, place ggml-test.bin in ~/models/.");
    EXPECT_EQ(std::get<std::string>(notAllowed),
              "The speech model ggml-test.bin is missing: place ggml-test.bin in ~/models/.");
}

// Each row puts a file in the folder before the store looks. Without permission to download, a
// wrong file is an error that names the fault. With it, the store fetches a new one, and if that
// fails too, the message gives both the fault and the failed download.
TEST_F(ModelStoreTest, FileInTheFolderIsCheckedOnceAndNamedWhenWrong) {
    const fs::path file = folder / "models" / "ggml-test.bin";
    const std::string place =
        "The speech model file ggml-test.bin in " + (folder / "models").string() + "/";
    const std::string wrongSum =
        place + " has the wrong SHA-256 checksum (it is damaged or another file)";
    const std::string damaged = std::string(body.size() - 1, 'w') + "x";
    struct Case {
        const char* name;
        std::string contents;
        bool mayDownload;
        // Empty when the row should make no request; the loop then queues nothing.
        std::function<void(fakes::FakeHttpClient&)> reply;
        std::string expected;  // the error; empty when the file is used
        std::size_t requests;
    };
    // "truncated" has nine letters, hence the 9 bytes in the expected message. The size is judged
    // before the checksum, so that row does not mention a checksum.
    const std::vector<Case> cases = {
        {"placed by hand", body, false, nullptr, "", 0},
        {"wrong size, no download", "truncated", false, nullptr,
         place + " has the wrong size (9 bytes instead of 4101). Replace it with the correct file.",
         0},
        {"wrong checksum, no download", damaged, false, nullptr,
         wrongSum + ". Replace it with the correct file.", 0},
        {"wrong checksum, offline", damaged, true,
         [](auto& h) { h.queueError(platform::HttpErrorKind::timedOut, "Timed out"); },
         wrongSum +
             ", and downloading it again failed: Could not download the speech model "
             "ggml-test.bin: Timed out. Without network access, place ggml-test.bin in " +
             (folder / "models").string() + "/.",
         1},
        {"wrong checksum, replaced", damaged, true, [&](auto& h) { h.queueResponse(200, body); },
         "", 1},
    };
    for (const auto& c : cases) {
        // Starts each row from nothing. Deleting the file also removes the attribute that records
        // an earlier check, which could otherwise spare the next file its own.
        fs::remove_all(folder);
        fs::create_directories(folder / "models");
        std::ofstream(file, std::ios::binary) << c.contents;
        http.requests.clear();
        if (c.reply) {
            c.reply(http);
        }
        auto modelStore = store();
        ::testing::internal::CaptureStderr();
        // What is printed to stderr during this call is captured and dropped.
        const auto outcome = ensure(modelStore, c.mayDownload);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(http.requests.size(), c.requests) << c.name;
        if (c.expected.empty()) {
            ASSERT_TRUE(std::holds_alternative<fs::path>(outcome)) << c.name;
            // Reads the file back from disk, so in the last row it proves that the damaged
            // contents were replaced.
            EXPECT_EQ(sha256OfFile(file), entry.sha256) << c.name;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << c.name;
            EXPECT_EQ(std::get<std::string>(outcome), c.expected) << c.name;
        }
    }
}

// The store records a passed check in an extended attribute of the file, so that the digest need
// not be computed on each load. The record must lose its force when the file changes, even if the
// size stays at 4101 bytes.
TEST_F(ModelStoreTest, TheCheckIsRememberedUntilTheFileChanges) {
    fs::create_directories(folder / "models");
    const fs::path file = folder / "models" / "ggml-test.bin";
    std::ofstream(file, std::ios::binary) << body;
    auto modelStore = store();
    ASSERT_TRUE(std::holds_alternative<fs::path>(ensure(modelStore, false)));
    // getxattr writes no terminating zero; the zeroed buffer provides it for the string built from
    // it below.
    char mark[128] = {};
    ASSERT_GT(::getxattr(file.c_str(), ModelStore::kVerifiedAttribute, mark, sizeof mark), 0)
        << "the file system keeps no extended attributes";
    EXPECT_TRUE(std::string(mark).ends_with(" " + entry.sha256)) << mark;

    // The same bytes changed behind the mark's back: checked again and refused.
    {
        // Opening for both reading and writing keeps the contents, where writing alone would empty
        // the file. The block closes the stream before the time is set, so a late flush cannot
        // overwrite that time.
        std::fstream edit(file, std::ios::binary | std::ios::in | std::ios::out);
        edit.seekp(0);
        edit << 'x';
    }
    // Moves the time by a full second, because the edit may fall within the same clock step as the
    // first write and leave the time as it was.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
    const auto changed = ensure(modelStore, false);
    ASSERT_TRUE(std::holds_alternative<std::string>(changed));
    EXPECT_NE(std::get<std::string>(changed).find("wrong SHA-256 checksum"), std::string::npos);
}

TEST_F(ModelStoreTest, ReplacesAFileOfTheWrongSizeAndRespectsNoDownload) {
    fs::create_directories(folder / "models");
    std::ofstream(folder / "models" / "ggml-test.bin") << "truncated";
    // The base ends in a slash here, unlike the default; the address checked at the end must still
    // have just one before the file name.
    auto modelStore = store("https://models.example/repo/");

    const auto refused = ensure(modelStore, false);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(std::get<std::string>(refused).find("has the wrong size (9 bytes instead of 4101)"),
              std::string::npos)
        << std::get<std::string>(refused);
    EXPECT_TRUE(http.requests.empty());

    http.queueResponse(200, body);
    const auto replaced = ensure(modelStore);
    ASSERT_TRUE(std::holds_alternative<fs::path>(replaced));
    EXPECT_EQ(fs::file_size(std::get<fs::path>(replaced)), body.size());
    EXPECT_EQ(http.requests.at(0).url, "https://models.example/repo/ggml-test.bin");
}

// Covers two kinds of damage, each with its own exception: contents that fail the store's
// checksum, and a file that passes it but is rejected by the recogniser.
TEST_F(ModelStoreTest, ADamagedFileIsToldAsDamagedAndFetchedAnewOnTheNextLoad) {
    // A file of the right size whose contents are not the model's, and no network.
    fs::create_directories(folder / "models");
    std::ofstream(folder / "models" / "ggml-test.bin") << std::string(body.size(), 'x');
    http.queueError(platform::HttpErrorKind::timedOut, "Timed out");
    auto modelStore = store();
    // Calls the store directly, because the fixture's helper would turn the exception into text
    // and lose its type.
    auto failed = modelStore.ensureModel(entry.variant, true);
    scheduler.runUntilIdle();
    EXPECT_THROW(failed.result(), DamagedModelError);

    // A file that passes the store's check but that the recogniser cannot read is removed, so
    // that Reload Model downloads it again.
    fs::remove_all(folder / "models");
    http.queueResponse(200, body);
    fakes::FakeRecognizerFactory factory;
    // Makes the factory reject the file after the store has downloaded and accepted it.
    factory.outcomes.push_back(fakes::FakeRecognizerFactory::DamagedFile{
        "The speech model \"ggml-test.bin\" cannot be used: the tensor x is missing."});
    ModelRecognizerProvider provider(modelStore, factory, scheduler);
    platform::RecognizerConfig config;
    config.model = entry.variant;
    auto created = provider.create(config);
    scheduler.runUntilIdle();
    EXPECT_THROW(created.result(), platform::DamagedModelFileError);
    EXPECT_TRUE(filesInFolder().empty());
}

// Unlike short names, variants have no fallback. The error comes out of the task's result, not out
// of the call that starts it.
TEST_F(ModelStoreTest, UnknownVariantsAreAnError) {
    auto modelStore = store();
    auto task = modelStore.ensureModel("openai_whisper-huge", true);
    scheduler.runUntilIdle();
    EXPECT_THROW(task.result(), ModelStoreError);
}

TEST_F(ModelStoreTest, ProviderLoadsTheStoredFileThroughTheFactory) {
    http.queueResponse(200, body);
    auto modelStore = store();
    fakes::FakeRecognizerFactory factory;
    // Shared with the factory, so that the test can still read the recorded calls after the
    // provider has handed the recogniser out.
    auto script = std::make_shared<fakes::FakeScriptedRecognizer>();
    script->queueText("hello there");
    // Outcomes are used up in order: the first creation gets the scripted recogniser, the second
    // fails with the given text.
    factory.outcomes.push_back(script);
    factory.outcomes.push_back(std::string("The model file is damaged."));
    ModelRecognizerProvider provider(modelStore, factory, scheduler);
    EXPECT_FALSE(provider.hasAlternateComputePath());
    // Set after the provider was built, so the answer has to come from the factory at each call
    // and not from a stored copy.
    factory.alternateComputePath = true;
    EXPECT_TRUE(provider.hasAlternateComputePath()) << "the factory knows its compute paths";

    platform::RecognizerConfig config;
    config.model = entry.variant;
    auto created = provider.create(config);
    scheduler.runUntilIdle();
    auto recognizer = created.result();
    ASSERT_EQ(factory.created.size(), 1u);
    EXPECT_EQ(factory.created[0].second, folder / "models" / "ggml-test.bin");

    auto recognized = recognizer->transcribe(std::vector<float>(1600, 0.1f), {});
    scheduler.runUntilIdle();
    ASSERT_EQ(recognized.result().size(), 1u);
    EXPECT_EQ(recognized.result()[0].text, "hello there");
    EXPECT_EQ(script->calls().at(0).sampleCount, 1600u);

    // Only one download was queued, so this second creation relies on the file already in the
    // folder.
    auto failing = provider.create(config);
    scheduler.runUntilIdle();
    // A try block rather than EXPECT_THROW, because the message must reach the caller word for
    // word.
    try {
        failing.result();
        ADD_FAILURE() << "creation should fail";
    } catch (const platform::SpeechRecognizerError& error) {
        EXPECT_STREQ(error.what(), "The model file is damaged.");
    }
}

}  // namespace
}  // namespace dovren
