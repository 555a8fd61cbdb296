#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dovren {

// Soundex-style sound codes of spoken words.
class PhoneticMatcher {
  public:
    // The four-character code of a word: its first letter as it stands (after upper-casing),
    // then the digits of the following consonants. Letters without a code (vowels, H, W, Y and
    // letters of other scripts) separate equal codes. "" when the word has no letter.
    static std::string soundex(std::string_view word);
    // The codes of the words of a phrase split at spaces (empty pieces dropped).
    static std::vector<std::string> phraseSoundex(std::string_view phrase);
};

}  // namespace dovren
