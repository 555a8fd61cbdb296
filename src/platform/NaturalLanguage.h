#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/TextRange.h"

namespace dovren::platform {

enum class TokenUnit { word, sentence };

enum class LexicalClass {
    noun,
    verb,
    adjective,
    adverb,
    pronoun,
    determiner,
    particle,
    preposition,
    number,
    conjunction,
    interjection,
    otherWord,
};

enum class NameType { personalName, placeName, organizationName, otherWord };

template <class Tag>
struct TaggedToken {
    core::TextRange range;  // UTF-8 byte offsets
    Tag tag;

    bool operator==(const TaggedToken&) const = default;
};

// Language analysis of plain text: tokenising, language recognition, lexical classes and
// names. Every operation is a pure function of its argument: implementations keep no state
// between calls and may be used from any thread.
class NaturalLanguage {
  public:
    virtual ~NaturalLanguage() = default;

    // The byte ranges of the tokens of the text, in order. Word tokens omit white space and
    // punctuation; sentence tokens cover the whole text, each with its trailing white space.
    virtual std::vector<core::TextRange> tokens(const std::string& text, TokenUnit unit) const = 0;

    // The language the text is most likely written in, as a BCP 47 language code ("en", "hi",
    // "fr", ...), or nothing when the text gives no clue (empty, digits or punctuation only).
    virtual std::optional<std::string> dominantLanguage(const std::string& text) const = 0;

    // One tag per word token, in text order (punctuation and white space omitted).
    virtual std::vector<TaggedToken<LexicalClass>> lexicalClasses(
        const std::string& text) const = 0;

    // One tag per word token, in text order (punctuation and white space omitted); names of
    // several words tag each of their words.
    virtual std::vector<TaggedToken<NameType>> nameTypes(const std::string& text) const = 0;
};

}  // namespace dovren::platform
