#include "pipeline/ClauseShape.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/WordLists.h"

#include "pipeline/QuestionShape.h"
#include "pipeline/SentenceWords.h"

namespace dovren::pipeline::sentence {

namespace {

// The words that open a clause on the noun before them and may be its subject: "the one that
// arrived", "the staff member who served me".
constexpr auto kSubjectRelatives = std::to_array<std::string_view>({"that", "which", "who"});

// Words that name a time with the noun after them: "this morning", "next week".
constexpr auto kTimeNamers = std::to_array<std::string_view>({"last", "next", "this"});

}  // namespace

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
    // A time right after the verb makes it a noun: "a confirmation | email this morning".
    if (core::isOneOf(after, kTimeNamers) && at + 2 < words.size() &&
        core::isOneOf(words[at + 2], kTimeNounEnds)) {
        return false;
    }
    // Verbs of moving and doing that take a place or a manner: "come to the kitchen at one",
    // "drive carefully", "turn off the lights".

    static constexpr auto kMovingWords =
        std::to_array<std::string_view>({"and", "back", "by", "carefully", "home", "in", "off",
                                         "on", "over", "round", "safely", "something", "to"});
    if (verb == "just" || verb == "please") {
        return opensRequest(words, at + 1);
    }
    // "let's" always suggests; "lets" does before a verb ("the setting lets you choose" is a
    // verb with its object).
    // "have" asks for a wish or a look, and is otherwise the verb of a subject before it: "have
    // a great day", but "the people next door | have a drum kit".
    static constexpr auto kHaveWishes =
        std::to_array<std::string_view>({"fun", "go", "good", "great", "look", "lovely", "nice",
                                         "safe", "think", "wonderful", "word"});
    if (verb == "have") {
        return (after == "a" || after == "an") && at + 2 < words.size() &&
               core::isOneOf(words[at + 2], kHaveWishes);
    }
    // "help yourself to anything", "start without me".
    if (after == "yourself" || after == "yourselves" || (verb == "start" && after == "without")) {
        return true;
    }
    return (inList<kRequestVerbs>(verb) && core::isOneOf(after, kObjectStarts)) ||
           (core::isOneOf(verb, kMovingVerbs) && core::isOneOf(after, kMovingWords)) ||
           verb == "don't" || verb == "let's" ||
           (verb == "lets" && !core::isOneOf(after, kObjectStarts) && after != "you") ||
           (verb == "feel" && after == "free") || (verb == "make" && after == "sure") ||
           (verb == "remember" && after == "to");
}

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

namespace {

// The auxiliary of a subject whose noun has a clause on it, the clause opened at `at` by a
// pronoun or by "who", "that" or "which" with its verb right after: "the card you used | has
// expired", "the staff member who served me | was rude", "the one that arrived | is green".
// Zero where no auxiliary follows the clause within a few words.
std::size_t verbAfterClauseOnNoun(const std::vector<std::string>& words, std::size_t at) {
    const auto& opener = words[at];
    if (!(inList<kPronounSubjects>(opener) && opener != "it" && opener != "there") &&
        !core::isOneOf(opener, kSubjectRelatives)) {
        return 0;
    }
    // "he said | the heating would be fixed" reports a clause of its own.
    if (at + 2 >= words.size() || isAuxiliary(words[at + 1]) || introducesClause(words[at + 1]) ||
        !(verbAfterSubject(words[at + 1]) || words[at + 1].ends_with("ed"))) {
        return 0;
    }
    // A noun phrase after a preposition is no subject: "the tiles we picked out in the showroom |
    // are no longer made".
    for (std::size_t k = at + 2; k < words.size() && k <= at + 7; ++k) {
        const bool objectOfPreposition =
            inList<kPhrasePrepositions>(words[k - 1]) || words[k - 1] == "in";
        if (inList<kPronounSubjects>(words[k]) || introducesClause(words[k]) ||
            (inList<kSubjectPhraseOpeners>(words[k]) && !objectOfPreposition)) {
            return 0;
        }
        if (isAuxiliary(words[k]) && words[k - 1] != "to" &&
            !(k + 1 < words.size() && inList<kPronounSubjects>(words[k + 1]))) {
            return k;
        }
    }
    return 0;
}

}  // namespace

