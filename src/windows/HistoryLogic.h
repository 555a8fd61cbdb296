#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/DictationEntry.h"
#include "windows/SymbolName.h"

namespace dovren {

// The entries whose text contains the search text, ignoring case, in stored order; an empty
// search gives the whole history. The search text is used as typed (no trimming).
std::vector<DictationEntry> filteredHistory(const std::vector<DictationEntry>& history,
                                            std::string_view searchText);

// The placeholder of an empty list: a search that matched nothing, or no history at all.
struct EmptyListText {
    std::string_view title;
    SymbolName symbol;
    std::string_view description;
};
EmptyListText emptyHistoryListText(std::string_view searchText);
EmptyListText noSelectionText();

}  // namespace dovren
