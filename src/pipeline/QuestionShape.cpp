#include "pipeline/QuestionShape.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/WordLists.h"

#include "pipeline/SentenceWords.h"

namespace dovren::pipeline::sentence {

namespace {

// "did yours arrive", "is mine ready".
constexpr auto kPossessivePronouns =
    std::to_array<std::string_view>({"hers", "mine", "ours", "theirs", "yours"});

// Family called by what they are to the speaker: "is dad okay", "mum can you post it".
constexpr auto kFamily =
    std::to_array<std::string_view>({"dad", "daddy", "gran", "grandad", "grandma", "grandpa",
                                     "granny", "mom", "mommy", "mum", "mummy", "nan", "nana"});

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
        // "should I just switch it off" and "should we wait" ask.
        (words[first] == "should" && (words[first + 1] == "i" || words[first + 1] == "we")) ||
        !(inList<kPronounSubjects>(words[first + 1]) ||
          core::isOneOf(words[first + 1], kNounPhraseOpeners))) {
        return false;
    }
    for (std::size_t k = first + 3; k < end; ++k) {
        const auto& before = words[k - 1];
        // A bare verb after a causative and its object is the causative's: "should I have him |
        // do both".
        const bool causedVerb =
            inList<kCausativeVerbs>(words[k - 2]) && core::isOneOf(before, kObjectPronouns);
        if (introducesClause(before) || before == "to" || isAuxiliary(before) ||
            inList<kTellingVerbs>(words[k - 2]) || causedVerb) {
            continue;
        }
        const bool subject = core::isOneOf(words[k], kClauseSubjects) || words[k] == "it";
        // "were we to delay the launch | the costs would go up": a modal after a noun.
        static constexpr auto kMainClauseModals =
            std::to_array<std::string_view>({"could", "might", "will", "would"});
        // "have" and "do" after a subject are as often its verb: "should she stop taking them |
        // she has a repeat prescription".
        static constexpr auto kMainVerbsToo =
            std::to_array<std::string_view>({"did", "do", "does", "had", "has", "have"});
        if ((subject && k + 1 < end && isAuxiliary(words[k + 1]) &&
             !core::isOneOf(words[k + 1], kMainVerbsToo)) ||
            (k >= first + 4 && core::isOneOf(words[k], kMainClauseModals)) ||
            inList<kSubjectContractions>(words[k]) || core::isOneOf(words[k], kRequestOpeners)) {
            return true;
        }
    }
    return false;
}

}  // namespace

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
    // "next year we might", "every morning I walk" tell when the main clause happens.
    static constexpr auto kClauseTimes =
        std::to_array<std::string_view>({"minute", "moment", "second", "time"});
    const bool takesClause = word(determiner) == "the" || core::isOneOf(word(noun), kClauseTimes);
    const bool timeClause =
        core::isOneOf(word(determiner), kTimeDeterminers) && takesClause &&
        core::isOneOf(word(noun), kTimeNouns) &&
        (inList<kPronounSubjects>(word(noun + 1)) || namesSomeone(word(noun + 1)) ||
         core::isOneOf(word(noun + 1), kNounPhraseOpeners));
    // "until then", "after that we", "as a result", "because of the roadworks" are phrases, not
    // clauses.
    static constexpr auto kPhraseTimes = std::to_array<std::string_view>(
        {"lunch", "now", "then", "today", "tomorrow", "tonight", "yesterday"});
    static constexpr auto kAsPhrases =
        std::to_array<std::string_view>({"always", "ever", "for", "of", "usual", "well"});
    const bool phrase =
        (inList<kTimeSubordinators>(word(0)) &&
         (core::isOneOf(word(1), kPhraseTimes) ||
          (word(1) == "that" &&
           (inList<kPronounSubjects>(word(2)) || inList<kSubjectContractions>(word(2)))))) ||
        (word(0) == "as" &&
         (core::isOneOf(word(1), kAsPhrases) || (word(1) == "a" && word(2) == "result"))) ||
        (word(0) == "because" && word(1) == "of");
    // "even though", "even if", "ever since"; "in case", "now that", "so that".
    const bool even = ((word(0) == "even" || word(0) == "ever") &&
                       inList<kSubordinators>(word(1)) && !core::isOneOf(word(2), kPhraseTimes)) ||
                      (word(0) == "in" && word(1) == "case") ||
                      ((word(0) == "now" || word(0) == "so") && word(1) == "that");
    return (inList<kSubordinators>(word(0)) && !onceAdverb && !phrase) || timeClause || even ||
           opensInvertedCondition(words, begin, end) ||
           (word(0) == "however" && inList<kPronounSubjects>(word(1)) &&
            core::isOneOf(word(2), kChoosingVerbs));
}