bool opensRelativeClause(const std::vector<std::string>& words, std::size_t next) {
    static constexpr auto kDeterminers = std::to_array<std::string_view>(
        {"a",  "an",  "another", "any",  "each", "every", "her",   "his",  "its",   "my",
         "no", "our", "some",    "that", "the",  "their", "these", "this", "those", "your"});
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
    // A clause that another verb follows is on the noun: "the manager agreed the hours | we
    // worked would be paid".
    if (verbAfterClauseOnNoun(words, next) != 0) {
        return true;
    }
    static constexpr auto kTimeWords = std::to_array<std::string_view>(
        {"again", "already", "later", "now", "soon", "today", "tomorrow", "tonight", "yesterday"});
    // Verbs in -ing that take no object: "I'm moving to glasgow".
    static constexpr auto kIntransitiveIngs = std::to_array<std::string_view>(
        {"applying", "arriving", "coming", "driving", "flying", "going", "heading", "hoping",
         "leaving", "living", "moving", "returning", "running", "sitting", "staying", "travelling",
         "waiting", "walking", "working"});
    // A verb after "to" that ends the text leaves its object to the noun: "programs | I don't
    // want it to touch"; "we could push it to wednesday" ends in a day, "I'm moving to glasgow"
    // in a place.
    if (words.size() - next <= 7 && words[words.size() - 2] == "to" &&
        !core::isOneOf(words[words.size() - 3], kIntransitiveIngs) &&
        !(core::isOneOf(words.back(), kWeekdays) || words.back() == "weekend") &&
        !core::isOneOf(words.back(), kTimeWords)) {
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
            // An -ing word after a determiner qualifies the noun: "the parking fine".
            (words[next - back + 1].ends_with("ing") && !core::isOneOf(word, kDeterminers)) ||
            (looksLikeFiniteVerb(words[next - back + 1]) &&
             !pluralNounAt(words, next - back + 1)) ||
            isAuxiliary(words[next - back + 1])) {
            break;
        }
        afterNounPhrase =
            core::isOneOf(word, kDeterminers) || (back <= 3 && core::isOneOf(word, kQuantifiers));
    }
    if (!afterNounPhrase) {
        return false;
    }
    // A noun of time takes a clause whose gap is its time: "the date | you started work".
    static constexpr auto kDateNouns = std::to_array<std::string_view>({"date", "moment"});
    if (core::isOneOf(words[next - 1], kDateNouns) && inList<kPronounSubjects>(words[next])) {
        return true;
    }
    // "do" after another auxiliary is the main verb: "we can do it"; so is "have" before anything
    // but a participle: "I have five years of experience". Adverbs between them are skipped: "I
    // still have the receipt", "they really cheered me up".
    const auto haveIsMainVerb = [&](std::size_t k) {
        static constexpr auto kHaves = std::to_array<std::string_view>({"had", "has", "have"});
        if (!core::isOneOf(words[k], kHaves) || k + 1 >= words.size()) {
            return false;
        }
        const auto& after = words[k + 1];
        return !after.ends_with("ed") && !after.ends_with("en") &&
               !inList<kIrregularPasts>(after) && !inList<kVerbAdverbs>(after) && after != "not" &&
               after != "got" && after != "been";
    };
    std::size_t verb = next + 1;
    while (verb < words.size() &&
           ((isAuxiliary(words[verb]) && !haveIsMainVerb(verb)) || words[verb] == "not" ||
            inList<kVerbAdverbs>(words[verb])) &&
           !(words[verb] == "do" && verb > next + 1)) {
        ++verb;
    }
    // An object right after the auxiliaries makes the last of them the verb: "we had a wonderful
    // time", "an administrator password | I don't have one".
    if (verb < words.size() && verb > next + 1 &&
        (core::isOneOf(words[verb], kObjectOpeners) || words[verb] == "one")) {
        return false;
    }
    if (verb + 1 >= words.size()) {
        // "mud all over my carpet | he did not apologise" has no place for the noun.
        return verb >= words.size() || !inList<kIntransitivePasts>(words[verb]);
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
        std::to_array<std::string_view>({"am", "are", "be", "been", "is", "was", "were"});
    static constexpr auto kVerbPrepositions =
        std::to_array<std::string_view>({"about", "across", "along", "around", "at", "for", "from",
                                         "in", "into", "on", "past", "through", "with"});
    // "be" may be run into the subject: "I'm moving to glasgow"; "a problem | I'm having with my
    // account" leaves the object to the noun.
    const bool afterBe =
        (isBeForm(words[next]) && core::isOneOf(words[verb], kIntransitiveIngs)) ||
        std::any_of(words.begin() + std::ptrdiff_t(next + 1), words.begin() + std::ptrdiff_t(verb),
                    [](const std::string& w) { return core::isOneOf(w, kBeForms); });
    const bool phrase =
        verb + 2 < words.size() && afterBe && !words[verb].ends_with("ed") &&
        (core::isOneOf(after, kVerbPrepositions) || after == "to") &&
        (core::isOneOf(words[verb + 2], kPhraseOpeners) ||
         (words[verb].ends_with("ing") && !inList<kPhrasePrepositions>(words[verb + 2]) &&
          // "the town | they're moving to next year" leaves the place to the noun.
          !core::isOneOf(words[verb + 2], kTimeDeterminers) &&
          !core::isOneOf(words[verb + 2], kTimeWords)));
    // So does "to" with its noun phrase after a verb ("I have apologised to the client") and an
    // adjective after "be" ("they are quite heavy"); "the house we were in" leaves one.
    // A particle with the object after it leaves none either: "they brightened up the whole ward".
    static constexpr auto kParticles =
        std::to_array<std::string_view>({"back", "down", "in", "off", "out", "over", "up"});
    // So does "to" with a verb that has its object or takes none: "she needs to move it", "they
    // want to go back next month".
    // "I'll get back to you" too.
    // "have" takes no particle: "the receipt | I still had in my wallet".
    const bool particle = core::isOneOf(after, kParticles) && !haveIsMainVerb(verb);
    const bool toPhrase =
        verb + 2 < words.size() &&
        (((after == "to" || particle) && core::isOneOf(words[verb + 2], kPhraseOpeners)) ||
         (core::isOneOf(after, kParticles) && words[verb + 2] == "to" && verb + 3 < words.size() &&
          (core::isOneOf(words[verb + 3], kPhraseOpeners) ||
           core::isOneOf(words[verb + 3], kObjectPronouns))) ||
         (after == "to" &&
          (inList<kIntransitivePasts>(words[verb + 2]) ||
           (verb + 3 < words.size() && !inList<kPhrasePrepositions>(words[verb + 2]) &&
            (core::isOneOf(words[verb + 3], kPhraseOpeners) ||
             core::isOneOf(words[verb + 3], kObjectPronouns))))));
    const auto& complement = words[verb];
    const bool adjective = afterBe && !complement.ends_with("ing") && !complement.ends_with("ed") &&
                           !inList<kPhrasePrepositions>(complement) &&
                           !inList<kOpenEnds>(complement);
    // An amount is an object too: "they want more detail", "we need thirty copies".
    static constexpr auto kAmounts = std::to_array<std::string_view>(
        {"both", "enough", "less", "more", "much", "no", "several"});
    // "we raised over six hundred pounds".
    static constexpr auto kRoughly = std::to_array<std::string_view>(
        {"about", "almost", "around", "nearly", "over", "roughly", "under"});
    const auto isAmount = [](std::string_view w) {
        return core::isOneOf(w, kAmounts) || inList<kNumberWords>(w) || isNumber(w);
    };
    const bool amount = isAmount(after) || (core::isOneOf(after, kRoughly) &&
                                            verb + 2 < words.size() && isAmount(words[verb + 2]));
    // A verb that takes no object leaves no gap: "the museum | we should go again in the
    // summer", "a neighbour | they live at number twelve".
    // "we'll be arriving quite late"; "the town | they're moving to" leaves its place open.
    const auto movesWithoutPlace = [&](std::size_t k) {
        return k + 1 < words.size() && core::isOneOf(words[k], kIntransitiveIngs) &&
               !core::isOneOf(words[k + 1], kVerbPrepositions) &&
               !inList<kPhrasePrepositions>(words[k + 1]) && words[k + 1] != "to";
    };
    const bool intransitive = inList<kIntransitivePasts>(complement) ||
                              (afterBe && movesWithoutPlace(verb)) ||
                              (complement == "be" && movesWithoutPlace(verb + 1));
    // A verb of giving with a pronoun leaves its other object to the noun: "the parcel | I sent
    // you"; "I sent you the tracking number" has both.
    const bool secondObjectOpen =
        inList<kTwoObjectVerbs>(complement) && core::isOneOf(after, kObjectPronouns) &&
        (verb + 2 >= words.size() || !(core::isOneOf(words[verb + 2], kObjectOpeners) ||
                                       bareObject(words[verb + 2]) || words[verb + 2] == "to"));
    // A participle after "be" takes no object, unless it is one of giving ("the refund | I was
    // promised") or leaves its preposition at the end ("the room | we were locked in"): "the
    // spare keys are in the drawer | I am locked out".
    std::size_t particleEnd = verb + 1;
    if (particleEnd < words.size() && core::isOneOf(words[particleEnd], kParticles)) {
        ++particleEnd;
    }
    const bool strandedPreposition =
        particleEnd < words.size() &&
        (inList<kPhrasePrepositions>(words[particleEnd]) ||
         core::isOneOf(words[particleEnd], kVerbPrepositions)) &&
        (particleEnd + 1 == words.size() || isAuxiliary(words[particleEnd + 1]) ||
         looksLikeFiniteVerb(words[particleEnd + 1]) ||
         inList<kPhrasePrepositions>(words[particleEnd + 1]));
    const bool passive = afterBe && complement.ends_with("ed") &&
                         !inList<kTwoObjectVerbs>(complement) && !strandedPreposition;
    // A time right after the verb is no object: "the order | I placed this morning".
    const bool timeAfterVerb = core::isOneOf(after, kTimeDeterminers) && verb + 2 < words.size() &&
                               core::isOneOf(words[verb + 2], kTimeNounEnds);
    return (!core::isOneOf(after, kObjectOpeners) || secondObjectOpen || timeAfterVerb) &&
           !ingObject && !phrase && !toPhrase && !adjective && !amount && !intransitive && !passive;
}

