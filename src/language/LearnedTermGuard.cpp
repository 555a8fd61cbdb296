/*
 * Decides whether a learned term may stand in for a recognised word. The word is stripped of
 * punctuation and then has to pass the user's own words, the inflection test against the term and,
 * when there is one, the spell checker. One table of endings serves both the comparison of two
 * words and the search for a stem the checker knows. The guard does not own the checker, which
 * must outlive it.
 */
#include "language/LearnedTermGuard.h"

#include <array>

#include "core/TextCase.h"
#include "core/TextTrim.h"
#include "platform/SpellChecker.h"

namespace dovren {

namespace {

// Both the straight and the typographic apostrophe are listed, as the comparison is by bytes. All
// entries are lower case, so the words compared with them must be too.
constexpr std::array<std::string_view, 9> kInflectionEndings{"s",  "es",  "'s",  "’s", "n",
                                                             "an", "ean", "ian", "i"};

bool isStemWithEnding(std::string_view longer, std::string_view stem) {
    if (!longer.starts_with(stem)) {
        return false;
    }
    // The whole remainder must be an ending: "european" less "europe" leaves "an" and matches.
    // Equal words leave an empty remainder, which is not in the table.
    const auto ending = longer.substr(stem.size());
    for (const auto candidate : kInflectionEndings) {
        if (ending == candidate) {
            return true;
        }
    }
    return false;
}

}  // namespace

LearnedTermGuard::LearnedTermGuard(const platform::SpellChecker* spelling,
                                   const std::vector<std::string>& ownWords)
    : spelling_(spelling) {
    for (const auto& word : ownWords) {
        // Trimmed and lower-cased exactly as mayReplace does with the word it looks up; a
        // different treatment on either side would make the lookup miss.
        ownWords_.insert(core::toLower(core::trimPunctuationAndWhitespace(word)));
    }
}

bool LearnedTermGuard::mayReplace(std::string_view word, std::string_view term) const {
    const auto bare = core::trimPunctuationAndWhitespace(word);
    if (bare.empty() || ownWords_.contains(core::toLower(bare)) || isInflectionOf(bare, term)) {
        return false;
    }
    return !spelling_ || !isDictionaryWordOrName(bare);
}

bool LearnedTermGuard::isDictionaryWordOrName(std::string_view word) const {
    // A name is known with its capital only, so "carolinas" and "CAROLINAS" are tried as
    // written and with a capital, and so is their stem without an inflection ("Carolina").
    const std::string lower = core::toLower(word);
    const auto known = [this](const std::string& candidate) {
        return spelling_->isCorrect(candidate) ||
               spelling_->isCorrect(core::capitalizeFirst(candidate));
    };
    if (spelling_->isCorrect(std::string(word)) || known(lower)) {
        return true;
    }
    for (const auto ending : kInflectionEndings) {
        // The stem must keep at least 3 bytes: "cats" is tried as "cat", but "gas" is not tried as
        // "ga".
        if (lower.size() > ending.size() + 2 && lower.ends_with(ending) &&
            known(lower.substr(0, lower.size() - ending.size()))) {
            return true;
        }
    }
    return false;
}

bool isInflectionOf(std::string_view word, std::string_view other) {
    const auto a = core::toLower(core::trimPunctuationAndWhitespace(word));
    const auto b = core::toLower(core::trimPunctuationAndWhitespace(other));
    // Either word may be the longer one, so both directions are tried.
    return a != b && (isStemWithEnding(a, b) || isStemWithEnding(b, a));
}

}  // namespace dovren
