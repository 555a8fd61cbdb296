#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/NaturalLanguage.h"

namespace dovren::desktop::lexicon {

// The most frequent words of a language written in the Latin script, for recognising the
// language of a text by counting them.
struct CommonWords {
    std::string_view languageCode;
    std::vector<std::string_view> words;
};
const std::vector<CommonWords>& latinCommonWords();

// Letters that only some Latin-script languages use, with those languages.
const std::unordered_map<char32_t, std::vector<std::string_view>>& distinctiveLetters();

// English words of the closed classes and frequent open-class words, lower case.
const std::unordered_map<std::string_view, platform::LexicalClass>& englishWordClasses();
// Base forms of frequent English verbs, from which inflected forms are recognised.
bool isEnglishVerbBase(std::string_view word);

struct NameEntry {
    platform::NameType type;
    // Also an ordinary word ("will", "turkey", "apple"): a name only when written with a
    // capital and not at the start of a sentence.
    bool ambiguous;
};
// Names of one or more words, lower case, words separated by one space.
const std::unordered_map<std::string_view, NameEntry>& names();
// Titles after which a word is a person's name ("mr", "dr").
bool isPersonalTitle(std::string_view word);
// The titles that are no word of their own ("mr", "dr", "prof"): after the others ("doctor",
// "miss") only a capitalised word is a name.
bool isAbbreviatedTitle(std::string_view word);

}  // namespace dovren::desktop::lexicon
