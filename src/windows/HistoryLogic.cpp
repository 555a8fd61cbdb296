/*
 * Picks the history entries that match a search and supplies the texts shown when there is nothing
 * to list or nothing selected.
 */
#include "windows/HistoryLogic.h"

#include "core/TextSearch.h"

namespace dovren {

std::vector<DictationEntry> filteredHistory(const std::vector<DictationEntry>& history,
                                            std::string_view searchText) {
    if (searchText.empty()) {
        return history;
    }
    std::vector<DictationEntry> matches;
    for (const auto& entry : history) {
        if (core::containsCaseInsensitive(entry.text, searchText)) {
            matches.push_back(entry);
        }
    }
    return matches;
}

// Looks at the search text alone, so the caller must already know that the list is empty. Any
// non-empty text gives "No results".
EmptyListText emptyHistoryListText(std::string_view searchText) {
    if (searchText.empty()) {
        return {"No dictations yet", "waveform", "Start dictating to see your history here"};
    }
    return {"No results", "magnifyingglass", "Try a different search term"};
}

EmptyListText noSelectionText() {
    return {"Select a dictation", "text.bubble",
            "Choose a dictation from the list to view details"};
}

}  // namespace dovren