namespace {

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
        // A subject with its auxiliary run into it keeps statement order: "when you've had a
        // chance".
        if (inList<kPronounSubjects>(word(i)) || inList<kSubjectContractions>(word(i))) {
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

}  // namespace

namespace {

// What a left-out "it" is said to be or to have been done: "is fine by me", "was great fun",
// "is worth a try", "was sent to the old address", "is better than nothing".
constexpr auto kSaidOfIt = std::to_array<std::string_view>(
    {"amazing", "available", "awful",   "been",    "best",      "better",  "bought", "brilliant",
     "brought", "busy",      "chaos",   "cheaper", "cold",      "cool",    "done",   "due",
     "earlier", "easier",    "enough",  "fab",     "fantastic", "fine",    "found",  "free",
     "fun",     "funny",     "given",   "gone",    "good",      "got",     "great",  "hard",
     "harder",  "hot",       "known",   "late",    "later",     "left",    "lost",   "made",
     "more",    "much",      "news",    "nice",    "nicer",     "open",    "over",   "paid",
     "perfect", "pretty",    "quicker", "quiet",   "quite",     "rather",  "ready",  "rubbish",
     "sent",    "shown",     "so",      "sold",    "sooner",    "strange", "taken",  "told",
     "too",     "tough",     "very",    "weird",   "wonderful", "worse",   "worst",  "worth"});

// Whether the auxiliary at `first` asks about a noun or a name that more words follow: "is tom
// okay", "is breakfast included", "did payroll ever sort it out", "has jamie got his kit",
// "would max be interested". After "is", "was", "did" or "does" no verb follows a left-out
// subject, so only what is said of a left-out "it" stays a statement ("is fine by me", "was sent
// yesterday"); after "has" the participle must show, and after a modal "be".
bool nounBeforePredicate(const std::vector<std::string>& words, std::size_t first,
                         std::size_t end) {
    static constexpr auto kBeForms = std::to_array<std::string_view>({"are", "is", "was", "were"});
    static constexpr auto kNegatedForms = std::to_array<std::string_view>(
        {"aren't", "didn't", "doesn't", "isn't", "wasn't", "weren't"});
    static constexpr auto kModals =
        std::to_array<std::string_view>({"can", "could", "should", "will", "would"});
    if (end - first < 3) {
        return false;
    }
    const std::string_view opening = words[first];
    const bool be = core::isOneOf(opening, kBeForms);
    const bool done = opening == "did" || opening == "does";
    const bool negated = core::isOneOf(opening, kNegatedForms);
    const bool perfect = opening == "has" || opening == "hasn't";
    const bool modal = core::isOneOf(opening, kModals);
    // The opening is looked at first: this runs at every gap the finder weighs.
    if (!be && !done && !negated && !perfect && !modal) {
        return false;
    }
    const std::string_view subject = words[first + 1];
    const std::string_view predicate = words[first + 2];
    if (!(contentWord(subject) || namesSomeone(subject)) || listedVerb(subject) ||
        core::isOneOf(subject, kSaidOfIt) || inList<kClauseAdjectives>(subject)) {
        return false;
    }
    if (be) {
        return true;
    }
    // A verb may follow "doesn't" or "did" without its subject ("doesn't matter", "did help a
    // lot"): there the noun must be a name, or what follows it no object or judgement.
    if (done) {
        return !core::isOneOf(predicate, kSaidOfIt) && !core::isOneOf(predicate, kObjectPronouns) &&
               !core::isOneOf(predicate, kNounPhraseOpeners) && predicate != "a" &&
               predicate != "an" && predicate != "well";
    }
    if (negated) {
        return namesSomeone(subject) || core::isOneOf(subject, kFamily);
    }
    if (perfect) {
        return predicate == "got" || predicate == "had" || predicate == "been" ||
               inList<kVerbAdverbs>(predicate) || inList<kIrregularPasts>(predicate) ||
               (predicate.ends_with("ed") && predicate.size() > 3);
    }
    return predicate == "be";
}

// Whether the words [first, end) ask by their opening, leaving aside an auxiliary before a noun
// that a predicate follows.
bool asksByOpening(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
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
        // "could whoever does the coffee run buy more milk".
        static constexpr auto kIndefiniteSubjects =
            std::to_array<std::string_view>({"anything", "everything", "something", "whoever"});
        const bool doneIt =
            opening == "did" && subject == "it" && core::isOneOf(word(2), kAfterDoneIt);
        // "would tuesday or wednesday work better", "does 3 work for you".
        static constexpr auto kTimeSubjects = std::to_array<std::string_view>(
            {"friday", "monday", "saturday", "sunday", "thursday", "today", "tomorrow", "tonight",
             "tuesday", "wednesday"});
        static constexpr auto kSpans =
            std::to_array<std::string_view>({"month", "week", "weekend", "year"});
        const bool timeSubject =
            core::isOneOf(subject, kTimeSubjects) ||
            ((subject == "next" || subject == "this") &&
             (core::isOneOf(word(2), kTimeSubjects) || core::isOneOf(word(2), kSpans))) ||
            inList<kNumberWords>(subject) ||
            (!subject.empty() &&
             subject.find_first_not_of("0123456789:") == std::string_view::npos);
        // A bare noun or a name with a verb after it: "could facilities fix them this week", "did
        // tom make any friends" ("can't thank you enough" has no subject).
        const auto verb = word(2);
        const bool nounSubject = !subject.empty() && !isAuxiliary(subject) &&
                                 !inList<kPlainVerbs>(subject) && !inList<kBareVerbs>(subject) &&
                                 (listedVerb(verb) || (contentWord(subject) && contentWord(verb) &&
                                                       !looksLikeFiniteVerb(verb)));
        // A modal takes the verb's bare form: "hi will the spreadsheet keeps saying it's read
        // only" has "is" or "was" after its subject, and "will" was a name.
        static constexpr auto kModals = std::to_array<std::string_view>(
            {"can", "could", "might", "must", "shall", "should", "will", "would"});
        static constexpr auto kFiniteForms =
            std::to_array<std::string_view>({"are", "has", "is", "keeps", "was", "were"});
        const auto finiteVerb = [&] {
            if (!core::isOneOf(opening, kModals) || !core::isOneOf(subject, kNounPhraseOpeners)) {
                return false;
            }
            // After "will" a past or a verb in -s before any verb of the modal's own shows the
            // name too: "hi will the client loved the draft", "hi will the engineer needs
            // access", but "will the parcel be sent", "will the room we booked have a view".
            static constexpr auto kVerbsInS = std::to_array<std::string_view>(
                {"had", "has", "looks", "needs", "says", "seems", "wants"});
            bool pastMayShowName = opening == "will";
            for (std::size_t k = 2; k <= 6 && !word(k).empty(); ++k) {
                const auto w = word(k);
                if (inList<kRelativeWords>(w) || w == "that" || introducesClause(w) ||
                    core::isOneOf(w, kQuestionWords)) {
                    return false;
                }
                if (core::isOneOf(w, kFiniteForms)) {
                    return true;
                }
                if (isAuxiliary(w) || w == "be" || inList<kPronounSubjects>(w) || listedVerb(w)) {
                    pastMayShowName = false;
                }
                if (pastMayShowName && k >= 3 &&
                    ((w.ends_with("ed") && w.size() > 3) || inList<kIrregularPasts>(w) ||
                     core::isOneOf(w, kVerbsInS))) {
                    return true;
                }
            }
            return false;
        };
        // After a modal "a" opens the subject ("could a locksmith come this week"); after "did"
        // or "have" it opens the object of a clause without its subject ("did a great job").
        const bool indefiniteSubject =
            (subject == "a" || subject == "an") && core::isOneOf(opening, kModals);
        // A plural noun before a participle after "are" or "were": "are dogs allowed".
        const bool pluralBeforeParticiple = (opening == "are" || opening == "were") &&
                                            subject.size() > 3 && subject.ends_with('s') &&
                                            contentWord(subject) && verb.ends_with("ed");
        // A name is a subject whatever follows: "is theo allowed to come".
        return !doneIt && !finiteVerb() &&
               (inList<kPronounSubjects>(subject) || core::isOneOf(subject, kNounPhraseOpeners) ||
                indefiniteSubject || core::isOneOf(subject, kPossessivePronouns) ||
                core::isOneOf(subject, kFamily) || pluralBeforeParticiple ||
                core::isOneOf(subject, kIndefiniteSubjects) || timeSubject || nounSubject ||
                namesSomeone(subject));
    }
    // "has that happened to you", "has the parcel arrived", "has security been told".
    static constexpr auto kPerfectSubjects = std::to_array<std::string_view>(
        {"anybody", "anyone", "anything", "everyone", "everything", "her", "his", "it", "my", "our",
         "somebody", "someone", "something", "that", "the", "their", "this", "your"});
    const bool beenAfterSubject =
        word(2) == "been" && (contentWord(subject) || namesSomeone(subject));
    if ((opening == "has" || opening == "hasn't") &&
        (core::isOneOf(subject, kPerfectSubjects) || beenAfterSubject)) {
        return true;
    }
    // "have" asks of a noun phrase that a participle follows ("have the drivers all got the new
    // times", "have the forms been posted"); without one it asks for something done ("have your
    // ticket ready").
    static constexpr auto kDeterminers = std::to_array<std::string_view>(
        {"any", "her", "his", "my", "our", "the", "their", "these", "those", "your"});
    if ((opening == "have" || opening == "haven't") &&
        (core::isOneOf(subject, kDeterminers) || core::isOneOf(subject, kPossessivePronouns))) {
        for (std::size_t k = 2; k <= 6 && !word(k).empty(); ++k) {
            const auto w = word(k);
            if (w == "been" || w == "got" || inList<kIrregularPasts>(w) ||
                (w.ends_with("ed") && k >= 3)) {
                return true;
            }
        }
    }
    if (core::isOneOf(opening, kPronounAuxiliaries) &&
        core::isOneOf(subject, kPossessivePronouns)) {
        return true;
    }
    // "do" asks of a noun phrase that a verb follows ("do the kids need a packed lunch", "do
    // the support team know"); "do the stretches every day" asks for something done.
    if ((opening == "do" || opening == "don't") && core::isOneOf(subject, kDeterminers)) {
        for (std::size_t k = 3; k <= 4 && !word(k).empty(); ++k) {
            if (listedVerb(word(k)) && !isAuxiliary(word(k))) {
                return contentWord(word(k - 1));
            }
        }
    }
    // "do it now", "have it your way": "it" after "do" and "have" is the object of a request.
    const bool request = (opening == "do" || opening == "have") && subject == "it";
    return core::isOneOf(opening, kPronounAuxiliaries) && inList<kPronounSubjects>(subject) &&
           !request;
}

}  // namespace

