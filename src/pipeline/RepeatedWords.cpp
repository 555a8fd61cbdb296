#include "pipeline/RepeatedWords.h"

#include <algorithm>
#include <array>

#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextRange.h"
#include "core/TextUnicode.h"
#include "core/WordLists.h"
#include "language/HinglishMishearings.h"
#include "pipeline/CourseCorrectionWords.h"
#include "pipeline/SentenceWords.h"

namespace dovren::pipeline {

namespace {

// Words that English says twice in a row on purpose: grammar ("had had", "that that", "what it
// is is", "what they do do", "gave her her keys"), emphasis ("very very", "far far away", "please
// please") and set doubles ("bye bye", "knock knock"). "so so" and "like like" are the filler
// remover's, which keeps "so so" where it means "so-so".
constexpr auto kDoublesOnPurpose = std::to_array<std::string_view>({
    "blah",   "boo",    "bye",   "chop", "choo",  "do",   "far",  "ha",   "had",   "her", "ho",
    "hush",   "is",     "knock", "la",   "long",  "many", "much", "na",   "night", "no",  "now",
    "please", "really", "so",    "that", "there", "tut",  "very", "well", "yada",  "yes",
});

// Whether the word is how the recogniser writes a word of romanised Hindi ("han" for "haan"):
// Hindi says such words twice on purpose ("haan haan").
bool isHeardHindiWord(std::string_view lowered) {
    const auto heard = hinglishMishearings();
    return std::any_of(heard.begin(), heard.end(), [&](const HinglishMishearing& row) {
        return row.heard == lowered && isRomanHindiWord(row.meant);
    });
}

const core::Regex& repetition() {
    // A whole word and the same word again, in any letter case, neither run into a contraction
    // or a hyphenated word ("can't T-Rexes").
    static const core::Regex regex(
        R"((?<![\p{L}\p{N}'\x{2019}-])(\p{L}[\p{L}'\x{2019}]*)\s+\1(?![\p{L}\p{N}'\x{2019}-]))",
        core::RegexFlags::caseInsensitive);
    return regex;
}

// The word before `at`, lower-cased; empty at the start of the text or after a mark.
// Where the word before `at` begins.
std::size_t startOfWordBefore(std::string_view text, std::size_t at) {
    while (at > 0 && text[at - 1] == ' ') {
        --at;
    }
    while (at > 0 && text[at - 1] != ' ') {
        --at;
    }
    return at;
}

std::string wordBefore(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end > 0 && text[end - 1] == ' ') {
        --end;
    }
    const std::size_t begin = startOfWordBefore(text, end);
    const auto before = text.substr(begin, end - begin);
    if (before.empty() || !core::isLetter(core::lastCodePoint(before))) {
        return {};
    }
    return core::toLower(before);
}

// "it" and "you" are both a subject and an object, so the first of two may end one clause and
// the second open the next: "we fixed it it works now", "it doesn't suit you you can change
// it". Said twice where a clause opens, the first is a slip: "and it it was fine".
bool objectThenSubject(std::string_view lowered, std::string_view text, std::size_t at) {
    static constexpr auto kClauseOpeners = std::to_array<std::string_view>(
        {"although", "and",    "are",   "as",   "because", "but",    "can",     "cause", "could",
         "did",      "didn't", "do",    "does", "don't",   "guess",  "had",     "has",   "have",
         "hope",     "if",     "is",    "know", "like",    "may",    "maybe",   "mean",  "might",
         "must",     "oh",     "okay",  "or",   "said",    "say",    "says",    "shall", "should",
         "since",    "so",     "that",  "then", "think",   "though", "uh",      "um",    "unless",
         "until",    "was",    "well",  "were", "when",    "where",  "whether", "which", "while",
         "will",     "won't",  "would", "yeah", "yes"});
    if (lowered != "it" && lowered != "you") {
        return false;
    }
    const auto before = wordBefore(text, at);
    return !before.empty() &&
           std::find(kClauseOpeners.begin(), kClauseOpeners.end(), before) == kClauseOpeners.end();
}

// The word from `at` on, lower-cased; empty at the end of the text or before a mark.
std::string wordAfter(std::string_view text, std::size_t at) {
    std::size_t begin = at;
    while (begin < text.size() && text[begin] == ' ') {
        ++begin;
    }
    std::size_t end = begin;
    while (end < text.size() && text[end] != ' ') {
        ++end;
    }
    const auto after = text.substr(begin, end - begin);
    if (after.empty() || !core::isLetter(core::lastCodePoint(after))) {
        return {};
    }
    return core::toLower(after);
}

constexpr auto kSubjectPronouns =
    std::to_array<std::string_view>({"he", "i", "it", "she", "there", "they", "we", "you"});

bool isSubjectPronoun(std::string_view word) {
    return core::isOneOf(word, kSubjectPronouns);
}

// An auxiliary that ends one clause may open a question next: "I'm happy to pay if you are | are
// you happy with that", "I said I would | would you".
bool auxiliaryEndsThenAsks(std::string_view lowered, std::string_view text,
                           const core::TextRange& range) {
    static constexpr auto kAuxiliaries =
        std::to_array<std::string_view>({"am", "are", "can", "could", "did", "does", "has", "have",
                                         "should", "was", "were", "will", "would"});
    return core::isOneOf(lowered, kAuxiliaries) &&
           isSubjectPronoun(wordBefore(text, range.begin)) &&
           isSubjectPronoun(wordAfter(text, range.end));
}

// "in" and "on" after a verb they complete are followed by the same word as a preposition: "I
// couldn't log in in the end", "we'll carry on on Monday".
bool particleThenPreposition(std::string_view lowered, std::string_view text, std::size_t at) {
    static constexpr auto kVerbsWithParticle = std::to_array<std::string_view>(
        {"call",     "called",   "calling", "carried", "carry",   "carrying", "check",   "checked",
         "checking", "come",     "coming",  "drop",    "dropped", "fill",     "filled",  "get",
         "getting",  "go",       "going",   "got",     "hand",    "handed",   "hang",    "hold",
         "join",     "joined",   "keep",    "kept",    "log",     "logged",   "logging", "move",
         "moved",    "moving",   "pass",    "passed",  "plug",    "plugged",  "pop",     "popped",
         "put",      "send",     "sent",    "settle",  "settled", "sign",     "signed",  "signing",
         "switch",   "switched", "try",     "tried",   "turn",    "turned",   "went"});
    if (lowered != "in" && lowered != "on") {
        return false;
    }
    return core::isOneOf(wordBefore(text, at), kVerbsWithParticle);
}

// A noun that ends a phrase may be said again as the verb that opens the next: "in the car park
// park on the side street", "at the bus stop stop and wait", "on the back step step over it". The
// noun has a determiner two or three words before it and a word that describes it between.
bool nounThenVerb(std::string_view text, const core::TextRange& range) {
    static constexpr auto kDeterminers = std::to_array<std::string_view>(
        {"a", "an", "her", "his", "my", "our", "that", "the", "their", "this", "your"});
    static constexpr auto kParticles =
        std::to_array<std::string_view>({"across", "around", "down", "into", "off", "onto", "out",
                                         "over", "past", "round", "through", "under", "up"});
    const auto after = wordAfter(text, range.end);
    const bool verbOpens = sentence::inList<sentence::kPhrasePrepositions>(after) ||
                           core::isOneOf(after, kParticles) ||
                           core::isOneOf(after, sentence::kNounPhraseOpeners) || after == "a" ||
                           after == "an" || after == "it" || after == "them" || after == "and";
    std::size_t at = range.begin;
    for (int back = 0; verbOpens && back < 3; ++back) {
        const auto before = wordBefore(text, at);
        if (before.empty() || (back == 0 && core::isOneOf(before, kDeterminers))) {
            return false;
        }
        if (core::isOneOf(before, kDeterminers)) {
            return true;
        }
        at = startOfWordBefore(text, at);
    }
    return false;
}

bool isSlip(const core::RegexMatch& match, std::string_view text) {
    const auto& word = match.group(1);
    const std::string lowered = core::toLower(word);
    if (objectThenSubject(lowered, text, match.range.begin) ||
        auxiliaryEndsThenAsks(lowered, text, match.range) ||
        particleThenPreposition(lowered, text, match.range.begin) ||
        nounThenVerb(text, match.range)) {
        return false;
    }
    const std::string_view repeated =
        std::string_view(match.text).substr(match.text.size() - word.size());
    const bool name = word.size() > 1 && core::startsWithUppercase(repeated);
    return !name && !isNumberWord(word) && !isRomanHindiWord(lowered) &&
           !isHeardHindiWord(lowered) &&
           std::find(kDoublesOnPurpose.begin(), kDoublesOnPurpose.end(), lowered) ==
               kDoublesOnPurpose.end();
}

}  // namespace

std::vector<core::RegexMatch> findRepeatedWords(std::string_view text) {
    auto matches = repetition().findAll(text);
    std::erase_if(matches, [text](const core::RegexMatch& match) { return !isSlip(match, text); });
    return matches;
}

std::string reduceRepeatedWords(std::string_view text) {
    return repetition().replaceAll(text, [text](const core::RegexMatch& match) {
        return isSlip(match, text) ? match.group(1) : match.text;
    });
}

}  // namespace dovren::pipeline
