#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The fixed tables of the compiled-in American English pack.
namespace dovren::en_us_tables {

// The context a row needs before it may fire, for rows whose key is also correct English
// ("its time zone", "your right hand", "I need two apples").
enum class RowGuard {
    none,
    // Followed by the end of the text, punctuation or a word that continues a clause
    // ("its true." / "its time to go", not "its true nature").
    clauseFollows,
    // The same after one more word ("its really good.", not "its very large wings").
    clauseFollowsAfterOneWord,
    // Followed by a verb in its base form ("need two eat", not "need two apples").
    verbFollows,
    // A complete reply at the start of a clause, followed by the end of the text, punctuation or
    // a word that continues a reply ("yes your right, I", not "it is your right." or "your right
    // hand").
    replyStarts,
    // At the start of a clause or after a word that may open a suggestion ("so lets go", not
    // "he lets go").
    suggestionStarts,
    // Followed by "to" ("their going to win", not "their going away party").
    toFollows,
    // After a word that is neither a determiner nor the start of a sentence, where "two" cannot
    // be a count ("I want two go", not "the two go together" or "Two go in.").
    notCounting,
    // Not after a determiner, where the words are a noun phrase ("a basic ally", not "it basic
    // ally works").
    notDetermined,
    // A negation written without its apostrophe, where it is not the noun it also spells ("I
    // cant come", not "as was his wont" or "political cant").
    negationNotNoun,
};

struct PhoneticRow {
    std::string_view pattern;
    std::string_view replacement;
    RowGuard guard = RowGuard::none;
};

struct TextPair {
    std::string_view from;
    std::string_view to;
};

struct NumberValue {
    std::string_view word;
    int value;
};

struct DomainKeywords {
    std::string_view domain;
    std::span<const std::string_view> keywords;
};

// The 204 sound-alike rows in table order.
std::span<const PhoneticRow> phoneticRows();
// The 31 misspellings and their corrections.
std::span<const TextPair> spellingRows();
// The 35 groups of like-sounding words.
const std::vector<std::vector<std::string>>& homophoneGroups();
// The 24 endings that the fragment merge joins to the word before them.
std::span<const std::string_view> fragmentSuffixes();
// The 116 words that a merge may produce.
std::span<const std::string_view> knownLongWords();
// Keyword lists of "programming", "medical", "legal" and "business".
std::span<const DomainKeywords> domainKeywords();

// Number normalisation.
std::span<const NumberValue> tensWords();
std::span<const NumberValue> onesWords();
// "zero" to "twenty" with their digits.
std::span<const TextPair> numberWords();
// The 15 units after which a number word becomes digits.
std::span<const std::string_view> units();

}  // namespace dovren::en_us_tables
