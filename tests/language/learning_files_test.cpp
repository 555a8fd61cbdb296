/*
 * Exercises what a LearningSystem puts on disk and reads back: three JSON files in a "learning"
 * folder for corrections, phrases and n-gram counts. The fixture gives each test a fresh temporary
 * folder and a manual clock, and tests compare whole stores by turning them into export documents.
 * Opening a second store over the same folder shows what really reached the files. Calls return
 * results that must be awaited, and a store may be given a scheduler that postpones the first
 * read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "LanguageTestSupport.h"
#include "core/JsonText.h"
#include "core/ManualScheduler.h"
#include "language/LearningSystem.h"

namespace dovren {
namespace {

namespace fs = std::filesystem;
using testing_support::await;
using testing_support::ManualClock;
using testing_support::readFile;
using testing_support::TemporaryFolder;
using testing_support::writeFile;

// 2023-11-14 22:13:20 UTC as seconds since 2001-01-01.
constexpr double kClockSeconds = 1'700'000'000.0 - 978'307'200.0;

// Four occurrences and a confidence of 0.75 are enough for getCorrection to offer this entry.
const char* const kEntry = R"({"original":"Kubernets","corrected":"Kubernetes","timestamp":100.5,)"
                           R"("occurrences":4,"confidence":0.75})";

// Dereferences the parse result unchecked, so callers pass only text that must be valid JSON.
nlohmann::json json(std::string_view text) {
    return *core::parseJson(text);
}

class LearningFilesTest : public ::testing::Test {
  protected:
    fs::path file(const char* name) const { return folder / "learning" / name; }

    void writeStoredFiles() {
        writeFile(file("corrections.json"), std::string(R"({"kubernets":)") + kEntry + "}");
        writeFile(file("phrases.json"),
                  R"({"how are":{"phrase":"how are","frequency":3,"contexts":["general"],)"
                  R"("firstSeen":1,"lastSeen":2.25}})");
        writeFile(file("ngram_model.json"),
                  R"({"unigrams":{"a":1,"b":1},"bigrams":{"a":{"b":1}},"trigrams":{}})");
    }

    // Each call builds an independent store over the same folder. With a loader, reading the files
    // becomes a job on it; a call that needs the data before that job runs reads them itself.
    std::unique_ptr<LearningSystem> open(core::Scheduler* loader = nullptr) {
        return std::make_unique<LearningSystem>(folder / "learning", clock.function(), loader);
    }

    // The store's tables as an export document (without its date).
    static ExportData contents(LearningSystem& store) {
        // The export date comes from the clock rather than the tables, so it is cleared before
        // stores are compared. Both the export and its decoding must succeed, as neither result is
        // checked.
        auto data = *decodeExportData(json(*await(store.exportData())));
        data.exportDate = {};
        return data;
    }

    TemporaryFolder folder;
    ManualClock clock;
};

TEST_F(LearningFilesTest, FirstStartCreatesTheFolderAndFindsNothing) {
    auto store = open();
    EXPECT_TRUE(fs::is_directory(folder / "learning"));
    EXPECT_FALSE(await(store->getCorrection("anything")));
    EXPECT_TRUE(await(store->getFrequentPhrases(3, 5)).empty());
    EXPECT_TRUE(await(store->getAllCorrections()).empty());
}

TEST_F(LearningFilesTest, ReadsTheStoredFiles) {
    writeStoredFiles();
    auto store = open();
    EXPECT_EQ(await(store->getCorrection("KUBERNETS")), "Kubernetes");
    const auto entry = await(store->getAllCorrections()).at("kubernets");
    EXPECT_EQ(entry.occurrences, 4);
    EXPECT_FLOAT_EQ(entry.confidence, 0.75f);
    EXPECT_FALSE(entry.context);
    EXPECT_EQ(await(store->getFrequentPhrases(3, 5)), std::vector<std::string>{"how are"});
    // After "a", the pair count gives "b" 0.3 and its share of the single words adds 0.1 * 1/2, so
    // it scores 0.35 against 0.05 for "a" itself.
    EXPECT_EQ(await(store->getPredictions({"a"}, 1))[0].word, "b");
}

TEST_F(LearningFilesTest, EveryFileRoundTrips) {
    auto store = open();
    await(store->learnFromCorrection("Kubernets", "Kubernetes"));
    await(store->learnFromAlternativeSelection("teh", "the"));
    await(store->learnFromSegment(TranscriptionSegment("Hello there, General Kenobi", true),
                                  EnhancementContext(std::nullopt, std::nullopt, {}, {})));
    // Only a couple of corrections have been learned so far, too few to trigger a save by
    // themselves; saving the session is what writes the files.
    await(store->saveSessionData(core::Uuid::random(),
                                 {TranscriptionSegment("meet at 5", true),
                                  TranscriptionSegment("actually meet at 6", true)}));
    const auto saved = contents(*store);
    EXPECT_FALSE(saved.corrections.empty());
    EXPECT_FALSE(saved.phrases.empty());
    EXPECT_FALSE(saved.ngramModel.trigrams.empty());

    // The first store is still alive but shares no tables with this one, so equality proves that
    // the files carry the complete contents.
    auto reopened = open();
    EXPECT_EQ(contents(*reopened), saved);
    // Dates are seconds since 2001-01-01; the record fields are the JSON keys.
    const auto corrections = json(readFile(file("corrections.json")));
    EXPECT_EQ(corrections["kubernets"]["timestamp"], kClockSeconds);
    EXPECT_FALSE(corrections["kubernets"].contains("context"));
    // Confidence is a float that is widened to double on writing. 0.7f becomes about 0.69999999,
    // which would not equal the double 0.7.
    EXPECT_EQ(corrections["teh"]["confidence"].get<double>(), static_cast<double>(0.7f));
    EXPECT_EQ(json(readFile(file("phrases.json")))["hello there"]["contexts"],
              json(R"(["general"])"));
    EXPECT_TRUE(json(readFile(file("ngram_model.json")))["bigrams"]["at"].is_object());
}

TEST_F(LearningFilesTest, AnUnreadableFileIsKeptAsideAndTheOthersStillLoad) {
    writeStoredFiles();
    // Well-formed JSON, but the record has no timestamp. One missing field makes the whole file
    // count as unreadable, and its bytes are kept unchanged under a new name.
    const std::string broken = R"({"kubernets":{"original":"Kubernets","corrected":"K",)"
                               R"("occurrences":4,"confidence":0.75}})";
    writeFile(file("corrections.json"), broken);
    ::testing::internal::CaptureStderr();
    // The capture spans both the opening and the first call, so the notice is caught whichever of
    // the two reads the files.
    auto store = open();
    EXPECT_TRUE(await(store->getAllCorrections()).empty());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "LearningSystem: " + file("corrections.json").string() +
                  " could not be read; kept it as " + file("corrections.json.corrupt").string() +
                  " and started it afresh\n");
    EXPECT_EQ(await(store->getFrequentPhrases(3, 5)), std::vector<std::string>{"how are"});
    EXPECT_EQ(readFile(file("corrections.json.corrupt")), broken);

    // Clearing rewrites the three live files as empty tables but leaves the set-aside copy, the
    // only remaining trace of the stored corrections, untouched.
    await(store->clearAllData());
    EXPECT_EQ(readFile(file("corrections.json.corrupt")), broken);
    EXPECT_EQ(readFile(file("corrections.json")), "{}");
    EXPECT_EQ(readFile(file("phrases.json")), "{}");
    EXPECT_EQ(json(readFile(file("ngram_model.json"))),
              json(R"({"unigrams":{},"bigrams":{},"trigrams":{}})"));
    EXPECT_TRUE(await(store->getAllCorrections()).empty());
}

TEST_F(LearningFilesTest, AFileThatCannotBeKeptAsideIsNeverOverwritten) {
    writeStoredFiles();
    // The stored file has to go first, since a folder cannot be created at a path that a file
    // occupies.
    fs::remove(file("phrases.json"));
    fs::create_directories(file("phrases.json"));  // a folder where the file should be
    writeFile(file("phrases.json") / "inside", "keep");
    auto store = open();
    // The path that could not be set aside is skipped together with its contents, while the
    // corrections file is still emptied.
    await(store->clearAllData());
    EXPECT_EQ(readFile(file("phrases.json") / "inside"), "keep");
    EXPECT_EQ(readFile(file("corrections.json")), "{}");
}

TEST_F(LearningFilesTest, AbsentOrNullContextStaysAbsent) {
    // Entry "a" carries an explicit null and a field the store does not know, entry "c" a real
    // context. Null reads as absent, and the unknown field does not prevent loading.
    writeFile(file("corrections.json"),
              R"({"a":{"original":"a","corrected":"b","context":null,"timestamp":1,)"
              R"("occurrences":1,"confidence":0.5,"unknown":true},)"
              R"("c":{"original":"c","corrected":"d","context":"chat","timestamp":1,)"
              R"("occurrences":1,"confidence":0.5}})");
    auto store = open();
    const auto table = await(store->getAllCorrections());
    EXPECT_FALSE(table.at("a").context);
    EXPECT_EQ(table.at("c").context, "chat");
    // An empty session still writes the files, which shows how loaded entries are encoded again:
    // an absent context is left out rather than written as null, and the unknown field is dropped.
    await(store->saveSessionData(core::Uuid::random(), {}));
    const auto saved = json(readFile(file("corrections.json")));
    EXPECT_FALSE(saved["a"].contains("context"));
    EXPECT_FALSE(saved["a"].contains("unknown"));
    EXPECT_EQ(saved["c"]["context"], "chat");
}

// Saving before the files were read must not replace what they hold.
TEST_F(LearningFilesTest, ASaveBeforeTheBackgroundLoadKeepsTheStoredData) {
    writeStoredFiles();
    core::ManualScheduler scheduler;
    auto store = open(&scheduler);
    // One queued job shows that the read is still outstanding when learning begins.
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    // The save is triggered by the size of the table. One stored entry plus nine new ones makes
    // ten, so the ninth call writes. If the stored entry were not read first, the table would stop
    // at nine.
    for (int i = 0; i < 9; ++i) {
        await(store->learnFromCorrection("word" + std::to_string(i), "x"));
    }
    const auto stored = json(readFile(file("corrections.json")));
    EXPECT_EQ(stored.size(), 10u);
    EXPECT_TRUE(stored.contains("kubernets"));
    // The queued read now runs late, against a store that already has its data, and must not
    // change the size of its table.
    scheduler.runUntilIdle();
    EXPECT_EQ(await(store->getAllCorrections()).size(), 10u);

    // Here the scheduler does the reading before a call asks for the data.
    auto background = open(&scheduler);
    scheduler.runUntilIdle();
    EXPECT_EQ(await(background->getAllCorrections()).size(), 10u);
    // A store dropped before its background load ran leaves a harmless job behind.
    auto dropped = open(&scheduler);
    dropped.reset();
    // The queued job outlives its store, so it must not touch the destroyed object when it runs.
    scheduler.runUntilIdle();
}

TEST_F(LearningFilesTest, ExportThenImportRestoresTheTables) {
    auto store = open();
    await(store->learnFromCorrection("Kubernets", "Kubernetes"));
    await(store->learnFromSegment(TranscriptionSegment("how are you", true),
                                  EnhancementContext(std::nullopt, std::nullopt, {}, {})));
    const auto bytes = *await(store->exportData());
    const auto document = json(bytes);
    EXPECT_EQ(document["exportDate"], kClockSeconds);
    for (const auto* key : {"corrections", "phrases", "ngramModel"}) {
        EXPECT_TRUE(document[key].is_object()) << key;
    }
    const auto before = contents(*store);

    // Importing merges into what is there, so the tables are emptied first; otherwise the result
    // could not equal the earlier snapshot.
    await(store->clearAllData());
    EXPECT_TRUE(contents(*store).corrections.empty());
    EXPECT_TRUE(await(store->importData(bytes)));
    EXPECT_EQ(contents(*store), before);
    // A freshly opened store agrees too, so importing also writes the files.
    EXPECT_EQ(contents(*open()), before);

    // A second import adds the counts again and repeats the contexts.
    EXPECT_TRUE(await(store->importData(bytes)));
    const auto twice = contents(*store);
    // The single learning call recorded two occurrences, since a one-word text is learned as a
    // whole and again as a changed word; importing them twice gives 2 + 2 = 4. The phrase and word
    // counts go 1 + 1 = 2.
    EXPECT_EQ(twice.corrections.at("kubernets").occurrences, 4);
    EXPECT_EQ(twice.phrases.at("how are").frequency, 2);
    // Learning from segments lists a domain once, but importing appends without looking for
    // duplicates.
    EXPECT_EQ(twice.phrases.at("how are").contexts,
              (std::vector<std::string>{"general", "general"}));
    EXPECT_EQ(twice.ngramModel.unigrams.at("how"), 2);
}

TEST_F(LearningFilesTest, ImportRejectsWhatIsNoExportDocument) {
    auto store = open();
    await(store->learnFromCorrection("Kubernets", "Kubernetes"));
    const auto before = contents(*store);
    const std::string valid = *await(store->exportData());
    // Edits a copy of the valid document. The literal is the confidence 0.55f as printed after
    // widening to double, which is present because the correction above was learned in exactly one
    // call.
    auto withConfidence = [&](const std::string& number) {
        auto text = valid;
        const auto at = text.find("0.550000011920929");
        // Were the literal missing, replace would throw std::out_of_range; this check names the
        // cause first.
        EXPECT_NE(at, std::string::npos);
        return text.replace(at, std::string("0.550000011920929").size(), number);
    };
    // The inputs fail at different depths: no fields, no JSON, no text, a missing export date,
    // then confidences that exceed double (1e999), exceed float (1e300) or are not numbers.
    for (const std::string& bytes :
         {std::string("{}"), std::string("not json"), std::string(""),
          std::string(R"({"corrections":{},"phrases":{},"ngramModel":{}})"),
          withConfidence("1e999"), withConfidence("1e300"), withConfidence("\"high\"")}) {
        EXPECT_FALSE(await(store->importData(bytes))) << bytes;
    }
    // A rejected document must leave the tables as they were, even when nearly all of it was
    // valid.
    EXPECT_EQ(contents(*store), before);
}

TEST_F(LearningFilesTest, ImportedCountsCannotOverflow) {
    auto store = open();
    // The largest signed 64-bit count, 9223372036854775807. The second import adds it to itself
    // and the later correction adds to it again, so an unchecked addition would be signed
    // overflow.
    const std::string max = std::to_string(std::numeric_limits<std::int64_t>::max());
    const std::string document =
        R"({"corrections":{"kubernets":{"original":"Kubernets","corrected":"Kubernetes",)"
        R"("timestamp":1,"occurrences":)" +
        max +
        R"(,"confidence":0.9}},)"
        R"("phrases":{"how are":{"phrase":"how are","frequency":)" +
        max +
        R"(,"contexts":[],"firstSeen":1,"lastSeen":1}},)"
        R"("ngramModel":{"unigrams":{"a":)" +
        max +
        R"(},"bigrams":{},"trigrams":{}},)"
        R"("exportDate":1})";
    EXPECT_TRUE(await(store->importData(document)));
    EXPECT_TRUE(await(store->importData(document)));
    await(store->learnFromCorrection("Kubernets", "Kubernetes"));
    const auto data = contents(*store);
    EXPECT_EQ(data.corrections.at("kubernets").occurrences,
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(data.phrases.at("how are").frequency, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(data.ngramModel.unigrams.at("a"), std::numeric_limits<std::int64_t>::max());
    // Saving and reopening shows that the largest count survives the JSON text exactly, which a
    // detour through double would not allow.
    await(store->saveSessionData(core::Uuid::random(), {}));
    EXPECT_EQ(contents(*open()), data);
}

TEST_F(LearningFilesTest, TextThatIsNotUtf8IsStoredReadably) {
    auto store = open();
    for (int i = 0; i < 5; ++i) {
        // The first text has a lone UTF-8 lead byte after "caf", which is not valid text. Both
        // texts have two words, so the store learns the whole text and the changed word: two
        // entries however often the call repeats.
        await(store->learnFromCorrection("caf\xC3 bar", "caf\xC3\xA9 bar"));
    }
    EXPECT_EQ(await(store->getAllCorrections()).size(), 2u);
    // The nlohmann library throws by default when it writes invalid UTF-8, so the stray byte has
    // to be dealt with before or during writing for this save to succeed.
    await(store->saveSessionData(core::Uuid::random(), {}));
    auto reopened = open();
    EXPECT_EQ(await(reopened->getAllCorrections()).size(), 2u);
}

TEST_F(LearningFilesTest, WithoutADataFolderNothingIsWritten) {
    LearningSystem store(std::nullopt, clock.function());
    // Ten entries is the size at which a store with a folder writes its files.
    for (int i = 0; i < 10; ++i) {
        await(store.learnFromCorrection("w" + std::to_string(i), "x"));
    }
    // With a folder, clearing and importing would both write files as well.
    await(store.clearAllData());
    EXPECT_TRUE(await(store.importData(*await(store.exportData()))));
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace dovren
