/*
 * Answers small grammatical questions about a word, or about a word and its neighbours, from fixed
 * lists and word endings. List lookups are exact and the lists are lower case, so words have to go
 * through key() before the other tests see them. The simple tests feed the broader ones:
 * isAuxiliary supports verbAfterSubject, and both, with introducesClause, help bareObject decide
 * by elimination. The only state kept between calls is the lookup sets, each built on first use
 * and only read afterwards.
 */
#include "pipeline/SentenceWords.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextCase.h"
#include "core/TextSearch.h"
#include "core/TextTrim.h"
#include "core/WordLists.h"

#include "pipeline/NameWords.h"

namespace dovren::pipeline::sentence {

// The set holds views, not copies of the text, so the characters behind the lists must outlive it;
// string literals do. A word found in several lists is stored once.
std::unordered_set<std::string_view> unionOf(
    std::initializer_list<std::span<const std::string_view>> lists) {
    std::unordered_set<std::string_view> words;
    for (const auto& list : lists) {
        words.insert(list.begin(), list.end());
    }
    return words;
}

namespace {

// Words after which a subject continues the sentence: conjunctions, relative and question words,
// and verbs and adjectives that take a clause ("I think we", "I'm sure you").
constexpr auto kClauseIntroducers = std::to_array<std::string_view>(
    {"after", "afraid", "although", "and", "as", "assuming", "because", "before", "believe", "bet",
     "but", "even", "feel", "felt", "figured", "given", "glad", "guess", "guessing", "heard",
     "hope", "hoping", "how", "if", "just", "knew", "know", "knows", "like", "mean", "meant",
     "noticed", "now", "once", "or", "provided", "providing", "realise", "realised", "realize",
     "realized", "reckon", "said", "saw", "say", "saying", "says", "see", "seem", "seems", "since",
     "so", "sorry", "suppose", "supposing", "sure", "tell", "than", "that", "then", "think",
     "thinking", "thought", "though", "till", "told", "unless", "until", "what", "whatever", "when",
     "whenever", "where", "whereas", "wherever", "whether", "which", "while", "who", "whoever",
     "whom", "whose", "why", "wish", "wonder", "wondering",
     // Verbs that report or judge what a clause says: "the pilot announced | we would land".
     "admitted", "agreed", "announced", "announces", "assume", "assumed", "believes", "claimed",
     "claims", "confirmed", "decided", "discovered", "doubt", "explained", "feels", "hopes",
     "insisted", "learned", "learnt", "mentioned", "predicted", "reckons", "reported", "suggested",
     "suggests", "thinks"});

}  // namespace

bool isAuxiliary(std::string_view word) {
    static const auto auxiliaries = unionOf({kAskingAuxiliaries, kPronounAuxiliaries});
    return auxiliaries.contains(word);
}

// No ending is stripped before the lookup, so each form of a verb needs its own entry, as
// "announced" and "announces" have.
bool introducesClause(std::string_view word) {
    return inList<kClauseIntroducers>(word);
}

std::string key(std::string_view word) {
    // The lists spell contractions with a plain "'", so without the replacement of the three UTF-8
    // bytes of the typographic one, "don’t" would match no entry.
    return core::replaceAll(core::foldCase(core::trimPunctuation(word)), "\xE2\x80\x99", "'");
}

bool looksLikeFiniteVerb(std::string_view word) {
    // Adverbs and pronouns that end in "s" like a verb: "move the party indoors".
    static constexpr auto kNoVerbsInS = std::to_array<std::string_view>(
        {"afterwards", "always", "backwards", "besides", "downstairs", "forwards", "hers",
         "indoors", "nowadays", "ours", "outdoors", "perhaps", "sometimes", "theirs", "towards",
         "unless", "upstairs", "whereas", "yours"});
    // The length test keeps out short words such as "bed", "yes" and "was"; the excluded endings
    // keep out "boss", "focus" and "this". Plural nouns still pass: "files" reads as a verb here,
    // and only its neighbour can tell, which is what pluralNounAt looks at.
    return word.size() > 3 &&
           (word.ends_with("ed") ||
            (word.ends_with('s') && !word.ends_with("ss") && !word.ends_with("us") &&
             !word.ends_with("is") && !core::isOneOf(word, kNoVerbsInS)));
}

bool verbAfterSubject(std::string_view word) {
    return isAuxiliary(word) || inList<kPlainVerbs>(word) || looksLikeFiniteVerb(word) ||
           inList<kIrregularPasts>(word) || inList<kBareVerbs>(word);
}

// Unlike verbAfterSubject, this accepts request verbs such as "check" but not auxiliaries,
// irregular pasts such as "broke" or words known by their ending alone.
bool listedVerb(std::string_view word) {
    return inList<kBareVerbs>(word) || inList<kPlainVerbs>(word) || inList<kRequestVerbs>(word);
}

// "it" alone is not accepted, but "it's", "it'll" and "there's" are, through the contractions.
bool personalSubject(std::string_view word) {
    return core::isOneOf(word, kClauseSubjects) || inList<kSubjectContractions>(word);
}

bool opensJoinedCondition(const std::vector<std::string>& words, std::size_t at) {
    // The first test guards the look back at the word before. In "no rush but when", `at` = 3
    // finds "but" at 2 and "when" at 3, so the result is true.
    return at > 0 && at < words.size() && core::isOneOf(words[at - 1], kJoiningConjunctions) &&
           core::isOneOf(words[at], kConditionOpeners);
}

bool namesSomeone(std::string_view word) {
    return isNameOnlyWord(word) && !inList<kClauseEndingWords>(word);
}

bool isNumber(std::string_view word) {
    // An empty word needs its own test, because the search finds no foreign character in it
    // either. Only digits count: "10" passes, "4.5" and "ten" do not.
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

namespace {

// Words of quantity and degree before a plural noun: "the best movies", "many people".
constexpr auto kQuantityWords = std::to_array<std::string_view>(
    {"best", "few", "many", "more", "most", "new", "old", "other", "several", "worst"});

}  // namespace

bool pluralNounAt(const std::vector<std::string>& words, std::size_t k) {
    // A word with "s" after one of these is a verb: "the new one arrives", "each costs ten".
    static constexpr auto kSingularDeterminers =
        std::to_array<std::string_view>({"another", "each", "every", "one"});
    // `k` must be a valid index, as only its lower bound is checked. The exclusion comes first
    // because "one", "each", "every" and "another" are also phrase starts, which would make
    // "arrives" in "the new one arrives" a noun. The word itself is not required to end in "s".
    return k > 0 &&
           !(words[k].ends_with('s') && core::isOneOf(words[k - 1], kSingularDeterminers)) &&
           (inList<kPhraseStarts>(words[k - 1]) || core::isOneOf(words[k - 1], kQuantityWords) ||
            isNumber(words[k - 1]));
}

bool isBeForm(std::string_view word) {
    static constexpr auto kBeForms =
        std::to_array<std::string_view>({"am", "are", "be", "been", "being", "is", "was", "were"});
    // "'s" counts only on a listed subject, so "he's" passes while a possessive such as "sarah's"
    // does not.
    return core::isOneOf(word, kBeForms) || word.ends_with("'m") || word.ends_with("'re") ||
           (word.ends_with("'s") && inList<kSubjectContractions>(word));
}

bool bareObject(std::string_view word) {
    static constexpr auto kNoObjects = std::to_array<std::string_view>(
        {"and", "before", "but", "earlier", "first", "last", "next", "once", "or", "recently", "so",
         "that", "then", "this", "to", "twice"});
    // A word no list knows passes, as "access" does. The verb test also turns away plurals: "keys"
    // has a verb's ending, so it is refused here though contentWord accepts it.
    return word.size() > 2 && !inList<kPhraseStarts>(word) && !inList<kOpenEnds>(word) &&
           !inList<kClauseEndingWords>(word) && !inList<kClauseEndingWords>(word) &&
           !core::isOneOf(word, kObjectPronouns) && !inList<kVerbAdverbs>(word) &&
           !core::isOneOf(word, kNoObjects) && !introducesClause(word) &&
           !inList<kPronounSubjects>(word) && !isAuxiliary(word) && !verbAfterSubject(word);
}

std::string_view wordAt(const std::vector<std::string>& words, std::size_t i) {
    // The view points into `words` and is valid only while that string stays unchanged. The empty
    // view past the end spares callers a bounds check.
    return i < words.size() ? std::string_view(words[i]) : std::string_view();
}

std::size_t verbOfPronoun(const std::vector<std::string>& words, std::size_t subject) {
    std::size_t verb = subject + 1;
    // Stopping one short of the end keeps the index on the last word even when that is an adverb:
    // "i really" gives 1, and "i still have" gives 2. If the subject itself is last, the result is
    // one past the end, which wordAt turns into an empty word.
    while (verb + 1 < words.size() && inList<kVerbAdverbs>(words[verb])) {
        ++verb;
    }
    return verb;
}

bool contentWord(std::string_view word) {
    // Verbs that double as nouns, such as "plan" and "call", stay possible nouns because
    // kBareVerbs is not consulted. The ending tests are broad, so "meeting" and "family" are
    // refused along with real participles and adverbs.
    return word.size() > 2 && !inList<kPhraseStarts>(word) && !inList<kOpenEnds>(word) &&
           !inList<kClauseEndingWords>(word) && !core::isOneOf(word, kObjectPronouns) &&
           !inList<kVerbAdverbs>(word) && !introducesClause(word) &&
           !inList<kPronounSubjects>(word) && !inList<kBareSubjects>(word) &&
           !core::isOneOf(word, kQuestionWords) && !core::isOneOf(word, kInterjections) &&
           !core::isOneOf(word, kCorrectionWords) && !inList<kPlainVerbs>(word) &&
           !inList<kIrregularPasts>(word) && !core::isOneOf(word, kSentenceAdverbs) &&
           !core::isOneOf(word, kClosingWords) && !isAuxiliary(word) && !word.ends_with("ed") &&
           !word.ends_with("ly") && !word.ends_with("ing") && word != "and" && word != "but" &&
           word != "then" && word != "there" && word != "here" && word != "twice" && word != "once";
}

}  // namespace dovren::pipeline::sentence