namespace {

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
    // "are the forms | the school sent home": a subject after "be" or "have" waits too.
    static constexpr auto kBeAndHave =
        std::to_array<std::string_view>({"are", "has", "have", "is", "was", "were"});
    if (auxiliary == begin && end == begin + 3 && core::isOneOf(words[begin], kBeAndHave) &&
        core::isOneOf(words[begin + 1], kNounPhraseOpeners)) {
        return true;
    }
    if (end <= auxiliary + 2 || !core::isOneOf(words[auxiliary], kQuestionOpeningAuxiliaries)) {
        return false;
    }
    // "could someone from support | take a look": a phrase on the subject, no verb yet.
    const auto& subject = words[auxiliary + 1];
    const bool subjectWithPhrase =
        (inList<kPronounSubjects>(subject) || inList<kBareSubjects>(subject)) &&
        inList<kPhrasePrepositions>(words[auxiliary + 2]) &&
        std::none_of(words.begin() + std::ptrdiff_t(auxiliary + 2),
                     words.begin() + std::ptrdiff_t(end),
                     [](const std::string& w) { return verbAfterSubject(w) || w.ends_with("ed"); });
    return subjectWithPhrase ||
           (end == auxiliary + 3 && core::isOneOf(words[auxiliary + 1], kNounPhraseOpeners));
}

}  // namespace

