#pragma once

#include <span>
#include <string>
#include <string_view>

namespace dovren {

// English words and phrases that the recogniser writes when it hears spoken Hindi, with the
// romanised Hindi that was said. Keys are lower case and unique.
struct HinglishMishearing {
    std::string_view heard;
    std::string_view meant;
    // The key holds a word that is neither English nor a name ("khanakar", "kaana", "hye"), so
    // it is no English speech and is corrected wherever it stands.
    bool noEnglish = false;
    // For a word that Hinglish speech also uses as English ("car", "case", "welcome"): look-
    // arounds, written after the key, for the Hindi words beside it that show the Hindi word
    // ("kaam car raha hoon", not "meri car kahan hai").
    std::string_view shownBy = {};
};
std::span<const HinglishMishearing> hinglishMishearings();

// Whether the lower-case word is a common word of romanised Hindi that is not also English
// ("hai", "kya", "nahi"; not "me", "par" or "main").
bool isRomanHindiWord(std::string_view lowercaseWord);

// Every whole-word occurrence of a table key, longer keys first and in the letter case of what
// was heard. A key made of English words or names is corrected only inside a clause that holds
// a romanised Hindi word, so that English stays as it was said ("Casey called" keeps "Casey";
// "Casey ho aap" becomes "Kaise ho aap"). A clause ends at a line break and at ",", ";", ":",
// ".", "!" or "?" before white space.
std::string correctHinglishMishearings(std::string_view text);

// `replacement` in the letter case of `matched`: all capitals, a capital first letter, or lower
// case.
std::string matchLetterCase(std::string_view matched, std::string_view replacement);

}  // namespace dovren
