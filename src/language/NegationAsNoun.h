#pragma once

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

}  // namespace dovren
