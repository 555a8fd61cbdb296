/*
 * Answers language-analysis queries for tests from plain string scanning and public tables. Word
 * ranges and lower-casing come from the helpers in FakeTextTokens.h, and both tagging methods run
 * through one template, differing only in the table and the fallback tag. Tests may change the
 * tables and the language between calls, since nothing is cached.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeTextTokens.h"
#include "platform/NaturalLanguage.h"

namespace dovren::fakes {

// Scripted language analysis: words are split plainly, sentences end after ".", "!" or "?"
// followed by white space, and tags come from the tables (keys in lower case; unlisted words
// are otherWord). The dominant language is whatever `language` says.
class FakeNaturalLanguage final : public platform::NaturalLanguage {
  public:
    std::map<std::string, platform::LexicalClass> lexicalClassOf;
    std::map<std::string, platform::NameType> nameTypeOf;
    std::optional<std::string> language = "en";
    // Mutable so that the const dominantLanguage can count its calls.
    mutable int languageQueries = 0;

    std::vector<core::TextRange> tokens(const std::string& text,
                                        platform::TokenUnit unit) const override {
        // Any unit other than word falls through to sentence splitting.
        if (unit == platform::TokenUnit::word) {
            return fakeWordRanges(text);
        }
        std::vector<core::TextRange> sentences;
        std::size_t begin = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool endMark = text[i] == '.' || text[i] == '!' || text[i] == '?';
            // A mark counts only before a space, a newline or the end of the text, so the point in
            // "3.5" does not end a sentence.
            if (endMark && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n')) {
                std::size_t end = i + 1;
                // The white space goes to the sentence before it, which leaves no gap between
                // ranges: "Hi. Yo" gives {0, 4} and {4, 6}.
                while (end < text.size() && (text[end] == ' ' || text[end] == '\n')) {
                    ++end;
                }
                sentences.push_back({begin, end});
                begin = end;
                // The loop's own increment then lands on the first byte of the next sentence.
                i = end - 1;
            }
        }
        // Text after the last end mark still counts as a sentence; empty text gives none.
        if (begin < text.size()) {
            sentences.push_back({begin, text.size()});
        }
        return sentences;
    }

    std::optional<std::string> dominantLanguage(const std::string&) const override {
        ++languageQueries;
        return language;
    }

    std::vector<platform::TaggedToken<platform::LexicalClass>> lexicalClasses(
        const std::string& text) const override {
        return tag(text, lexicalClassOf, platform::LexicalClass::otherWord);
    }

    std::vector<platform::TaggedToken<platform::NameType>> nameTypes(
        const std::string& text) const override {
        return tag(text, nameTypeOf, platform::NameType::otherWord);
    }

  private:
    template <class Tag>
    static std::vector<platform::TaggedToken<Tag>> tag(const std::string& text,
                                                       const std::map<std::string, Tag>& table,
                                                       Tag otherwise) {
        std::vector<platform::TaggedToken<Tag>> tagged;
        for (const auto& range : fakeWordRanges(text)) {
            // Only ASCII capitals are lowered, so a key with an accented capital must keep that
            // letter as the text has it.
            auto found = table.find(fakeLowercase(std::string(range.of(text))));
            tagged.push_back({range, found == table.end() ? otherwise : found->second});
        }
        return tagged;
    }
};

}  // namespace dovren::fakes
