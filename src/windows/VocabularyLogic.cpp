/*
 * Holds the rules for editing the word list and the snippets, free of any widgets. The functions
 * change the caller's vector directly and return whether anything changed, so that the caller can
 * skip saving. makeEditedSnippet() prepares the value that addSnippet() or replaceSnippet() then
 * stores.
 */
#include "windows/VocabularyLogic.h"

#include <algorithm>

#include "core/TextTrim.h"

namespace dovren {

bool hasVisibleText(std::string_view text) {
    return !core::trimWhitespaceAndNewlines(text).empty();
}

bool addDictionaryWord(std::vector<std::string>& dictionary, const std::string& word) {
    // The comparison is exact, so "Anna" and "anna" can both be listed, as can "Anna" with a
    // trailing blank.
    if (!hasVisibleText(word) || std::ranges::find(dictionary, word) != dictionary.end()) {
        return false;
    }
    dictionary.push_back(word);
    return true;
}

bool removeDictionaryWord(std::vector<std::string>& dictionary, const std::string& word) {
    return std::erase(dictionary, word) > 0;
}

bool canSaveSnippet(std::string_view trigger, std::string_view content) {
    // Content made of blanks alone is allowed, since a snippet may insert just a line break.
    return hasVisibleText(trigger) && !content.empty();
}

Snippet makeEditedSnippet(const std::optional<Snippet>& editing, std::string trigger,
                          std::string content, std::string description) {
    // Keeping the identifier lets replaceSnippet() find the old entry even when the trigger was
    // changed.
    return Snippet{editing ? editing->id : core::Uuid::random(), std::move(trigger),
                   std::move(content), std::move(description)};
}

bool addSnippet(std::vector<Snippet>& snippets, const Snippet& snippet) {
    if (!hasVisibleText(snippet.trigger)) {
        return false;
    }
    snippets.push_back(snippet);
    return true;
}

bool replaceSnippet(std::vector<Snippet>& snippets, const Snippet& snippet) {
    if (!hasVisibleText(snippet.trigger)) {
        return false;
    }
    const auto found =
        std::ranges::find_if(snippets, [&](const Snippet& s) { return s.id == snippet.id; });
    if (found == snippets.end()) {
        return false;
    }
    *found = snippet;
    return true;
}

bool deleteSnippet(std::vector<Snippet>& snippets, const core::Uuid& id) {
    return std::erase_if(snippets, [&](const Snippet& s) { return s.id == id; }) > 0;
}

}  // namespace dovren
