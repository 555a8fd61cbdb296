/*
 * Checks spelling against a public word set and takes its proposals from a separate public table.
 * The two are independent: a word can be misspelled without having suggestions, and correction
 * does not ask whether the word is correct.
 */
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakes/FakeTextTokens.h"
#include "platform/SpellChecker.h"

namespace dovren::fakes {

// Knows the words in `words` (compared in lower case) and proposes the suggestions listed
// for a misspelled word; the first suggestion is its correction.
class FakeSpellChecker final : public platform::SpellChecker {
  public:
    // Entries must be in lower case: "Hello" is looked up as "hello", so a capitalised entry would
    // never match.
    std::set<std::string> words;
    std::map<std::string, std::vector<std::string>> suggestionsFor;

    bool isCorrect(const std::string& word) const override {
        return words.contains(fakeLowercase(word));
    }
    std::vector<std::string> suggestions(const std::string& word) const override {
        // Matched exactly, unlike words: an entry for "teh" does not serve "Teh".
        auto found = suggestionsFor.find(word);
        return found == suggestionsFor.end() ? std::vector<std::string>{} : found->second;
    }
    std::optional<core::TextRange> firstMisspelledWord(const std::string& text,
                                                       std::size_t from) const override {
        for (const auto& range : fakeWordRanges(text)) {
            // A word that from falls inside is skipped: in "helo wrld" with from 2, checking
            // starts at "wrld".
            if (range.begin >= from && !isCorrect(std::string(range.of(text)))) {
                return range;
            }
        }
        return std::nullopt;
    }
    std::optional<std::string> correction(const std::string& word,
                                          const std::string& language) const override {
        // A prefix test, so regional forms such as "en-GB" pass too.
        if (!language.starts_with("en")) {
            return std::nullopt;
        }
        auto candidates = suggestions(word);
        if (candidates.empty()) {
            return std::nullopt;
        }
        return candidates.front();
    }
};

}  // namespace dovren::fakes