ClauseEnd closesClause(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    static constexpr auto kDegreeWords = std::to_array<std::string_view>(
        {"all", "already", "also", "completely", "even", "far", "fully", "much", "not", "now",
         "pretty", "quite", "really", "so", "still", "too", "very"});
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
    // "now" after a clause that has closed is its time: "he is resting now | the doctors are
    // pleased"; "I'm glad now | you're here" reads as well with it opening the clause after.
    if (last == "now" && end - begin >= 3) {
        return closesClause(words, begin, end - 1) == ClauseEnd::open ? ClauseEnd::open
                                                                      : ClauseEnd::onOther;
    }
    // "the minute | it stopped raining" tells when; "however late | it is", "no matter how hard
    // | we try".
    if ((before == "the" && inList<kInstants>(last)) || before == "however" || before == "how") {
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
    // A sign-off is no noun: "I owe you one | cheers mo".
    const bool modifiesNext = modifier && end < words.size() &&
                              (core::isOneOf(words[end], kQuantities) ||
                               (looksLikeFiniteVerb(words[end]) && !isAuxiliary(words[end]) &&
                                !inList<kPronounSubjects>(words[end]))) &&
                              !signsOff(words, end);
    // A quantity before a plural takes it as its noun: "the client wants a few | changes", "we
    // had several | complaints"; a degree word after "be" waits for what it modifies: "the
    // invoice is still | unpaid".
    static constexpr auto kCountingWords =
        std::to_array<std::string_view>({"couple", "few", "many", "several", "various"});
    const bool countsNext = core::isOneOf(last, kCountingWords) && end < words.size() &&
                            words[end].ends_with('s') && looksLikeFiniteVerb(words[end]) &&
                            !isAuxiliary(words[end]);
    const bool degreeAfterBe = isBeForm(before) && core::isOneOf(last, kDegreeWords) &&
                               last != "all" && last != "now" && last != "too";
    if (modifiesNext || countsNext || degreeAfterBe || last == "let's" || last == "lets") {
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
    if ((end - begin <= 3 && core::isOneOf(last, kAnnouncements) &&
         !inList<kPhraseStarts>(words[begin])) ||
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
    if (isBeForm(before) && core::isOneOf(last, kBeParticles) &&
        (end >= words.size() || !inList<kPhraseStarts>(words[end]))) {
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
    // "there" after a preposition is a place: "she'll be sleeping in there | love dad".
    const bool place =
        last == "there" && (inList<kPhraseStarts>(before) || inList<kOpenEnds>(before));
    const bool takesClause = introducesClause(last) || inList<kClauseAdjectives>(last) ||
                             isAuxiliary(last) || inList<kPhraseStarts>(last) ||
                             (inList<kPronounSubjects>(last) && last != "it" && !place) ||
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
    // A participle after "be" is passive and ends the clause, also one that reports a clause
    // elsewhere ("the school trip is confirmed"); after "it" the clause follows ("it was decided |
    // we would go").
    // An adverb may stand between them: "the directors were really impressed".
    const bool beBefore =
        isBeForm(before) || (end - begin >= 3 && isBeForm(words[end - 3]) &&
                             (core::isOneOf(before, kDegreeWords) || inList<kVerbAdverbs>(before)));
    const bool passive = beBefore && last.ends_with("ed") && !inList<kClauseAdjectives>(last) &&
                         (end - begin < 3 || words[end - 3] != "it");
    // "you are feeling (much) better", "the deadline is getting close".
    static constexpr auto kLinkingIngs = std::to_array<std::string_view>(
        {"doing", "feeling", "getting", "going", "looking", "sounding"});
    const std::size_t ing = core::isOneOf(before, kDegreeWords) ? end - 3 : end - 2;
    const bool linkingIng = end - begin >= 3 && ing > begin && isBeForm(words[ing - 1]) &&
                            core::isOneOf(words[ing], kLinkingIngs) &&
                            !inList<kPhraseStarts>(last) && !core::isOneOf(last, kObjectPronouns) &&
                            last != "to";
    // A verb in -ing that takes no object ends the clause: "the printer isn't working | the
    // light keeps flashing", "the tap is still dripping | the washer".
    static constexpr auto kNegatedBe =
        std::to_array<std::string_view>({"aren't", "isn't", "not", "stopped", "wasn't", "weren't"});
    const bool keeps = isBeForm(before) || before == "keeps" || before == "kept" ||
                       before == "still" || core::isOneOf(before, kNegatedBe);
    // So does one after the subject of a question: "are you coming | he still owes me".
    const bool asksWhetherDoing = end - begin >= 3 && isBeForm(words[begin]);
    const bool noObjectIng = (inList<kNoObjectIngs>(last) && (keeps || asksWhetherDoing)) ||
                             (last == "working" && core::isOneOf(before, kNegatedBe));
    // "look up | the times" waits for its object.
    if (passive || linkingIng || noObjectIng ||
        (afterBe && !takesClause && (isBeForm(before) || !inList<kOpenEnds>(last))) ||
        (core::isOneOf(last, kParticles) && core::isOneOf(before, kParticleVerbs))) {
        return ClauseEnd::onOther;
    }
    // A comparison's clause takes no object: "much faster than we expected | all services".
    if (end - begin >= 3 && words[end - 3] == "than" && core::isOneOf(before, kClauseSubjects)) {
        return ClauseEnd::onOther;
    }
    // A verb at the end waits for its object: "the boy painted | the window", "she asked me to
    // delete | the old photos"; one that never takes one does not: "the parcel still hasn't
    // arrived | your tracking page says".
    static constexpr auto kNoObjectVerbs = std::to_array<std::string_view>(
        {"apologise", "apologised", "apologize", "apologized",  "arrive",  "arrived", "came",
         "complain",  "complained", "died",      "disappeared", "expired", "fell",    "happen",
         "happened",  "replied",    "responded", "rose",        "slept",   "waited",  "went"});
    // A thing ready, easy or safe to use is the verb's object: "your glasses are ready to collect
    // | our opening hours are nine to five" (but "we're ready to sign | the contract").
    static constexpr auto kReadyForUse = std::to_array<std::string_view>({"easy", "ready", "safe"});
    static constexpr auto kThingIs =
        std::to_array<std::string_view>({"are", "is", "it's", "was", "were"});
    const bool readyForUse = end - begin >= 5 && before == "to" &&
                             core::isOneOf(words[end - 3], kReadyForUse) &&
                             core::isOneOf(words[end - 4], kThingIs);
    if (readyForUse) {
        return ClauseEnd::onOther;
    }
    const bool verbAtEnd = ((last.ends_with("ed") && !participleAfterBe(words, begin, end)) ||
                            inList<kPlainVerbs>(last) || inList<kIrregularPasts>(last) ||
                            (before == "to" && !inList<kClauseEndingWords>(last))) &&
                           !core::isOneOf(last, kNoObjectVerbs);
    if (verbAtEnd || takesClause || inList<kOpenEnds>(last)) {
        return ClauseEnd::open;
    }
    // A verb of its own after a pronoun ends a subordinate clause: "when you land", "before you
    // leave".
    if (end - begin >= 3 && (inList<kSubordinators>(words[end - 3]) || words[end - 3] == "than") &&
        (core::isOneOf(before, kClauseSubjects) || before == "it") &&
        !core::isOneOf(last, kObjectPronouns)) {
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
    // An adverb after an auxiliary waits for the verb: "we should probably | check the times".
    if (isAuxiliary(before) && (inList<kVerbAdverbs>(last) || last.ends_with("ly"))) {
        return ClauseEnd::open;
    }
    // An adverb of manner: "drive carefully".
    static constexpr auto kNounsInLy =
        std::to_array<std::string_view>({"ally", "apply", "assembly", "belly", "family", "italy",
                                         "jelly", "july", "rally", "reply", "supply"});
    if (last.size() >= 6 && last.ends_with("ly") && !core::isOneOf(last, kNounsInLy)) {
        return ClauseEnd::onOther;
    }
    // After a determiner it qualifies the noun to come: "on the shared | drive".
    if (last.ends_with("ed")) {
        return inList<kPhraseStarts>(before) ? ClauseEnd::open : ClauseEnd::onOther;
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
            // So does one before "that" and a bare verb: "the landlord fixes the bathroom window
            // | does that sound reasonable".
            const bool asksOfThat = k + 2 < words.size() &&
                                    (words[k + 1] == "that" || words[k + 1] == "this") &&
                                    contentWord(words[k + 2]) && !words[k + 2].ends_with('s') &&
                                    !words[k + 2].ends_with("ed");
            return k + 1 < words.size() && (inList<kPronounSubjects>(words[k + 1]) || asksOfThat)
                       ? 0
                       : k;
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
    // "something came up", "nothing unusual came up", "everyone else agreed".
    static constexpr auto kAfterBareSubjects =
        std::to_array<std::string_view>({"else", "important", "new", "strange", "unusual"});
    if (inList<kBareSubjects>(first)) {
        const bool qualified = first.starts_with("no") || first.starts_with("some") ||
                               first.starts_with("every") || first.starts_with("any");
        const auto verb = verbFrom(qualified && at + 1 < words.size() &&
                                           core::isOneOf(words[at + 1], kAfterBareSubjects)
                                       ? at + 2
                                       : at + 1);
        // One person or thing takes no plural verb: "the hotel looks | nothing like the photos".
        static constexpr auto kPluralPresents = std::to_array<std::string_view>(
            {"agree", "appreciate", "feel", "get", "hope", "know", "like", "love", "need", "think",
             "understand", "want"});
        const bool one = qualified || first == "it";
        return verb != 0 && one &&
                       (core::isOneOf(words[verb], kPluralPresents) ||
                        core::isOneOf(words[verb], kPluralVerbs))
                   ? 0
                   : verb;
    }
    // "every 10 minutes", "this morning", "all afternoon" tell a time.
    static constexpr auto kTimeWords = std::to_array<std::string_view>(
        {"afternoon", "day", "days", "evening", "hour", "hours", "minute", "minutes", "month",
         "months", "morning", "night", "time", "week", "weekend", "weeks", "year", "years"});
    const auto& second = at + 1 < words.size() ? words[at + 1] : first;
    // "one of the guests is vegetarian", "any questions should go to Sam".
    const bool oneOf = first == "one" && second == "of";
    // A joining word after the determiner ends a phrase before it: "one slice | each and left".
    if ((!inList<kSubjectPhraseOpeners>(first) && !oneOf && first != "any") ||
        core::isOneOf(second, kTimeWords) || core::isOneOf(second, kJoiningWords) ||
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
        if (const auto verb = verbAfterClauseOnNoun(words, k)) {
            return verb;
        }
        // A subject with its verb run into it opens a clause of its own: "the shared drive | i've
        // restarted it".
        if (inList<kPronounSubjects>(w) || inList<kBareSubjects>(w) ||
            inList<kSubjectContractions>(w) ||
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

namespace {

constexpr auto kBeForms =
    std::to_array<std::string_view>({"am", "are", "be", "been", "being", "is", "was", "were"});
constexpr auto kHaveForms = std::to_array<std::string_view>({"had", "has", "have", "having"});

// Whether the word opens an object: "we have room", "I've had the car".
bool opensObject(std::string_view word) {
    return core::isOneOf(word, kNounPhraseOpeners) || core::isOneOf(word, kObjectPronouns) ||
           word == "a" || word == "an" || word == "no" || word == "some" ||
           (bareObject(word) && !word.ends_with("ed") && !word.ends_with("en") &&
            !inList<kIrregularPasts>(word));
}

// The word after the auxiliaries, forms of "be" and adverbs from word `verb` on; "have" before its
// object is the verb itself ("we have room for two").
std::size_t mainVerbFrom(const std::vector<std::string>& words, std::size_t verb) {
    while (verb < words.size() &&
           (isAuxiliary(words[verb]) || core::isOneOf(words[verb], kBeForms) ||
            inList<kVerbAdverbs>(words[verb]))) {
        if (core::isOneOf(words[verb], kHaveForms) && verb + 1 < words.size() &&
            opensObject(words[verb + 1])) {
            break;
        }
        ++verb;
    }
    return verb;
}

// Verbs that may take a clause for their object: "I found | it was broken", "they've promised |
// it'll be done".
constexpr auto kVerbsOfClauses = std::to_array<std::string_view>(
    {"ask",   "asked",    "expect",     "expected",   "find",       "forget", "forgot",
     "found", "hear",     "imagine",    "promise",    "promised",   "prove",  "proved",
     "read",  "remember", "remembered", "remind",     "reminded",   "show",   "showed",
     "shown", "suspect",  "suspected",  "understand", "understood", "warn",   "warned"});

// Whether a clause opens straight after the verb at `main`, its particle or the person it went
// to. Straight after the verb "it" and "you" are its object unless a verb of their own follows:
// "she had it serviced", but "I ordered | it should be here".
bool clauseFollowsVerb(const std::vector<std::string>& words, std::size_t main) {
    const auto& after = words[main + 1];
    const bool toPerson = inList<kTwoObjectVerbs>(words[main]) && after != "it" &&
                          after != "them" && core::isOneOf(after, kObjectPronouns);
    const bool particle =
        inList<kOpenEnds>(after) || after == "in" || after == "on" || after == "over";
    const bool skipped = toPerson || particle;
    const std::size_t at = main + 1 + (skipped ? 1 : 0);
    if (at + 1 >= words.size()) {
        return false;
    }
    const auto& subject = words[at];
    const auto& verb = words[at + 1];
    if (subject == "let") {
        return core::isOneOf(verb, kObjectPronouns);
    }
    if (inList<kSubjectContractions>(subject)) {
        return true;
    }
    if (subject == "it" || subject == "you" || subject == "there") {
        // "will you" asks: "I can't read it | will you check".
        const bool asks = at + 2 < words.size() && inList<kPronounSubjects>(words[at + 2]);
        return (skipped && verbAfterSubject(verb)) ||
               ((isAuxiliary(verb) || isBeForm(verb)) && !asks);
    }
    return inList<kPronounSubjects>(subject) && verbAfterSubject(verb);
}

// Verbs that are as often said without an object before a phrase: "we meet on mondays", "they
// close at half five", "I'll know by friday".
constexpr auto kVerbsBeforePhrases = std::to_array<std::string_view>(
    {"close",  "closes",     "know",   "live",    "living", "meet",   "meeting",
     "meets",  "open",       "opens",  "shower",  "sleep",  "speak",  "speaking",
     "start",  "starting",   "starts", "stay",    "talk",   "talked", "talking",
     "travel", "travelling", "wait",   "waiting", "work",   "working"});

}  // namespace

bool verbFollowsClause(const std::vector<std::string>& words, std::size_t verb) {
    const std::size_t main = mainVerbFrom(words, verb);
    // A verb that reports a clause has its verb after it: "they said | storm damage is covered".
    if (main + 1 < words.size() && introducesClause(words[main]) && !isAuxiliary(words[main + 1]) &&
        !inList<kPhrasePrepositions>(words[main + 1]) && words[main + 1] != "of" &&
        words[main + 1] != "to") {
        return false;
    }
    for (std::size_t k = main + 1; k < words.size() && k <= main + 4; ++k) {
        // A verb after "and" goes on with the same clause: "they've stopped work and are getting".
        if (inList<kPronounSubjects>(words[k]) || inList<kSubjectPhraseOpeners>(words[k]) ||
            core::isOneOf(words[k], kJoiningWords) || words[k] == "so") {
            return false;
        }
        if (isAuxiliary(words[k]) && words[k - 1] != "to" &&
            !(k + 1 < words.size() && inList<kPronounSubjects>(words[k + 1]))) {
            return true;
        }
        // A past verb after an adverb: "everyone was worried about actually fixed".
        if ((words[k].ends_with("ed") || inList<kIrregularPasts>(words[k])) &&
            (inList<kVerbAdverbs>(words[k - 1]) ||
             (words[k - 1].size() > 4 && words[k - 1].ends_with("ly")))) {
            return true;
        }
    }
    return false;
}

bool leavesGap(const std::vector<std::string>& words, std::size_t verb) {
    const std::size_t main = mainVerbFrom(words, verb);
    // "be" with nothing after it left what it says to the words before: "however late | it is".
    const bool bareBe = verb + 1 >= words.size() && isBeForm(words[verb]);
    if ((main < words.size() && verbFollowsClause(words, verb)) || bareBe) {
        return true;
    }
    // The subject is before the verb and the adverbs on it: "I'm really | keen".
    std::size_t subjectAt = verb > 0 ? verb - 1 : verb;
    while (subjectAt > 0 && inList<kVerbAdverbs>(words[subjectAt])) {
        --subjectAt;
    }
    const auto& subject = words[subjectAt];
    // Words in "-en" that are no past participle: "he's eleven", "she's keen".
    static constexpr auto kNotParticiples = std::to_array<std::string_view>(
        {"eleven", "even", "golden", "green", "keen", "open", "seven", "sudden", "wooden"});
    const bool participle =
        (words[verb].ends_with("en") && !core::isOneOf(words[verb], kNotParticiples)) ||
        words[verb].ends_with("ed") || inList<kIrregularPasts>(words[verb]);
    // After "be" only a verb in "-ing" may leave its object: "we're short on gin" (as "we are"),
    // "he's really stressed", "I'm keen on the topic", but "a problem | I'm having with my
    // account"; "she's got" has.
    const bool beContracted = subject.ends_with("'re") || subject.ends_with("'m") ||
                              (subject.ends_with("'s") && words[verb] != "got" && !participle);
    const bool be = beContracted ||
                    std::any_of(words.begin() + std::ptrdiff_t(verb),
                                words.begin() + std::ptrdiff_t(std::min(main, words.size())),
                                [](const std::string& w) { return core::isOneOf(w, kBeForms); });
    if (be && !(main < words.size() && words[main].ends_with("ing"))) {
        return false;
    }
    if (main >= words.size()) {
        return true;
    }
    const auto& lexical = words[main];
    // A verb in the present with its ending, or one that takes no object, leaves no gap before a
    // phrase or at the end: "the baby sleeps through the night", "the package arrived".
    const bool needsNoObject = (main == verb && lexical.ends_with('s')) ||
                               inList<kIntransitivePasts>(lexical) ||
                               core::isOneOf(lexical, kVerbsBeforePhrases);
    if (main + 1 >= words.size()) {
        return !needsNoObject;
    }
    const auto& after = words[main + 1];
    // A new clause straight after the verb, its particle or the person it went to leaves the
    // verb's object to the noun: "two desserts | we did not order | I have", "the book | you lent
    // me | it was brilliant", "the contract | I sent over | let me know".
    const bool verbLike = !lexical.ends_with("ing") && !lexical.ends_with("thing") &&
                          !lexical.ends_with("one") && !lexical.ends_with("body") &&
                          (main > verb || verbAfterSubject(lexical));
    // After "'s" a participle may be passive: "it's all fixed | you should".
    const bool passive = subject.ends_with("'s") && participle;
    if (verbLike && !passive && !needsNoObject && !introducesClause(lexical) &&
        !core::isOneOf(lexical, kVerbsOfClauses) && clauseFollowsVerb(words, main)) {
        return true;
    }
    // A verb of giving with one object leaves the other: "the keys | I gave you".
    // "the email | the supplier sent me this morning".
    if (inList<kTwoObjectVerbs>(lexical) && core::isOneOf(after, kObjectPronouns) &&
        (main + 2 >= words.size() || inList<kPhrasePrepositions>(words[main + 2]) ||
         core::isOneOf(words[main + 2], kTimeNamers) || words[main + 2] == "yesterday" ||
         words[main + 2] == "today")) {
        return true;
    }
    // A verb of giving with only the one it went to leaves the thing given: "the draft | we sent
    // to the client".
    if (after == "to" && inList<kTwoObjectVerbs>(lexical) && main + 2 < words.size() &&
        (core::isOneOf(words[main + 2], kNounPhraseOpeners) ||
         core::isOneOf(words[main + 2], kObjectPronouns) || words[main + 2] == "a")) {
        return true;
    }
    // A clause in the future or in progress, or one with a contracted subject, seldom hangs on a
    // noun before a phrase: "we'll leave at eight", "we're looking for schools", "they've gone with
    // a cheaper agency". "have" always wants its object ("a problem | I'm having with my
    // account"), and so does a clause on "you" ("the form | you sent on monday").
    const bool contracted = subject.ends_with("'ll") || subject.ends_with("'re") ||
                            subject.ends_with("'s") || subject.ends_with("'m") ||
                            subject.ends_with("'ve");
    const bool ongoing =
        lexical.ends_with("ing") ||
        std::any_of(words.begin() + std::ptrdiff_t(verb), words.begin() + std::ptrdiff_t(main),
                    [](const std::string& w) {
                        return w == "will" || w == "be" || w == "am" || w == "is" || w == "are";
                    });
    const bool settled = (contracted || ongoing) && !core::isOneOf(lexical, kHaveForms) &&
                         !subject.starts_with("you");
    static constexpr auto kFurtherPrepositions =
        std::to_array<std::string_view>({"between", "through", "without"});
    return (inList<kPhrasePrepositions>(after) || core::isOneOf(after, kFurtherPrepositions)) &&
           after != "to" && after != "of" && !needsNoObject && !settled;
}

namespace {

constexpr auto kSignOffs = std::to_array<std::string_view>({"all my love",
                                                            "all our love",
                                                            "all the best",
                                                            "best regards",
                                                            "best wishes",
                                                            "cheers",
                                                            "god bless",
                                                            "have a good day",
                                                            "have a good weekend",
                                                            "have a great day",
                                                            "have a great weekend",
                                                            "have a nice weekend",
                                                            "kind regards",
                                                            "lots of love",
                                                            "love",
                                                            "love from",
                                                            "love you",
                                                            "love you lots",
                                                            "many thanks",
                                                            "much love",
                                                            "regards",
                                                            "see you soon",
                                                            "see you then",
                                                            "see you there",
                                                            "see you tomorrow",
                                                            "sincerely",
                                                            "speak soon",
                                                            "speak to you soon",
                                                            "take care",
                                                            "talk soon",
                                                            "talk to you soon",
                                                            "thank you",
                                                            "thanks",
                                                            "thanks again",
                                                            "thanks in advance",
                                                            "warm regards",
                                                            "warm wishes",
                                                            "warmest regards",
                                                            "with best wishes",
                                                            "with love",
                                                            "with thanks",
                                                            "yours faithfully",
                                                            "yours sincerely",
                                                            "yours truly"});
// Short remarks that close a message as sign-offs do: "no rush", "any ideas".
constexpr auto kClosingRemarks = std::to_array<std::string_view>(
    {"any ideas", "any thoughts", "enjoy", "fingers crossed", "no rush", "sorry", "sounds good"});

// Verbs that "best" may say how well one did or liked something with: "which days suit people
// best", "they did their best".
constexpr auto kVerbsOfBest = std::to_array<std::string_view>(
    {"did",   "do",       "does",  "doing",     "done",  "enjoy",  "enjoyed", "fit",
     "fits",  "know",     "knows", "like",      "liked", "likes",  "love",    "loved",
     "loves", "prefer",   "sound", "sounds",    "suit",  "suited", "suits",   "tried",
     "try",   "trying",   "want",  "wanted",    "wants", "work",   "worked",  "works",
     "what",  "whatever", "which", "whichever", "who"});

// Whether the word may be a name after a sign-off ("kind regards anna", "cheers mo"); a name may
// end as an adverb does ("cheers kelly"), but a second sign-off is none ("see you soon | warmest
// regards").
bool signOffName(const std::string& w) {
    static constexpr auto kTwoLetterWords = std::to_array<std::string_view>(
        {"am", "an", "as", "at", "be", "by", "do", "go", "he", "hi", "if", "in", "is", "it",
         "me", "my", "no", "of", "oh", "ok", "on", "or", "so", "to", "up", "us", "we"});
    static constexpr auto kSignOffWords = std::to_array<std::string_view>(
        {"best", "cheers", "kind", "love", "regards", "thanks", "warm", "warmest", "wishes"});
    return (contentWord(w) || namesSomeone(w) ||
            (w.size() == 2 && !core::isOneOf(w, kTwoLetterWords))) &&
           !core::isOneOf(w, kSignOffWords);
}

// Whether the words from `from` to the end are no name, one of two words, or two people who sign
// together ("best wishes sue and martin").
bool signedBy(const std::vector<std::string>& words, std::size_t from) {
    const std::size_t count = words.size() - from;
    if (count == 3 && words[from + 1] == "and") {
        return signOffName(words[from]) && signOffName(words[from + 2]);
    }
    return count <= 2 &&
           std::all_of(words.begin() + std::ptrdiff_t(from), words.end(), signOffName);
}

// Whether one of the `lookBack` words before "best" at `at` likes or does something best.
bool likesSomethingBest(const std::vector<std::string>& words, std::size_t at,
                        std::size_t lookBack) {
    const std::size_t from = at > lookBack ? at - lookBack : 0;
    return std::any_of(words.begin() + std::ptrdiff_t(from), words.begin() + std::ptrdiff_t(at),
                       [](const std::string& w) { return core::isOneOf(w, kVerbsOfBest); });
}

// Whether the words before "best" at `at` end on a noun or a time, and none of the `lookBack`
// words before it likes or does something best.
bool endsBeforeBest(const std::vector<std::string>& words, std::size_t at, std::size_t lookBack) {
    return (contentWord(words[at - 1]) || inList<kClauseEndingWords>(words[at - 1])) &&
           !looksLikeFiniteVerb(words[at - 1]) && !likesSomethingBest(words, at, lookBack);
}

// "best" alone at the end signs off after a sentence that ends on a noun or a time and likes
// nothing best: "can you send it by wednesday | best", but "which days suit people best", "they did
// their best".
bool bestSignsOff(const std::vector<std::string>& words, std::size_t at) {
    return words[at] == "best" && at + 1 == words.size() && at >= 3 && endsBeforeBest(words, at, 8);
}

// So do "best" and a name that end the text, where "best" is on no noun and the few words before
// like nothing best: "let us know if we can ever return the favour | best claire", "before I
// carry on | best tom", but "my best friend", "which suits you best tom".
bool bestWithName(const std::vector<std::string>& words, std::size_t at) {
    static constexpr auto kNounsAfterBest = std::to_array<std::string_view>(
        {"bet",     "bit",    "bits",   "choice", "day",     "deal",   "ever",   "friend",
         "friends", "idea",   "man",    "mate",   "of",      "one",    "ones",   "option",
         "part",    "person", "places", "price",  "regards", "seats",  "seller", "sellers",
         "thing",   "things", "time",   "value",  "way",     "wishes", "year"});
    static constexpr auto kBeforeBest =
        std::to_array<std::string_view>({"all", "at", "her", "his", "its", "my", "next", "our",
                                         "personal", "second", "the", "their", "very", "your"});
    return words[at] == "best" && at >= 3 && words.size() - at >= 2 && words.size() - at <= 3 &&
           !core::isOneOf(words[at + 1], kNounsAfterBest) &&
           std::all_of(words.begin() + std::ptrdiff_t(at + 1), words.end(), signOffName) &&
           !core::isOneOf(words[at - 1], kBeforeBest) && !likesSomethingBest(words, at, 3);
}

// Where the words of the sign-off at `at` among `phrases` end, where a name or nothing follows
// them, or 0 where none ends the text.
template <const auto& phrases>
std::size_t signOffEnd(const std::vector<std::string>& words, std::size_t at) {
    // A sign-off has four words at most, and a name of two words at most after it.
    if (words.size() > at + 6) {
        return 0;
    }
    std::string rest;
    for (std::size_t k = at; k < words.size(); ++k) {
        rest += (k > at ? " " : "") + words[k];
        if (core::isOneOf(rest, phrases) && signedBy(words, k + 1)) {
            return k + 1;
        }
    }
    return 0;
}

}  // namespace

bool signsOff(const std::vector<std::string>& words, std::size_t at) {
    // A place or time may follow "see you" ("see you at seven").
    return signOffEnd<kSignOffs>(words, at) != 0 || signOffEnd<kClosingRemarks>(words, at) != 0 ||
           bestSignsOff(words, at) || bestWithName(words, at) ||
           (words.size() - at <= 6 && words[at] == "see" && at + 2 < words.size() &&
            words[at + 1] == "you" &&
            (words[at + 2] == "at" || words[at + 2] == "on" || words[at + 2] == "in" ||
             words[at + 2] == "next"));
}

bool signsOffWithName(const std::vector<std::string>& words, std::size_t at) {
    const std::size_t end = signOffEnd<kSignOffs>(words, at);
    return (end != 0 && end < words.size()) || bestWithName(words, at);
}

namespace {

// Words [begin, end) with a space between each two.
std::string phraseOf(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    std::string phrase;
    for (std::size_t w = begin; w < end; ++w) {
        phrase += (w > begin ? " " : "") + words[w];
    }
    return phrase;
}

}  // namespace

bool isClosingRemark(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    return core::isOneOf(phraseOf(words, begin, end), kClosingRemarks);
}

bool isOpeningPhraseAlone(const std::vector<std::string>& words, std::size_t begin,
                          std::size_t end) {
    // The phrases have four words at most.
    if (end - begin > 4) {
        return false;
    }
    const std::string phrase = phraseOf(words, begin, end);
    return phrase != "at last" && core::isOneOf(phrase, kIntroductoryPhrases);
}

bool withinSignOff(const std::vector<std::string>& words, std::size_t at) {
    // A sign-off that runs over `at` starts at most three words before it.
    if (words.size() > at + 5) {
        return false;
    }
    for (std::size_t k = at > 3 ? at - 3 : 0; k < at; ++k) {
        const std::string phrase = phraseOf(words, k, at + 1);
        const auto continues = [&](std::string_view signOff) {
            return signOff.starts_with(phrase) &&
                   (signOff.size() == phrase.size() || signOff[phrase.size()] == ' ');
        };
        if ((std::any_of(kSignOffs.begin(), kSignOffs.end(), continues) ||
             std::any_of(kClosingRemarks.begin(), kClosingRemarks.end(), continues)) &&
            signsOff(words, k)) {
            return true;
        }
    }
    return false;
}

std::size_t commentEnd(const std::vector<std::string>& words, std::size_t at) {
    static constexpr auto kCommentPhrases = std::to_array<std::array<std::string_view, 4>>({
        {"so", "far", "", ""},
        {"next", "time", "", ""},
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

bool standsAlone(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    static constexpr auto kNewsWords =
        std::to_array<std::string_view>({"amazing", "bad", "brilliant", "exciting", "fantastic",
                                         "good", "great", "sad", "terrible", "wonderful"});
    static constexpr auto kRemarks = std::to_array<std::string_view>({
        "a friendly reminder",
        "a heads up",
        "a quick question",
        "a quick reminder",
        "all done",
        "all fixed",
        "all good",
        "all set",
        "all sorted",
        "all sorted now",
        "bad luck",
        "best of luck",
        "bless her",
        "bless him",
        "can't wait",
        "fair enough",
        "fair point",
        "fingers crossed",
        "friendly reminder",
        "good idea",
        "good job",
        "good luck",
        "good point",
        "good question",
        "great idea",
        "great job",
        "great stuff",
        "great work",
        "guess what",
        "happy new year",
        "heads up",
        "home safe",
        "just a heads up",
        "just a quick reminder",
        "just a reminder",
        "long time no see",
        "lucky you",
        "merry christmas",
        "nice one",
        "nice work",
        "no hurry",
        "no pressure",
        "no rush",
        "oh dear",
        "one more thing",
        "phew",
        "quick one",
        "quick question",
        "quick reminder",
        "quick update",
        "sounds good",
        "sounds great",
        "sounds perfect",
        "talk soon",
        "thank you for letting me know",
        "thanks for letting me know",
        "that's fair",
        "typical",
        "well done",
        "what a day",
        "what a nightmare",
        "what a relief",
        "what a shame",
        "what a week",
        "yes please",
    });
    static constexpr auto kHappyDays =
        std::to_array<std::string_view>({"anniversary", "birthday", "christmas", "easter", "friday",
                                         "holidays", "monday", "retirement"});
    const std::size_t count = end - begin;
    if (count == 0 || end > words.size()) {
        return false;
    }
    if (count <= 6) {
        std::string said;
        for (std::size_t k = begin; k < end; ++k) {
            said.append(k == begin ? "" : " ").append(words[k]);
        }
        if (core::isOneOf(said, kRemarks)) {
            return true;
        }
    }
    const auto& opening = words[begin];
    const auto& closing = words[end - 1];
    // A remark has no clause of its own: "thanks for the card", but "thanks for all | you did".
    const auto noClauseFrom = [&](std::size_t from) {
        return std::none_of(words.begin() + std::ptrdiff_t(from),
                            words.begin() + std::ptrdiff_t(end), [](const std::string& word) {
                                return isAuxiliary(word) || looksLikeFiniteVerb(word) ||
                                       word.ends_with("ed") || word.ends_with("ing") ||
                                       inList<kPronounSubjects>(word);
                            });
    };
    // "good news", "that's great news", "some good news".
    if (closing == "news" && count >= 2 && count <= 3 &&
        core::isOneOf(words[end - 2], kNewsWords)) {
        return count == 2 || words[begin] == "that's" || words[begin] == "some" ||
               words[begin] == "what";
    }
    // "happy birthday", "happy birthday tom", "happy birthday to raj".
    if (opening == "happy" && count >= 2 && count <= 4 &&
        core::isOneOf(words[begin + 1], kHappyDays)) {
        return count == 2 || (count == 3 && contentWord(closing)) ||
               (count == 4 && words[begin + 2] == "to" && contentWord(closing));
    }
    // "congratulations on the promotion", "congrats to the whole team", "apologies for the late
    // reply", "thanks for the lovely card".
    const bool thanks = opening == "thanks" || opening == "apologies" || opening == "sorry";
    const std::size_t thanksFor =
        opening == "thank" && count > 1 && words[begin + 1] == "you" ? begin + 2 : begin + 1;
    if ((thanks || thanksFor == begin + 2) && count >= 3 && count <= 7 &&
        words[thanksFor] == "for") {
        // "thanks for all | your hard work" goes on.
        return !inList<kPhraseStarts>(closing) && closing != "all" && !introducesClause(closing) &&
               noClauseFrom(thanksFor + 1);
    }
    if ((opening == "congratulations" || opening == "congrats") && count <= 6) {
        return count == 1 || ((words[begin + 1] == "on" || words[begin + 1] == "to") &&
                              contentWord(closing) && noClauseFrom(begin + 2));
    }
    return false;
}

bool opensStatement(const std::vector<std::string>& words, std::size_t at) {
    return inList<kSubjectContractions>(words[at]) ||
           (core::isOneOf(words[at], kClauseSubjects) && at + 1 < words.size() &&
            verbAfterSubject(words[at + 1])) ||
           verbOfPhraseSubject(words, at) != 0;
}

bool questionAwaitsVerb(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    if (end >= words.size() || !listedVerb(words[end])) {
        return false;
    }
    static constexpr auto kAskedPeople = std::to_array<std::string_view>(
        {"anybody", "anyone", "everybody", "everyone", "somebody", "someone", "they", "we", "you"});
    static constexpr auto kWithSubject =
        std::to_array<std::string_view>({"all", "both", "each", "here", "there", "two"});
    // Words that close a question said short: "I loved it did you too".
    static constexpr auto kShortAnswers = std::to_array<std::string_view>({"either", "not", "too"});
    const auto notVerb = [](const std::string& w) {
        return !verbAfterSubject(w) && !listedVerb(w) && w != "to" &&
               !core::isOneOf(w, kShortAnswers);
    };
    // The auxiliary, its subject and up to two words before the gap: "can you each |".
    for (std::size_t k = end >= begin + 4 ? end - 4 : begin; k + 2 < end; ++k) {
        if (inList<kQuestionOpeningAuxiliaries>(words[k]) &&
            core::isOneOf(words[k + 1], kAskedPeople)) {
            // Only words that go with the subject come between: "you all", "someone from the
            // office", "do you usually"; "can you make it | bring" had its verb.
            const auto& along = words[k + 2];
            return (core::isOneOf(along, kWithSubject) || inList<kPhrasePrepositions>(along) ||
                    inList<kVerbAdverbs>(along)) &&
                   std::all_of(words.begin() + std::ptrdiff_t(k + 2),
                               words.begin() + std::ptrdiff_t(end), notVerb);
        }
    }
    // "whoever" brings a verb of its own before the question's: "could whoever took my mug |
    // bring it back".
    for (std::size_t k = begin; k + 3 < end; ++k) {
        if (inList<kQuestionOpeningAuxiliaries>(words[k]) && words[k + 1] == "whoever") {
            return verbAfterSubject(words[k + 2]) &&
                   std::all_of(words.begin() + std::ptrdiff_t(k + 3),
                               words.begin() + std::ptrdiff_t(end), notVerb);
        }
    }
    return false;
}

bool subjectAwaitsVerb(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    // A subject with "who", "that" or "which" on it waits for its verb until one follows the
    // clause's own: "anyone who hasn't turned in | their expense reports should do so".
    const bool subjectFirst = inList<kSubjectPhraseOpeners>(words[begin]) ||
                              inList<kBareSubjects>(words[begin]) || words[begin] == "anyone" ||
                              words[begin] == "anybody";
    for (std::size_t r = begin + 1; subjectFirst && r < end && r <= begin + 4; ++r) {
        if (!core::isOneOf(words[r], kSubjectRelatives)) {
            if (isAuxiliary(words[r]) || verbAfterSubject(words[r])) {
                break;
            }
            continue;
        }
        std::size_t verb = r + 1;
        while (verb < end && (isAuxiliary(words[verb]) || inList<kVerbAdverbs>(words[verb]))) {
            ++verb;
        }
        return verb < end &&
               std::none_of(words.begin() + std::ptrdiff_t(verb + 1),
                            words.begin() + std::ptrdiff_t(end), [](const std::string& w) {
                                return isAuxiliary(w) || inList<kIrregularPasts>(w) ||
                                       looksLikeFiniteVerb(w);
                            });
    }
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
            // A subject may carry its auxiliary: "the boy you're tutoring | did very well".
            const bool subject = core::isOneOf(words[q], kClauseSubjects) ||
                                 (q == p + 2 && inList<kSubjectContractions>(words[q]) &&
                                  (words[q].ends_with("'re") || words[q].ends_with("'ve")));
            if (!subject) {
                continue;
            }
            // "the results you asked about | came back normal".
            const bool verbLater =
                std::any_of(words.begin() + std::ptrdiff_t(q + 2),
                            words.begin() + std::ptrdiff_t(end), [](const std::string& w) {
                                return isAuxiliary(w) || inList<kIrregularPasts>(w) ||
                                       looksLikeFiniteVerb(w) || inList<kPlainVerbs>(w);
                            });
            if (!verbLater) {
                return true;
            }
            break;
        }
    }
    return false;
}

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
    // "do" may be the verb itself, and then the pronoun after a preposition is the preposition's
    // ("is there anything we can do | about it"); a verb that takes two objects leaves one to the
    // noun ("anything I can bring you", "something we could get them").
    static constexpr auto kDoingFor =
        std::to_array<std::string_view>({"bring", "fetch", "find", "get", "make"});
    return verb + 1 < words.size() && words[verb] != "to" &&
           !inList<kPhrasePrepositions>(words[verb]) && !inList<kTwoObjectVerbs>(words[verb]) &&
           !core::isOneOf(words[verb], kDoingFor) &&
           core::isOneOf(words[verb + 1], kObjectPronouns);
}

bool mayOpenSentence(const std::vector<std::string>& words, std::size_t at) {
    // Besides the lists below: "apologies", "let's", "sounds good", "if you can".
    static constexpr auto kOpeners = std::to_array<std::string_view>(
        {"any",     "apologies", "best",   "by",    "cheers", "congrats", "congratulations",
         "feel",    "fingers",   "help",   "here",  "hope",   "if",       "in",
         "just",    "kind",      "let",    "let's", "lets",   "love",     "make",
         "next",    "no",        "of",     "on",    "once",   "one",      "please",
         "regards", "see",       "so",     "sorry", "sounds", "speak",    "start",
         "talk",    "thank",     "thanks", "there", "well",   "whenever"});
    static const auto openers =
        unionOf({kOpeners, kClauseSubjects, kSubjectContractions, kAskingAuxiliaries,
                 kPronounAuxiliaries, kQuestionWords, kSubjectPhraseOpeners, kBareSubjects,
                 kRequestVerbs, kSentenceAdverbs, kCommentWords, kMovingVerbs});
    static const auto verbs =
        unionOf({kAskingAuxiliaries, kPronounAuxiliaries, kIrregularPasts, kPluralVerbs});
    if (openers.contains(words[at]) || signsOff(words, at)) {
        return true;
    }
    if (at + 1 >= words.size()) {
        return false;
    }
    const auto& verb = words[at + 1];
    return verbs.contains(verb) || verb.ends_with("ed") || looksLikeFiniteVerb(verb);
}

}  // namespace dovren::pipeline::sentence
