#include "pipeline/StrandedObject.h"

#include <array>
#include <string_view>

#include "core/WordLists.h"

#include "pipeline/SentenceWords.h"

namespace dovren::pipeline::sentence {

namespace {

// A word of time that no preposition takes: "the trip | we talked about when we met"; "paid for
// today", "the invoice for last month" and "from this week" have their object.
bool timeWithoutPreposition(std::string_view word) {
    static constexpr auto kTimes =
        std::to_array<std::string_view>({"already", "as", "earlier", "recently", "when", "while"});
    return core::isOneOf(word, kTimes);
}

// A word or phrase of time where the object would stand: "the book | I was given last year".
bool timeAt(const std::vector<std::string>& words, std::size_t i) {
    static constexpr auto kDays =
        std::to_array<std::string_view>({"today", "tonight", "yesterday"});
    const auto w = wordAt(words, i);
    return timeWithoutPreposition(w) || core::isOneOf(w, kDays) ||
           ((w == "last" || w == "this") && (core::isOneOf(wordAt(words, i + 1), kTimeNounEnds) ||
                                             core::isOneOf(wordAt(words, i + 1), kWeekdays)));
}

// A subject with its verb: "| they're awful", "| I think".
bool clauseAt(const std::vector<std::string>& words, std::size_t i) {
    const auto w = wordAt(words, i);
    return inList<kSubjectContractions>(w) || (core::isOneOf(w, kClauseSubjects) && w != "you" &&
                                               verbAfterSubject(wordAt(words, i + 1)));
}

// A finite verb whose subject was before the clause: "the meeting I was stuck in | ran late".
bool finiteVerbAt(const std::vector<std::string>& words, std::size_t i) {
    static constexpr auto kFinite = std::to_array<std::string_view>(
        {"had", "has", "is", "isn't", "was", "wasn't", "were", "will", "won't"});
    // A word in "-ed" before a noun describes it: "with mulled wine".
    const auto w = wordAt(words, i);
    return core::isOneOf(w, kFinite) || inList<kIrregularPasts>(w) ||
           (w.size() > 4 && w.ends_with("ed") && !contentWord(wordAt(words, i + 1)));
}

// Verbs after which "to" goes with a place or a person rather than a verb: "the café we went to",
// "the man I spoke to"; after "want" or "have" it stands for a verb left out ("if you want to").
constexpr auto kVerbsBeforeTo = std::to_array<std::string_view>(
    {"been",     "belong",    "belonged", "go",        "goes",    "gone",    "listen",
     "listened", "listening", "referred", "referring", "replied", "respond", "responded",
     "sent",     "speak",     "speaking", "spoke",     "spoken",  "talk",    "talked",
     "talking",  "went",      "wrote",    "written"});

// Whether the preposition at `at` has nothing after it that could be its object.
bool prepositionStranded(const std::vector<std::string>& words, std::size_t at) {
    const auto& preposition = words[at];
    const auto& before = words[at - 1];
    const std::size_t after = at + 1;
    // "to start with" says when; "to" after most verbs stands for a verb left out ("if you want
    // to") or opens one.
    if ((preposition == "with" && (before == "start" || before == "begin")) ||
        (preposition == "to" && !core::isOneOf(before, kVerbsBeforeTo))) {
        return false;
    }
    // After "be" and a participle the clause may be one of its own in the passive ("they're paid
    // for already"); only a verb without its subject after it shows the object left to a noun
    // ("the meeting I was stuck in | ran late"). So it does after "in" and "on", which are as
    // often particles ("we moved in | it's lovely").
    const bool passive = at >= 2 && isBeForm(words[at - 2]) &&
                         (before.ends_with("ed") || before.ends_with("en") ||
                          inList<kIrregularPasts>(before) || inList<kPlainVerbs>(before));
    if (preposition == "in" || preposition == "on" || passive) {
        // After "up" or a verb of living, at the end or before a clause, it has lost its place:
        // "the village | you grew up in", "the flat | we lived in was damp".
        static constexpr auto kPlaceVerbs =
            std::to_array<std::string_view>({"live", "lived", "living", "sat", "slept", "stay",
                                             "stayed", "staying", "up", "working"});
        return finiteVerbAt(words, after) || (!passive && core::isOneOf(before, kPlaceVerbs) &&
                                              (after >= words.size() || clauseAt(words, after)));
    }
    if (after >= words.size()) {
        return true;
    }
    static constexpr auto kPrepositionsAfter =
        std::to_array<std::string_view>({"during", "for", "in", "on", "since", "with"});
    // "from when we moved in" has its object.
    const bool timeWithout = timeWithoutPreposition(words[after]) && preposition != "from";
    const bool noObject =
        clauseAt(words, after) || timeWithout || core::isOneOf(words[after], kPrepositionsAfter);
    return noObject || (preposition != "to" && finiteVerbAt(words, after));
}

// Verbs of giving that may keep the thing given for the noun before the clause.
constexpr auto kGivingVerbs =
    std::to_array<std::string_view>({"gave", "give", "given", "handed", "lent", "offered", "owe",
                                     "owed", "showed", "shown", "taught"});

// Whether nothing given follows the word at `at`: the text ends, or a time or a phrase of one
// follows ("during her stay", "last year").
bool nothingGivenAt(const std::vector<std::string>& words, std::size_t at) {
    static constexpr auto kPhrasesAfter =
        std::to_array<std::string_view>({"after", "at", "before", "by", "during", "in", "on",
                                         "over", "throughout", "when", "while"});
    return at >= words.size() || timeAt(words, at) || core::isOneOf(words[at], kPhrasesAfter);
}

// Whether the verb of giving at `verb` has no thing given: "they gave our mother | during her
// stay", "you gave ellie | before her exams", "I was given | last year".
bool givesNothing(const std::vector<std::string>& words, std::size_t verb) {
    static constexpr auto kBeforePassive =
        std::to_array<std::string_view>({"been", "i'm", "was", "were"});
    const bool passive = core::isOneOf(wordAt(words, verb - 1), kBeforePassive);
    // What someone was sent ends the text: "the confirmation | I was sent".
    static constexpr auto kSendingVerbs =
        std::to_array<std::string_view>({"emailed", "promised", "sent"});
    if (core::isOneOf(words[verb], kSendingVerbs)) {
        return passive && verb + 1 == words.size();
    }
    if (!core::isOneOf(words[verb], kGivingVerbs)) {
        return false;
    }
    if (passive) {
        return nothingGivenAt(words, verb + 1);
    }
    std::size_t after = verb + 1;
    if (core::isOneOf(wordAt(words, after), kOwners) && contentWord(wordAt(words, after + 1))) {
        after += 2;
    } else if (namesSomeone(wordAt(words, after)) ||
               (core::isOneOf(wordAt(words, after), kObjectPronouns) && words[after] != "it")) {
        after += 1;
    } else {
        return false;
    }
    return nothingGivenAt(words, after);
}

// Whether "do" at `verb`, after a modal or "to", has nothing done: "there isn't much | we can
// do about it", "anything | I can do to help".
bool doesNothing(const std::vector<std::string>& words, std::size_t verb) {
    static constexpr auto kModals = std::to_array<std::string_view>(
        {"can", "could", "might", "must", "should", "to", "will", "would"});
    const auto before = wordAt(words, verb - 1);
    if (words[verb] != "do" ||
        !(core::isOneOf(before, kModals) || before.ends_with("'ll") || before.ends_with("'d"))) {
        return false;
    }
    const auto after = wordAt(words, verb + 1);
    return after.empty() || after == "about" || after == "for" ||
           (after == "to" && wordAt(words, verb + 2) == "help");
}

}  // namespace

bool strandsObject(const std::vector<std::string>& words, std::size_t subject) {
    static constexpr auto kCandidates = std::to_array<std::string_view>(
        {"about", "at", "for", "from", "in", "into", "on", "to", "with"});
    static constexpr auto kClauseBreaks = std::to_array<std::string_view>(
        {"and", "because", "but", "how", "if", "or", "so", "that", "what", "whatever", "when",
         "where", "whether", "which", "who"});
    for (std::size_t k = subject + 1; k < words.size() && k <= subject + 7; ++k) {
        const auto& word = words[k];
        // A clause or a verb after "to" of its own brings its own object: "she said there's
        // nothing to worry about".
        const bool infinitiveOnNoun =
            word == "to" && (contentWord(words[k - 1]) || words[k - 1].ends_with("thing"));
        if (core::isOneOf(word, kClauseBreaks) || infinitiveOnNoun ||
            (k > subject + 1 && (clauseAt(words, k) || inList<kPronounSubjects>(word)))) {
            return false;
        }
        if (givesNothing(words, k) || doesNothing(words, k)) {
            return true;
        }
        if (core::isOneOf(word, kCandidates) && prepositionStranded(words, k)) {
            return true;
        }
    }
    return false;
}

}  // namespace dovren::pipeline::sentence
