#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Uuid.h"
#include "records/Snippet.h"

namespace dovren {

// Edits of the custom dictionary and the snippet list. Entries are stored exactly as typed;
// an entry that is empty or only blanks is never stored.

// False when the text has nothing but white space.
bool hasVisibleText(std::string_view text);

// Appends the word unless it is blank or already listed (exact comparison). True when added.
bool addDictionaryWord(std::vector<std::string>& dictionary, const std::string& word);
// Removes every entry equal to the word. True when one was removed.
bool removeDictionaryWord(std::vector<std::string>& dictionary, const std::string& word);

// Whether the editor may save: a trigger with visible text and a non-empty content.
bool canSaveSnippet(std::string_view trigger, std::string_view content);
// The snippet the editor saves: the edited one's identifier, else a new one.
Snippet makeEditedSnippet(const std::optional<Snippet>& editing, std::string trigger,
                          std::string content, std::string description);

// Appends the snippet unless its trigger is blank. True when added.
bool addSnippet(std::vector<Snippet>& snippets, const Snippet& snippet);
// Overwrites the first snippet with the same identifier in place. False when there is none or
// the trigger is blank.
bool replaceSnippet(std::vector<Snippet>& snippets, const Snippet& snippet);
// Removes every snippet with the identifier. True when one was removed.
bool deleteSnippet(std::vector<Snippet>& snippets, const core::Uuid& id);

}  // namespace dovren