bool questionFrom(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    return nounBeforePredicate(words, first, end) || asksByOpening(words, first, end);
}

namespace {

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
    // So does one "but", "and" or "so" opened: "no rush but when you're free | could you look
    // over the budget".
    std::size_t joined = first + 1;
    while (joined < end && !opensJoinedCondition(words, joined)) {
        ++joined;
    }
    for (std::size_t k = first + 2; k + 1 < end; ++k) {
        const auto& before = words[k - 1];
        const auto& opening = words[k];
        const bool questionWord =
            core::isOneOf(opening, kQuestionWords) || core::isOneOf(opening, kQuestionContractions);
        if (before == "so" || before == "but") {
            // After "but" an auxiliary asks before its subject: "sorry to nag but have you booked
            // the venue", against "we tried but could not find it".
            static constexpr auto kAskingAfterBut = std::to_array<std::string_view>(
                {"are", "can", "could", "did", "do", "does", "has", "have", "is", "should", "was",
                 "were", "will", "would"});
            const bool asksAfterBut = before == "but" && core::isOneOf(opening, kAskingAfterBut) &&
                                      (core::isOneOf(words[k + 1], kClauseSubjects) ||
                                       words[k + 1] == "it" || words[k + 1] == "anyone");
            if ((questionWord || (before == "so" && isAuxiliary(opening)) || asksAfterBut) &&
                questionFrom(words, k - 1, end)) {
                return true;
            }
            continue;
        }
        // What someone wonders asks when its auxiliary comes first: "I was wondering could you".
        if (before.starts_with("wonder") && isAuxiliary(opening) && questionFrom(words, k, end)) {
            return true;
        }
        const bool joinedSubordinate = joined + 1 < k;
        if (!(subordinate || joinedSubordinate) || introducesClause(before) ||
            isAuxiliary(before) || inList<kPronounSubjects>(before) ||
            core::isOneOf(before, kObjectPronouns)) {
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

bool proposesOuting(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    static constexpr auto kOutings = std::to_array<std::string_view>(
        {"breakfast", "brunch", "cinema", "coffee", "curry", "dinner", "drink", "drinks", "lunch",
         "pint", "pub", "walk"});
    static constexpr auto kWhenAlone = std::to_array<std::string_view>(
        {"first", "later", "sometime", "soon", "today", "tomorrow", "tonight"});
    static constexpr auto kWhenAfter =
        std::to_array<std::string_view>({"class", "school", "training", "work"});
    if (end - first < 2 || end - first > 3 || !core::isOneOf(words[first], kOutings)) {
        return false;
    }
    const auto& when = words[first + 1];
    if (end - first == 2) {
        return core::isOneOf(when, kWhenAlone) || core::isOneOf(when, kWeekdays);
    }
    const auto& which = words[first + 2];
    return ((when == "this" || when == "next") &&
            (core::isOneOf(which, kTimeNounEnds) || core::isOneOf(which, kWeekdays))) ||
           (when == "on" && core::isOneOf(which, kWeekdays)) ||
           (when == "after" && core::isOneOf(which, kWhenAfter));
}

// Whether the sentence of words [first, end) is a question that chat and mail shorten: "any
// idea when it ships", "anyone know a good plumber", "want me to pick you up", "you coming to
// the party", "free for a call".
bool asksElliptically(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    static constexpr auto kAskedOfYou = std::to_array<std::string_view>(
        {"around", "awake", "busy", "coming", "free", "going", "ready", "up"});
    static constexpr auto kFreeWhen = std::to_array<std::string_view>(
        {"for", "later", "now", "this", "today", "tomorrow", "tonight"});
    static constexpr auto kAskedAbout =
        std::to_array<std::string_view>({"advice", "chance", "idea", "ideas", "luck", "news",
                                         "thoughts", "update", "updates", "word"});
    static constexpr auto kAskedOfAnyone =
        std::to_array<std::string_view>({"around", "fancy", "free", "got", "have", "heard", "know",
                                         "knows", "need", "seen", "up", "want"});
    // "fancy a walk on sunday", "fancy going for lunch", "fancy it", but "fancy dress is
    // optional".
    static constexpr auto kFancied = std::to_array<std::string_view>(
        {"a", "an", "coming", "doing", "getting", "going", "grabbing", "it", "joining", "lunch",
         "meeting", "some", "dinner", "coffee", "trying", "watching"});
    if (end - first < 2 || (end - first > 2 && isAuxiliary(words[first + 2]))) {
        return false;
    }
    const auto& opening = words[first];
    const auto& next = words[first + 1];
    const bool noVerb =
        std::none_of(words.begin() + std::ptrdiff_t(first), words.begin() + std::ptrdiff_t(end),
                     [](const std::string& word) { return isAuxiliary(word); });
    // "any plans for saturday night", "any tips for the first day", but "any plans we make will
    // have to wait".
    static constexpr auto kAskedFor = std::to_array<std::string_view>(
        {"objections", "plans", "recommendations", "suggestions", "takers", "tips", "volunteers"});
    // "any other ideas"; "any questions" alone asks, but "any questions just ask" tells.
    const auto& asked = next == "other" && end - first > 2 ? words[first + 2] : next;
    return (opening == "any" &&
            (core::isOneOf(asked, kAskedAbout) || (core::isOneOf(asked, kAskedFor) && noVerb) ||
             (end - first == 2 && (next == "questions" || next == "offers")))) ||
           ((opening == "anyone" || opening == "anybody") && core::isOneOf(next, kAskedOfAnyone)) ||
           ((opening == "want" || opening == "need") &&
            (next == "me" || next == "anything" || (opening == "want" && next == "to"))) ||
           ((opening == "you" || opening == "u") &&
            (core::isOneOf(next, kAskedOfYou) || (next == "still" && first + 2 < end &&
                                                  core::isOneOf(words[first + 2], kAskedOfYou))) &&
            noVerb) ||
           (opening == "free" && core::isOneOf(next, kFreeWhen) && noVerb) ||
           (opening == "fancy" && core::isOneOf(next, kFancied)) ||
           // "guess what", "guess what happened", "guess who I bumped into", "guess who's
           // back", but "guess what they've changed their minds" and "guess what sam passed his
           // test" tell.
           (opening == "guess" &&
            (next == "who" || next == "who's" ||
             (next == "what" && (end - first == 2 || words[first + 2].ends_with("ed") ||
                                 inList<kIrregularPasts>(words[first + 2]))))) ||
           // "coffee next week", "drinks on friday", "lunch soon", but "drinks on me".
           proposesOuting(words, first, end) ||
           // "still on for saturday".
           (opening == "still" && next == "on" && end - first > 2 && words[first + 2] == "for") ||
           // "same time next week", "same again next year", "same time tomorrow", but "same time
           // as usual", "same time next door".
           (opening == "same" && (next == "time" || next == "again") && end - first >= 3 &&
            ((end - first == 3 && words[first + 2] == "tomorrow") ||
             (end - first == 4 && words[first + 2] == "next" &&
              (core::isOneOf(words[first + 3], kTimeNounEnds) ||
               core::isOneOf(words[first + 3], kWeekdays)))));
}

// Whether "aux pronoun" at `tag` asks back about the negative statement before it ("you don't
// mind | do you", "that's not allowed | is it"): the negation is in the same clause, and the
// pronoun stands for that clause's subject. "I didn't get any | did you" asks something else,
// and "so they let a parent | do it" and "I never | did it" are no tags.
bool positiveTagFollowsNegation(const std::vector<std::string>& words, std::size_t first,
                                std::size_t tag) {
    static constexpr auto kClauseJoins = std::to_array<std::string_view>(
        {"and", "because", "but", "if", "so", "than", "that", "then", "when", "which", "who"});
    static constexpr auto kNotBeforeTag =
        std::to_array<std::string_view>({"how", "never", "not", "that", "this", "to", "what",
                                         "when", "where", "which", "who", "why"});
    const auto& before = words[tag - 1];
    if (core::isOneOf(before, kNotBeforeTag) || isAuxiliary(before)) {
        return false;
    }
    std::size_t negation = tag;
    for (std::size_t i = tag; i > first; --i) {
        const auto& word = words[i - 1];
        if (word == "not" || word == "never" || word.ends_with("n't")) {
            negation = i - 1;
            break;
        }
        if (core::isOneOf(word, kClauseJoins)) {
            return false;
        }
    }
    if (negation == tag || negation == first) {
        return false;
    }
    // The subject: the word before the negation, or before "is not" and "does not".
    std::size_t subject = negation - 1;
    if (!words[negation].ends_with("n't") && isAuxiliary(words[subject]) && subject > first) {
        --subject;
    }
    auto said = words[subject];
    if (const auto apostrophe = said.find('\''); apostrophe != std::string::npos) {
        said.resize(apostrophe);
    }
    const auto& pronoun = words[tag + 1];
    static constexpr auto kPersons =
        std::to_array<std::string_view>({"he", "i", "she", "they", "we", "you"});
    static constexpr auto kThings = std::to_array<std::string_view>({"it", "that", "this"});
    if (core::isOneOf(said, kThings)) {
        return pronoun == "it" || pronoun == "that";
    }
    if (core::isOneOf(said, kPersons) || said == "there") {
        return said == pronoun;
    }
    // A noun subject: "the dog doesn't bite | does it".
    return pronoun != "i" && pronoun != "we" && pronoun != "you";
}

}  // namespace

bool sentenceAsks(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    if (questionFrom(words, first, end) || asksElliptically(words, first, end) ||
        laterClauseAsks(words, first, end) || questionTagStart(words, first, end) != end) {
        return true;
    }
    if (end - first < 3) {
        return false;
    }
    // "please can you check", "please could you confirm".
    const auto pleaseAsks = [&](std::size_t at) {
        return words[at] == "please" && core::isOneOf(words[at + 1], kAskingAuxiliaries);
    };
    if (pleaseAsks(first)) {
        return questionFrom(words, first + 1, end);
    }
    // A word that adds a point leaves the question after it: "also did you add me as a driver",
    // "anyway how was the trip".
    static constexpr auto kAddingWords =
        std::to_array<std::string_view>({"actually", "also", "anyway", "besides", "plus"});
    if (core::isOneOf(words[first], kAddingWords)) {
        return questionFrom(words, first + 1, end);
    }
    // Family called before a question to the one called: "mum can you post my passport" ("mum
    // was the last to leave" says what mum did).
    static constexpr auto kCalledOnes = std::to_array<std::string_view>({"i", "we", "you"});
    if (core::isOneOf(words[first], kFamily) &&
        core::isOneOf(words[first + 1], kAskingAuxiliaries) &&
        core::isOneOf(words[first + 2], kCalledOnes)) {
        return true;
    }
    // "good morning" greets as "morning" does.
    if (words[first] == "good" &&
        (words[first + 1] == "morning" || words[first + 1] == "afternoon" ||
         words[first + 1] == "evening")) {
        return sentenceAsks(words, first + 1, end);
    }
    // After a greeting or an interjection, and the name a greeting calls ("hi sarah", "hey
    // guys", "dear mr young"), the question opens.
    static constexpr auto kCallingGreetings = std::to_array<std::string_view>(
        {"afternoon", "dear", "evening", "hello", "hey", "hi", "hiya", "morning"});
    if (!core::isOneOf(words[first], kInterjections) &&
        !core::isOneOf(words[first], kCallingGreetings)) {
        return false;
    }
    if (words[first] != "dear" && sentenceAsks(words, first + 1, end)) {
        return true;
    }
    const auto& called = words[first + 1];
    // "hi there is it possible", and "will" for a name: "hi will what time does the shop shut"
    // ("hi there are two parcels for you" says there are).
    static constexpr auto kAskedSubjects =
        std::to_array<std::string_view>({"anybody", "anyone", "everyone", "he", "i", "it", "she",
                                         "someone", "that", "there", "they", "this", "we", "you"});
    const bool calledAsks =
        end - first > 3 && (core::isOneOf(words[first + 2], kQuestionWords) ||
                            (core::isOneOf(words[first + 2], kAskingAuxiliaries) &&
                             core::isOneOf(words[first + 3], kAskedSubjects)));
    const bool calledName = (called == "there" || called == "will") && calledAsks;
    if (!core::isOneOf(words[first], kCallingGreetings) ||
        (!calledName && (isAuxiliary(called) || core::isOneOf(called, kQuestionWords) ||
                         inList<kPronounSubjects>(called) || called == "this"))) {
        return false;
    }
    static constexpr auto kTitles =
        std::to_array<std::string_view>({"aunt", "auntie", "coach", "dr", "father", "miss", "mr",
                                         "mrs", "ms", "pastor", "professor", "reverend", "uncle"});
    // "coach" and "auntie" also call someone without a name: "hi coach what time is it".
    const bool named = core::isOneOf(called, kTitles) &&
                       !core::isOneOf(words[first + 2], kQuestionWords) &&
                       !core::isOneOf(words[first + 2], kAskingAuxiliaries);
    const std::size_t question = first + (named ? 3 : 2);
    // The word after the greeting may be no name but the subject ("morning session was brutal",
    // "hi coach lily has been ill"), so only a name or family asks after it by what follows the
    // auxiliary: "hi priya is maya still coming".
    const auto asksOfCalledNoun = [&] {
        return nounBeforePredicate(words, question, end) &&
               (namesSomeone(words[question + 1]) || core::isOneOf(words[question + 1], kFamily));
    };
    // "hi simon when you get a chance could you approve my request".
    return question + 1 < end &&
           (asksByOpening(words, question, end) || asksOfCalledNoun() ||
            asksElliptically(words, question, end) || laterClauseAsks(words, question, end) ||
            (pleaseAsks(question) && questionFrom(words, question + 1, end)));
}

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
    // "when", "where" and "why" ask with the auxiliary straight after them ("where on earth are
    // they" only makes the question stronger): in "when parents evening is" a noun before it is
    // its subject.
    static constexpr auto kStrengthening =
        std::to_array<std::string_view>({"earth", "heck", "hell", "world"});
    const bool auxiliaryNext =
        words[first] == "when" || words[first] == "where" || words[first] == "why";
    for (std::size_t i = first + 1; i + 1 < words.size() && i <= first + 3; ++i) {
        if (inList<kPronounSubjects>(words[i]) ||
            (auxiliaryNext && !isAuxiliary(words[i]) && contentWord(words[i]) &&
             !core::isOneOf(words[i], kStrengthening))) {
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

std::size_t questionTagStart(const std::vector<std::string>& words, std::size_t first,
                             std::size_t end) {
    static constexpr auto kTagSubjects = std::to_array<std::string_view>(
        {"he", "i", "it", "she", "that", "there", "they", "we", "you"});
    const std::size_t tagEnd = end - first >= 6 && words[end - 1] == "think" ? end - 1 : end;
    if (tagEnd - first < 4 || !core::isOneOf(words[tagEnd - 1], kTagSubjects) ||
        !isAuxiliary(words[tagEnd - 2])) {
        return end;
    }
    const std::size_t tag = tagEnd - 2;
    if (words[tag].ends_with("n't")) {
        return tag;
    }
    return tagEnd == end && positiveTagFollowsNegation(words, first, tag) ? tag : end;
}

}  // namespace dovren::pipeline::sentence
