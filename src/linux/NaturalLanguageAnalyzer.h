#pragma once

#include "platform/NaturalLanguage.h"

namespace dovren::desktop {

// Language analysis without a trained model.
//
// - Tokens: ICU word and sentence boundaries.
// - Language: the script that most letters are written in decides for scripts that one
//   language dominates (Devanagari gives "hi", Hangul "ko", kana "ja", Han without kana "zh",
//   Cyrillic "ru" or "uk", Arabic "ar", "ur" or "fa", and about twenty more). For the Latin
//   script, frequent words of English, French, German, Spanish, Italian, Portuguese, Dutch,
//   Swedish, Polish, Turkish, Indonesian and Hindi written in Latin letters are counted, with
//   letters only some of these languages use; the language with most hits wins, English on a
//   tie. A Latin text without any hit has no dominant language.
// - Lexical classes (English only; words in other scripts are otherWord): a built-in table of
//   pronouns, determiners, prepositions, conjunctions, adverbs, interjections, auxiliaries,
//   frequent verbs, adjectives and number words; inflected forms of the listed verbs; "to"
//   before a verb is a particle, otherwise a preposition; suffixes ("-ly", "-tion", "-ous",
//   ...) for the rest, and noun for any other word.
// - Names: a built-in lexicon of personal first names (English and Indian), countries, states,
//   large cities and well-known organisations, including names of several words ("new york",
//   "bank of america"); names that are also ordinary words ("will", "apple", "turkey") count
//   only when capitalised and not first in their sentence. A word after "mr", "mrs", "dr",
//   "prof" (and a few more titles) is a personal name, and so is a capitalised unknown word
//   right after a personal name (a surname).
class NaturalLanguageAnalyzer final : public platform::NaturalLanguage {
  public:
    std::vector<core::TextRange> tokens(const std::string& text,
                                        platform::TokenUnit unit) const override;
    std::optional<std::string> dominantLanguage(const std::string& text) const override;
    std::vector<platform::TaggedToken<platform::LexicalClass>> lexicalClasses(
        const std::string& text) const override;
    std::vector<platform::TaggedToken<platform::NameType>> nameTypes(
        const std::string& text) const override;
};

}  // namespace dovren::desktop
