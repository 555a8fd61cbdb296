#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dovren::platform {
class SpellChecker;
}

namespace dovren {

// Whether a term the application has learned (a word of the user's vocabulary, a learned
// correction) may take the place of a word the recogniser produced: only where that word is no
// word in its own right. A word the spell checker accepts, in any letter case ("carolinas"), an
// inflection of such a word or name ("carolinas" of "Carolina"), one of the user's own words, or
// one that differs from the term only by an inflection ("Europe" and "European", "Israel" and
// "Israeli", "Tuesday" and "Tuesdays") stays. Safe to use from any thread.
class LearnedTermGuard {
  public:
    // `spelling` may be null: then only the user's words and the inflections are kept.
    LearnedTermGuard(const platform::SpellChecker* spelling,
                     const std::vector<std::string>& ownWords);

    // `word` may carry the punctuation around it.
    bool mayReplace(std::string_view word, std::string_view term) const;

  private:
    // Whether the spell checker knows the word, or it is a name or an inflection of a word or a
    // name that it knows, in any letter case.
    bool isDictionaryWordOrName(std::string_view word) const;

    const platform::SpellChecker* spelling_;
    std::set<std::string, std::less<>> ownWords_;  // lower case
};

// True when one word is the other with a plural or possessive ending, or the "-n", "-an",
// "-ean", "-ian" or "-i" of a people or a language; letter case aside.
bool isInflectionOf(std::string_view word, std::string_view other);

}  // namespace dovren
