/*
 * Tests the key-value store behind the settings, on disk and in memory: persistence, recovery of
 * damaged files, copies set aside, list limits and change notification. A disk store loads its
 * file when it is constructed and writes on set and remove, so tests end one store's scope or
 * build a second store to see what was really saved. What went wrong while loading is reported
 * through loadProblem(), and the damaged original is expected beside the file under a ".corrupt"
 * name. Change handlers may write to the store or cancel subscriptions while they are being
 * called, which the later tests rely on.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/AtomicFile.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/DefaultsStoreOnDisk.h"
#include "core/JsonText.h"
#include "core/Paths.h"

using namespace dovren::core;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class DefaultsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "persist-defaults-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // Both variables must be set before this call, since the path is built from them; it has
        // to lie below the temporary folder.
        file = *Paths::defaultsFile();
    }
    void TearDown() override { fs::remove_all(root); }

    json storedDocument() const {
        const auto read = AtomicFile::read(file);
        EXPECT_EQ(read.status, AtomicFile::ReadStatus::ok);
        // Text that does not parse becomes a null value, which is not equal to any object the
        // tests expect.
        return parseJson(read.contents).value_or(json());
    }

    fs::path root;
    fs::path file;
};

}  // namespace

TEST_F(DefaultsStoreTest, ValuesSurviveARestart) {
    {
        DefaultsStoreOnDisk store(file);
        EXPECT_FALSE(store.contains("DovrenaSettings"));
        ASSERT_TRUE(
            store.set("DovrenaSettings", json{{"playSounds", true}, {"modelName", "small"}}));
        ASSERT_TRUE(store.set("DovrenaHistory", json::array({json{{"text", "hi"}}})));
        ASSERT_TRUE(store.set("DovrenaHasSeenOnboarding", true));
        // The removal must reach the file too. The key was already saved by the set above, so
        // otherwise it would return after the reload and make three entries of the expected two.
        store.remove("DovrenaHasSeenOnboarding");
    }
    EXPECT_EQ(file, root / "config/dovrena/defaults.json");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    DefaultsStoreOnDisk reloaded(file);
    EXPECT_EQ(reloaded.get("DovrenaSettings"),
              (json{{"playSounds", true}, {"modelName", "small"}}));
    EXPECT_EQ(reloaded.get("DovrenaHistory"), json::array({json{{"text", "hi"}}}));
    EXPECT_FALSE(reloaded.get("DovrenaHasSeenOnboarding"));
    EXPECT_EQ(storedDocument().size(), 2u);
}

TEST_F(DefaultsStoreTest, TypedReadsTellAbsentFromWrongType) {
    DefaultsStoreInMemory store({{"flag", true}, {"name", 3}});
    EXPECT_TRUE(store.read<bool>("flag").value());
    // The key exists but holds the number 3, which is reported differently from a key that is not
    // there.
    EXPECT_TRUE(store.read<std::string>("name").isWrongType());
    EXPECT_TRUE(store.read<std::string>("missing").isAbsent());
}

TEST_F(DefaultsStoreTest, RefusesValuesThatCannotBeWritten) {
    DefaultsStoreOnDisk store(file);
    ASSERT_TRUE(store.set("good", "text"));
    // These two bytes are not valid UTF-8 and so cannot be written as JSON text. The value is
    // refused before it is stored; if it stayed in memory, the later write of the whole document
    // would fail too.
    EXPECT_FALSE(store.set("bad", std::string("\xff\xfe")));
    EXPECT_FALSE(store.contains("bad"));
    ASSERT_TRUE(store.set("later", 1));
    EXPECT_EQ(storedDocument(), (json{{"good", "text"}, {"later", 1}}));
}

TEST_F(DefaultsStoreTest, UnreadableFileIsKeptAsideBeforeItIsReplaced) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{\"DovrenaSettings\": {\"playSounds\": tru";
    {
        DefaultsStoreOnDisk store(file);
        EXPECT_TRUE(store.isWritable());
        // The cut value is gone; the object it was in is what could be read.
        EXPECT_EQ(store.get("DovrenaSettings"), json::object());
        ASSERT_TRUE(store.set("DovrenaSettings", json{{"playSounds", false}}));
    }
    const auto kept = AtomicFile::read(file.string() + ".corrupt");
    ASSERT_EQ(kept.status, AtomicFile::ReadStatus::ok);
    EXPECT_EQ(kept.contents, "{\"DovrenaSettings\": {\"playSounds\": tru");
    EXPECT_EQ(storedDocument(), (json{{"DovrenaSettings", {{"playSounds", false}}}}));
}

TEST_F(DefaultsStoreTest, FileCutShortKeepsTheValuesBeforeTheCut) {
    // The JSON library sorts object keys, so the text has onboarding, history and settings in that
    // order. A cut therefore loses the value it falls in and the keys after it.
    const json whole = {{"DovrenaHasSeenOnboarding", true},
                        {"DovrenaHistory",
                         {{{"id", "A"}, {"text", "first"}},
                          {{"id", "B"}, {"text", "second"}},
                          {{"id", "C"}, {"text", "third"}}}},
                        {"DovrenaSettings", {{"language", "de"}, {"playSounds", false}}}};
    const std::string text = whole.dump();
    fs::create_directories(file.parent_path());
    struct Cut {
        const char* inside;
        std::size_t at;
        json recovered;
    };
    // The first cut leaves "th" of "third": the whole third entry is dropped, although its id was
    // complete, and the settings are missing. The second ends right after "de", before the comma,
    // so the settings object survives with its one complete member. A cut element of a list goes
    // as a whole, while a cut object directly under a key keeps what was complete.
    const std::vector<Cut> cuts = {
        {"the third history entry",
         text.find("third") + 2,
         {{"DovrenaHasSeenOnboarding", true},
          {"DovrenaHistory",
           {{{"id", "A"}, {"text", "first"}}, {{"id", "B"}, {"text", "second"}}}}}},
        {"the settings",
         text.find("playSounds") - 2,
         {{"DovrenaHasSeenOnboarding", true},
          {"DovrenaHistory", whole.at("DovrenaHistory")},
          {"DovrenaSettings", {{"language", "de"}}}}},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.inside);
        std::ofstream(file, std::ios::trunc) << text.substr(0, cut.at);
        // Without this, the copy of the first round would occupy the name and the second would be
        // saved as ".corrupt.1", not as the name expected below.
        fs::remove(file.string() + ".corrupt");
        DefaultsStoreOnDisk store(file);
        const auto problem = store.loadProblem();
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, DefaultsStore::LoadProblem::Kind::recovered);
        EXPECT_EQ(problem->keptAs, fs::path(file.string() + ".corrupt"));
        EXPECT_EQ(AtomicFile::read(problem->keptAs).contents, text.substr(0, cut.at));
        EXPECT_TRUE(store.isWritable());
        for (const auto& [key, value] : whole.items()) {
            // Goes through the keys of the whole document, so keys lost to the cut are checked as
            // absent too.
            EXPECT_EQ(store.get(key), cut.recovered.contains(key)
                                          ? std::optional(cut.recovered.at(key))
                                          : std::nullopt)
                << key;
        }
    }
}

TEST_F(DefaultsStoreTest, DocumentThatIsNotAnObjectIsKeptAsideToo) {
    fs::create_directories(file.parent_path());
    // Valid JSON, but a list has no keys to take over. The store starts empty, and element 0 must
    // not turn up as a key "0".
    std::ofstream(file) << "[1,2]";
    DefaultsStoreOnDisk store(file);
    EXPECT_TRUE(fs::exists(file.string() + ".corrupt"));
    EXPECT_FALSE(store.contains("0"));
    ASSERT_TRUE(store.loadProblem());
    EXPECT_EQ(store.loadProblem()->kind, DefaultsStore::LoadProblem::Kind::startedEmpty);
}

TEST_F(DefaultsStoreTest, ReadableFileHasNoLoadProblem) {
    {
        DefaultsStoreOnDisk fresh(file);
        EXPECT_FALSE(fresh.loadProblem());
        ASSERT_TRUE(fresh.set("key", 1));
    }
    EXPECT_FALSE(DefaultsStoreOnDisk(file).loadProblem());
}

// A value nesting too deep to read is cut where it passes the limit; the values beside it are
// read, the owner of that key judges what is left of it, and the original is kept aside.
TEST_F(DefaultsStoreTest, DeeplyNestedValueLosesOnlyItselfAndTheFileIsKeptAside) {
    // 60,000 lists inside each other, correctly closed. The text is well-formed and just the depth
    // is out of bounds, so values after it can still be read and the problem is called repaired,
    // not recovered.
    const std::string deep = std::string(60'000, '[') + std::string(60'000, ']');
    for (const char* key :
         {"DovrenaSettings", "DovrenaHistory", "DovrenaHotkeys", "DovrenaLearnedCorrections"}) {
        fs::create_directories(file.parent_path());
        const std::string contents = R"({"DovrenaHasSeenOnboarding":true,")" + std::string(key) +
                                     R"(":)" + deep + R"(,"later":"kept"})";
        std::ofstream(file, std::ios::trunc) << contents;
        {
            DefaultsStoreOnDisk store(file);
            EXPECT_EQ(store.get("DovrenaHasSeenOnboarding"), json(true)) << key;
            EXPECT_EQ(store.get("later"), json("kept")) << key;
            ASSERT_TRUE(store.loadProblem()) << key;
            EXPECT_EQ(store.loadProblem()->kind, DefaultsStore::LoadProblem::Kind::repaired);
            // Names the key that lost something; the keys on both sides of it are intact and must
            // not be listed.
            EXPECT_EQ(store.loadProblem()->damagedKeys, std::set<std::string>{key});
            ASSERT_TRUE(store.set("DovrenaHasSeenOnboarding", false));
        }
        const auto kept = AtomicFile::read(file.string() + ".corrupt");
        ASSERT_EQ(kept.status, AtomicFile::ReadStatus::ok) << key;
        EXPECT_EQ(kept.contents, contents) << key;
        EXPECT_EQ(storedDocument().at("DovrenaHasSeenOnboarding"), json(false)) << key;
        // Frees the name for the next key, whose file has other content and would otherwise get a
        // numbered copy.
        fs::remove(file.string() + ".corrupt");
    }
}

TEST_F(DefaultsStoreTest, FileThatCannotBeCopiedIsNeverOverwritten) {
    // A folder at the file's place can be neither read nor copied.
    fs::create_directories(file);
    DefaultsStoreOnDisk store(file);
    EXPECT_FALSE(store.isWritable());
    const auto problem = store.loadProblem();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, DefaultsStore::LoadProblem::Kind::inMemoryOnly);
    EXPECT_EQ(problem->file, file);
    EXPECT_EQ(problem->reason, "it is a folder");
    // set() succeeds although nothing reaches the disk: the value lives in memory for as long as
    // the store does. isWritable() and the inMemoryOnly problem are what tell a caller that it
    // will not last.
    ASSERT_TRUE(store.set("key", 1));
    EXPECT_EQ(store.get("key"), json(1));
    EXPECT_TRUE(fs::is_directory(file));
}

// An undecodable value is kept as a file beside the store's, never as another key inside it.
TEST_F(DefaultsStoreTest, KeepAsideSavesAnUndecodableValueBesideTheFile) {
    DefaultsStoreOnDisk store(file);
    ASSERT_TRUE(store.set("DovrenaHotkeys", "garbage"));
    // The key is part of the name, which keeps this copy apart from "defaults.json.corrupt", the
    // copy of a whole damaged file.
    const fs::path first = file.string() + ".DovrenaHotkeys.corrupt";
    EXPECT_EQ(store.keepAside("DovrenaHotkeys"), first);
    EXPECT_EQ(store.keepAside("DovrenaHotkeys"), first) << "no second copy";
    ASSERT_TRUE(store.set("DovrenaHotkeys", json::array()));
    ASSERT_TRUE(store.set("DovrenaHotkeys", 42));
    // The stored value is now 42, which differs from the copy already there, so it gets a numbered
    // name.
    EXPECT_EQ(store.keepAside("DovrenaHotkeys"), fs::path(first.string() + ".1"));
    EXPECT_EQ(store.keepAside("missing"), std::nullopt);

    // The copy holds the value as JSON text, so a string keeps its quotes.
    EXPECT_EQ(AtomicFile::read(first).contents, R"("garbage")");
    EXPECT_EQ(AtomicFile::read(first.string() + ".1").contents, "42");
    DefaultsStoreOnDisk reloaded(file);
    EXPECT_EQ(reloaded.get("DovrenaHotkeys"), json(42));
    const json onlyTheValue{{"DovrenaHotkeys", 42}};
    EXPECT_EQ(json::parse(AtomicFile::read(file).contents), onlyTheValue)
        << "nothing else in the file";

    DefaultsStoreInMemory inMemory;
    inMemory.set("DovrenaHotkeys", "garbage");
    EXPECT_EQ(inMemory.keepAside("DovrenaHotkeys"), std::nullopt) << "no file to keep it beside";
}

// A list the store limits keeps its first elements only, and what it keeps is written back.
TEST_F(DefaultsStoreTest, ALimitedListKeepsItsFirstElements) {
    ASSERT_TRUE(AtomicFile::write(file, R"({"DovrenaHistory":[1,2,3,4],"other":[1,2,3,4]})"));
    // The second argument maps a key to the largest number of elements kept. "DovrenaHistory" is
    // cut from four to two, "other" has no limit and stays whole, and the shortening does not
    // count as a load problem.
    DefaultsStoreOnDisk store(file, {{"DovrenaHistory", 2}});
    EXPECT_FALSE(store.loadProblem());
    EXPECT_EQ(store.get("DovrenaHistory"), json({1, 2}));
    EXPECT_EQ(store.get("other"), json({1, 2, 3, 4}));
    // Setting an unrelated key writes the whole document, and with it the shortened list.
    ASSERT_TRUE(store.set("more", true));
    EXPECT_EQ(json::parse(AtomicFile::read(file).contents),
              json::parse(R"({"DovrenaHistory":[1,2],"other":[1,2,3,4],"more":true})"));
}

TEST_F(DefaultsStoreTest, ChangeHandlersHearEveryKeyThatChanged) {
    DefaultsStoreInMemory store;
    std::vector<std::string> heard;
    auto subscription = store.onChange([&](const std::string& key) { heard.push_back(key); });
    store.set("a", 1);
    store.set("a", 1);  // a write of the same value still counts as a change
    store.remove("a");
    store.remove("a");  // nothing stored: no change
    store.set("b", 2);
    store.keepAside("b");  // changes nothing stored
    // The third "a" comes from the first remove; the second remove and keepAside add nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "a", "a", "b"}));

    subscription.cancel();
    store.set("c", 3);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(DefaultsStoreTest, HandlerThatWritesToTheStoreNeitherDeadlocksNorLosesTheWrite) {
    DefaultsStoreOnDisk store(file);
    std::vector<std::string> heard;
    // The handler writes to the store that is calling it, so the store cannot hold a plain lock
    // during the call. The test for "legacy" ends the chain: its own write triggers the handler
    // again, but by then the value is a list.
    auto migrate = store.onChange([&](const std::string& key) {
        heard.push_back(key);
        if (key == "DovrenaHotkeys" && store.get(key) == json("legacy")) {
            store.set(key, json::array({"migrated"}));
            store.set("DovrenaMigrated", true);
        }
    });
    std::vector<std::string> heardBySecond;
    auto second = store.onChange([&](const std::string& key) { heardBySecond.push_back(key); });

    store.set("DovrenaHotkeys", "legacy");
    EXPECT_EQ(store.get("DovrenaHotkeys"), json::array({"migrated"}));
    // One outer write leads to three notifications: the original one, the rewritten hotkeys and
    // the migration mark.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"DovrenaHotkeys", "DovrenaHotkeys", "DovrenaMigrated"}));
    EXPECT_EQ(heardBySecond.size(), 3u);
    EXPECT_EQ(storedDocument(),
              (json{{"DovrenaHotkeys", json::array({"migrated"})}, {"DovrenaMigrated", true}}));
}

TEST_F(DefaultsStoreTest, HandlerMayUnsubscribeItselfAndOthers) {
    DefaultsStoreInMemory store;
    int firstCalls = 0;
    int secondCalls = 0;
    // Both are declared before the handlers exist, so that the first handler can capture them by
    // reference and cancel them once they are assigned.
    Subscription first;
    Subscription second;
    first = store.onChange([&](const std::string&) {
        ++firstCalls;
        // Cancels the subscription whose handler is running at this moment; the delivery in
        // progress has to survive that.
        first.cancel();
        second.cancel();
    });
    second = store.onChange([&](const std::string&) { ++secondCalls; });
    store.set("k", 1);
    store.set("k", 2);
    EXPECT_EQ(firstCalls, 1);
    // The second handler was still subscribed when the first change began, yet it is not called: a
    // cancel takes effect within the delivery that is under way.
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(DefaultsStoreTest, WritesFromManyThreadsAllArrive) {
    auto store = std::make_unique<DefaultsStoreOnDisk>(file);
    // Atomic because writes come from four threads and the handler may run on several of them at
    // once.
    std::atomic<int> changes{0};
    auto counter = store->onChange([&](const std::string&) { ++changes; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // The keys "t0.0" to "t3.24" are distinct, so 4 x 25 writes must leave 100
                // entries. A write that saved an outdated document would lose some.
                store->set("t" + std::to_string(t) + "." + std::to_string(i), i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(changes.load(), 100);
    // Destroys the store before the file is read, so the checks below see what was saved and not
    // what was held in memory.
    store.reset();
    DefaultsStoreOnDisk reloaded(file);
    EXPECT_EQ(storedDocument().size(), 100u);
    EXPECT_EQ(reloaded.get("t3.24"), json(24));
}

TEST_F(DefaultsStoreTest, SubscriptionMayOutliveTheStore) {
    Subscription subscription;
    {
        DefaultsStoreInMemory store;
        subscription = store.onChange([](const std::string&) {});
    }
    // The store is gone by now, so cancelling must not touch it.
    subscription.cancel();
}
