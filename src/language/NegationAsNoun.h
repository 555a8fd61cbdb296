#pragma once

#include <string>
#include <string_view>

namespace dovren {

// "wont" and "cant" are nouns of their own ("as was his wont", "the usual political cant"), not
// "won't" and "can't", after a determiner, a possessive, a preposition or a word that describes
// them, and before a word that a noun takes: "the cant coming out of head office", "cant about
// values". Both lists are regular-expression alternatives.
inline constexpr std::string_view kWordsBeforeNegationAsNoun =
    "a|an|the|our|their|his|her|my|your|its|this|every|each|no|any|some|of|about|all|such|usual|"
    "political|partisan|religious|pious|empty|mere|more|much|moral|official|corporate|same";
inline constexpr std::string_view kWordsAfterNegationAsNoun =
    "about|of|from|coming|is|was|has|that|which";

// The look-arounds to write after the pattern `word` of the negation ("wont", "(?:won|can)t"), so
// that the search jumps to the word before the look-behind runs.
inline std::string negationNotNounGuard(std::string_view word) {
    return R"((?<!\b(?:)" + std::string(kWordsBeforeNegationAsNoun) + R"()\s{1,4})" +
           std::string(word) + R"()(?!\s+(?:)" + std::string(kWordsAfterNegationAsNoun) + R"()\b))";
}

}  // namespace dovren
