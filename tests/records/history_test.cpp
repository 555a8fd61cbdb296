#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/DefaultsStoreInMemory.h"
#include "records/DictationEntry.h"
#include "records/Snippet.h"

using dovren::DictationEntry;
using dovren::core::Uuid;
using nlohmann::json;

namespace {

// 2001-01-01 00:00:00 UTC on the system clock.
const dovren::core::WallTime kReferenceDate{std::chrono::seconds(978307200)};

json storedEntry(const std::string& id, const std::string& text, double timestamp,
                 std::int64_t wordCount) {
    return {{"id", id},
            {"text", text},
            {"timestamp", timestamp},
            {"cancelled", false},
            {"wordCount", wordCount}};
}

}  // namespace

TEST(HistoryEntry, WordCountSplitsAtSpacesOnly) {
    struct Case {
        const char* text;
        std::int64_t words;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"   ", 0},
        {"hello", 1},
        {"  hello   world  ", 2},
        {"hello\nworld", 1},
        {"hello\tworld", 1},
        {"नमस्ते दुनिया", 2},
        {"a\u00a0b c", 2},  // a no-break space does not separate words
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DictationEntry::countWords(c.text), c.words) << '"' << c.text << '"';
        EXPECT_EQ(DictationEntry::make(c.text, false, kReferenceDate).wordCount, c.words);
    }
}

TEST(HistoryEntry, MakeGivesFreshIdentifiers) {
    const auto a = DictationEntry::make("same", true, kReferenceDate);
    const auto b = DictationEntry::make("same", true, kReferenceDate);
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.cancelled);
    EXPECT_EQ(std::unordered_set<DictationEntry>({a, b, a}).size(), 2u);
}

TEST(HistoryEntry, StoredFormUsesUpperCaseIdsAndThe2001Epoch) {
    DictationEntry entry = DictationEntry::make("two words", true, kReferenceDate);
    entry.timestamp = kReferenceDate + std::chrono::milliseconds(1500);
    entry.id = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");

    const json stored = entry.toJson();
    EXPECT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored["id"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_DOUBLE_EQ(stored["timestamp"].get<double>(), 1.5);
    EXPECT_EQ(stored["cancelled"], true);
    EXPECT_EQ(stored["wordCount"], 2);

    const auto read = DictationEntry::fromJson(json::parse(stored.dump()));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, entry);
}

TEST(HistoryEntry, ReaderRejectsAnyMissingOrMistypedKey) {
    const json good = storedEntry("e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "hi", 700000000.25, 1);
    ASSERT_TRUE(DictationEntry::fromJson(good));
    for (const char* key : {"id", "text", "timestamp", "cancelled", "wordCount"}) {
        json missing = good;
        missing.erase(key);
        EXPECT_FALSE(DictationEntry::fromJson(missing)) << "without " << key;
        json null = good;
        null[key] = nullptr;
        EXPECT_FALSE(DictationEntry::fromJson(null)) << "null " << key;
    }
    json mistyped = good;
    mistyped["wordCount"] = "1";
    EXPECT_FALSE(DictationEntry::fromJson(mistyped));
    mistyped = good;
    mistyped["timestamp"] = "2024-01-01";
    EXPECT_FALSE(DictationEntry::fromJson(mistyped));
    json extra = good;
    extra["note"] = "ignored";
    EXPECT_TRUE(DictationEntry::fromJson(extra));
}

TEST(HistoryStore, LoadsWhatWasSavedNewestFirst) {
    dovren::core::DefaultsStoreInMemory defaults;
    EXPECT_TRUE(DictationEntry::loadHistory(defaults).empty());

    std::vector<DictationEntry> history;
    for (int i = 0; i < 150; ++i) {
        history.push_back(
            DictationEntry::make("entry " + std::to_string(i), i % 2 == 0, kReferenceDate));
    }
    DictationEntry::saveHistory(defaults, history);
    const auto loaded = DictationEntry::loadHistory(defaults);
    ASSERT_EQ(loaded.size(), 150u);  // not limited on load
    EXPECT_EQ(loaded.front(), history.front());
    EXPECT_EQ(loaded.back(), history.back());
}

// An entry loses only the fields that do not read: its text is kept, the word count counted
// again, the others defaulted (the date taken from the nearest older entry). Only an entry
// without a text is left out.
TEST(HistoryStore, EntriesKeepTheirTextsAndRepairTheOtherFields) {
    const std::string id = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    json noWordCount = storedEntry(id, "no word count", 4.0, 3);
    noWordCount.erase("wordCount");
    const json stored = json::array({
        storedEntry(id, "fine", 5.0, 1),
        noWordCount,
        {{"id", "not an id"},
         {"text", "count as text"},
         {"timestamp", "yesterday"},
         {"cancelled", "no"},
         {"wordCount", "three"}},
        storedEntry(id, "oldest", 2.0, 1),
        {{"id", id}, {"timestamp", 1.0}},
        "not an entry",
    });
    dovren::core::DefaultsStoreInMemory defaults;
    defaults.set(DictationEntry::kStorageKey, stored);
    dovren::RecordRepair repair;
    ::testing::internal::CaptureStderr();
    const auto history = DictationEntry::loadHistory(defaults, &repair);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0], DictationEntry::fromJson(stored[0]));
    EXPECT_EQ(history[1].text, "no word count");
    EXPECT_EQ(history[1].wordCount, 3);
    EXPECT_EQ(history[1].id, *Uuid::parse(id));
    EXPECT_EQ(history[2].text, "count as text");
    EXPECT_EQ(history[2].wordCount, 3);
    EXPECT_NE(history[2].id, *Uuid::parse(id)) << "a new identifier";
    EXPECT_FALSE(history[2].cancelled);
    EXPECT_EQ(history[2].timestamp, history[3].timestamp) << "the older entry's date";
    EXPECT_EQ(history[3].text, "oldest");
    EXPECT_EQ(repair.repairedEntries, 2u);
    EXPECT_EQ(repair.droppedEntries, 2u);
    EXPECT_TRUE(repair.keptAs.empty()) << "a store in memory has no file to keep it beside";
    EXPECT_EQ(DictationEntry::loadHistory(defaults), history) << "the repaired list is stored";
    EXPECT_EQ(log,
              "DictationEntry: Stored history of 6 entries had 2 without a text, left out, and 2 "
              "with details worked out again; kept the stored value as ''\n");
}

TEST(HistoryStore, UnreadableHistoryLoadsEmpty) {
    for (const json& unreadable : {json("not a list"), json::object()}) {
        dovren::core::DefaultsStoreInMemory defaults;
        defaults.set(DictationEntry::kStorageKey, unreadable);
        dovren::RecordRepair repair;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(DictationEntry::loadHistory(defaults, &repair).empty());
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(repair.unreadable);
        EXPECT_NE(log.find("is unreadable; starting empty"), std::string::npos) << log;
    }
}

TEST(Snippet, ReadsAllFourKeysAndHashesByValue) {
    const dovren::Snippet snippet{Uuid::random(), "sig", "Best", "my signature"};
    const auto read = dovren::Snippet::fromJson(snippet.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, snippet);
    EXPECT_EQ(std::hash<dovren::Snippet>{}(*read), std::hash<dovren::Snippet>{}(snippet));
    for (const char* key : {"id", "trigger", "content", "description"}) {
        json missing = snippet.toJson();
        missing.erase(key);
        EXPECT_FALSE(dovren::Snippet::fromJson(missing)) << key;
    }
}
