/*
 * Tests the history window's logic without any widgets: which entries a search keeps and which
 * placeholder texts are shown. Two helpers turn plain texts into entries and back, so that the
 * cases can be written as lists of strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/HistoryLogic.h"

using namespace dovren;

namespace {

// Every entry gets the same time, as the search looks at the text alone. The order of the texts is
// kept.
std::vector<DictationEntry> historyOf(const std::vector<std::string>& texts) {
    std::vector<DictationEntry> history;
    for (const auto& text : texts) {
        history.push_back(DictationEntry::make(text, false, core::WallTime{}));
    }
    return history;
}

std::vector<std::string> textsOf(const std::vector<DictationEntry>& entries) {
    std::vector<std::string> texts;
    for (const auto& entry : entries) {
        texts.push_back(entry.text);
    }
    return texts;
}

}  // namespace

TEST(HistorySearchTest, FiltersByCaseInsensitiveContainment) {
    const auto history =
        historyOf({"Meeting at noon", "call mom", "Straße gesperrt", "nothing", "MOMENTUM"});
    // An empty search keeps everything, but a single space is a real search term and drops the
    // one-word entries. "STRASSE" finds "Straße", which takes full case folding of ß to ss;
    // lowering letter by letter would miss it.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {"Meeting at noon", "call mom", "Straße gesperrt", "nothing", "MOMENTUM"}},
        {"MOM", {"call mom", "MOMENTUM"}},
        {"mom", {"call mom", "MOMENTUM"}},
        {"ing", {"Meeting at noon", "nothing"}},
        {"STRASSE", {"Straße gesperrt"}},
        {" ", {"Meeting at noon", "call mom", "Straße gesperrt"}},
        {"zebra", {}},
    };
    for (const auto& [search, expected] : cases) {
        EXPECT_EQ(textsOf(filteredHistory(history, search)), expected) << "'" << search << "'";
    }
}

// With an empty search the history itself must be empty; with a text in it the search may be the
// reason.
TEST(HistorySearchTest, EmptyStatesDependOnSearchText) {
    EXPECT_EQ(emptyHistoryListText("").title, "No dictations yet");
    EXPECT_EQ(emptyHistoryListText("").symbol, "waveform");
    EXPECT_EQ(emptyHistoryListText("x").title, "No results");
    EXPECT_EQ(emptyHistoryListText("x").description, "Try a different search term");
    EXPECT_EQ(noSelectionText().title, "Select a dictation");
}
