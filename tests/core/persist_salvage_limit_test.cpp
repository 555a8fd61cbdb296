// A damaged file's limited lists keep their first elements only, as an intact file's do: the
// salvaged value is what salvaging it whole gives, with each limited list cut to its limit.
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/AtomicFile.h"
#include "core/DefaultsStoreOnDisk.h"
#include "core/JsonText.h"

using namespace dovren::core;
using nlohmann::json;

namespace {

constexpr std::size_t kSalvageLimit = 100;

// A stored document with a list of n entries under "h" between two other members, its text
// damaged in one of the ways a stored file is (cut short, garbled bytes or a raw NUL inside an
// entry's text, a bad escape, a value nested too deep) or whole.
std::string damagedDocument(std::mt19937& random, std::size_t entries, int damage) {
    json list = json::array();
    for (std::size_t i = 0; i < entries; ++i) {
        list.push_back({{"text", "entry " + std::to_string(i)}, {"n", i}});
    }
    std::string text = json{{"a", {{"x", 1}}}, {"h", list}, {"z", "last"}}.dump();
    const auto entryText = [&] {
        const auto at = text.find("\"entry " + std::to_string(random() % entries) + "\"");
        return at + 1;
    };
    switch (damage) {
        case 0:  // cut short anywhere
            text.resize(random() % text.size());
            break;
        case 5:  // whole
            break;
        case 1:
            text.insert(entryText(), std::string(1, '\0'));
            break;
        case 2:
            text.insert(entryText(), "\xff\xfe");
            break;
        case 3:
            text.insert(entryText(), "\\q");
            break;
        default: {
            const auto at = entryText() - 1;
            const auto end = text.find('"', at + 1) + 1;
            text.replace(at, end - at, std::string(300, '[') + std::string(300, ']'));
        }
    }
    return text;
}

TEST(SalvageLimitTest, LimitedListsOfGeneratedDamagedDocumentsKeepTheirFirstElements) {
    std::mt19937 random(4);
    int salvaged = 0;
    for (int round = 0; round < 400; ++round) {
        const std::size_t entries = 1 + random() % 260;
        const int damage = round % 6;
        const auto text = damagedDocument(random, entries, damage);
        SCOPED_TRACE(std::to_string(entries) + " entries, damage " + std::to_string(damage));
        const auto whole = salvageJson(text);
        const auto limited = salvageJson(text, {{"h", kSalvageLimit}});
        ASSERT_EQ(whole.has_value(), limited.has_value());
        if (!whole) {
            continue;
        }
        ++salvaged;
        auto expected = whole->value;
        if (expected.contains("h") && expected["h"].is_array() &&
            expected["h"].size() > kSalvageLimit) {
            expected["h"].erase(expected["h"].begin() + kSalvageLimit, expected["h"].end());
        }
        EXPECT_EQ(limited->value, expected);
        EXPECT_EQ(limited->brokeOff, whole->brokeOff);
        // A whole document reads as parsing it does; a damaged one is never taken for whole (a
        // deep value past the limit is not read, so it may be).
        if (damage == 5) {
            EXPECT_TRUE(limited->valid);
            EXPECT_EQ(limited->value, parseJson(text, {{"h", kSalvageLimit}}));
        } else if (damage != 4) {
            EXPECT_FALSE(limited->valid);
        }
        // What went wrong past the limit is not kept, so not reported either.
        EXPECT_TRUE(std::ranges::includes(whole->damagedMembers, limited->damagedMembers));
        EXPECT_TRUE(std::ranges::includes(whole->mendedMembers, limited->mendedMembers));
    }
    EXPECT_GT(salvaged, 300);
}

// A list of numbers cut right after an element past the limit: the numbers kept are whole.
TEST(SalvageLimitTest, ANumberPastTheLimitCutByTheFaultLeavesTheKeptOnes) {
    const auto limited = salvageJson(R"({"h":[1,2,3,45)", {{"h", 2}});
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->value, json({{"h", {1, 2}}}));
}

class DamagedStoreLimitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "salvage-limit-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// A long history in a damaged file: the newest entries are read and written back, not all.
TEST_F(DamagedStoreLimitTest, ADamagedLongHistoryKeepsItsNewestEntries) {
    json history = json::array();
    for (int i = 0; i < 5'000; ++i) {
        history.push_back({{"text", "dictation " + std::to_string(i)}});
    }
    auto text = json{{"DovrenaHistory", history}, {"DovrenaSettings", {{"language", "de"}}}}.dump();
    text.resize(text.size() * 9 / 10);
    const auto file = folder / "defaults.json";
    ASSERT_TRUE(AtomicFile::write(file, text));

    DefaultsStoreOnDisk store(file, DefaultsStore::standardListLimits());
    ASSERT_TRUE(store.loadProblem());
    EXPECT_EQ(store.loadProblem()->kind, DefaultsStore::LoadProblem::Kind::recovered);
    const auto kept = store.get("DovrenaHistory");
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), kSalvageLimit);
    EXPECT_EQ(kept->front()["text"], "dictation 0");
    EXPECT_EQ(kept->back()["text"], "dictation 99");
    const auto rewritten = parseJson(AtomicFile::read(file).contents);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ((*rewritten)["DovrenaHistory"], *kept);
}

}  // namespace
