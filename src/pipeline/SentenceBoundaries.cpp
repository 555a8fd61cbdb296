#include "pipeline/SentenceBoundaries.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "core/TextCase.h"
#include "core/TextRange.h"
#include "core/TextSearch.h"
#include "core/TextTrim.h"
#include "core/WordLists.h"

namespace dovren::pipeline {

namespace {

// Whether `word` is one of the words of a long list, looked up in a set built once.
template <const auto& list>
bool inList(std::string_view word) {
    static const std::unordered_set<std::string_view> words(list.begin(), list.end());
    return words.contains(word);
}

// The words of several lists, for looking a word up at once.
std::unordered_set<std::string_view> unionOf(
    std::initializer_list<std::span<const std::string_view>> lists) {
    std::unordered_set<std::string_view> words;
    for (const auto& list : lists) {
        words.insert(list.begin(), list.end());
    }
    return words;
}

constexpr auto kQuestionWords = std::to_array<std::string_view>(
    {"how", "what", "when", "where", "which", "who", "whom", "whose", "why"});

// A question word with "is" or "are" run into it.
constexpr auto kQuestionContractions = std::to_array<std::string_view>(
    {"how's", "what's", "what're", "when's", "where's", "where're", "who's", "who're", "why's"});

// Auxiliaries that ask a question before any subject ("is the meeting", "can this wait").
constexpr auto kAskingAuxiliaries = std::to_array<std::string_view>(
    {"are",  "aren't",  "can",  "can't", "could",  "couldn't",  "did", "didn't",
     "does", "doesn't", "is",   "isn't", "should", "shouldn't", "was", "wasn't",
     "were", "weren't", "will", "won't", "would",  "wouldn't"});

// Auxiliaries that ask a question only before a pronoun: "do the dishes", "have a look" and "may
// the best team win" are no questions.
constexpr auto kPronounAuxiliaries =
    std::to_array<std::string_view>({"am", "do", "don't", "had", "hadn't", "has", "hasn't", "have",
                                     "haven't", "may", "might", "must", "shall"});

constexpr auto kPronounSubjects = std::to_array<std::string_view>(
    {"anybody", "anyone", "everybody", "everyone", "he", "i", "it", "nobody", "she", "somebody",
     "someone", "there", "they", "we", "you"});

constexpr auto kNounPhraseOpeners =
    std::to_array<std::string_view>({"all", "any", "her", "his", "its", "my", "our", "that", "the",
                                     "their", "these", "this", "those", "your"});

// Subjects that open a new clause: "we will", "they can".
constexpr auto kClauseSubjects =
    std::to_array<std::string_view>({"he", "i", "she", "they", "we", "you"});

constexpr auto kSubjectContractions = std::to_array<std::string_view>(
    {"he'll", "he's", "i'd", "i'll", "i'm", "i've", "it's", "she'll", "she's", "there's", "they'll",
     "they're", "they've", "we'll", "we're", "we've", "you'll", "you're", "you've"});

// Auxiliaries that open a question in the middle of a run of words ("the report | can you").
constexpr auto kQuestionOpeningAuxiliaries = std::to_array<std::string_view>(
    {"can", "could", "did", "do", "does", "should", "shall", "will", "would"});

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

// Words that lead into the alternative, which a subject continues: "otherwise we can move it",
// "or else we miss the train".
constexpr auto kAlternativeLeads = std::to_array<std::string_view>({"else", "otherwise"});

// Verbs whose object a clause follows: "I told him | we are late" is one sentence.
constexpr auto kTellingVerbs = std::to_array<std::string_view>(
    {"advise", "advised", "assure",   "assured", "inform",   "informed", "notified",
     "notify", "promise", "promised", "remind",  "reminded", "show",     "showed",
     "tell",   "telling", "tells",    "told",    "warn",     "warned"});

// Words that open a clause that the main clause follows: "when I get home | I will call".
constexpr auto kSubordinators = std::to_array<std::string_view>(
    {"after", "although", "as", "because", "before", "if", "once", "provided", "providing", "since",
     "though", "unless", "until", "when", "whenever", "whereas", "whether", "while"});

// Subordinators that open a clause inside a sentence as well as at its start ("I have noticed
// that if you ask nicely | they will help" is one sentence); "as", "since", "before" and
// "after" are as often prepositions there.
constexpr auto kInnerSubordinators = std::to_array<std::string_view>(
    {"although", "because", "if", "once", "provided", "providing", "though", "unless", "until",
     "when", "whenever", "whereas", "while"});

// Words that close a thought when a new subject follows: "sounds good | we can start".
constexpr auto kClosingWords = std::to_array<std::string_view>(
    {"alright", "fine", "good", "great", "ok", "okay", "perfect", "thanks", "yeah", "yes"});

constexpr auto kSentenceAdverbs = std::to_array<std::string_view>({"however", "therefore"});

// Verbs after "however" and a subject that make it "in whatever way": "however you decide".
constexpr auto kChoosingVerbs = std::to_array<std::string_view>(
    {"choose", "decide", "feel", "like", "look", "please", "prefer", "want", "wish"});

// Words that a clause without "that" often completes: "there's no way we can", "is there
// anything we can do". Words of time ("day", "week", "time") end sentences as often ("have a
// nice day | we will") and are left out.
constexpr auto kClauseHeads = std::to_array<std::string_view>(
    {"all",        "anybody", "anyone",    "anything", "chance",      "everybody",  "everyone",
     "everything", "fact",    "feeling",   "hope",     "idea",        "impression", "moment",
     "nobody",     "nothing", "one",       "place",    "possibility", "reason",     "sign",
     "somebody",   "someone", "something", "thing",    "things",      "way"});

// A finite auxiliary or modal verb: after a subject, it makes the subject open a clause.
bool isAuxiliary(std::string_view word) {
    static const auto auxiliaries = unionOf({kAskingAuxiliaries, kPronounAuxiliaries});
    return auxiliaries.contains(word);
}

// Whether a word introduces a clause after it (one of the words above).
bool introducesClause(std::string_view word) {
    static const auto introducers = unionOf({kClauseIntroducers});
    return introducers.contains(word);
}

// The word lower-cased, with the punctuation around it trimmed and a typographic apostrophe
// written as "'".
std::string key(std::string_view word) {
    return core::replaceAll(core::foldCase(core::trimPunctuation(word)), "\xE2\x80\x99", "'");
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::vector<core::TextRange> wordRanges(std::string_view text) {
    std::vector<core::TextRange> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        const std::size_t begin = i;
        while (i < text.size() && !isBlank(text[i])) {
            ++i;
        }
        if (i > begin) {
            words.push_back({begin, i});
        }
    }
    return words;
}

// Conjunctions that may open a question ("or should we wait", "so where is the file").
constexpr auto kOpeningConjunctions = std::to_array<std::string_view>({"and", "but", "or", "so"});

// A word that reads as a verb with its ending ("happened", "matters", "means"), where a noun
// would stand after "what time" or "which one".
bool looksLikeFiniteVerb(std::string_view word) {
    return word.size() > 3 &&
           (word.ends_with("ed") || (word.ends_with('s') && !word.ends_with("ss") &&
                                     !word.ends_with("us") && !word.ends_with("is")));
}

// Whether words [first, end) open with a condition said with the auxiliary first ("should you
// have any questions", "had I known", "were it not for you", "should the need arise") that a
// main clause follows: a subject with its auxiliary ("we would", "I'd") or a request ("please
// let me know", "feel free", "just text me"). Without the main clause the words ask ("should we
// go", "had you heard", "should I tell him we can't come").
bool opensInvertedCondition(const std::vector<std::string>& words, std::size_t first,
                            std::size_t end) {
    static constexpr auto kConditionAuxiliaries =
        std::to_array<std::string_view>({"had", "should", "were"});
    static constexpr auto kRequestOpeners = std::to_array<std::string_view>(
        {"call", "contact", "do", "don't", "email", "feel", "get", "give", "just", "let", "please",
         "reach", "ring", "send", "tell", "text"});
    if (end - first < 4 || !core::isOneOf(words[first], kConditionAuxiliaries) ||
        !(inList<kPronounSubjects>(words[first + 1]) ||
          core::isOneOf(words[first + 1], kNounPhraseOpeners))) {
        return false;
    }
    for (std::size_t k = first + 3; k < end; ++k) {
        const auto& before = words[k - 1];
        if (introducesClause(before) || before == "to" || isAuxiliary(before) ||
            inList<kTellingVerbs>(words[k - 2])) {
            continue;
        }
        const bool subject = core::isOneOf(words[k], kClauseSubjects) || words[k] == "it";
        // "were we to delay the launch | the costs would go up": a modal after a noun.
        static constexpr auto kMainClauseModals =
            std::to_array<std::string_view>({"could", "might", "will", "would"});
        if ((subject && k + 1 < end && isAuxiliary(words[k + 1])) ||
            (k >= first + 4 && core::isOneOf(words[k], kMainClauseModals)) ||
            inList<kSubjectContractions>(words[k]) || core::isOneOf(words[k], kRequestOpeners)) {
            return true;
        }
    }
    return false;
}

// Prepositions, after which a noun phrase follows rather than a clause.
constexpr auto kPhrasePrepositions = std::to_array<std::string_view>(
    {"about", "at", "by", "for", "from", "in", "of", "on", "to", "until", "with"});

// Verbs that follow a pronoun subject without an ending of their own: "I need", "we got".
constexpr auto kPlainVerbs = std::to_array<std::string_view>(
    {"agree",   "appreciate", "bought", "brought",    "came", "feel", "felt", "forgot", "found",
     "gave",    "get",        "got",    "heard",      "hope", "know", "left", "like",   "love",
     "lost",    "made",       "met",    "need",       "paid", "read", "sent", "spoke",  "think",
     "thought", "told",       "took",   "understand", "want", "went", "wrote"});

// Past forms without the "ed" ending: "the van broke down", "lisa won the competition".
constexpr auto kIrregularPasts = std::to_array<std::string_view>(
    {"ate",   "began",  "blew", "broke",  "built", "caught",     "chose", "drove", "fell",
     "flew",  "forgot", "grew", "held",   "hit",   "kept",       "knew",  "led",   "lent",
     "meant", "ran",    "rang", "rose",   "said",  "sang",       "sat",   "sold",  "spent",
     "stood", "stole",  "swam", "taught", "threw", "understood", "woke",  "won",   "wore"});

// Adverbs between a subject and its verb: "the old address no longer works".
constexpr auto kVerbAdverbs = std::to_array<std::string_view>(
    {"actually", "all", "almost", "already", "also", "always", "finally", "just", "longer",
     "mostly", "never", "no", "not", "often", "only", "probably", "really", "still", "usually"});

// Verbs that follow a subject without an ending: "they look", "we agree".
constexpr auto kBareVerbs = std::to_array<std::string_view>(
    {"arrive", "close", "finish", "leave", "meet", "open", "start", "stop", "add", "agree", "come",
     "go", "look", "mean", "miss", "owe", "plan", "seem", "work"});

// Whether a word after a pronoun subject is its verb: an auxiliary, a plain verb or a verb with
// its ending ("finished", "works").
bool verbAfterSubject(std::string_view word) {
    return isAuxiliary(word) || inList<kPlainVerbs>(word) || looksLikeFiniteVerb(word) ||
           inList<kIrregularPasts>(word) || inList<kBareVerbs>(word);
}

// Words that end a clause when they close it: adverbs of time, place and manner, particles,
// days, months and parts of the day ("the meeting was moved to thursday | the room is the same",
// "the training went well | everyone passed").
constexpr auto kClauseEndingWords = std::to_array<std::string_view>(
    {"above",     "below",   "earlier",   "fast",    "first",     "lately",     "quickly",
     "recently",  "sharp",   "afternoon", "again",   "ago",       "already",    "anyway",
     "april",     "august",  "december",  "early",   "evening",   "everywhere", "february",
     "friday",    "here",    "home",      "instead", "january",   "july",       "june",
     "late",      "later",   "march",     "monday",  "month",     "morning",    "night",
     "november",  "now",     "october",   "online",  "overnight", "quarter",    "saturday",
     "september", "soon",    "sunday",    "there",   "thursday",  "today",      "together",
     "tomorrow",  "tonight", "too",       "tuesday", "wednesday", "week",       "weekend",
     "well",      "year",    "yesterday", "yet"});

// The nouns of time among them, which may take a clause: "the week | we spent in paris".
constexpr auto kTimeNounEnds = std::to_array<std::string_view>(
    {"afternoon", "evening", "month", "morning", "night", "quarter", "week", "weekend", "year"});

// Prepositions and particles: a clause that ends in one goes on ("the shed behind | the house",
// "I'll look up | the times").
constexpr auto kOpenEnds = std::to_array<std::string_view>(
    {"across",  "against", "along",   "among",   "around", "as",     "away", "back",
     "behind",  "beside",  "between", "beyond",  "down",   "inside", "like", "near",
     "off",     "onto",    "out",     "outside", "past",   "per",    "than", "toward",
     "towards", "up",      "upon",    "via",     "within"});

// A pronoun after a verb that takes an object and a bare verb is that object: "I will let
// you know", "it made me think".
constexpr auto kCausativeVerbs = std::to_array<std::string_view>(
    {"bid", "have", "heard", "hear", "help", "helped", "helps", "let", "lets", "made", "make",
     "makes", "saw", "see", "thank", "watch", "watched"});

// Verbs that take two objects: "the shop sent us | the wrong curtains".
constexpr auto kTwoObjectVerbs = std::to_array<std::string_view>(
    {"brings",  "buys",    "gives",    "offers", "owes",   "pays",    "sells", "sends",  "shows",
     "teaches", "tells",   "ask",      "asked",  "bought", "brought", "buy",   "give",   "gave",
     "got",     "handed",  "lend",     "lent",   "offer",  "offered", "owe",   "owed",   "paid",
     "pay",     "promise", "promised", "sell",   "sent",   "send",    "show",  "showed", "sold",
     "taught",  "teach",   "tell",     "told",   "wish"});

// Words that open a noun phrase or a phrase on one, inside a clause: "with tom", "the draft",
// "next week", "three nights".
constexpr auto kPhraseStarts = std::to_array<std::string_view>(
    {"any",     "both",   "no",     "a",      "about", "after", "an",      "another", "around",
     "at",      "before", "by",     "during", "each",  "eight", "every",   "five",    "for",
     "four",    "from",   "her",    "his",    "in",    "into",  "its",     "last",    "my",
     "next",    "nine",   "of",     "on",     "one",   "our",   "over",    "seven",   "six",
     "some",    "ten",    "that",   "the",    "their", "these", "this",    "those",   "three",
     "through", "to",     "twenty", "two",    "under", "with",  "without", "your"});

constexpr auto kNumberWords = std::to_array<std::string_view>(
    {"eight", "eleven", "fifty", "five", "forty", "four", "hundred", "nine", "one", "seven", "six",
     "ten", "thirty", "three", "twelve", "twenty", "two"});

bool isNumber(std::string_view word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether the sentence of words [begin, end) opens with a clause that its main clause follows:
// a subordinator ("when I get home"), an inverted condition ("had I known") or "however" with a
// subject and a verb of choice ("however you decide").
bool opensSubordinateClause(const std::vector<std::string>& words, std::size_t begin,
                            std::size_t end) {
    const auto word = [&](std::size_t i) {
        return begin + i < end ? std::string_view(words[begin + i]) : std::string_view();
    };
    // "once upon a time", "once again", "once a week" tell a time.
    static constexpr auto kAfterOnceAdverb = std::to_array<std::string_view>(
        {"a", "again", "agreed", "an", "and", "in", "more", "or", "upon"});
    const bool onceAdverb = word(0) == "once" && core::isOneOf(word(1), kAfterOnceAdverb);
    // A noun of time with a clause on it tells when: "the day the kids went back to school | the
    // house felt empty", "every time I call | the line is busy", "by the time we got there".
    static constexpr auto kTimeDeterminers =
        std::to_array<std::string_view>({"any", "each", "every", "next", "the"});
    static constexpr auto kTimeNouns = std::to_array<std::string_view>(
        {"day", "minute", "moment", "morning", "night", "second", "time", "week", "year"});
    static constexpr auto kOrdinals = std::to_array<std::string_view>({"first", "last", "next"});
    const std::size_t determiner = word(0) == "by" ? 1 : 0;
    const std::size_t noun = determiner + (core::isOneOf(word(determiner + 1), kOrdinals) ? 2 : 1);
    const bool timeClause = core::isOneOf(word(determiner), kTimeDeterminers) &&
                            core::isOneOf(word(noun), kTimeNouns) &&
                            (inList<kPronounSubjects>(word(noun + 1)) ||
                             core::isOneOf(word(noun + 1), kNounPhraseOpeners));
    // "even though", "even if", "even when".
    const bool even = word(0) == "even" && inList<kSubordinators>(word(1));
    return (inList<kSubordinators>(word(0)) && !onceAdverb) || timeClause || even ||
           opensInvertedCondition(words, begin, end) ||
           (word(0) == "however" && inList<kPronounSubjects>(word(1)) &&
            core::isOneOf(word(2), kChoosingVerbs));
}

// Whether a question word opens a sentence as a question: an auxiliary follows it before any
// subject ("what time is it", "how many are there"), or it is itself the subject or goes with
// it ("what happened", "who wants pizza", "what time works for you", "how many people came").
// Statements it opens stay statements: a subject follows it ("what I need is rest", "when I
// get home"), it goes with a noun phrase ("what the team needs"), it opens an exclamation
// ("what a day") or a clause that is the subject of the sentence ("what happened was a
// mistake"); "when", "where", "why" and "how" ask only with an auxiliary.
bool questionWordAsks(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    const auto word = [&](std::size_t i) {
        return first + i < end ? std::string_view(words[first + i]) : std::string_view();
    };
    const auto opening = word(0);
    const auto next = word(1);
    // "what the hell happened": the words after "the" only make the question stronger.
    const bool strengthened = next == "the" && (word(2) == "hell" || word(2) == "heck");
    if (next.empty() || next == "about" || strengthened || (opening == "why" && next == "not") ||
        (opening == "how" && next == "come") || (opening == "what" && next == "if")) {
        return true;
    }
    // A phrase after the question word puts its auxiliary further on: "where in the document is
    // this".
    static constexpr auto kPrepositions =
        std::to_array<std::string_view>({"at", "from", "in", "inside", "on", "with"});
    const std::size_t reach = core::isOneOf(next, kPrepositions) ? 5 : 3;
    for (std::size_t i = 1; i <= reach && !word(i).empty(); ++i) {
        if (inList<kPronounSubjects>(word(i))) {
            // After a verb the pronoun is its object: "who called you".
            if (i >= 2 && looksLikeFiniteVerb(word(i - 1))) {
                break;
            }
            return false;
        }
        if (isAuxiliary(word(i))) {
            // A noun phrase before the auxiliary is its subject, as in a clause that tells when
            // or where: "when the kids are asleep", "where the keys are".
            const bool statementOrder =
                i >= 3 && core::isOneOf(next, kNounPhraseOpeners) &&
                (opening == "when" || opening == "where" || opening == "why" || opening == "how");
            if (statementOrder) {
                return false;
            }
            const bool subjectClause =
                i == 2 && (word(i) == "is" || word(i) == "was") && looksLikeFiniteVerb(next);
            return !subjectClause && !(opening == "which" && word(i + 1) == "why");
        }
    }
    const bool asksAsSubject = opening == "what" || opening == "who" || opening == "whose" ||
                               (opening == "which" && !looksLikeFiniteVerb(next)) ||
                               (opening == "how" && (next == "many" || next == "much"));
    return asksAsSubject && next != "a" && next != "an" && !core::isOneOf(next, kNounPhraseOpeners);
}

// Whether the sentence of words [first, end) opens as a question.
bool questionFrom(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    const auto word = [&](std::size_t i) {
        return first + i < end ? std::string_view(words[first + i]) : std::string_view();
    };
    const auto opening = word(0);
    if (core::isOneOf(opening, kQuestionContractions)) {
        return true;
    }
    if (core::isOneOf(opening, kQuestionWords)) {
        return questionWordAsks(words, first, end);
    }
    if (core::isOneOf(opening, kOpeningConjunctions)) {
        // "So do I" and "so is everyone who was there" say "also", not ask: after "so" an
        // auxiliary asks only before a personal pronoun that more words follow.
        const bool saysAlso =
            opening == "so" && isAuxiliary(word(1)) &&
            ((!core::isOneOf(word(2), kClauseSubjects) && word(2) != "it") || end - first < 4);
        const auto asked = word(1);
        const bool asks = core::isOneOf(asked, kQuestionWords) ||
                          core::isOneOf(asked, kQuestionContractions) || isAuxiliary(asked);
        return asks && !saysAlso && questionFrom(words, first + 1, end);
    }
    const auto subject = word(1);
    if (opensInvertedCondition(words, first, end)) {
        return false;
    }
    // "did it all by myself", "did it again": the doer is left out, and "it" is the object.
    static constexpr auto kAfterDoneIt =
        std::to_array<std::string_view>({"again", "all", "already", "anyway", "myself", "ourselves",
                                         "themselves", "together", "yesterday", "yourself"});
    if (core::isOneOf(opening, kAskingAuxiliaries)) {
        static constexpr auto kIndefiniteSubjects =
            std::to_array<std::string_view>({"anything", "everything", "something"});
        const bool doneIt =
            opening == "did" && subject == "it" && core::isOneOf(word(2), kAfterDoneIt);
        // "would tuesday or wednesday work better", "does 3 work for you".
        static constexpr auto kTimeSubjects = std::to_array<std::string_view>(
            {"friday", "monday", "saturday", "sunday", "thursday", "today", "tomorrow", "tonight",
             "tuesday", "wednesday"});
        const bool timeSubject = core::isOneOf(subject, kTimeSubjects) ||
                                 inList<kNumberWords>(subject) ||
                                 (!subject.empty() && subject.find_first_not_of("0123456789:") ==
                                                          std::string_view::npos);
        return !doneIt &&
               (inList<kPronounSubjects>(subject) || core::isOneOf(subject, kNounPhraseOpeners) ||
                core::isOneOf(subject, kIndefiniteSubjects) || timeSubject);
    }
    // "do it now", "have it your way": "it" after "do" and "have" is the object of a request.
    const bool request = (opening == "do" || opening == "have") && subject == "it";
    return core::isOneOf(opening, kPronounAuxiliaries) && inList<kPronounSubjects>(subject) &&
           !request;
}

// Words that open a relative clause on the noun phrase before them ("a small fox | who lived
// near a river").
constexpr auto kRelativeWords = std::to_array<std::string_view>({"which", "who", "whom", "whose"});

// Whether one of the three words before word `k` (not before `first`) is a determiner, so that
// a noun phrase ends at `k`: "a small fox", "the man".
bool followsNounPhrase(const std::vector<std::string>& words, std::size_t first, std::size_t k) {
    static constexpr auto kDeterminers = std::to_array<std::string_view>(
        {"a", "an", "another", "each", "every", "her", "his", "its", "my", "no", "our", "some",
         "that", "the", "their", "these", "this", "those", "your"});
    for (std::size_t back = 1; back <= 3 && back <= k - first; ++back) {
        if (core::isOneOf(words[k - back], kDeterminers)) {
            return true;
        }
    }
    return false;
}

// Whether a clause after the opening of the sentence of words [first, end) asks: the main
// clause after a subordinate one ("if you are free what time works for you", "since you are in
// town would you like to come") or a clause after "so" or "but" ("I have to work late so what
// time is the dinner"). Words a verb or preposition takes stay statements ("if you know what
// happened", "if you tell me where the file is").
bool laterClauseAsks(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    static constexpr auto kObjectPronouns =
        std::to_array<std::string_view>({"her", "him", "me", "them", "us", "you"});
    const bool subordinate = opensSubordinateClause(words, first, end);
    for (std::size_t k = first + 2; k + 1 < end; ++k) {
        const auto& before = words[k - 1];
        const auto& opening = words[k];
        const bool questionWord =
            core::isOneOf(opening, kQuestionWords) || core::isOneOf(opening, kQuestionContractions);
        if (before == "so" || before == "but") {
            if ((questionWord || (before == "so" && isAuxiliary(opening))) &&
                questionFrom(words, k - 1, end)) {
                return true;
            }
            continue;
        }
        if (!subordinate || introducesClause(before) || isAuxiliary(before) ||
            inList<kPronounSubjects>(before) || core::isOneOf(before, kObjectPronouns)) {
            continue;
        }
        // "is" and "was" after a noun are its verb: "if you tell me where the file is | I".
        const bool auxiliaryFirst = core::isOneOf(opening, kQuestionOpeningAuxiliaries) &&
                                    (core::isOneOf(words[k + 1], kClauseSubjects) ||
                                     words[k + 1] == "it" || words[k + 1] == "anyone");
        if ((questionWord || auxiliaryFirst) && questionFrom(words, k, end) &&
            !(core::isOneOf(opening, kRelativeWords) && followsNounPhrase(words, first, k))) {
            return true;
        }
    }
    return false;
}

// Whether the sentence of words [first, end) is a question that chat and mail shorten: "any
// idea when it ships", "anyone know a good plumber", "want me to pick you up", "you coming to
// the party", "free for a call".
bool asksElliptically(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    static constexpr auto kAskedOfYou = std::to_array<std::string_view>(
        {"around", "awake", "busy", "coming", "free", "going", "ready", "up"});
    static constexpr auto kFreeWhen = std::to_array<std::string_view>(
        {"for", "later", "now", "this", "today", "tomorrow", "tonight"});
    static constexpr auto kAskedAbout = std::to_array<std::string_view>(
        {"chance", "idea", "ideas", "luck", "news", "thoughts", "update", "updates", "word"});
    static constexpr auto kAskedOfAnyone =
        std::to_array<std::string_view>({"around", "fancy", "free", "got", "have", "heard", "know",
                                         "knows", "need", "seen", "up", "want"});
    if (end - first < 2 || (end - first > 2 && isAuxiliary(words[first + 2]))) {
        return false;
    }
    const auto& opening = words[first];
    const auto& next = words[first + 1];
    const bool noVerb =
        std::none_of(words.begin() + std::ptrdiff_t(first), words.begin() + std::ptrdiff_t(end),
                     [](const std::string& word) { return isAuxiliary(word); });
    return (opening == "any" && core::isOneOf(next, kAskedAbout)) ||
           ((opening == "anyone" || opening == "anybody") && core::isOneOf(next, kAskedOfAnyone)) ||
           ((opening == "want" || opening == "need") &&
            (next == "me" || next == "anything" || (opening == "want" && next == "to"))) ||
           ((opening == "you" || opening == "u") &&
            (core::isOneOf(next, kAskedOfYou) || (next == "still" && first + 2 < end &&
                                                  core::isOneOf(words[first + 2], kAskedOfYou))) &&
            noVerb) ||
           (opening == "free" && core::isOneOf(next, kFreeWhen) && noVerb);
}

// Words that greet or call for attention before what is said: "hi sarah | can you send me the
// file", "wait | what happened", "ok | what time is it".
constexpr auto kInterjections =
    std::to_array<std::string_view>({"alright", "hello", "hey", "hi", "listen", "oh", "ok", "okay",
                                     "sorry", "um", "uh", "wait", "well", "yeah", "yes"});
constexpr auto kGreetings = std::to_array<std::string_view>({"hello", "hey", "hi"});

// Whether the sentence of words [first, end) asks, as it opens or further on.
bool sentenceAsks(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    if (questionFrom(words, first, end) || asksElliptically(words, first, end) ||
        laterClauseAsks(words, first, end)) {
        return true;
    }
    // After a greeting or an interjection, and the name a greeting calls ("hi sarah", "hey
    // guys"), the question opens.
    if (end - first < 3 || !core::isOneOf(words[first], kInterjections)) {
        return false;
    }
    if (sentenceAsks(words, first + 1, end)) {
        return true;
    }
    const auto& called = words[first + 1];
    return core::isOneOf(words[first], kGreetings) && !isAuxiliary(called) &&
           !core::isOneOf(called, kQuestionWords) && !inList<kPronounSubjects>(called) &&
           questionFrom(words, first + 2, end);
}

// A question word whose auxiliary comes before the subject: "what time should we", "where did
// you". Inside a run of words, "who", "whose" and "which" more often open a relative clause
// ("a man who was there", "which is why").
bool asksWithInversion(const std::vector<std::string>& words, std::size_t first) {
    static constexpr auto kAskingWords =
        std::to_array<std::string_view>({"how", "what", "when", "where", "why"});
    // A relative clause puts no subject after its auxiliary: "the man who should know" goes on,
    // "who should I talk to" and "which one do you prefer" ask.
    static constexpr auto kRelativeAskingWords =
        std::to_array<std::string_view>({"which", "who", "whose"});
    const bool relativeWord = core::isOneOf(words[first], kRelativeAskingWords);
    if (!core::isOneOf(words[first], kAskingWords) && !relativeWord) {
        return false;
    }
    for (std::size_t i = first + 1; i + 1 < words.size() && i <= first + 3; ++i) {
        if (inList<kPronounSubjects>(words[i])) {
            return false;
        }
        if (isAuxiliary(words[i])) {
            return core::isOneOf(words[i + 1], kClauseSubjects) ||
                   (!relativeWord && (inList<kPronounSubjects>(words[i + 1]) ||
                                      core::isOneOf(words[i + 1], kNounPhraseOpeners)));
        }
    }
    return false;
}

// Whether the sentence of words [0, end) ends in a short question of its own, after words that
// greet, name a time or ask something else: "hello | how are you", "we need it by thursday | is
// that possible", "hey | how is it going". The question is a question word, an auxiliary and a
// personal pronoun ("how are you"), or an auxiliary, "that", "this" or "it" and a word that
// judges a plan ("is that possible", "does that work"). "That's what did it", "the problem is
// it works" and "I know what you mean" stay statements.
bool endsInQuestion(const std::vector<std::string>& words) {
    static constexpr auto kAskingWords =
        std::to_array<std::string_view>({"how", "what", "when", "where", "why"});
    static constexpr auto kIsWords = std::to_array<std::string_view>({"are", "is", "was"});
    static constexpr auto kJudgements = std::to_array<std::string_view>(
        {"alright", "available", "clear", "correct", "done", "enough", "fine", "free", "ok", "okay",
         "possible", "ready", "right", "true"});
    static constexpr auto kVerbJudgements =
        std::to_array<std::string_view>({"help", "matter", "suit", "wait", "work"});
    static constexpr auto kDoingAuxiliaries =
        std::to_array<std::string_view>({"can", "could", "did", "does", "do", "will", "would"});
    static constexpr auto kDemonstratives = std::to_array<std::string_view>({"it", "that", "this"});
    const std::size_t end = words.size();
    const auto asksAt = [&](std::size_t k) {
        const auto& before = words[k - 1];
        if (introducesClause(before) || isAuxiliary(before) || inList<kPronounSubjects>(before) ||
            before == "that" || before == "this") {
            return false;
        }
        const std::size_t length = end - k;
        if (core::isOneOf(words[k], kAskingWords) && (length == 3 || length == 4) &&
            isAuxiliary(words[k + 1])) {
            const auto& subject = words[k + 2];
            return core::isOneOf(subject, kClauseSubjects) ||
                   (core::isOneOf(subject, kDemonstratives) &&
                    core::isOneOf(words[k + 1], kIsWords));
        }
        if (length == 3 && core::isOneOf(words[k + 1], kDemonstratives)) {
            return (core::isOneOf(words[k], kIsWords) && words[k + 1] != "it" &&
                    core::isOneOf(words[k + 2], kJudgements)) ||
                   (core::isOneOf(words[k], kDoingAuxiliaries) &&
                    core::isOneOf(words[k + 2], kVerbJudgements));
        }
        return false;
    };
    for (std::size_t k = end >= 4 ? end - 4 : 1; k + 3 <= end; ++k) {
        if (k >= 1 && asksAt(k)) {
            return true;
        }
    }
    return false;
}

constexpr auto kCommentWords = std::to_array<std::string_view>(
    {"also", "anyway", "apparently", "basically", "besides", "fortunately", "frankly", "honestly",
     "hopefully", "luckily", "meanwhile", "obviously", "personally", "sadly", "thankfully",
     "unfortunately"});

constexpr auto kMovingVerbs = std::to_array<std::string_view>(
    {"come", "drive", "go", "hurry", "stop", "turn", "wait", "wear"});

// Verbs that open a request: "call me", "take the long way around".
constexpr auto kRequestVerbs = std::to_array<std::string_view>(
    {"add",    "ask",     "book", "bring", "buy",     "call",  "check", "contact",
     "email",  "enjoy",   "fill", "find",  "forward", "give",  "grab",  "have",
     "keep",   "message", "pick", "ping",  "print",   "put",   "read",  "remember",
     "remind", "return",  "ring", "save",  "send",    "share", "sign",  "take",
     "tell",   "text",    "try",  "use",   "water",   "write"});

// Whether the words at `at` open a request: a verb of asking or sending with its object ("call
// me", "take the long way around", "return it to hr"), "feel free", "make sure" or "just" before
// such a verb.
bool opensRequest(const std::vector<std::string>& words, std::size_t at) {
    static constexpr auto kObjectStarts = std::to_array<std::string_view>(
        {"a",    "all",   "an",   "both",  "everything", "her",  "him",  "it",
         "me",   "my",    "one",  "our",   "some",       "that", "the",  "their",
         "them", "these", "this", "those", "us",         "your", "yours"});
    if (at + 1 >= words.size()) {
        return false;
    }
    const auto& verb = words[at];
    const auto& after = words[at + 1];
    // Verbs of moving and doing that take a place or a manner: "come to the kitchen at one",
    // "drive carefully", "turn off the lights".

    static constexpr auto kMovingWords =
        std::to_array<std::string_view>({"and", "back", "by", "carefully", "home", "in", "off",
                                         "on", "over", "round", "safely", "something", "to"});
    if (verb == "just" || verb == "please") {
        return opensRequest(words, at + 1);
    }
    return (inList<kRequestVerbs>(verb) && core::isOneOf(after, kObjectStarts)) ||
           (core::isOneOf(verb, kMovingVerbs) && core::isOneOf(after, kMovingWords)) ||
           verb == "don't" || (verb == "feel" && after == "free") ||
           (verb == "make" && after == "sure");
}

// Words of quantity and degree before a plural noun: "the best movies", "many people".
constexpr auto kQuantityWords = std::to_array<std::string_view>(
    {"best", "few", "many", "more", "most", "new", "old", "other", "several", "worst"});

// Whether the word at `k`, with "s", is a plural noun after an article, a number or a quantifier
// ("one of the best movies", "if the files") rather than a verb.
bool pluralNounAt(const std::vector<std::string>& words, std::size_t k) {
    return k > 0 && (inList<kPhraseStarts>(words[k - 1]) ||
                     core::isOneOf(words[k - 1], kQuantityWords) || isNumber(words[k - 1]));
}

// Whether words [begin, end) hold a subject or a finite verb, as a sentence does, or close a
// thought ("thanks for the update").
bool holdsClause(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    // Words that make a sentence of what follows them: "sorry for the late answer", "good news",
    // and a request ("keep the receipts for everything").
    static constexpr auto kSentenceWords = std::to_array<std::string_view>(
        {"apologies", "congratulations", "congrats", "news", "please", "question", "reminder",
         "sorry", "update", "welcome"});
    static const auto clauseWords =
        unionOf({kAskingAuxiliaries, kPronounAuxiliaries, kBareVerbs, kPlainVerbs, kIrregularPasts,
                 kClauseSubjects, kSubjectContractions, kClosingWords, kSentenceWords,
                 std::to_array<std::string_view>({"it"})});
    for (std::size_t k = begin + 1; k < end; ++k) {
        if (looksLikeFiniteVerb(words[k]) && !pluralNounAt(words, k)) {
            return true;
        }
    }
    return opensRequest(words, begin) || inList<kRequestVerbs>(words[begin]) ||
           std::any_of(words.begin() + std::ptrdiff_t(begin), words.begin() + std::ptrdiff_t(end),
                       [](const std::string& word) {
                           return word.ends_with("ed") || clauseWords.contains(word);
                       });
}

// Whether the subject and verb at word `next` open a relative clause without "that" on the noun
// phrase before them: "the book | you should read", "the car | we will buy next year". Such a
// clause leaves its verb without an object; "the file | you should check it" starts a sentence.
bool opensRelativeClause(const std::vector<std::string>& words, std::size_t next) {
    static constexpr auto kDeterminers = std::to_array<std::string_view>(
        {"a", "an", "another", "each", "every", "her", "his", "its", "my", "no", "our", "some",
         "that", "the", "their", "these", "this", "those", "your"});
    static constexpr auto kObjectOpeners = std::to_array<std::string_view>(
        {"a",    "all",   "an",   "another", "any",  "her",  "him", "his",
         "it",   "me",    "my",   "our",     "some", "that", "the", "their",
         "them", "these", "this", "those",   "us",   "you",  "your"});
    // A noun phrase with its determiner, quantifier or superlative a few words back: "the
    // single best summary | I have read", "how much money | I can make".
    static constexpr auto kQuantifiers = std::to_array<std::string_view>(
        {"best", "favourite", "favorite", "last", "many", "more", "most", "much", "only", "worst"});
    // A noun phrase ends in no pronoun ("fixed it | we can ship") and holds no subject or verb;
    // "it" seldom opens a clause on a noun ("the conference | it was really useful").
    if (core::isOneOf(words[next - 1], kObjectOpeners) || words[next] == "it" ||
        words[next] == "it's") {
        return false;
    }
    static constexpr auto kTimeWords = std::to_array<std::string_view>(
        {"again", "already", "later", "now", "soon", "today", "tomorrow", "tonight", "yesterday"});
    static constexpr auto kDays = std::to_array<std::string_view>(
        {"friday", "monday", "saturday", "sunday", "thursday", "tuesday", "wednesday", "weekend"});
    // A verb after "to" that ends the text leaves its object to the noun: "programs | I don't
    // want it to touch"; "we could push it to wednesday" ends in a day.
    if (words.size() - next <= 7 && words[words.size() - 2] == "to" &&
        !core::isOneOf(words.back(), kDays) && !core::isOneOf(words.back(), kTimeWords)) {
        return true;
    }
    // A word of time ends the phrase before it: "I spoke to the supplier today | they can", "the
    // train was packed this morning | I had to stand".
    static constexpr auto kTimeDeterminers =
        std::to_array<std::string_view>({"every", "last", "next", "this"});
    if (core::isOneOf(words[next - 1], kTimeWords) || words[next - 1] == "yet" ||
        (core::isOneOf(words[next - 2], kTimeDeterminers) &&
         core::isOneOf(words[next - 1], kTimeNounEnds))) {
        return false;
    }
    // The noun phrase holds no verb nor preposition: "the flight lands at six | I will go".
    bool afterNounPhrase = false;
    for (std::size_t back = 2; back <= 5 && back <= next && !afterNounPhrase; ++back) {
        const auto& word = words[next - back];
        // A word with "s" after an article is a noun: "some of the apples | we picked".
        if (back == 2 && core::isOneOf(word, kDeterminers) && word != "this" && word != "that") {
            afterNounPhrase = true;
            break;
        }
        if ((back > 3 && (inList<kPronounSubjects>(word) || isAuxiliary(word))) ||
            inList<kPhrasePrepositions>(words[next - back + 1]) ||
            words[next - back + 1].ends_with("ing") ||
            looksLikeFiniteVerb(words[next - back + 1]) || isAuxiliary(words[next - back + 1])) {
            break;
        }
        afterNounPhrase =
            core::isOneOf(word, kDeterminers) || (back <= 3 && core::isOneOf(word, kQuantifiers));
    }
    if (!afterNounPhrase) {
        return false;
    }
    // "do" after another auxiliary is the main verb: "we can do it".
    std::size_t verb = next + 1;
    while (verb < words.size() && (isAuxiliary(words[verb]) || words[verb] == "not") &&
           !(words[verb] == "do" && verb > next + 1)) {
        ++verb;
    }
    if (verb + 1 >= words.size()) {
        return true;
    }
    // An object right after the auxiliaries makes the last of them the verb: "we had a wonderful
    // time".
    if (verb > next + 1 && core::isOneOf(words[verb], kObjectOpeners)) {
        return false;
    }
    // An object in -ing after a modal and its verb ("we can start hiring") fills the place the
    // noun would leave; "the book I have been reading" and "the report we finished writing"
    // keep it open.
    static constexpr auto kModals = std::to_array<std::string_view>(
        {"can", "could", "may", "might", "must", "should", "will", "would"});
    static constexpr auto kPhraseOpeners =
        std::to_array<std::string_view>({"a", "an", "another", "any", "her", "his", "my", "our",
                                         "some", "the", "their", "these", "this", "those", "your"});
    const auto& after = words[verb + 1];
    const bool ingObject = after.size() > 4 && after.ends_with("ing") &&
                           core::isOneOf(words[verb - 1], kModals) && words[verb] != "be";
    // After a form of "be", a verb in -ing or an adjective with its preposition and that
    // preposition's noun phrase ("we are waiting for the results", "I am not sure about the
    // colour") leaves no gap; "the talk she gave at the conference" leaves one.
    static constexpr auto kBeForms =
        std::to_array<std::string_view>({"am", "are", "is", "was", "were"});
    static constexpr auto kVerbPrepositions =
        std::to_array<std::string_view>({"about", "across", "along", "around", "at", "for", "from",
                                         "in", "into", "on", "past", "through", "with"});
    const bool afterBe =
        std::any_of(words.begin() + std::ptrdiff_t(next + 1), words.begin() + std::ptrdiff_t(verb),
                    [](const std::string& w) { return core::isOneOf(w, kBeForms); });
    const bool phrase =
        verb + 2 < words.size() && afterBe && !words[verb].ends_with("ed") &&
        (core::isOneOf(after, kVerbPrepositions) || after == "to") &&
        (core::isOneOf(words[verb + 2], kPhraseOpeners) ||
         (words[verb].ends_with("ing") && !inList<kPhrasePrepositions>(words[verb + 2])));
    // So does "to" with its noun phrase after a verb ("I have apologised to the client") and an
    // adjective after "be" ("they are quite heavy"); "the house we were in" leaves one.
    // A particle with the object after it leaves none either: "they brightened up the whole ward".
    static constexpr auto kParticles =
        std::to_array<std::string_view>({"back", "down", "in", "off", "out", "over", "up"});
    const bool toPhrase = verb + 2 < words.size() &&
                          (after == "to" || core::isOneOf(after, kParticles)) &&
                          core::isOneOf(words[verb + 2], kPhraseOpeners);
    const auto& complement = words[verb];
    const bool adjective = afterBe && !complement.ends_with("ing") && !complement.ends_with("ed") &&
                           !inList<kPhrasePrepositions>(complement) &&
                           !inList<kOpenEnds>(complement);
    // An amount is an object too: "they want more detail", "we need thirty copies".
    static constexpr auto kAmounts = std::to_array<std::string_view>(
        {"both", "enough", "less", "more", "much", "no", "several"});
    const bool amount =
        core::isOneOf(after, kAmounts) || inList<kNumberWords>(after) || isNumber(after);
    return !core::isOneOf(after, kObjectOpeners) && !ingObject && !phrase && !toPhrase &&
           !adjective && !amount;
}

// Adjectives and participles after "be" that take a clause: "I am aware | the office is
// closed" is one sentence.
constexpr auto kClauseAdjectives = std::to_array<std::string_view>(
    {"amazed",    "annoyed",   "aware",        "certain", "clear",   "concerned", "confident",
     "convinced", "delighted", "disappointed", "evident", "glad",    "grateful",  "happy",
     "hopeful",   "impressed", "likely",       "lucky",   "obvious", "pleased",   "positive",
     "possible",  "proud",     "relieved",     "sad",     "scared",  "shocked",   "surprised",
     "thankful",  "true",      "unlikely",     "upset",   "worried"});

constexpr auto kObjectPronouns =
    std::to_array<std::string_view>({"her", "him", "it", "me", "them", "us", "you"});

// Whether the word at `end - 1`, with "ed", follows a form of "be" or "get" in its clause, as a
// participle does: "why was the order cancelled", "the room is booked".
bool participleAfterBe(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    static constexpr auto kLinkingVerbs = std::to_array<std::string_view>(
        {"am", "are", "be", "been", "being", "get", "got", "is", "was", "were"});
    for (std::size_t back = 2; back <= 5 && back <= end - begin; ++back) {
        const auto& w = words[end - back];
        if (core::isOneOf(w, kLinkingVerbs)) {
            return true;
        }
        if (verbAfterSubject(w) || inList<kPronounSubjects>(w)) {
            return false;
        }
    }
    return false;
}

// Whether words [begin, end) are a question whose auxiliary and subject still wait for the verb:
// "what did the letter | the school sent say".
bool asksForVerb(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    std::size_t auxiliary = begin;
    if (auxiliary < end && core::isOneOf(words[auxiliary], kQuestionWords)) {
        ++auxiliary;
    }
    return end == auxiliary + 3 && core::isOneOf(words[auxiliary], kQuestionOpeningAuxiliaries) &&
           core::isOneOf(words[auxiliary + 1], kNounPhraseOpeners);
}

// Subjects that stand without a determiner: "something came up", "everyone passed", "ours is
// retiring".
constexpr auto kBareSubjects = std::to_array<std::string_view>(
    {"everybody", "everyone", "everything", "hers", "it", "mine", "nobody", "nothing", "ours",
     "people", "somebody", "someone", "something", "theirs", "things", "yours"});

// Whether the word is a form of "be", alone or run into its subject ("I'm", "they're").
bool isBeForm(std::string_view word) {
    static constexpr auto kBeForms =
        std::to_array<std::string_view>({"am", "are", "be", "been", "being", "is", "was", "were"});
    return core::isOneOf(word, kBeForms) || word.ends_with("'m") || word.ends_with("'re") ||
           (word.ends_with("'s") && inList<kSubjectContractions>(word));
}

// Whether words [begin, end) close a clause that another may follow without a joining word: the
// last words are a noun phrase or a phrase on one ("we need it before the meeting", "with tom"),
// an object ("we need approval"), an adverb or a time ("went well", "on friday"), what follows
// "be" ("the invoice is attached"), or the verb of a pronoun ("when you land"). A verb that waits
// for its object, a preposition or a word that takes a clause at the end leaves the clause open
// ("I noticed | the door", "I am aware | the office"). Only a clause that ends in a noun can take
// a clause on that noun ("I loved the cake | your mom made").
enum class ClauseEnd { open, onNoun, onOther };
ClauseEnd closesClause(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    static constexpr auto kDegreeWords = std::to_array<std::string_view>(
        {"all", "already", "also", "completely", "even", "far", "fully", "much", "not", "now",
         "pretty", "quite", "really", "so", "still", "too", "very"});
    // "the minute | it stopped raining" tells when.
    static constexpr auto kInstants =
        std::to_array<std::string_view>({"instant", "minute", "moment", "second"});
    // Verbs that a particle completes: "prices went up", "the van broke down".
    static constexpr auto kParticleVerbs = std::to_array<std::string_view>(
        {"add", "added", "broke", "came", "cheered", "cleared", "come", "go", "goes", "gone",
         "grew", "logged", "ran", "showed", "signed", "sold", "turned", "went", "woke"});
    static constexpr auto kParticles = std::to_array<std::string_view>(
        {"away", "back", "down", "in", "off", "on", "out", "over", "up"});
    if (end - begin < 2 || asksForVerb(words, begin, end)) {
        return ClauseEnd::open;
    }
    const auto& last = words[end - 1];
    const auto& before = words[end - 2];
    // "however late | it is", "no matter how hard | we try".
    if ((before == "the" && core::isOneOf(last, kInstants)) || before == "however" ||
        before == "how") {
        return ClauseEnd::open;
    }
    // A number ends an amount or a time ("move the call to three"), and "this" or "that" after a
    // preposition stands for a thing ("check my math on this").
    const bool subjectFollows = end < words.size() && (inList<kBareSubjects>(words[end]) ||
                                                       core::isOneOf(words[end], kClauseSubjects));
    // A number, "late" or "too" before a plural noun or a quantity goes with it: "for two |
    // years", "late | sheets", "too | many people".
    static constexpr auto kQuantities =
        std::to_array<std::string_view>({"few", "little", "long", "many", "much"});
    static constexpr auto kModifiers =
        std::to_array<std::string_view>({"early", "first", "late", "so", "too"});
    const bool modifier =
        isNumber(last) || inList<kNumberWords>(last) || core::isOneOf(last, kModifiers);
    const bool modifiesNext = modifier && end < words.size() &&
                              (core::isOneOf(words[end], kQuantities) ||
                               (looksLikeFiniteVerb(words[end]) && !isAuxiliary(words[end]) &&
                                !inList<kPronounSubjects>(words[end])));
    if (modifiesNext || last == "let's" || last == "lets") {
        return ClauseEnd::open;
    }
    if (isNumber(last) || inList<kNumberWords>(last) ||
        ((last == "this" || last == "that") && inList<kPhrasePrepositions>(before) &&
         subjectFollows)) {
        return ClauseEnd::onOther;
    }
    // A short announcement: "good news", "quick question", "just a heads up".
    static constexpr auto kAnnouncements =
        std::to_array<std::string_view>({"news", "question", "reminder", "update"});
    if ((end - begin <= 3 && core::isOneOf(last, kAnnouncements)) ||
        (before == "heads" && last == "up")) {
        return ClauseEnd::onOther;
    }
    // A span of time ends the clause: "the website was down for 2 hours".
    static constexpr auto kTimeUnits =
        std::to_array<std::string_view>({"days", "hours", "minutes", "months", "weeks", "years"});
    if (core::isOneOf(last, kTimeUnits) && (isNumber(before) || inList<kNumberWords>(before) ||
                                            before == "few" || before == "several")) {
        return ClauseEnd::onOther;
    }
    // A preposition after "be" is a particle that completes it: "the numbers are in".
    static constexpr auto kBeParticles = std::to_array<std::string_view>(
        {"away", "back", "down", "in", "off", "on", "out", "over", "up"});
    if (isBeForm(before) && core::isOneOf(last, kBeParticles)) {
        return ClauseEnd::onOther;
    }
    // A modal's verb at the end of a clause of its own: "I think we should wait".
    static constexpr auto kModals = std::to_array<std::string_view>(
        {"can", "can't", "could", "couldn't", "may", "might", "must", "should", "shouldn't", "will",
         "won't", "would", "wouldn't"});
    if (end - begin >= 3 && core::isOneOf(before, kModals) &&
        core::isOneOf(words[end - 3], kClauseSubjects) &&
        (end - 3 == begin || introducesClause(words[end - 4])) && !introducesClause(last) &&
        !isAuxiliary(last) && !inList<kVerbAdverbs>(last) && last != "rather" && last != "be" &&
        last != "have" && last != "better" && !inList<kRequestVerbs>(last) &&
        !inList<kTwoObjectVerbs>(last) && !inList<kPlainVerbs>(last) &&
        !inList<kCausativeVerbs>(last)) {
        return ClauseEnd::onOther;
    }
    const bool takesClause = introducesClause(last) || inList<kClauseAdjectives>(last) ||
                             isAuxiliary(last) || inList<kPhraseStarts>(last) ||
                             (inList<kPronounSubjects>(last) && last != "it") ||
                             inList<kSubjectContractions>(last);
    // What follows "be" completes it ("the invoice is attached", "the trip is off", "I'm away"),
    // and a particle a verb of moving ("prices went up").
    // "she seems very organised", "the garden looks amazing".
    static constexpr auto kLinkingVerbs = std::to_array<std::string_view>(
        {"became", "become", "feel", "feels", "felt", "look", "looked", "looks", "remain",
         "remained", "remains", "seem", "seemed", "seems", "sound", "sounded", "sounds"});
    const auto links = [](std::string_view w) {
        return isBeForm(w) || core::isOneOf(w, kLinkingVerbs);
    };
    const bool afterBe =
        links(before) || (end - begin >= 3 && links(words[end - 3]) &&
                          (core::isOneOf(before, kDegreeWords) || inList<kVerbAdverbs>(before)));
    // "look up | the times" waits for its object.
    if ((afterBe && !takesClause && (isBeForm(before) || !inList<kOpenEnds>(last))) ||
        (core::isOneOf(last, kParticles) && core::isOneOf(before, kParticleVerbs))) {
        return ClauseEnd::onOther;
    }
    // A verb at the end waits for its object: "the boy painted | the window", "she asked me to
    // delete | the old photos".
    const bool verbAtEnd = (last.ends_with("ed") && !participleAfterBe(words, begin, end)) ||
                           inList<kPlainVerbs>(last) || inList<kIrregularPasts>(last) ||
                           (before == "to" && !inList<kClauseEndingWords>(last));
    if (verbAtEnd || takesClause || inList<kOpenEnds>(last) ||
        (inList<kPronounSubjects>(last) && last != "it") || inList<kSubjectContractions>(last)) {
        return ClauseEnd::open;
    }
    // A verb of its own after a pronoun ends a subordinate clause: "when you land", "before you
    // leave".
    if (end - begin >= 3 && (inList<kSubordinators>(words[end - 3]) || words[end - 3] == "than") &&
        core::isOneOf(before, kClauseSubjects) && !core::isOneOf(last, kObjectPronouns)) {
        return ClauseEnd::onOther;
    }
    // A pronoun after an auxiliary is its subject ("why didn't you | tell me"), and after a verb
    // of giving the first of two objects.
    if (core::isOneOf(last, kObjectPronouns)) {
        return isAuxiliary(before) || inList<kTwoObjectVerbs>(before) || introducesClause(before) ||
                       inList<kCausativeVerbs>(before)
                   ? ClauseEnd::open
                   : ClauseEnd::onOther;
    }
    if (inList<kClauseEndingWords>(last)) {
        return core::isOneOf(last, kTimeNounEnds) ? ClauseEnd::onNoun : ClauseEnd::onOther;
    }
    // An adverb of manner: "drive carefully".
    static constexpr auto kNounsInLy =
        std::to_array<std::string_view>({"ally", "apply", "assembly", "belly", "family", "italy",
                                         "jelly", "july", "rally", "reply", "supply"});
    if (last.size() >= 6 && last.ends_with("ly") && !core::isOneOf(last, kNounsInLy)) {
        return ClauseEnd::onOther;
    }
    if (last.ends_with("ed")) {
        return ClauseEnd::onOther;
    }
    // An object without a determiner: "he needs access", "we love pizza".
    if (inList<kPlainVerbs>(before) || looksLikeFiniteVerb(before)) {
        return introducesClause(before) ? ClauseEnd::open : ClauseEnd::onNoun;
    }
    for (std::size_t back = 2; back <= 4 && back <= end - begin; ++back) {
        const std::size_t at = end - back;
        const auto& w = words[at];
        // "before" and "after" before a noun at the end are prepositions: "before lunch".
        const bool preposition =
            inList<kPhrasePrepositions>(w) || w == "before" || w == "after" || w == "since";
        if (!preposition && (isAuxiliary(w) || inList<kPronounSubjects>(w) || introducesClause(w) ||
                             inList<kIrregularPasts>(w) || w.ends_with("ed"))) {
            return ClauseEnd::open;
        }
        if (!inList<kPhraseStarts>(w)) {
            continue;
        }
        // After an auxiliary that opens a question the noun phrase is its subject and the last
        // word its verb: "what time does the venue open | we need to set up early".
        // "is the report | you promised ready yet" has no verb after its subject yet.
        const bool questionSubject =
            back >= 3 && at > begin && isAuxiliary(words[at - 1]) && !isBeForm(words[at - 1]) &&
            (at - 1 == begin ||
             (at - 1 <= begin + 2 && core::isOneOf(words[begin], kQuestionWords)));
        if (questionSubject) {
            return ClauseEnd::onOther;
        }
        // A noun phrase is the object of a verb or a preposition before it; elsewhere it is a
        // subject, and a word with "s" after it its verb: "we hope the new manager brings |
        // some fresh ideas", "the cake my mother makes | every christmas".
        const bool object =
            inList<kPhrasePrepositions>(w) ||
            (at > begin && (inList<kPhraseStarts>(words[at - 1]) || isAuxiliary(words[at - 1]) ||
                            verbAfterSubject(words[at - 1]) || opensRequest(words, at - 1) ||
                            core::isOneOf(words[at - 1], kObjectPronouns)));
        return !object && looksLikeFiniteVerb(last) ? ClauseEnd::open : ClauseEnd::onNoun;
    }
    return ClauseEnd::open;
}

// Determiners that open a noun phrase that may be a subject: "the client", "most of the team".
constexpr auto kSubjectPhraseOpeners = std::to_array<std::string_view>(
    {"two",     "three", "four",  "five",  "six",   "seven", "eight", "nine", "ten",  "all",
     "both",    "each",  "every", "her",   "his",   "many",  "most",  "my",   "none", "our",
     "several", "some",  "the",   "their", "these", "this",  "those", "your"});

// Verbs that follow a plural subject without an ending: "the colours work", "prices seem".
constexpr auto kPluralVerbs = std::to_array<std::string_view>(
    {"add", "agree", "come", "go", "look", "love", "need", "seem", "want", "work"});

// Past forms that take no object: "the package arrived | the tracking says".
constexpr auto kIntransitivePasts = std::to_array<std::string_view>(
    {"replied", "reply", "respond", "responded", "appear", "arrive", "arrived",  "came",
     "come",    "die",   "died",    "end",       "ended",  "expire", "fail",     "fall",
     "fell",    "go",    "went",    "grew",      "grow",   "happen", "happened", "improve",
     "landed",  "last",  "lived",   "matter",    "moved",  "ran",    "recover",  "returned",
     "rise",    "rose",  "sleep",   "slip",      "stay",   "stayed", "started",  "succeed",
     "survive", "wait",  "worked"});

// The finite verb of a noun phrase subject at word `at` ("the old address no longer works",
// "most of the team agreed", "there are two drafts"), or 0 when the words there open no such
// subject and verb.
std::size_t verbOfPhraseSubject(const std::vector<std::string>& words, std::size_t at) {
    const auto verbFrom = [&](std::size_t k) -> std::size_t {
        const std::size_t start = k;
        while (k < words.size() && inList<kVerbAdverbs>(words[k])) {
            ++k;
        }
        const bool adverbs = k > start;
        if (k >= words.size()) {
            return 0;
        }
        const auto& w = words[k];
        // An auxiliary before a pronoun asks, after a phrase of time: "this morning | could you".
        if (isAuxiliary(w)) {
            return k + 1 < words.size() && inList<kPronounSubjects>(words[k + 1]) ? 0 : k;
        }
        // A word with "s" before an auxiliary is the noun: "all the old accounts | are closed".
        const bool nounBeforeVerb = k + 1 < words.size() && isAuxiliary(words[k + 1]);
        const bool verb =
            ((inList<kPlainVerbs>(w) || core::isOneOf(w, kPluralVerbs) ||
              inList<kIrregularPasts>(w)) &&
             !pluralNounAt(words, k)) ||
            (looksLikeFiniteVerb(w) && (k + 1 < words.size() || adverbs) && !nounBeforeVerb);
        return verb ? k : 0;
    };
    const auto& first = words[at];
    if (first == "there" || first == "here") {
        return at + 1 < words.size() && isAuxiliary(words[at + 1]) ? at + 1 : 0;
    }
    if (inList<kBareSubjects>(first)) {
        return verbFrom(at + 1);
    }
    // "every 10 minutes", "this morning", "all afternoon" tell a time.
    static constexpr auto kTimeWords = std::to_array<std::string_view>(
        {"afternoon", "day", "days", "evening", "hour", "hours", "minute", "minutes", "month",
         "months", "morning", "night", "time", "week", "weekend", "weeks", "year", "years"});
    const auto& second = at + 1 < words.size() ? words[at + 1] : first;
    if (!inList<kSubjectPhraseOpeners>(first) || core::isOneOf(second, kTimeWords) ||
        second.find_first_not_of("0123456789") == std::string::npos) {
        return 0;
    }
    // The noun phrase: its words, and "of" with another ("most of the team").
    for (std::size_t k = at + 2; k < words.size() && k <= at + 7; ++k) {
        const auto& w = words[k];
        if (inList<kVerbAdverbs>(w)) {
            return verbFrom(k);
        }
        // "most of the team", "the dates on the cover".
        const bool inPhrase =
            inList<kPhrasePrepositions>(w) || inList<kPhrasePrepositions>(words[k - 1]);
        if (inList<kPronounSubjects>(w) || inList<kBareSubjects>(w) ||
            (inList<kPhraseStarts>(w) && !inPhrase && !inList<kNumberWords>(w))) {
            return 0;
        }
        if (inPhrase) {
            continue;
        }
        if (const auto verb = verbFrom(k)) {
            return verb;
        }
    }
    return 0;
}

// Whether the clause whose finite verb is word `verb` leaves a gap that the noun before its
// subject fills, as a clause on that noun does: "the email | the client sent", "the report |
// the team wrote is late", "the cake | your mom made for the party". "The lease ends in june",
// "the tracking says it was delivered", "the market is still uncertain" and "something came up"
// leave none.
bool leavesGap(const std::vector<std::string>& words, std::size_t verb) {
    static constexpr auto kBeForms =
        std::to_array<std::string_view>({"am", "are", "be", "been", "being", "is", "was", "were"});
    std::size_t main = verb;
    bool be = false;
    while (main < words.size() &&
           (isAuxiliary(words[main]) || core::isOneOf(words[main], kBeForms) ||
            inList<kVerbAdverbs>(words[main]))) {
        be = be || core::isOneOf(words[main], kBeForms);
        ++main;
    }
    if (main >= words.size()) {
        return true;
    }
    // A finite verb soon after makes the clause part of a subject: "the report the team wrote |
    // is late".
    for (std::size_t k = main + 1; k < words.size() && k <= main + 4; ++k) {
        if (inList<kPronounSubjects>(words[k]) || inList<kSubjectPhraseOpeners>(words[k])) {
            break;
        }
        if (isAuxiliary(words[k]) && words[k - 1] != "to") {
            return true;
        }
    }
    if (be) {
        return false;
    }
    // A verb in the present with its ending, or one that takes no object, leaves no gap before a
    // phrase or at the end: "the baby sleeps through the night", "the package arrived".
    const auto& lexical = words[main];
    const bool needsNoObject =
        (main == verb && lexical.ends_with('s')) || inList<kIntransitivePasts>(lexical);
    if (main + 1 >= words.size()) {
        return !needsNoObject;
    }
    const auto& after = words[main + 1];
    // A verb of giving with one object leaves the other: "the keys | I gave you".
    if (inList<kTwoObjectVerbs>(lexical) && core::isOneOf(after, kObjectPronouns) &&
        (main + 2 >= words.size() || inList<kPhrasePrepositions>(words[main + 2]))) {
        return true;
    }
    return inList<kPhrasePrepositions>(after) && after != "to" && after != "of" && !needsNoObject;
}

// Whether a word after a verb is its object without a determiner ("he needs access", "we need
// thirty copies") rather than a preposition, a particle or a word of time or manner.
bool bareObject(std::string_view word) {
    static constexpr auto kNoObjects = std::to_array<std::string_view>(
        {"and", "before", "but", "earlier", "first", "last", "next", "once", "or", "recently", "so",
         "that", "then", "this", "to", "twice"});
    return word.size() > 2 && !inList<kPhraseStarts>(word) && !inList<kOpenEnds>(word) &&
           !inList<kClauseEndingWords>(word) && !core::isOneOf(word, kObjectPronouns) &&
           !inList<kVerbAdverbs>(word) && !core::isOneOf(word, kNoObjects) &&
           !introducesClause(word) && !inList<kPronounSubjects>(word) && !isAuxiliary(word) &&
           !verbAfterSubject(word);
}

// Words that open a correction of what was just said.
constexpr auto kCorrectionWords =
    std::to_array<std::string_view>({"actually", "no", "oops", "rather", "sorry", "wait"});

// Whether words from `at` to the end sign off a message: "thanks", "best regards", "see you
// soon".
bool signsOff(const std::vector<std::string>& words, std::size_t at) {
    static constexpr auto kSignOffs = std::to_array<std::string_view>(
        {"all the best", "best regards", "best wishes", "cheers", "kind regards", "love",
         "many thanks", "regards", "see you soon", "speak soon", "take care", "talk soon",
         "thank you", "thanks", "thanks again", "thanks in advance"});
    std::string rest;
    for (std::size_t k = at; k < words.size(); ++k) {
        rest += (k > at ? " " : "") + words[k];
    }
    return core::isOneOf(rest, kSignOffs);
}

// Where the words after a comment on what follows end, or `at` when no comment opens there:
// "unfortunately", "so far", "by the way", "in the meantime".
std::size_t commentEnd(const std::vector<std::string>& words, std::size_t at) {
    static constexpr auto kCommentPhrases = std::to_array<std::array<std::string_view, 4>>({
        {"so", "far", "", ""},
        {"by", "the", "way", ""},
        {"in", "the", "meantime", ""},
        {"in", "any", "case", ""},
        {"of", "course", "", ""},
        {"on", "the", "other", "hand"},
    });
    if (at < words.size() && core::isOneOf(words[at], kCommentWords)) {
        return at + 1;
    }
    for (const auto& phrase : kCommentPhrases) {
        std::size_t k = 0;
        while (k < phrase.size() && !phrase[k].empty() && at + k < words.size() &&
               words[at + k] == phrase[k]) {
            ++k;
        }
        if (k == phrase.size() || (k > 0 && phrase[k].empty())) {
            return at + k;
        }
    }
    return at;
}

// Whether a statement opens at `at` with its subject and verb: "we are looking", "the bus company
// went bust", "there have been no complaints".
bool opensStatement(const std::vector<std::string>& words, std::size_t at) {
    return inList<kSubjectContractions>(words[at]) ||
           (core::isOneOf(words[at], kClauseSubjects) && at + 1 < words.size() &&
            verbAfterSubject(words[at + 1])) ||
           verbOfPhraseSubject(words, at) != 0;
}

// Whether a word can be a noun: no word of grammar, no verb, no adverb.
bool contentWord(std::string_view word) {
    return word.size() > 2 && !inList<kPhraseStarts>(word) && !inList<kOpenEnds>(word) &&
           !core::isOneOf(word, kObjectPronouns) && !inList<kVerbAdverbs>(word) &&
           !introducesClause(word) && !inList<kPronounSubjects>(word) &&
           !inList<kBareSubjects>(word) && !core::isOneOf(word, kQuestionWords) &&
           !core::isOneOf(word, kInterjections) && !core::isOneOf(word, kCorrectionWords) &&
           !inList<kRequestVerbs>(word) && !inList<kPlainVerbs>(word) &&
           !inList<kIrregularPasts>(word) && !core::isOneOf(word, kSentenceAdverbs) &&
           !core::isOneOf(word, kClosingWords) && !isAuxiliary(word) && !word.ends_with("ed") &&
           !word.ends_with("ly") && !word.ends_with("ing") && word != "and" && word != "but" &&
           word != "then" && word != "there" && word != "here" && word != "twice" && word != "once";
}

// Whether a noun phrase with a clause on it opens a clause in words [begin, end) and still waits
// for its verb: "the keys I gave | you open the back door", "if the files I sent | open".
bool subjectAwaitsVerb(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p + 3 < end; ++p) {
        if (!inList<kSubjectPhraseOpeners>(words[p]) ||
            !(p == begin || inList<kSubordinators>(words[p - 1]) ||
              introducesClause(words[p - 1]))) {
            continue;
        }
        for (std::size_t q = p + 2; q < end && q <= p + 4; ++q) {
            if (isAuxiliary(words[q]) || verbAfterSubject(words[q])) {
                break;
            }
            if (!core::isOneOf(words[q], kClauseSubjects)) {
                continue;
            }
            const bool verbLater = std::any_of(
                words.begin() + std::ptrdiff_t(q + 2), words.begin() + std::ptrdiff_t(end),
                [](const std::string& w) {
                    return isAuxiliary(w) || inList<kIrregularPasts>(w) || looksLikeFiniteVerb(w);
                });
            if (!verbLater) {
                return true;
            }
            break;
        }
    }
    return false;
}

// Whether a pronoun at `at` opens a clause whose verb has a pronoun for its object, so that the
// clause cannot be one on the noun before it: "keep the receipts for everything | we will claim
// it back"; "there is nothing | we can do" leaves the object to the noun.
bool objectInClause(const std::vector<std::string>& words, std::size_t at) {
    // Nouns of manner, reason, time and place take a clause whatever its object: "the way | you
    // explained it".
    static constexpr auto kIndefiniteHeads = std::to_array<std::string_view>(
        {"anything", "everyone", "everything", "nothing", "someone", "something"});
    if (!core::isOneOf(words[at], kClauseSubjects) ||
        !core::isOneOf(words[at - 1], kIndefiniteHeads)) {
        return false;
    }
    std::size_t verb = at + 1;
    while (verb < words.size() && (isAuxiliary(words[verb]) || inList<kVerbAdverbs>(words[verb]))) {
        ++verb;
    }
    return verb + 1 < words.size() && words[verb] != "to" &&
           core::isOneOf(words[verb + 1], kObjectPronouns);
}

// Whether the word at `at` is one that a sentence can open with: a subject, an auxiliary or a
// question word, a request, a comment, a sign-off, or a noun before its verb. Every other word
// goes on with the sentence, which spares the closer look at most words.
bool mayOpenSentence(const std::vector<std::string>& words, std::size_t at) {
    static constexpr auto kOpeners = std::to_array<std::string_view>(
        {"all",  "best", "by",     "cheers",  "don't", "feel", "here",  "in",
         "it",   "it's", "just",   "kind",    "let",   "love", "make",  "many",
         "of",   "on",   "please", "regards", "see",   "so",   "sorry", "speak",
         "take", "talk", "thank",  "thanks",  "there", "well", "what",  "who"});
    static const auto openers =
        unionOf({kOpeners, kClauseSubjects, kSubjectContractions, kAskingAuxiliaries,
                 kPronounAuxiliaries, kQuestionWords, kSubjectPhraseOpeners, kBareSubjects,
                 kRequestVerbs, kSentenceAdverbs, kCommentWords, kMovingVerbs});
    static const auto verbs =
        unionOf({kAskingAuxiliaries, kPronounAuxiliaries, kIrregularPasts, kPluralVerbs});
    if (openers.contains(words[at])) {
        return true;
    }
    if (at + 1 >= words.size()) {
        return false;
    }
    const auto& verb = words[at + 1];
    return verbs.contains(verb) || verb.ends_with("ed") || looksLikeFiniteVerb(verb);
}

// Whether a new sentence starts at word `next` of the text, the current one starting at word
// `begin`. When in doubt it does not: a missing full stop costs less than a wrong one.
bool startsSentence(const std::vector<std::string>& words, std::size_t begin, std::size_t next) {
    const auto word = [&](std::size_t i) {
        return i < words.size() ? std::string_view(words[i]) : std::string_view();
    };
    const auto last = word(next - 1);
    const auto first = word(next);
    // Each of these is worked out once, and only where a rule needs it.
    const auto once = [](auto compute) {
        return [compute, value = std::optional<bool>()]() mutable {
            if (!value) {
                value = compute();
            }
            return *value;
        };
    };
    if (!mayOpenSentence(words, next)) {
        return false;
    }
    // "on its way" ends a phrase; "the way | we work" takes a clause.
    const bool onTheWay = last == "way" && word(next - 3) == "on";
    // A participle after "be" takes no clause: "the trip is confirmed | children must bring".
    const bool passive = last.ends_with("ed") && isBeForm(word(next - 2));
    if (next - begin < 3 || (next + 1 >= words.size() && !signsOff(words, next)) ||
        (introducesClause(last) && !passive) ||
        (inList<kClauseHeads>(last) && !onTheWay && !objectInClause(words, next)) ||
        core::isOneOf(last, kAlternativeLeads) || isAuxiliary(last) || last == "please" ||
        // "find out how much | the repairs will cost".
        ((last == "much" || last == "many") && word(next - 2) == "how") ||
        // "she said actually | it was fine".
        (inList<kVerbAdverbs>(last) && introducesClause(word(next - 2))) ||
        subjectAwaitsVerb(words, begin, next) ||
        // A correction goes on with the sentence it corrects: "at 5 actually | I meant 6".
        (core::isOneOf(last, kCorrectionWords) && !isAuxiliary(word(next - 2)) &&
         word(next - 2) != "to" && word(next - 2) != "or" && word(next - 2) != "and")) {
        return false;
    }
    // After a subordinate clause its main clause follows: "when I get home | I will call",
    // "had I known | I would have come", "that if you ask nicely | they will help", "if the
    // weather is good | we will go". Once the main clause has its subject and verb, a sentence
    // may follow it: "if the weather is good we will eat outside | please bring a hat".
    const auto hasVerb = [&](std::size_t from, std::size_t to) {
        return std::any_of(words.begin() + std::ptrdiff_t(from), words.begin() + std::ptrdiff_t(to),
                           [](const std::string& w) {
                               return isAuxiliary(w) || inList<kPlainVerbs>(w) ||
                                      inList<kBareVerbs>(w) || inList<kIrregularPasts>(w) ||
                                      w.ends_with("ed");
                           });
    };
    const auto mainClauseStarted = [&] {
        for (std::size_t k = begin + 2; k + 1 < next; ++k) {
            if (((core::isOneOf(words[k], kClauseSubjects) && verbAfterSubject(words[k + 1])) ||
                 (inList<kSubjectPhraseOpeners>(words[k]) && verbOfPhraseSubject(words, k) != 0 &&
                  verbOfPhraseSubject(words, k) < next)) &&
                hasVerb(begin, k)) {
                return true;
            }
        }
        return false;
    };
    // "when can you start" asks, and a sentence may follow it.
    auto subordinate = once([&] {
        return opensSubordinateClause(words, begin, words.size()) && !mainClauseStarted() &&
               !(core::isOneOf(words[begin], kQuestionWords) && questionFrom(words, begin, next));
    });
    auto holds = once([&] { return holdsClause(words, begin, next); });
    static constexpr auto kJoiningWords = std::to_array<std::string_view>({"and", "but", "or"});
    if (core::isOneOf(last, kClosingWords) && core::isOneOf(first, kClauseSubjects)) {
        return !subordinate() && !core::isOneOf(word(next - 2), kJoiningWords);
    }
    // A subordinator counts where a clause follows it; "until wednesday" and "until the end of
    // the month" are phrases.
    // Only after a word that introduces a clause does the main clause follow the subordinate
    // one ("I have noticed that if you ask nicely | they will help"); "call me when you land |
    // I'll pick you up" ends with it.
    static constexpr auto kSubordinateLeads = std::to_array<std::string_view>(
        {"and", "because", "believe", "but", "feel", "felt", "found", "guess", "hope", "mean",
         "noticed", "or", "said", "say", "says", "so", "that", "think", "thought"});
    // A subordinate clause without its verb yet goes on: "let me know if the files | I sent you
    // open properly".
    const auto innerSubordinate = [&] {
        for (std::size_t k = begin + 1; k < next; ++k) {
            if (!inList<kInnerSubordinators>(words[k])) {
                continue;
            }
            bool clause = false;
            bool verb = false;
            for (std::size_t c = k + 1; c < next; ++c) {
                clause = clause || (c <= k + 4 && (inList<kPronounSubjects>(words[c]) ||
                                                   inList<kPhraseStarts>(words[c])));
                verb = verb || (verbAfterSubject(words[c]) && !pluralNounAt(words, c)) ||
                       inList<kSubjectContractions>(words[c]) ||
                       core::isOneOf(words[c - 1], kClauseSubjects);
            }
            if ((clause && !verb) || (verb && core::isOneOf(words[k - 1], kSubordinateLeads))) {
                return true;
            }
        }
        return false;
    };

    // "it" opens a clause before a verb of its own ("the server was down | it is back up"); after
    // a verb it is the verb's object ("however you want to do it is fine").
    static constexpr auto kVerbsAfterIt = std::to_array<std::string_view>(
        {"can", "could", "does", "has", "is", "keeps", "looks", "might", "must", "needs", "seems",
         "should", "sounds", "was", "will", "works", "would"});
    static constexpr auto kVerbsBeforeIt = std::to_array<std::string_view>(
        {"did", "do", "does", "done", "fix", "get", "got", "keep", "leave", "left", "made", "make",
         "put", "saw", "see", "take", "took"});
    // "I mean" explains what came before rather than starting anew.
    const bool explains = first == "i" && (word(next + 1) == "mean" || word(next + 1) == "meant");
    std::size_t pronounVerb = next + 1;
    while (pronounVerb + 1 < words.size() && inList<kVerbAdverbs>(words[pronounVerb])) {
        ++pronounVerb;
    }
    const bool pronounSubject = core::isOneOf(first, kClauseSubjects) &&
                                !inList<kCausativeVerbs>(last) && last != "however" &&
                                verbAfterSubject(word(pronounVerb)) && !explains;
    const bool itSubject = first == "it" && core::isOneOf(word(next + 1), kVerbsAfterIt) &&
                           next + 2 < words.size() && !core::isOneOf(last, kVerbsBeforeIt) &&
                           last != "however" && hasVerb(begin, next);
    // Only a noun takes a clause on it: "how was your holiday | I hope you had some sun".
    auto clauseEndMemo = std::optional<ClauseEnd>();
    const auto clauseEnd = [&] {
        if (!clauseEndMemo) {
            clauseEndMemo = closesClause(words, begin, next);
        }
        return *clauseEndMemo;
    };
    const auto noNounBefore = [&] { return clauseEnd() == ClauseEnd::onOther; };
    const auto opensClause = [&] {
        return !subordinate() &&
               (inList<kSubjectContractions>(first) || pronounSubject || itSubject) && holds() &&
               !inList<kTellingVerbs>(word(next - 2)) && !innerSubordinate() &&
               (noNounBefore() || !opensRelativeClause(words, next)) &&
               // A verb without an auxiliary after a question is as often a clause on its last noun
               // ("where did you put the keys I gave you").
               !(pronounSubject && !isAuxiliary(word(next + 1)) && !noNounBefore() &&
                 sentenceAsks(words, begin, next));
    };
    // "how much money | do you need" is one question.
    const auto asks = [&] {
        return !subordinate() && ((core::isOneOf(first, kQuestionOpeningAuxiliaries) &&
                                   core::isOneOf(word(next + 1), kClauseSubjects) &&
                                   !core::isOneOf(word(begin), kQuestionWords)) ||
                                  asksWithInversion(words, next));
    };
    // "we should leave early | however the bus is late"; "pay however you like" and "however
    // late it is" go on with the sentence.
    const auto turns = [&] {
        return core::isOneOf(first, kSentenceAdverbs) &&
               (inList<kPronounSubjects>(word(next + 1)) ||
                core::isOneOf(word(next + 1), kNounPhraseOpeners)) &&
               !(first == "however" && core::isOneOf(word(next + 2), kChoosingVerbs));
    };
    // A question that a statement with its own object follows without a pause: "what do you
    // think about the new design | I like the colours", "did you get my message | I sent it".
    // "You" is as often the object of the question's verb ("what did they give you"), and a
    // pronoun after the verb its second object in a clause on the noun before ("where did you
    // put the keys I gave you").
    static constexpr auto kDirectObjectOpeners =
        std::to_array<std::string_view>({"a", "all", "an", "any", "it", "my", "our", "some", "that",
                                         "the", "their", "these", "this", "those", "your"});
    // A verb with "to" and a verb that has its own object ("I need to pick up some papers",
    // "I want to share it") leaves no gap either, unless the question's last noun is the object
    // of its verb or of "of", which the clause may be on ("do you have the tools I need to fix
    // the sink"); "the draft we need to finish by monday" leaves the gap.
    static constexpr auto kParticles =
        std::to_array<std::string_view>({"back", "in", "off", "out", "up"});
    // A noun of time takes a clause whose gap is its time: "on the day we plan to launch it".
    static constexpr auto kTimeNouns = std::to_array<std::string_view>(
        {"day", "evening", "month", "morning", "night", "time", "week", "weekend", "year"});
    const bool nounTakesClause =
        core::isOneOf(last, kTimeNouns) ||
        (core::isOneOf(word(next - 2), kDirectObjectOpeners) &&
         !(inList<kPhrasePrepositions>(word(next - 3)) && word(next - 3) != "of"));
    const std::size_t toObject = next + (core::isOneOf(word(next + 4), kParticles) ? 5 : 4);
    const bool infinitiveWithObject = word(next + 2) == "to" &&
                                      !core::isOneOf(word(next + 3), kDirectObjectOpeners) &&
                                      (core::isOneOf(word(toObject), kDirectObjectOpeners) ||
                                       word(toObject) == "them" || bareObject(word(toObject))) &&
                                      !nounTakesClause;
    // A verb that takes a clause, with a clause whose verb has its object: "how was your holiday |
    // I hope you had some sun".
    const bool clauseWithObject =
        introducesClause(word(next + 1)) && core::isOneOf(word(next + 2), kClauseSubjects) &&
        verbAfterSubject(word(next + 3)) &&
        (core::isOneOf(word(next + 4), kDirectObjectOpeners) || bareObject(word(next + 4)));
    const bool verbWithObject = core::isOneOf(word(next + 2), kDirectObjectOpeners) ||
                                clauseWithObject || bareObject(word(next + 2)) ||
                                infinitiveWithObject;
    const auto answersQuestion = [&] {
        return next - begin >= 3 && core::isOneOf(first, kClauseSubjects) && first != "you" &&
               !isAuxiliary(word(next + 1)) && verbWithObject &&
               !inList<kTellingVerbs>(word(next - 2)) && sentenceAsks(words, begin, next);
    };
    // A request after a clause: "the invoice is attached | please let me know", "the copier is
    // fixed | thanks for reporting it".
    static constexpr auto kRequestWords = std::to_array<std::string_view>({"please", "thanks"});
    const bool apologises =
        (first == "sorry" && (word(next + 1) == "about" || word(next + 1) == "for")) ||
        (first == "thank" && word(next + 1) == "you") ||
        (first == "well" && word(next + 1) == "done");
    const auto requests = [&] {
        return !subordinate() && next - begin >= 3 &&
               ((core::isOneOf(first, kRequestWords) && !isAuxiliary(word(next + 1))) ||
                apologises ||
                (first == "let" && (word(next + 1) == "me" || word(next + 1) == "us"))) &&
               !inList<kPronounSubjects>(last) && holds();
    };
    // A statement with a subject of its own after a question: "could you confirm the date | the
    // client is asking", "which version should I send | there are two drafts".
    static constexpr auto kSubjectDeterminers =
        std::to_array<std::string_view>({"my", "our", "some", "the", "their", "there", "your"});
    // The auxiliary belongs to the noun only before any pronoun subject: in "to extend the
    // deadline we are waiting" the noun is the object and "we" has the auxiliary.
    const auto auxiliaryWithin = [&](std::size_t from, std::size_t reach) {
        for (std::size_t k = from; k <= from + reach && k < words.size(); ++k) {
            if (isAuxiliary(words[k])) {
                return true;
            }
            if (inList<kPronounSubjects>(words[k])) {
                return false;
            }
        }
        return false;
    };
    const auto followsQuestion = [&] {
        return !subordinate() && next - begin >= 5 && core::isOneOf(first, kSubjectDeterminers) &&
               auxiliaryWithin(next + 1, first == "there" ? 0 : 2) &&
               !inList<kPhrasePrepositions>(last) && !inList<kTellingVerbs>(word(next - 2)) &&
               !inList<kTwoObjectVerbs>(word(next - 2)) && !inList<kTellingVerbs>(word(next - 3)) &&
               sentenceAsks(words, begin, next);
    };
    // After a clause that closed, a statement with a noun phrase for its subject ("the meeting
    // was moved to thursday | the room is the same", "can we move the call to three | something
    // came up") or a request ("the bridge is closed | take the long way around").
    auto closed = once([&] {
        return !subordinate() && next - begin >= 3 && clauseEnd() != ClauseEnd::open && holds() &&
               !innerSubordinate() && !inList<kTellingVerbs>(word(next - 2)) &&
               !inList<kTellingVerbs>(word(next - 3));
    });

    auto phraseVerbMemo = std::optional<std::size_t>();
    const auto phraseVerbOf = [&] {
        if (!phraseVerbMemo) {
            phraseVerbMemo = verbOfPhraseSubject(words, next);
        }
        return *phraseVerbMemo;
    };
    const auto statementFollows = [&] {
        return closed() && phraseVerbOf() != 0 &&
               (clauseEnd() == ClauseEnd::onOther || !leavesGap(words, phraseVerbOf()));
    };
    const auto requestFollows = [&] {
        return closed() && opensRequest(words, next) && !inList<kCausativeVerbs>(word(next - 2)) &&
               !inList<kCausativeVerbs>(word(next - 3));
    };
    // A question after a clause that closed: "the hotel only has twin rooms left | is that okay
    // with you", "prices went up | is everyone still in", "would ten suit you".
    static constexpr auto kAskedSubjects = std::to_array<std::string_view>(
        {"anybody", "anyone", "everybody", "everyone", "he", "i", "it", "she", "that", "there",
         "they", "this", "we", "you"});
    const auto asked = word(next + 1);
    // A short question at the end ("we need it by thursday is that possible") asks about the
    // whole sentence.
    const auto questionFollows = [&] {
        return (closed() && (first == "what" || first == "who") && next + 2 == words.size() &&
                (looksLikeFiniteVerb(word(next + 1)) || inList<kIrregularPasts>(word(next + 1)))) ||
               (closed() && isAuxiliary(first) && first != "am" && words.size() - next >= 4 &&
                !((first == "do" || first == "have") && asked == "it") &&
                (core::isOneOf(asked, kAskedSubjects) ||
                 (core::isOneOf(first, kQuestionOpeningAuxiliaries) &&
                  (isNumber(asked) || inList<kNumberWords>(asked)))));
    };
    // A sign-off after a clause that closed: "the printer is fixed | thanks", "the lease is on
    // your desk | best regards".
    const auto signOff = [&] { return closed() && signsOff(words, next); };
    // A statement after a word that comments on it: "we shipped the update | so far there have
    // been no complaints", "the venue cancelled | unfortunately we are looking".
    const std::size_t commented = commentEnd(words, next);
    const auto commentFollows = [&] {
        return closed() && commented > next && commented < words.size() &&
               (opensStatement(words, commented) || opensRequest(words, commented));
    };
    // A noun without a determiner as subject, where no noun ends the clause before it (after a
    // noun it may be part of a compound): "bring your passport on monday | security will ask".
    const auto& verbAfter = word(next + 1);
    // A verb in -ing may yet take it as its object: "the council is planting | new trees".
    const auto nounSubject = [&] {
        return closed() && noNounBefore() && contentWord(first) && !last.ends_with("ing") &&
               !core::isOneOf(word(next + 2), kClauseSubjects) &&
               (isAuxiliary(verbAfter) || inList<kIrregularPasts>(verbAfter) ||
                verbAfter.ends_with("ed") ||
                (looksLikeFiniteVerb(first) && core::isOneOf(verbAfter, kPluralVerbs)) ||
                (looksLikeFiniteVerb(verbAfter) && core::isOneOf(word(next + 2), kObjectPronouns)));
    };
    return asks() || turns() || requestFollows() || questionFollows() || signOff() ||
           commentFollows() || requests() || nounSubject() || statementFollows() || opensClause() ||
           followsQuestion() || answersQuestion();
}

std::vector<std::string> keysOf(std::string_view sentence) {
    std::vector<std::string> words;
    for (const auto& range : wordRanges(sentence)) {
        words.push_back(key(range.of(sentence)));
    }
    return words;
}

}  // namespace

bool opensQuestion(std::string_view sentence) {
    const auto words = keysOf(sentence);
    return !words.empty() && questionFrom(words, 0, words.size());
}

bool asksQuestion(std::string_view sentence) {
    const auto words = keysOf(sentence);
    return !words.empty() && (sentenceAsks(words, 0, words.size()) || endsInQuestion(words));
}

bool reportsQuoteAt(std::string_view text, std::size_t word) {
    const auto before = core::trimSpacesAndTabs(text.substr(0, word));
    const auto quoted = core::trimTrailingClosingQuotes(before);
    if (quoted.size() == before.size() || quoted.empty() ||
        std::string_view(".!?").find(quoted.back()) == std::string_view::npos) {
        return false;
    }
    const auto rest = text.substr(word);
    static constexpr auto kReportingVerbs = std::to_array<std::string_view>(
        {"added", "answered", "asked", "asks", "called", "continued", "cried", "explained",
         "muttered", "replied", "said", "says", "shouted", "whispered", "wondered", "wrote",
         "yelled"});
    const auto ranges = wordRanges(rest.substr(0, std::min<std::size_t>(rest.size(), 64)));
    for (std::size_t i = 0; i < ranges.size() && i < 2; ++i) {
        if (core::isOneOf(key(ranges[i].of(rest)), kReportingVerbs)) {
            return true;
        }
    }
    return false;
}

bool lastSentenceAsksQuestion(std::string_view text) {
    for (std::size_t i = text.size(); i > 0; --i) {
        const char c = text[i - 1];
        // A quoted sentence ends inside its closing quote: "\"is it ready?\" | she asked".
        const auto endsWithMark = [&] {
            const auto before = core::trimTrailingClosingQuotes(text.substr(0, i - 1));
            return !before.empty() &&
                   std::string_view(".!?").find(before.back()) != std::string_view::npos;
        };
        const bool endsSentence = c == '\n' || c == '\r' || (isBlank(c) && endsWithMark());
        if (endsSentence) {
            return asksQuestion(text.substr(i));
        }
    }
    return asksQuestion(text);
}

std::string markSentenceBoundaries(std::string_view text) {
    const auto ranges = wordRanges(text);
    const bool punctuated = std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
        const char last = text[range.end - 1];
        return last == '.' || last == '!' || last == '?';
    });
    if (ranges.size() < 4 || punctuated || text.find_first_of("\r\n") != std::string_view::npos) {
        return std::string(text);
    }
    std::vector<std::string> words;
    for (const auto& range : ranges) {
        words.push_back(key(range.of(text)));
    }
    std::vector<core::TextEdit> edits;
    std::size_t sentenceBegin = 0;
    for (std::size_t next = 1; next < words.size(); ++next) {
        if (!startsSentence(words, sentenceBegin, next)) {
            continue;
        }
        // A comma, colon or semicolon that ends the sentence gives way to the mark.
        core::TextRange end{ranges[next - 1].end, ranges[next - 1].end};
        if (std::string_view(",;:").find(text[end.begin - 1]) != std::string_view::npos) {
            --end.begin;
        }
        edits.push_back({end, sentenceAsks(words, sentenceBegin, next) ? "?" : "."});
        sentenceBegin = next;
    }
    return core::applyEdits(text, std::move(edits));
}

}  // namespace dovren::pipeline
