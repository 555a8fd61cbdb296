#include "pipeline/SentenceBoundaries.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextRange.h"
#include "core/TextTrim.h"
#include "core/WordLists.h"

#include "pipeline/ClauseShape.h"
#include "pipeline/QuestionShape.h"
#include "pipeline/SentenceEndModel.h"
#include "pipeline/SentenceStarts.h"
#include "pipeline/SentenceWords.h"
#include "pipeline/StrandedObject.h"

namespace dovren::pipeline::sentence {

namespace {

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

// Whether a word names a day or a part of one: "morning", "friday", "tonight".
bool namesDay(std::string_view word) {
    return core::isOneOf(word, kTimeNounEnds) || core::isOneOf(word, kWeekdays) ||
           word == "today" || word == "tomorrow" || word == "tonight";
}

// Whether a request goes on with one reported before it: "the coach said don't worry about
// the score | just enjoy the game" ("the doctor said it's a sprain | keep it raised" tells the
// request itself).
bool reportedRequestGoesOn(const std::vector<std::string>& words, std::size_t begin,
                           std::size_t next) {
    const auto reported = [&](std::size_t k) {
        return (words[k] == "said" || words[k] == "says") &&
               (opensRequest(words, k + 1) || words[k + 1] == "don't" ||
                (words[k + 1] == "never" && words[k + 2] == "mind"));
    };
    bool saidRequest = false;
    for (std::size_t k = begin; k + 2 < next && !saidRequest; ++k) {
        saidRequest = reported(k);
    }
    return saidRequest &&
           (opensRequest(words, next) || (words[next] == "just" && next + 1 < words.size() &&
                                          inList<kBareVerbs>(words[next + 1])));
}

// Whether a question, a request or a subject with its verb at `next` is the main clause of a
// clause of time or condition that "but", "and" or "so" opened inside the sentence: "no rush but
// when you're free | could you look over the budget", "I was tired and when I got in | I went
// straight to bed".
bool mainClauseOfJoinedCondition(const std::vector<std::string>& words, std::size_t begin,
                                 std::size_t next) {
    if (next + 1 >= words.size()) {
        return false;
    }
    std::size_t k = next >= begin + 8 ? next - 7 : begin + 1;
    while (k + 2 < next && !(opensJoinedCondition(words, k) && personalSubject(words[k + 1]))) {
        ++k;
    }
    // Its own clause has one subject: "and when nobody answered I left a message | I'll try
    // again" has had its main clause.
    if (k + 2 >= next ||
        std::any_of(words.begin() + std::ptrdiff_t(k + 2), words.begin() + std::ptrdiff_t(next),
                    [](const std::string& w) {
                        return core::isOneOf(w, kJoiningConjunctions) || introducesClause(w) ||
                               personalSubject(w);
                    })) {
        return false;
    }
    const auto& after = words[next + 1];
    const bool asks = inList<kQuestionOpeningAuxiliaries>(words[next]) && personalSubject(after);
    const bool states =
        (personalSubject(words[next]) &&
         (verbAfterSubject(after) || isAuxiliary(after) || isBeForm(after))) ||
        inList<kSubjectContractions>(words[next]) ||
        (inList<kSubjectPhraseOpeners>(words[next]) && verbOfPhraseSubject(words, next) != 0);
    return asks || states || opensRequest(words, next) || words[next] == "please";
}

// Whether a question tag of two words starts at `at` and ends where the text or a clause with a
// subject of its own does: "you haven't finished it yet | have you | I'll wait" ("| is it a
// spaniel" asks anew).
bool tagBeforeNewClause(const std::vector<std::string>& words, std::size_t begin, std::size_t at) {
    if (at + 2 > words.size() || questionTagStart(words, begin, at + 2) != at) {
        return false;
    }
    if (at + 2 == words.size()) {
        return true;
    }
    const auto& after = words[at + 2];
    static constexpr auto kAskedAbout =
        std::to_array<std::string_view>({"anybody", "anyone", "anything", "everybody", "everyone",
                                         "everything", "somebody", "someone", "something"});
    return (inList<kPronounSubjects>(after) && !core::isOneOf(after, kAskedAbout)) ||
           inList<kSubjectContractions>(after) ||
           (inList<kQuestionOpeningAuxiliaries>(after) && at + 3 < words.size() &&
            personalSubject(words[at + 3]));
}

// Whether a new sentence starts at word `next` of the text, the current one starting at word
// `begin`: where the words show it, where they rule it out, and where they cannot tell.
StartVerdict judgeByWords(const std::vector<std::string>& words, std::size_t begin,
                          std::size_t next) {
    const auto word = [&](std::size_t i) { return wordAt(words, i); };
    const auto last = word(next - 1);
    const auto first = word(next);
    // A subject opens at the gap: "we", "she'll".
    const bool subjectFirst = personalSubject(first);
    // Any personal subject, "it" and "there" too.
    const bool subjectAfter =
        inList<kPronounSubjects>(first) || inList<kSubjectContractions>(first);
    // A number in figures or in words.
    const auto saysNumber = [](std::string_view w) {
        return isNumber(w) || inList<kNumberWords>(w);
    };
    // Each of these is worked out once, and only where a rule needs it.
    const auto once = [](auto compute) {
        return [compute, value = std::optional<decltype(compute())>()]() mutable {
            if (!value) {
                value = compute();
            }
            return *value;
        };
    };
    // A greeting goes with what follows it: "dear mr jones | I'm writing about", "hi sarah | can
    // you send me the file".
    static constexpr auto kGreetingWords =
        std::to_array<std::string_view>({"dear", "hello", "hey", "hi", "morning"});
    // "hi tom hoping you're well" goes on; "good morning dave" and "hello mrs king" greet.
    const auto verbInIng = [](std::string_view w) {
        return w.size() > 4 && w.ends_with("ing") && w != "morning" && w != "evening";
    };
    const bool greets = core::isOneOf(words[begin], kGreetingWords);
    const bool greeting =
        (greets || (words[begin] == "good" &&
                    (word(begin + 1) == "morning" || word(begin + 1) == "afternoon" ||
                     word(begin + 1) == "evening"))) &&
        next - begin <= 4 &&
        std::none_of(
            words.begin() + std::ptrdiff_t(begin + 1), words.begin() + std::ptrdiff_t(next),
            [&](const std::string& w) {
                return isAuxiliary(w) || inList<kPlainVerbs>(w) || inList<kPronounSubjects>(w) ||
                       inList<kSubjectContractions>(w) || inList<kVerbAdverbs>(w) || verbInIng(w);
            }) &&
        // A remark after the name ends the greeting: "hi anna sounds great | count me in".
        !(next > begin + 2 && standsAlone(words, begin + 2, next));
    // A sentence the finder ends has three words or more (two where the model is sure), and the
    // last one two or more.
    const bool tooShort = next - begin < 3 || (next + 1 >= words.size() && !signsOff(words, next));
    // Nor does a sign-off break inside: "is there another version I could use kind | regards".
    const bool insideSignOff = withinSignOff(words, next);
    // A short remark that could itself close the message is a sentence before the sign-off after
    // it: "sounds good | see you at eight", "any ideas | thanks" ("love you see you soon" runs on).
    if (next - begin >= 2 && signsOff(words, next) && isClosingRemark(words, begin, next)) {
        return StartVerdict::starts;
    }
    // "I think" before the end or a question of its own hedges the clause before it: "still
    // worth it | i think did you get yours".
    if (first == "i" && word(next + 1) == "think" &&
        (next + 2 == words.size() || (inList<kQuestionOpeningAuxiliaries>(word(next + 2)) &&
                                      inList<kPronounSubjects>(word(next + 3))))) {
        return StartVerdict::cannot;
    }
    // "I'm afraid" after news goes with it, and the news follows: "bad news i'm afraid | the
    // site has lost power".
    if (next >= begin + 2 && last == "news" && first == "i'm" && word(next + 1) == "afraid") {
        return StartVerdict::cannot;
    }
    if (next >= begin + 3 && word(next - 3) == "news" && word(next - 2) == "i'm" &&
        last == "afraid" && !introducesClause(first) && first != "so" && first != "to" &&
        first != "of" && next + 2 < words.size()) {
        return StartVerdict::starts;
    }
    // A subject and its verb in one word end no sentence: "two tyres that's | four hundred pounds".
    static constexpr auto kContractedSubjects = std::to_array<std::string_view>(
        {"here's", "how's", "let's", "that'll", "that's", "there'll", "what's", "when's", "where's",
         "who's", "why's"});
    const bool contractedEnd =
        inList<kSubjectContractions>(last) || core::isOneOf(last, kContractedSubjects);
    // "then" goes on with the steps a sentence opened with "first": "first we need to decide on
    // the venue | then we can send invites".
    const bool nextStep = first == "then" && (words[begin] == "first" || words[begin] == "firstly");
    // "then" with a subject after a short clause goes on with what happened before: "the rain
    // eased | then it started again"; after a longer one it as often opens the next sentence ("I
    // waited for the engineer all morning | then he rang to cancel").
    const bool thenGoesOn = first == "then" && next - begin <= 4 &&
                            (personalSubject(word(next + 1)) || word(next + 1) == "it");
    // "the whole" and a time without a verb of its own say how long: "it was behind the bins | the
    // whole time | thanks for chasing it" (but "| the whole evening would have fallen apart").
    static constexpr auto kWholeTimes = std::to_array<std::string_view>(
        {"afternoon", "day", "evening", "holiday", "month", "morning", "night", "summer", "time",
         "trip", "way", "week", "weekend", "year"});
    const bool wholeTime = first == "the" && word(next + 1) == "whole" &&
                           core::isOneOf(word(next + 2), kWholeTimes) &&
                           (!verbAfterSubject(word(next + 3)) || word(next + 3) == "thanks");
    // Before a sign-off "then" closes what came before: "I'll wait to hear from the insurer | then
    // | have a good weekend".
    const bool thenBeforeSignOff =
        first == "then" && next + 1 < words.size() && signsOff(words, next + 1);
    // "the reason ... is that" says what the reason is: "the reason the website is slow | is that
    // too many people are logging on".
    static constexpr auto kExplainedNouns = std::to_array<std::string_view>(
        {"issue", "point", "problem", "reason", "thing", "trouble", "truth", "worry"});
    // So does "what I mean ... is": "what I mean | is that we should wait".
    const bool reasonIsThat =
        (first == "is" || first == "was") &&
        ((word(next + 1) == "that" &&
          std::any_of(words.begin() + std::ptrdiff_t(begin), words.begin() + std::ptrdiff_t(next),
                      [](const std::string& w) { return core::isOneOf(w, kExplainedNouns); })) ||
         (words[begin] == "what" && core::isOneOf(word(begin + 1), kClauseSubjects)));
    // The second half of "the sooner ... the more" goes on: "the sooner we send them out the more
    // | people will come", "the more I think about it the less | I like it".
    static constexpr auto kComparatives =
        std::to_array<std::string_view>({"better", "bigger", "earlier", "fewer", "harder", "later",
                                         "less", "longer", "more", "quicker", "sooner", "worse"});
    const auto theComparative = [&](std::size_t k) {
        return words[k] == "the" && k + 1 < words.size() &&
               core::isOneOf(words[k + 1], kComparatives);
    };
    bool correlative = false;
    if (next >= begin + 4 && theComparative(next - 2)) {
        for (std::size_t k = begin; k + 3 < next && !correlative; ++k) {
            correlative = theComparative(k);
        }
    }
    // An adverb after an auxiliary waits for the verb: "I'll probably | take a gap year".
    const bool verbAfterAdverb =
        inList<kVerbAdverbs>(last) && !subjectFirst && !isAuxiliary(first) &&
        (isAuxiliary(word(next - 2)) || inList<kSubjectContractions>(word(next - 2)));
    // An owner and "without" wait for what they go with: "please pass on our | thanks", "what I'd
    // do without | you"; so does "but at least" for its clause: "but at least | they open late".
    static constexpr auto kWaitingForWhatFollows =
        std::to_array<std::string_view>({"its", "my", "our", "their", "without", "your"});
    // So does a word that describes its noun after "a", "the" or an owner: "a few | people have
    // asked", "how are the older | people supposed to get there".
    static constexpr auto kDescribingNounsAhead = std::to_array<std::string_view>(
        {"few", "local", "main", "new", "old", "older", "other", "several", "whole", "younger"});
    static constexpr auto kOtherDeterminers =
        std::to_array<std::string_view>({"a", "its", "the", "these", "this", "those"});
    const auto determines = [](std::string_view w) {
        return core::isOneOf(w, kOwners) || core::isOneOf(w, kOtherDeterminers);
    };
    const bool nounAhead = core::isOneOf(last, kDescribingNounsAhead) && determines(word(next - 2));
    const bool atLeast = last == "least" && word(next - 2) == "at";
    const bool atLeastTakesClause =
        atLeast && (next - 2 == begin || word(next - 3) == "but" || word(next - 3) == "and");
    if (core::isOneOf(last, kWaitingForWhatFollows) || nounAhead || atLeastTakesClause) {
        return StartVerdict::cannot;
    }
    // A question word that asks which thing: "which day", "whose turn", "what time" (not "what a
    // shame").
    const auto asksWhichThing = [&](std::size_t k) {
        return words[k] == "which" || words[k] == "whose" ||
               (words[k] == "what" && word(k + 1) != "a" && word(k + 1) != "an");
    };
    // A question word's phrase takes the verb after it: "let me know which day next week | works
    // best", "tell me what time | is good".
    const bool questionPhraseTakesVerb = [&] {
        if (!(looksLikeFiniteVerb(first) || first == "is" || first == "was") ||
            inList<kPronounSubjects>(word(next + 1))) {
            return false;
        }
        for (std::size_t k = next; k-- > begin && k + 4 >= next;) {
            if (verbAfterSubject(words[k]) && !pluralNounAt(words, k)) {
                return false;
            }
            // "what" just before the gap asks nothing yet: look further back.
            if (asksWhichThing(k) && (k + 1 < next || words[k] != "what")) {
                return k + 1 < next;
            }
        }
        return false;
    }();
    // "read only" is one word said as two: "the spreadsheet you shared is read | only".
    const bool readOnly = last == "read" && first == "only";
    // After what might have been "otherwise" is most often said last: "I'd never have made it on
    // time | otherwise", "I'd still be standing at the bus stop | otherwise" (but "I'd be grateful
    // if you returned it | otherwise").
    static constexpr auto kMightHaveBeen = std::to_array<std::string_view>(
        {"can't", "could", "couldn't", "might", "would", "wouldn't"});
    const bool otherwiseSaidLast = first == "otherwise" && [&] {
        for (std::size_t k = begin; k + 1 < next; ++k) {
            if (!core::isOneOf(words[k], kMightHaveBeen) && !words[k].ends_with("'d")) {
                continue;
            }
            for (std::size_t h = k + 1; h < next && h <= k + 3; ++h) {
                if (words[h] == "have" ||
                    (words[h] == "be" && h + 1 < next && words[h + 1].ends_with("ing"))) {
                    return true;
                }
            }
        }
        return false;
    }();
    // An outing proposed at the end asks anew after a clause that closed on anything but a noun
    // that the outing could go with: "we must meet up properly | coffee next week", but "sunday
    // lunch this month", "the networking breakfast tomorrow".
    if (!tooShort && next + 3 >= words.size() && proposesOuting(words, next, words.size()) &&
        closesClause(words, begin, next) == ClauseEnd::onOther && !core::isOneOf(last, kWeekdays)) {
        return StartVerdict::starts;
    }
    if (!mayOpenSentence(words, next)) {
        if (tooShort || insideSignOff || contractedEnd || greeting || nextStep || thenGoesOn ||
            questionPhraseTakesVerb || readOnly || thenBeforeSignOff) {
            return StartVerdict::cannot;
        }
        // After an opening clause of time or condition its main clause is due: "the last time we
        // tried to set up the call | half the team couldn't hear"; after what might have been the
        // model must be sure of "otherwise".
        return otherwiseSaidLast || opensSubordinateClause(words, begin, next)
                   ? StartVerdict::ruledOut
                   : StartVerdict::unknownOpening;
    }
    // A pronoun whose verb does not agree with it is the object of the verb before: "whenever
    // suits | you is fine".
    static constexpr auto kSingularVerbs = std::to_array<std::string_view>(
        {"does", "doesn't", "has", "hasn't", "is", "isn't", "was", "wasn't"});
    const auto& verbAfterFirst = word(next + 1);
    const bool objectOfVerbBefore =
        ((first == "you" || first == "we" || first == "they") &&
         core::isOneOf(verbAfterFirst, kSingularVerbs)) ||
        (first == "i" && core::isOneOf(verbAfterFirst, kSingularVerbs) &&
         !verbAfterFirst.starts_with("was"));
    // Who said it, said last, goes with what was said: "delete that file now please | the
    // council said".
    static constexpr auto kSayingVerbs = std::to_array<std::string_view>(
        {"added", "asked", "explained", "replied", "said", "says", "shouted", "wrote"});
    const bool saidBy = words.size() - next <= 3 && !isAuxiliary(first) && first != "no" &&
                        core::isOneOf(words.back(), kSayingVerbs);
    // "we asked him to trim | it is this something the council can help with": "it" is the
    // object, and the question follows it.
    const bool objectBeforeQuestion =
        first == "it" &&
        (inList<kPhrasePrepositions>(last) || last == "to" || word(next - 2) == "to") &&
        (isAuxiliary(verbAfterFirst) && !verbAfterFirst.starts_with("was")) &&
        (word(next + 2) == "this" || word(next + 2) == "that" || word(next + 2) == "there");
    if (objectOfVerbBefore || saidBy || objectBeforeQuestion) {
        return StartVerdict::cannot;
    }
    // After "a" and a word that describes it, "thank you" is a noun: "they deserve a huge | thank
    // you".
    static constexpr auto kThanksSizes =
        std::to_array<std::string_view>({"big", "enormous", "heartfelt", "huge", "massive",
                                         "personal", "quick", "special", "warm"});
    const bool thanksAsNoun = (first == "thank" || first == "thanks") &&
                              (last == "a" || ((word(next - 2) == "a" || word(next - 2) == "an") &&
                                               core::isOneOf(last, kThanksSizes)));
    if (thanksAsNoun) {
        return StartVerdict::cannot;
    }
    // A count never tells a time, and the noun after it is what it counts: "about a hundred |
    // people came".
    static constexpr auto kCounts =
        std::to_array<std::string_view>({"dozen", "hundred", "million", "thousand"});
    const bool countedNoun = (first.ends_with('s') && !first.ends_with("'s") &&
                              !isAuxiliary(first) && !inList<kPronounSubjects>(first)) ||
                             first == "people" || first == "children" || first == "of";
    if (core::isOneOf(last, kCounts) && countedNoun) {
        return StartVerdict::cannot;
    }
    // What the fingers are crossed for: "fingers crossed | it's sunny" ("fingers crossed | text me
    // when you board" is a remark).
    if (last == "crossed" && word(next - 2) == "fingers" && subjectAfter) {
        return StartVerdict::cannot;
    }
    // "both", "all" and "each" after nouns without a verb sum them up as its subject: "the shed
    // and the garage | both need work".
    const bool summedUp =
        (first == "both" || first == "all" || first == "each") &&
        std::find(words.begin() + std::ptrdiff_t(begin), words.begin() + std::ptrdiff_t(next),
                  "and") != words.begin() + std::ptrdiff_t(next) &&
        [&] {
            for (std::size_t k = begin; k < next; ++k) {
                // A word after a determiner is a noun: "the shed".
                const bool noun = k > begin && determines(words[k - 1]);
                if (isAuxiliary(words[k]) || inList<kIrregularPasts>(words[k]) ||
                    inList<kPlainVerbs>(words[k]) || (looksLikeFiniteVerb(words[k]) && !noun)) {
                    return false;
                }
            }
            return true;
        }();
    // A phrase after a preposition that opens the sentence, with no verb yet, leads into the clause
    // that follows: "on the way home last night | my car started making a noise", "further to our
    // call this morning | I am attaching the quote". A word after a determiner is a noun ("at the
    // start of next term").
    static constexpr auto kLeadingPrepositions = std::to_array<std::string_view>(
        {"about", "after", "at", "before", "by", "during", "following", "for", "from", "in", "on",
         "over", "regarding", "through", "throughout", "until", "with", "within", "without"});
    // The name a greeting calls and its title ("hi anna", "dear mr thompson"); the phrase may
    // follow them ("dear mr thompson further to our conversation | I am attaching").
    static constexpr auto kTitles = std::to_array<std::string_view>(
        {"aunt", "auntie", "dr", "grandma", "miss", "mr", "mrs", "ms", "uncle"});
    const std::size_t afterName = begin + (core::isOneOf(word(begin + 1), kTitles) ? 3 : 2);
    // "hi thanks for", "hello I'm following up" call no one.
    const bool noName = word(begin + 1) == "thanks" || word(begin + 1) == "thank" ||
                        personalSubject(word(begin + 1));
    const std::size_t phraseAt = greets && !noName && afterName + 2 <= next ? afterName : begin;
    const auto verbless = [&] {
        for (std::size_t k = phraseAt; k < next; ++k) {
            const auto& w = words[k];
            // So is a verb's bare form after a determiner and a noun: "following our phone call"
            // (but "the adults brought", "the spaces go").
            const bool compound = k > phraseAt + 1 && determines(words[k - 2]) &&
                                  contentWord(words[k - 1]) && !words[k - 1].ends_with('s') &&
                                  !inList<kPlainVerbs>(w);
            const bool noun = k > phraseAt && (determines(words[k - 1]) || compound);
            if (isAuxiliary(w) || inList<kPronounSubjects>(w) || inList<kSubjectContractions>(w) ||
                inList<kIrregularPasts>(w) || w == "please" || w.ends_with("ed") ||
                (!noun && (looksLikeFiniteVerb(w) || listedVerb(w)))) {
                return false;
            }
        }
        return true;
    };
    // So does a phrase made only of words of time: "sometime next week | we should meet", "early
    // on monday morning | the builders arrive".
    static constexpr auto kTimeWords = std::to_array<std::string_view>(
        {"at", "beginning", "by",    "early", "end",    "every", "first",
         "in", "last",      "late",  "later", "middle", "next",  "of",
         "on", "sometime",  "start", "the",   "this",   "thing", "yesterday"});
    const auto saysOnlyWhen = [&] {
        bool time = false;
        for (std::size_t k = begin; k < next; ++k) {
            const bool noun = namesDay(words[k]);
            if (!noun && !core::isOneOf(words[k], kTimeWords)) {
                return false;
            }
            time = time || noun;
        }
        return time;
    };
    // The phrase is looked at first: what follows it is read only where there is one.
    const bool leadingPhrase = next - begin >= 2 &&
                               (((core::isOneOf(words[phraseAt], kLeadingPrepositions) ||
                                  (words[phraseAt] == "further" && word(phraseAt + 1) == "to")) &&
                                 verbless()) ||
                                saysOnlyWhen()) &&
                               (subjectAfter || opensStatement(words, next));
    if (summedUp || leadingPhrase) {
        return StartVerdict::cannot;
    }
    // A remark said on its own: "good news | the bank approved our mortgage", "quick question |
    // do you have the password", "happy birthday tom | have a great day", and after a greeting
    // and a name: "hi chris happy birthday | have a brilliant day".
    const bool remark = standsAlone(words, begin, next) ||
                        (greets && afterName < next && standsAlone(words, afterName, next));
    // What follows it may be a name and its verb: "guess what | sam passed his driving test".
    const bool namedSubject = contentWord(first) && (word(next + 1).ends_with("ed") ||
                                                     inList<kIrregularPasts>(word(next + 1)));
    // So may a hope without its subject: "happy birthday | hope you have a great day".
    const bool hopeFollows = first == "hope" && personalSubject(word(next + 1));
    // "quick question | is the deadline still friday", but "good news | is that the roof is
    // fixed".
    const bool announcesQuestion = last == "question" || last == "one";
    if (remark && (opensStatement(words, next) || opensRequest(words, next) ||
                   (isAuxiliary(first) &&
                    (core::isOneOf(word(next + 1), kClauseSubjects) ||
                     (announcesQuestion && inList<kNounPhraseOpeners>(word(next + 1))))) ||
                   // "hey stranger long time no see | what have you been up to".
                   asksWithInversion(words, next) || first == "congratulations" ||
                   first == "thanks" || first == "thank" || namedSubject || hopeFollows)) {
        return StartVerdict::starts;
    }
    // Two words may be a sentence, but only where the model is sure: "I'm terrified | would you
    // mind", not "by wednesday | I'll".
    // A phrase that leads into what follows is no sentence of its own: "after all | it was his
    // idea", "in fact | we", and so is a time after its preposition: "on tuesday | no one came".
    static constexpr auto kLeadingPhrases = std::to_array<std::string_view>(
        {"after all", "as usual", "even so", "in fact", "in general", "in short"});
    static constexpr auto kHoursOfTheDay = std::to_array<std::string_view>(
        {"dawn", "dusk", "lunchtime", "midday", "midnight", "noon"});
    static constexpr auto kPrepositionsOfADay =
        std::to_array<std::string_view>({"after", "at", "before", "by", "during", "for", "from",
                                         "in", "on", "since", "till", "until"});
    const bool leadsIn = next - begin == 2 &&
                         (core::isOneOf(words[begin] + " " + words[begin + 1], kLeadingPhrases) ||
                          (core::isOneOf(words[begin], kPrepositionsOfADay) &&
                           (inList<kClauseEndingWords>(last) ||
                            ((namesDay(last) || core::isOneOf(last, kHoursOfTheDay)) &&
                             !core::isOneOf(first, kQuestionWords)))));
    // Nor is a noun phrase after an article that ends the text: "then I start | the work" (but
    // "| my treat"); it may answer a question ("where shall we meet | the usual place").
    const auto endsOnNounPhrase = [&] {
        const std::size_t left = words.size() - next;
        const auto verbal = [](std::string_view w) {
            return isAuxiliary(w) || w.find('\'') != std::string_view::npos ||
                   inList<kIrregularPasts>(w) || w.ends_with("ed") || inList<kPronounSubjects>(w);
        };
        return (left == 2 || left == 3) && (first == "the" || first == "a" || first == "an") &&
               !verbal(words[next + 1]) &&
               (left == 2 || (!verbal(words[next + 2]) && !looksLikeFiniteVerb(words[next + 2]))) &&
               !sentenceAsks(words, begin, next);
    };
    // A subject and "be" that end the text say how what came before is: "I will go however late |
    // it is".
    const bool bareBeEnds = words.size() - next == 2 && subjectAfter && isBeForm(words[next + 1]);
    // An adverb and a past tense have no subject of their own: "the heater something was rattling
    // in all week | finally broke down" ("| lily won a goldfish" has one).
    static constexpr auto kAdverbsBeforePast =
        std::to_array<std::string_view>({"already", "finally", "just", "never", "still"});
    const bool pastWithoutSubject =
        (core::isOneOf(first, kAdverbsBeforePast) ||
         (first.size() > 4 && first.ends_with("ly") && !namesSomeone(first))) &&
        inList<kIrregularPasts>(word(next + 1));
    // "then" after "and" or in steps a sentence opened with "first" leads into the clause after it:
    // "we queued for an hour and then | they closed the gate", "first we pick a venue then | we
    // send the invites".
    const bool thenLeadsOn = last == "then" && (personalSubject(first) || first == "it") &&
                             (word(next - 2) == "and" || word(next - 2) == "but" ||
                              words[begin] == "first" || words[begin] == "firstly");
    // "it" or "you" before a clause with a subject of its own is the object of the clause before:
    // "i can't reach it | could you send someone", "how's the job treating you | are they working
    // you hard", "please empty it after you use it | it's a fire risk". So is "please" at the end
    // of a request: "a table for two please | we'll be there at eight", "a full refund please |
    // regards martin".
    // A modal before a subject, or any auxiliary before a pronoun, opens a question ("could the
    // caretaker", "is it normal"), where "it was there" and "it does the job" go on.
    static constexpr auto kModals =
        std::to_array<std::string_view>({"can", "could", "shall", "should", "will", "would"});
    const auto subjectOfItsOwn = [&](std::size_t at) {
        const auto& w = word(at);
        const auto& after = word(at + 1);
        // "you did it", "it does it automatically": "it" after a verb that takes an object.
        static constexpr auto kTakingObjects =
            std::to_array<std::string_view>({"did", "do", "does", "had", "has", "have"});
        const bool pronounAfter = inList<kPronounSubjects>(after) && after != "there" &&
                                  !(after == "it" && core::isOneOf(w, kTakingObjects));
        return personalSubject(w) || (inList<kPronounSubjects>(w) && w != "there") ||
               (isAuxiliary(w) && pronounAfter) ||
               (core::isOneOf(w, kModals) && (after == "the" || after == "that"));
    };
    const bool objectEndsClause =
        (first == "it" || first == "you") && next + 3 < words.size() && subjectOfItsOwn(next + 1);
    const bool pleaseEndsRequest =
        first == "please" && next + 1 < words.size() &&
        ((next + 3 < words.size() && !isAuxiliary(word(next + 1)) && subjectOfItsOwn(next + 1)) ||
         signsOff(words, next + 1));
    if (greeting || (tooShort && next - begin != 2) || insideSignOff || contractedEnd || leadsIn ||
        endsOnNounPhrase() || bareBeEnds || pastWithoutSubject || thenBeforeSignOff || wholeTime ||
        thenLeadsOn || objectEndsClause || pleaseEndsRequest) {
        return StartVerdict::cannot;
    }
    // A place word after a noun takes the noun phrase after it: "a studio above | the bakery",
    // "the hotel near | the venue" ("when you came round | the builders" has a verb before it,
    // and "below" mostly points at the text: "the schedule below | the only change is").
    static constexpr auto kPlaceWords = std::to_array<std::string_view>(
        {"above", "across", "along", "behind", "beside", "inside", "near", "outside", "under"});
    const auto& beforePlace = word(next - 2);
    const bool placeOfNoun = core::isOneOf(last, kPlaceWords) && next >= begin + 2 &&
                             inList<kNounPhraseOpeners>(first) && contentWord(beforePlace) &&
                             !listedVerb(beforePlace) && !isBeForm(beforePlace) &&
                             !beforePlace.ends_with("s'") && !looksLikeFiniteVerb(beforePlace);
    if (tooShort || placeOfNoun) {
        return StartVerdict::ruledOut;
    }
    // "any chance" asks anew after anything but "is there" and the like: "the fuse keeps
    // tripping whenever the kettle is on | any chance you could fit us in".
    static constexpr auto kChanceTakers =
        std::to_array<std::string_view>({"by", "for", "of", "there", "with", "without"});
    if (first == "any" && word(next + 1) == "chance" && next + 2 < words.size() &&
        !isAuxiliary(last) && !isBeForm(last) && !core::isOneOf(last, kChanceTakers) &&
        last != "no" && last != "not") {
        return StartVerdict::starts;
    }
    // So does a span of time before "later": "ten minutes later | no one was left", "a few days
    // later | it arrived".
    static constexpr auto kTimeSpans =
        std::to_array<std::string_view>({"days", "hour", "hours", "minute", "minutes", "month",
                                         "months", "week", "weeks", "year", "years"});
    const bool spanLeadsIn = last == "later" && next - begin <= 4 &&
                             core::isOneOf(word(next - 2), kTimeSpans) &&
                             (saysNumber(words[begin]) || words[begin] == "a");
    if (spanLeadsIn) {
        return StartVerdict::cannot;
    }
    // What is told or said may be an apology: "please tell anna | sorry mark could not come", "I
    // said | sorry we were late".
    const bool apologyTold =
        first == "sorry" && (last == "say" || last == "said" ||
                             ((word(next - 2) == "tell" || word(next - 2) == "told") &&
                              (contentWord(last) || inList<kObjectPronouns>(last))));
    // "the minute | it stopped raining" and "as | was his wont" say when and how; "at the moment
    // | I'm busy" ends its sentence as often.
    static constexpr auto kPrepositionsOfTime =
        std::to_array<std::string_view>({"at", "for", "from", "in", "of", "on", "since", "this"});
    const bool instantClause = word(next - 2) == "the" && inList<kInstants>(last) && subjectAfter;
    if (instantClause && last != "second" && !core::isOneOf(word(next - 3), kPrepositionsOfTime)) {
        return StartVerdict::cannot;
    }
    const bool asWasHisWont =
        first == "as" && isBeForm(word(next + 1)) && core::isOneOf(word(next + 2), kOwners);
    if (apologyTold || instantClause || asWasHisWont) {
        return StartVerdict::ruledOut;
    }
    // A time that takes a clause: "every time | I see him", "next time | you're in town", "by the
    // time | the shift starts".
    static constexpr auto kTimesTakingClauses =
        std::to_array<std::string_view>({"any", "each", "every", "fifth", "first", "fourth", "last",
                                         "next", "only", "second", "third"});
    // A condition without a main clause after it belongs to the sentence before: "we hope to
    // finish before the holidays | if nothing else goes wrong".
    const auto conditionWithoutMainClause = [&] {
        if (first != "if" && first != "unless") {
            return false;
        }
        // "if so" and "if not" have no subject of their own: "will you be in | if not I'll ask".
        const bool bareCondition = word(next + 1) == "so" || word(next + 1) == "not";
        const std::size_t mainFrom = next + (bareCondition ? 2 : 3);
        // A verb that bids after the condition's own words: "if you spot anything odd | tell
        // hr", "if you see anything odd | shout" ("if you could | send", "if you want a | call"
        // and "if we | ring" are the condition's own).
        static constexpr auto kBiddingVerbs = std::to_array<std::string_view>(
            {"ask", "call", "come", "email", "give", "phone", "reply", "ring", "send", "shout",
             "speak", "take", "tell", "text", "try"});
        const auto bids = [&](std::size_t k) {
            const auto& before = words[k - 1];
            return k >= next + 3 && core::isOneOf(words[k], kBiddingVerbs) &&
                   !personalSubject(before) && !inList<kPronounSubjects>(before) &&
                   !isAuxiliary(before) && !before.ends_with("n't") && before != "to" &&
                   before != "and" && before != "or" && before != "a" && before != "an" &&
                   !core::isOneOf(before, kNounPhraseOpeners);
        };
        for (std::size_t k = mainFrom; k < words.size(); ++k) {
            if (bids(k)) {
                return false;
            }
            if (k + 1 >= words.size()) {
                break;
            }
            // A noun phrase and its verb may open the main clause ("if you need help | the
            // housing team can", "if not | my niece might"), so may a question ("if so what's
            // the price limit"), and a bare verb after "if so" or "if not" is a request ("if so
            // ignore this"), as any verb after "please" is ("if you've already paid please ignore
            // this").
            const bool phraseSubject = k >= next + (bareCondition ? 2 : 4) &&
                                       core::isOneOf(words[k], kNounPhraseOpeners) &&
                                       verbOfPhraseSubject(words, k) != 0;
            // After "if so" or "if not" anyone or a name may be the subject ("if not | jean
            // might have them"), and "it" with its verb after the condition's words ("if she
            // falls | it calls the team", but "if it wasn't better and it isn't").
            const bool otherSubject =
                ((bareCondition && k == mainFrom &&
                  (inList<kPronounSubjects>(words[k]) || namesSomeone(words[k]))) ||
                 (words[k] == "it" && k >= next + 3 &&
                  !core::isOneOf(words[k - 1], kJoiningWords))) &&
                verbAfterSubject(words[k + 1]);
            if (personalSubject(words[k]) || opensRequest(words, k) || words[k] == "please" ||
                inList<kQuestionContractions>(words[k]) || words[k] == "there'll" ||
                (bareCondition && k == next + 2 && inList<kBareVerbs>(words[k])) || phraseSubject ||
                otherSubject) {
                return false;
            }
        }
        return true;
    };
    // In a question an auxiliary without a subject after it is the question's own verb: "is there
    // any chance the order I placed | could still be changed".
    const bool verbOfQuestion = isAuxiliary(first) &&
                                (inList<kVerbAdverbs>(word(next + 1)) || word(next + 1) == "be" ||
                                 word(next + 1) == "not") &&
                                sentenceAsks(words, begin, next);
    // "otherwise" and "else" go on with the sentence they offer an alternative to; a time with
    // "no one" after it takes a comma ("we arrived at 3, no one was there").
    const bool timeBeforeNoOne =
        (first == "nobody" || (first == "no" && word(next + 1) == "one")) &&
        (saysNumber(last) || last == "pm" || last == "am");
    // A number after "at" or "until" tells the time: "lunch is at one | no phones at the table".
    static constexpr auto kTimePrepositions = std::to_array<std::string_view>(
        {"after", "around", "at", "before", "by", "from", "till", "until"});
    const bool timeOfDay = saysNumber(last) && core::isOneOf(word(next - 2), kTimePrepositions);
    // A count of answers: "5 no votes and 3 | yes votes".
    const bool countedAnswers = (first == "yes" || first == "no") && saysNumber(last) &&
                                word(next + 1).ends_with('s') && !timeBeforeNoOne && !timeOfDay;
    // A number said digit by digit or as tens and units goes on, and so does a time by the half
    // hour: "four seven two | nine", "eighty | seven", "half | ten".
    static constexpr auto kDigitWords = std::to_array<std::string_view>(
        {"eight", "five", "four", "nine", "one", "seven", "six", "three", "two", "zero"});
    static constexpr auto kTens = std::to_array<std::string_view>(
        {"eighty", "fifty", "forty", "ninety", "seventy", "sixty", "thirty", "twenty"});
    const bool numberGoesOn =
        (core::isOneOf(first, kDigitWords) &&
         (core::isOneOf(last, kDigitWords) || core::isOneOf(last, kTens))) ||
        (last == "half" && (core::isOneOf(first, kDigitWords) || first == "ten" ||
                            first == "eleven" || first == "twelve"));
    // A day takes its date: "on monday | the third".
    static constexpr auto kOrdinals = std::to_array<std::string_view>(
        {"eighth", "eleventh", "fifth", "first", "fourth", "ninth", "second", "seventh", "sixth",
         "tenth", "third", "twelfth"});
    const auto& dayAfter = word(next + 1);
    // "by friday | the first one is cheaper" counts options, not days.
    const bool ordinalCounts =
        word(next + 2) == "one" || word(next + 2) == "ones" ||
        (isAuxiliary(word(next + 2)) && !inList<kPronounSubjects>(word(next + 3)));
    const bool dateOfDay = core::isOneOf(last, kWeekdays) && first == "the" && !ordinalCounts &&
                           (core::isOneOf(dayAfter, kOrdinals) || dayAfter.ends_with("teenth") ||
                            dayAfter.starts_with("twent") || dayAfter.starts_with("thirt"));
    // A short question about a short statement goes with it: "we need it by thursday | is that
    // possible"; after a longer one it is a sentence of its own, as writers put it ("I'd like to
    // push the deadline back by a week. Is that okay?").
    const bool shortQuestionOnIt =
        isAuxiliary(first) && words.size() - next == 3 && next - begin <= 6 &&
        (word(next + 1) == "that" || word(next + 1) == "it" || word(next + 1) == "this");
    // A degree word before a quantity goes with it: "too | many people", "so | much noise".
    static constexpr auto kDegrees = std::to_array<std::string_view>({"so", "too", "very"});
    static constexpr auto kQuantities =
        std::to_array<std::string_view>({"few", "little", "many", "much"});
    const bool degreeOfQuantity = core::isOneOf(last, kDegrees) &&
                                  core::isOneOf(first, kQuantities) && word(next + 1) != "thanks";
    // A noun after "kind of" takes the clause that says which: "the kind of day | you never
    // forget", "the sort of thing | we need".
    static constexpr auto kKinds = std::to_array<std::string_view>({"kind", "sort", "type"});
    const bool kindTakesClause = core::isOneOf(word(next - 3), kKinds) && word(next - 2) == "of" &&
                                 (core::isOneOf(first, kClauseSubjects) || first == "it");
    // After "only" and a time the auxiliary comes before its subject: "only then | did we see".
    const bool invertedAfterOnly = word(next - 2) == "only" && isAuxiliary(first);
    // "that" after a noun opens a clause on it whose verb follows: "a problem that | can get out
    // of hand" ("we should accept that | shall we" ends one).
    const bool thatTakesVerb = last == "that" && isAuxiliary(first) &&
                               (word(next - 3) == "a" || word(next - 3) == "an" ||
                                core::isOneOf(word(next - 3), kNounPhraseOpeners));
    // A day after "on the" or "from the", and "by the time", take the clause that says which: "are
    // you free on the day | we plan to launch", "by the time | we got there".
    static constexpr auto kDaysTakingClauses =
        std::to_array<std::string_view>({"date", "day", "evening", "morning", "night", "week"});
    const bool dayTakesClause = word(next - 2) == "the" && subjectFirst &&
                                (((word(next - 3) == "on" || word(next - 3) == "from") &&
                                  core::isOneOf(last, kDaysTakingClauses)) ||
                                 (word(next - 3) == "by" && last == "time"));
    // A pronoun after a verb of thinking or hoping is the subject of the clause it opens, and its
    // verb follows: "happy birthday hope you | have a great day", "I think we | need more time"
    // (but "getting to know you | please stop by").
    static constexpr auto kThinkingWords = std::to_array<std::string_view>(
        {"afraid", "believe", "bet", "glad", "guess", "hope", "hoping", "know", "reckon", "sure",
         "suppose", "think", "thinking", "thought", "wish"});
    const bool subjectOfThought = core::isOneOf(word(next - 2), kThinkingWords) &&
                                  word(next - 3) != "to" && core::isOneOf(last, kClauseSubjects) &&
                                  !subjectFirst && first != "please";
    // "otherwise" with a clause after it says what happens if not: "finish the report otherwise |
    // we miss the deadline"; after what might have been it is said last ("I'd have been lost
    // otherwise | you were brilliant").
    const bool otherwiseTakesClause =
        last == "otherwise" && subjectFirst &&
        std::none_of(words.begin() + std::ptrdiff_t(begin), words.begin() + std::ptrdiff_t(next),
                     [](const std::string& w) {
                         return core::isOneOf(w, kMightHaveBeen) || w.ends_with("'d");
                     });
    // A time said on its own opens what follows: "first thing tomorrow | call the plumber", "this
    // morning | the lift broke down".
    static constexpr auto kTimeOpeners = std::to_array<std::string_view>(
        {"by", "first", "later", "next", "this", "today", "tomorrow", "tonight"});
    // In mixed Hindi and English a verb's stem takes the verb that gives it its sense: "files
    // delete kar | do", "mujhe bata | dena".
    static constexpr auto kHindiStems =
        std::to_array<std::string_view>({"bata", "bhej", "bol", "chhod", "de", "dekh", "kar",
                                         "karo", "kr", "laga", "le", "likh", "rakh", "sun"});
    static constexpr auto kHindiLightVerbs = std::to_array<std::string_view>(
        {"de", "dena", "dijiye", "diya", "diye", "do", "le", "lena", "lijiye", "liya", "lo"});
    const bool hindiCompoundVerb =
        core::isOneOf(last, kHindiStems) && core::isOneOf(first, kHindiLightVerbs);
    // "sorry" after "be", "feel" or a word of degree is how someone feels: "we are very | sorry
    // for the delay", "I'm | sorry to hear it".
    static constexpr auto kFeelingBefore = std::to_array<std::string_view>(
        {"awfully", "deeply", "extremely", "feel", "feels", "felt", "genuinely", "incredibly",
         "most", "quite", "really", "sincerely", "so", "terribly", "too", "truly", "very"});
    // "here they are | sorry about that": what "here" or "there" opened is whole.
    const bool placeIsWhole = (word(next - 3) == "here" || word(next - 3) == "there") &&
                              inList<kPronounSubjects>(word(next - 2));
    const bool feelsSorry = first == "sorry" && !placeIsWhole &&
                            (isBeForm(last) || inList<kSubjectContractions>(last) ||
                             core::isOneOf(last, kFeelingBefore));
    // A question tag goes with the statement it asks about, and so does the object before it:
    // "you're not coming | are you", "we won't need | it will we".
    const auto tagAt =
        words.size() - next <= 4 ? questionTagStart(words, begin, words.size()) : words.size();
    // "do you think" at the end asks about what came before: "is it worth fixing | do you think".
    const bool thinkTag = next + 3 == words.size() && first == "do" && word(next + 1) == "you" &&
                          (word(next + 2) == "think" || word(next + 2) == "reckon");
    const bool questionTag = tagAt == next ||
                             (tagAt == next + 1 && inList<kObjectPronouns>(first)) || thinkTag ||
                             tagBeforeNewClause(words, begin, next);
    // A count goes on after a word that measures it, after a larger unit and after a verb that
    // takes an amount: "nearly | six hundred pounds", "at least | eight people", "two thousand |
    // four hundred", "the fix only cost | twenty dollars", "half | the team".
    static constexpr auto kAmountVerbs = std::to_array<std::string_view>(
        {"charge", "charged", "charges", "cost", "costs", "earn", "earned", "earns", "owe", "owed",
         "owes", "spend", "spent", "weigh", "weighed", "weighs"});
    const bool countGoesOn = (saysNumber(first) || first.ends_with("teen") || first == "a") &&
                             (last == "nearly" || last == "almost" || atLeast ||
                              ((last == "thousand" || last == "hundred" || last == "million" ||
                                core::isOneOf(last, kAmountVerbs)) &&
                               first != "a"));
    static constexpr auto kHalfOf = std::to_array<std::string_view>(
        {"a", "first", "my", "other", "our", "second", "the", "their", "your"});
    static constexpr auto kWholeOf =
        std::to_array<std::string_view>({"her", "his", "my", "of", "our", "the", "their", "your"});
    const bool halfOfWhole =
        last == "half" && !core::isOneOf(word(next - 2), kHalfOf) && core::isOneOf(first, kWholeOf);
    // What is heard, and what something means, is the clause after it: "sorry to hear | you're
    // not well", "I hear | you've been poorly", "it means | we're short"; "lovely to hear | I'm
    // coming down" ends.
    static constexpr auto kFeelingsOnHearing = std::to_array<std::string_view>(
        {"delighted", "disappointed", "glad", "happy", "pleased", "relieved", "sad", "shocked",
         "sorry", "surprised", "thrilled", "upset"});
    const bool clauseHeard =
        subjectAfter &&
        (((last == "hear" || last == "heard") &&
          (inList<kPronounSubjects>(word(next - 2)) ||
           (word(next - 2) == "to" && core::isOneOf(word(next - 3), kFeelingsOnHearing)))) ||
         last == "means");
    // What is to be checked or confirmed is the clause after it: "could you confirm | you've
    // received them", "just to check | you're okay".
    static constexpr auto kCheckingVerbs =
        std::to_array<std::string_view>({"admit", "assume", "check", "confirm", "ensure", "explain",
                                         "guarantee", "mention", "pretend", "promise", "suggest"});
    static constexpr auto kAskedToCheck = std::to_array<std::string_view>(
        {"and", "can", "could", "i'll", "just", "please", "to", "will", "would", "you"});
    const bool clauseChecked = subjectAfter && core::isOneOf(last, kCheckingVerbs) &&
                               core::isOneOf(word(next - 2), kAskedToCheck);
    // "not" before what is meant instead: "at half past seven not | seven", "bring the good ball
    // not | the flat one"; "I hope not | the forecast" ends.
    static constexpr auto kHedgesBeforeNot = std::to_array<std::string_view>(
        {"afraid",     "assume", "assumed", "believe", "certainly", "course",
         "definitely", "expect", "guess",   "hope",    "hopefully", "if",
         "maybe",      "not",    "or",      "perhaps", "probably",  "really",
         "suppose",    "sure",   "think",   "why"});
    const bool notThis =
        last == "not" && !subjectAfter && !core::isOneOf(word(next - 2), kHedgesBeforeNot);
    // "which" with its verb and no subject after it says more of what came before: "we hit our
    // target early | which is a first for us"; "which is it", "which would you pick" and "which
    // would your dad prefer" ask.
    const auto& whichVerb = word(next + 1);
    const auto& afterWhichVerb = word(next + 2);
    // "which ones are right" asks about the things it names.
    const bool whichNamesThings = whichVerb == "one" || whichVerb == "ones" ||
                                  (whichVerb.ends_with('s') && isAuxiliary(afterWhichVerb));
    const bool whichSaysMore =
        first == "which" && !afterWhichVerb.empty() && !whichNamesThings &&
        (isAuxiliary(whichVerb) || looksLikeFiniteVerb(whichVerb)) &&
        !inList<kPronounSubjects>(afterWhichVerb) &&
        !inList<kSubjectContractions>(afterWhichVerb) &&
        !(core::isOneOf(whichVerb, kQuestionOpeningAuxiliaries) && determines(afterWhichVerb));
    // "who" after a person or "the one" says which: "you're the one | who should present them",
    // "the builder | who did your loft", "on behalf of my father | who is in hospital". One with
    // a subject after its auxiliary asks: "the guy next door | who did you use".
    static constexpr auto kPersons = std::to_array<std::string_view>(
        {"anybody",    "anyone",      "aunt",       "boy",     "boys",    "brother",  "chap",
         "children",   "colleague",   "colleagues", "cousin",  "dad",     "daughter", "everybody",
         "everyone",   "father",      "friend",     "friends", "girl",    "girls",    "gran",
         "grandma",    "grandmother", "guy",        "guys",    "husband", "kids",     "lad",
         "lads",       "lady",        "man",        "men",     "mother",  "mum",      "neighbour",
         "neighbours", "nephew",      "niece",      "ones",    "partner", "people",   "person",
         "sister",     "somebody",    "someone",    "son",     "uncle",   "wife",     "woman",
         "women"});
    // Words in "-er" that name no one: "the parcel is behind the counter | who has the key".
    static constexpr auto kThingsInEr = std::to_array<std::string_view>(
        {"answer",  "border",   "chapter",  "charger", "computer", "container", "cooker", "corner",
         "counter", "cover",    "dinner",   "filter",  "folder",   "heater",    "letter", "matter",
         "number",  "offer",    "order",    "other",   "paper",    "poster",    "power",  "printer",
         "quarter", "register", "reminder", "router",  "shower",   "summer",    "timer",  "trailer",
         "voucher", "water",    "weather",  "winter"});
    const auto whoSaysWhich = [&] {
        if (first != "who") {
            return false;
        }
        const bool doerNamed = (last.ends_with("er") || last.ends_with("ers")) && last.size() > 4 &&
                               !core::isOneOf(last, kThingsInEr) && determines(word(next - 2));
        const bool whoAsks = isAuxiliary(word(next + 1)) &&
                             (personalSubject(word(next + 2)) || namesSomeone(word(next + 2)));
        return !whoAsks && (core::isOneOf(last, kPersons) ||
                            (last == "one" && word(next - 2) == "the") || doerNamed);
    };
    // "apologies" after an owner or a word that describes it is what is offered: "please accept
    // my | apologies for the late reply"; "there's no way" takes its clause: "there's no way | I'm
    // driving in this snow".
    static constexpr auto kHeartfelt =
        std::to_array<std::string_view>({"deepest", "humble", "profuse", "sincere", "sincerest"});
    const bool ownApologies =
        first == "apologies" && (core::isOneOf(last, kOwners) || core::isOneOf(last, kHeartfelt));
    const bool noWayThat = last == "way" && word(next - 2) == "no" &&
                           (word(next - 3) == "there's" || word(next - 3) == "is");
    // What someone was told follows the one told: "the nurse told my dad | he should rest",
    // "please tell the client | we might be late".
    static constexpr auto kReportedModals = std::to_array<std::string_view>(
        {"can", "could", "may", "might", "must", "needed", "should", "will", "would"});
    const bool whatWasTold = inList<kPronounSubjects>(first) &&
                             core::isOneOf(word(next + 1), kReportedModals) &&
                             !inList<kTellingVerbs>(last) &&
                             ((next >= begin + 2 && inList<kTellingVerbs>(word(next - 2))) ||
                              (next >= begin + 3 && inList<kTellingVerbs>(word(next - 3))));
    const bool timeOpensNext =
        next - begin <= 4 && core::isOneOf(words[begin], kTimeOpeners) && namesDay(last);
    // The clause a time takes is a statement: "each time | can someone take a look" asks anew.
    const bool questionOrder =
        inList<kQuestionOpeningAuxiliaries>(first) &&
        (personalSubject(word(next + 1)) || inList<kBareSubjects>(word(next + 1)));
    const bool timeMayTakeClause = last == "time" && !questionOrder &&
                                   (core::isOneOf(word(next - 2), kTimesTakingClauses) ||
                                    (word(next - 2) == "the" && word(next - 3) == "by"));
    // After a clause with its verb the time may as well end it: "the wind was terrible last time |
    // I don't want a repeat", against "every time | I try to print".
    const bool timeAfterClause =
        timeMayTakeClause && next >= begin + 4 && holdsClause(words, begin, next - 2);
    const bool timeTakesClause = timeMayTakeClause && !timeAfterClause;
    // "otherwise" with a subject and its verb says what holds apart from what was said: "just add
    // a bit more about social media | otherwise it's ready to go"; after a clause that says what
    // cannot or would happen it closes that clause ("we can't book the pitch otherwise | it's
    // forty pounds").
    const auto saysWhatWouldHappen = [&] {
        return std::any_of(words.begin() + std::ptrdiff_t(begin),
                           words.begin() + std::ptrdiff_t(next), [](const std::string& w) {
                               return w == "not" || w == "never" || w == "cannot" ||
                                      w.ends_with("n't") || w == "would" || w == "could" ||
                                      w.ends_with("'d");
                           });
    };
    const bool alternativeSaysAnew =
        first == "otherwise" &&
        (inList<kSubjectContractions>(word(next + 1)) ||
         (personalSubject(word(next + 1)) && isAuxiliary(word(next + 2)))) &&
        !saysWhatWouldHappen();
    if (timeTakesClause || numberGoesOn || subjectOfThought || otherwiseTakesClause ||
        timeOpensNext || verbAfterAdverb || reasonIsThat || correlative || dayTakesClause ||
        kindTakesClause || thatTakesVerb || invertedAfterOnly || degreeOfQuantity ||
        shortQuestionOnIt || dateOfDay || conditionWithoutMainClause() || verbOfQuestion ||
        (core::isOneOf(first, kAlternativeLeads) && !alternativeSaysAnew) || timeBeforeNoOne ||
        countedAnswers || hindiCompoundVerb || feelsSorry || whatWasTold || ownApologies ||
        noWayThat || questionTag || countGoesOn || halfOfWhole || clauseHeard || clauseChecked ||
        notThis || whichSaysMore || whoSaysWhich()) {
        return StartVerdict::cannot;
    }
    if (timeAfterClause) {
        return StartVerdict::ruledOut;
    }
    // What is ruled out after the time is said anew: "we eat at six | no phones until after
    // pudding" ("at 3 no 4" was taken back before this step).
    if (first == "no" && timeOfDay && !saysNumber(word(next + 1))) {
        return StartVerdict::starts;
    }
    // "on its way" ends a phrase; "the way | we work" takes a clause. So does "at all" ("the
    // beetroot didn't come up at all | the carrots were fine"), unless after a word that takes one
    // ("anything at all | we can do").
    const bool onTheWay = last == "way" && word(next - 3) == "on";
    const bool endsAtAll = last == "all" && word(next - 2) == "at";
    const bool atAll = endsAtAll && !inList<kClauseHeads>(word(next - 3));
    // "now" that ends a clause is its time: "dad is feeling much better now | he goes home";
    // "now | you mention it" opens one.
    const bool nowEndsClause = last == "now" && closesClause(words, begin, next) != ClauseEnd::open;
    // "then" after a time is the time: "since then | when can the engineer come", "let's go with
    // thursday then | I'll book the room"; "it got better then | it got worse" goes on.
    const bool thenEndsClause =
        last == "then" && (core::isOneOf(word(next - 2), kWeekdays) || word(next - 2) == "since");
    // Auxiliaries that ask before a person; "should" and "had" may open a condition instead
    // ("call me should you need anything").
    static constexpr auto kInvertingAuxiliaries = std::to_array<std::string_view>(
        {"can", "could", "did", "do", "does", "have", "shall", "will", "would"});
    static constexpr auto kModalsThatAsk =
        std::to_array<std::string_view>({"can", "could", "will", "would"});
    static constexpr auto kPeople =
        std::to_array<std::string_view>({"anybody", "anyone", "everybody", "everyone", "he", "i",
                                         "she", "somebody", "someone", "they", "we", "you"});
    // Words after which the inversion belongs to the sentence: "so could I", "or will you",
    // "little did we know", "only then did we", "she said could you wait", "I was wondering |
    // could you", "when can you start".
    static constexpr auto kLeadsIntoInversion = std::to_array<std::string_view>(
        {"and",  "as",     "barely",  "but",  "hardly", "if",     "neither", "never",
         "nor",  "not",    "nowhere", "only", "or",     "rarely", "said",    "say",
         "says", "seldom", "so",      "than", "that",   "whether"});
    // A question told or asked about puts its subject before its verb: "could you tell me when
    // the parents' evening | is this term", "do you know where the spare keys | are".
    static constexpr auto kToldAbout = std::to_array<std::string_view>(
        {"ask", "asked", "check", "confirm", "know", "me", "sure", "us", "wondering"});
    static constexpr auto kToldQuestions =
        std::to_array<std::string_view>({"how", "when", "where", "whether", "why"});
    const bool toldQuestionAwaitsVerb = [&] {
        for (std::size_t q = next - 1; q > begin && q + 5 > next; --q) {
            if (core::isOneOf(words[q], kToldQuestions)) {
                return q + 1 < next && core::isOneOf(words[q - 1], kToldAbout) &&
                       std::none_of(words.begin() + std::ptrdiff_t(q + 1),
                                    words.begin() + std::ptrdiff_t(next), [](const std::string& w) {
                                        return listedVerb(w) || inList<kPronounSubjects>(w) ||
                                               w == "it" || w == "there";
                                    });
            }
        }
        return false;
    }();
    const bool inversionBelongs =
        toldQuestionAwaitsVerb || core::isOneOf(last, kLeadsIntoInversion) ||
        core::isOneOf(last, kQuestionWords) || inList<kTellingVerbs>(last) ||
        last.starts_with("wonder") || last.starts_with("ask") ||
        (last == "little" && word(next - 2) != "a") || (last == "then" && word(next - 2) == "only");
    // An auxiliary first may open a condition, which goes on with the sentence before it: "call
    // me | should you need anything", "it would have been fine | had we known", "the costs would
    // go up | were we to delay". "should I" and "should we" ask: "he offered to look at the door |
    // should I have him do both".
    static constexpr auto kConditionVerbs = std::to_array<std::string_view>(
        {"change", "decide", "encounter", "experience", "find", "have", "need", "notice", "prefer",
         "require", "want", "wish"});
    const bool opensCondition =
        (first == "should" && core::isOneOf(word(next + 1), kClauseSubjects) &&
         word(next + 1) != "i" && word(next + 1) != "we" &&
         core::isOneOf(word(next + 2), kConditionVerbs)) ||
        (first == "were" && word(next + 2) == "to") ||
        (first == "had" && core::isOneOf(word(next + 1), kClauseSubjects) &&
         (word(next + 2).ends_with("ed") || inList<kIrregularPasts>(word(next + 2)) ||
          word(next + 2) == "known" || word(next + 2) == "been") &&
         std::any_of(words.begin() + std::ptrdiff_t(begin), words.begin() + std::ptrdiff_t(next),
                     [](const std::string& w) {
                         return w == "would" || w == "could" || w == "might" || w == "wouldn't";
                     }));
    // After a verb that introduces a clause the question goes on its own: "it's longer than we
    // agreed | could you read it".
    const bool asksAfterClauseVerb = core::isOneOf(first, kInvertingAuxiliaries) &&
                                     core::isOneOf(word(next + 1), kPeople) && !inversionBelongs;
    static constexpr auto kNumberedNouns = std::to_array<std::string_view>(
        {"aisle", "bay",     "bus",   "chapter", "extra", "flat",     "floor", "gate",
         "grade", "invoice", "level", "number",  "page",  "platform", "room",  "section",
         "size",  "table",   "unit",  "version", "ward",  "year"});
    // "my passport expires in may | I need to renew it".
    const bool theMonth = last == "may" && inList<kPhrasePrepositions>(word(next - 2));
    // A participle after "be" takes no clause: "the trip is confirmed | children must bring".
    const bool passive = last.ends_with("ed") && isBeForm(word(next - 2));
    // What someone wonders is the question that follows it: "I was wondering | could you".
    if (last.starts_with("wonder") && isAuxiliary(first)) {
        return StartVerdict::cannot;
    }
    // A number counts the noun after it: "anyone who misses more than two | sessions will".
    // A sign-off counts nothing: "I'm free any time after six | cheers ian".
    const bool countsNoun = ((inList<kNumberWords>(last) && last != "one") || isNumber(last)) &&
                            countedNoun && contentWord(first) && !signsOff(words, next);
    // A verb that does not stand without its object takes the noun phrase after it: "the client
    // wanted | the design changed"; after a subject on a noun it may leave its object to the noun
    // ("here is the file you needed | the rest will follow").
    static constexpr auto kObjectVerbs =
        std::to_array<std::string_view>({"bought", "brought", "included", "includes", "needed",
                                         "needs", "received", "replaced", "wanted", "wants"});
    const bool objectFollows = core::isOneOf(last, kObjectVerbs) &&
                               inList<kSubjectPhraseOpeners>(first) &&
                               !isAuxiliary(word(next - 2)) &&
                               !(personalSubject(word(next - 2)) && contentWord(word(next - 3)));
    // "be" after "here" or "there" and a pronoun says where the thing is: "here they are | sorry
    // about that", "there she is | I can see her now".
    const bool saysWhere = isBeForm(last) && next >= begin + 3 &&
                           (word(next - 3) == "here" || word(next - 3) == "there") &&
                           (inList<kPronounSubjects>(word(next - 2)) || word(next - 2) == "it") &&
                           !inList<kPhrasePrepositions>(first);
    // A modal ends a condition or a time that leaves out its verb, and a subject after it opens a
    // clause of its own: "come along if you can | we'll be sorting the rota", "as soon as you can
    // | olivia needs them for the board" (but "if we do | it before january").
    static constexpr auto kEllipticalModals = std::to_array<std::string_view>(
        {"can", "can't", "could", "couldn't", "should", "will", "won't", "would"});
    static constexpr auto kConditionsAndTimes =
        std::to_array<std::string_view>({"as", "if", "when", "whenever"});
    const bool modalEndsCondition =
        core::isOneOf(last, kEllipticalModals) && next >= begin + 3 &&
        core::isOneOf(word(next - 2), kClauseSubjects) &&
        core::isOneOf(word(next - 3), kConditionsAndTimes) &&
        (personalSubject(first) || (first == "it" && verbAfterSubject(word(next + 1))) ||
         (namesSomeone(first) && (verbAfterSubject(word(next + 1)) ||
                                  (word(next + 1).ends_with('s') && contentWord(word(next + 1))))));
    static constexpr auto kKnowingVerbs =
        std::to_array<std::string_view>({"forgot", "reckoned", "understand", "understood"});
    static constexpr auto kStrengtheningWords =
        std::to_array<std::string_view>({"perfectly", "quite", "really", "so", "too", "very"});
    const bool ruledOut =
        questionPhraseTakesVerb || countsNoun || objectFollows ||
        (introducesClause(last) && !passive && !nowEndsClause && !thenEndsClause &&
         !asksAfterClauseVerb) ||
        (isAuxiliary(first) && (inversionBelongs || opensCondition)) ||
        // "please" within a question that an auxiliary opened: "could the person who borrowed
        // the projector | please return it"; "do you think" within one a question word opened:
        // "which of the quotes | do you think is more reasonable".
        (first == "please" && core::isOneOf(words[begin], kModalsThatAsk)) ||
        (first == "do" && word(next + 1) == "you" &&
         (word(next + 2) == "think" || word(next + 2) == "reckon" || word(next + 2) == "suppose") &&
         core::isOneOf(words[begin], kQuestionWords)) ||
        // So do these verbs of knowing: "I completely forgot | it was bin day", "I understand |
        // you're the new agent".
        (core::isOneOf(last, kKnowingVerbs) && (subjectFirst || first == "it")) ||
        // An adjective of feeling or knowing takes the clause: "she was really pleased | we could
        // make it", "I'm a bit worried | it could be damp"; "it" after one made stronger or asked
        // about as often says something new ("I'm so sorry | it must have slipped", "is that true
        // | it seems a lot").
        (inList<kClauseAdjectives>(last) &&
         (subjectFirst || (first == "it" && !core::isOneOf(word(next - 2), kStrengtheningWords) &&
                           !sentenceAsks(words, begin, next)))) ||
        (inList<kClauseHeads>(last) && !onTheWay && !atAll && !objectInClause(words, next) &&
         commentEnd(words, next) == next && !opensRequest(words, next) && first != "sorry" &&
         first != "thank" && first != "thanks" && !signsOff(words, next) &&
         !core::isOneOf(first, kSentenceAdverbs) &&
         !(isAuxiliary(first) && core::isOneOf(word(next + 1), kClauseSubjects))) ||
        core::isOneOf(last, kAlternativeLeads) ||
        (isAuxiliary(last) && !theMonth && !saysWhere && !modalEndsCondition &&
         !signsOffWithName(words, next)) ||
        // A pronoun after a preposition or after a verb with "to" is its object: "forward this to
        // | you", "to trim | it".
        ((first == "you" || first == "it") &&
         (inList<kPhrasePrepositions>(last) || last == "to" || word(next - 2) == "to")) ||
        // "wants to | thank you in person".
        (last == "to" && !core::isOneOf(first, kClauseSubjects) &&
         !inList<kSubjectPhraseOpeners>(first) && !signsOffWithName(words, next)) ||
        // "number | six", "room | four".
        (core::isOneOf(last, kNumberedNouns) && (inList<kNumberWords>(first) || isNumber(first))) ||
        (last == "please" && !signsOffWithName(words, next)) ||
        // "find out how much | the repairs will cost", "how long | the part would take".
        word(next - 2) == "how" ||
        // "check which room | the workshop is in", "just in case | you need it".
        (word(next - 2) == "which" || word(next - 2) == "what" || word(next - 2) == "whose") ||
        (last == "case" && word(next - 2) == "in") ||
        // "she said actually | it was fine".
        (inList<kVerbAdverbs>(last) && introducesClause(word(next - 2))) ||
        subjectAwaitsVerb(words, begin, next) || questionAwaitsVerb(words, begin, next) ||
        // So may a subject after a greeting's name: "hello mr khan the boy you're tutoring | did
        // very well".
        (phraseAt > begin && subjectAwaitsVerb(words, phraseAt, next)) ||
        // A correction goes on with the sentence it corrects: "at 5 actually | I meant 6".
        (core::isOneOf(last, kCorrectionWords) && !isAuxiliary(word(next - 2)) &&
         word(next - 2) != "to" && word(next - 2) != "or" && word(next - 2) != "and");
    // Whether a noun phrase of a noun, maybe with one word before it, ends before word `k`: "the
    // client | signs", "the new sign | arrives", "the kids | go".
    const auto nounPhraseBefore = [&](std::size_t from, std::size_t k) {
        return k >= from + 2 && contentWord(words[k - 1]) &&
               (inList<kSubjectPhraseOpeners>(words[k - 2]) ||
                (k >= from + 3 && contentWord(words[k - 2]) &&
                 inList<kSubjectPhraseOpeners>(words[k - 3])));
    };
    // After a subordinate clause its main clause follows: "when I get home | I will call",
    // "had I known | I would have come", "that if you ask nicely | they will help", "if the
    // weather is good | we will go". Once the main clause has its subject and verb, a sentence
    // may follow it: "if the weather is good we will eat outside | please bring a hat".
    // A word after a personal subject is its verb too: "when we arrive", "once you sign".
    const auto hasVerb = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            const auto& w = words[k];
            // A verb ending in -s after "it" or "that" is the verb of an opening clause too: "if
            // that works for you | I'll".
            const auto subject = k > from ? std::string_view(words[k - 1]) : std::string_view();
            // "whoever owns the fish", "if the weather's bad".
            const bool subjectBefore = core::isOneOf(subject, kClauseSubjects) ||
                                       subject == "whoever" || subject == "whatever";
            // "if nobody claims it", "when everyone arrives".
            const bool bareSubjectsVerb =
                inList<kBareSubjects>(subject) && subject != "it" && looksLikeFiniteVerb(w);
            const bool nounIs = w.ends_with("'s") && k > from + 1 &&
                                inList<kSubjectPhraseOpeners>(words[k - 1]) && contentWord(w);
            // "when the client signs off", "whether the grant comes through".
            const bool nounsVerb =
                nounPhraseBefore(from, k) && looksLikeFiniteVerb(w) && !pluralNounAt(words, k);
            if (isAuxiliary(w) || inList<kPlainVerbs>(w) || inList<kBareVerbs>(w) ||
                inList<kIrregularPasts>(w) || w.ends_with("ed") || nounIs || nounsVerb ||
                // "if it's late": the verb is run into its subject.
                inList<kSubjectContractions>(w) || bareSubjectsVerb ||
                (subjectBefore && (verbAfterSubject(w) || contentWord(w))) ||
                ((subject == "it" || subject == "that") && looksLikeFiniteVerb(w))) {
                return true;
            }
        }
        return false;
    };
    // After a greeting and a name the sentence proper opens: "hi simon when you get a chance |
    // could you approve my request".
    const std::size_t opening = greets && afterName + 1 < next ? afterName : begin;
    // "if so" and "if not" stand for a whole condition; "after the service on sunday" is a phrase
    // of time: neither waits for a verb of its own.
    const bool openingWhole =
        (words[opening] == "if" && (word(opening + 1) == "so" || word(opening + 1) == "not")) ||
        inList<kTimeSubordinators>(words[opening]);
    static constexpr auto kModalsAfterIt = std::to_array<std::string_view>(
        {"can", "could", "might", "must", "should", "will", "won't", "would"});
    // "how much longer it would be" asks inside the clause.
    const auto askedJustBefore = [&](std::size_t k) {
        return std::any_of(words.begin() + std::ptrdiff_t(k >= opening + 3 ? k - 3 : opening),
                           words.begin() + std::ptrdiff_t(k), [](const std::string& w) {
                               return core::isOneOf(w, kQuestionWords) || w == "whether";
                           });
    };
    const auto mainClauseStarted = [&] {
        for (std::size_t k = opening + 2; k + 1 < next; ++k) {
            // A verb with a subject straight after it left its object to the noun before: "if I
            // don't get the grades I need | I'll".
            const bool onNounBefore = k + 2 < words.size() && personalSubject(words[k + 2]);
            // A subject straight after a noun whose verb leaves its object out is a clause on
            // the noun: "if there's anything else | you need just let me know".
            const auto onNounAfter = [&] {
                const auto& afterVerb = word(k + 2);
                return (contentWord(words[k - 1]) || words[k - 1] == "else") &&
                       inList<kPlainVerbs>(words[k + 1]) &&
                       (afterVerb.empty() || inList<kVerbAdverbs>(afterVerb) ||
                        introducesClause(afterVerb) || opensRequest(words, k + 2));
            };
            if (((core::isOneOf(words[k], kClauseSubjects) && verbAfterSubject(words[k + 1]) &&
                  !onNounBefore && !onNounAfter()) ||
                 (inList<kSubjectContractions>(words[k]) && !introducesClause(words[k - 1])) ||
                 (words[k] == "please" && !isAuxiliary(words[k - 1]) &&
                  !personalSubject(words[k - 1])) ||
                 // "after the service | there will be tea", "when I called back | nobody had any
                 // record", "if he needs them | ring the clinic".
                 (words[k] == "there" && isAuxiliary(words[k + 1])) ||
                 (inList<kBareSubjects>(words[k]) && words[k] != "it" &&
                  verbAfterSubject(words[k + 1])) ||
                 // A free relative is the subject of the verb after its own: "whoever baked the
                 // cake | deserves a prize", "whatever you pick | works for us".
                 ((words[opening] == "whoever" || words[opening] == "whatever") &&
                  (isBeForm(words[k]) ||
                   (words[k].ends_with('s') && looksLikeFiniteVerb(words[k]))) &&
                  hasVerb(opening + 1, k)) ||
                 // "it" is no object where no verb came before it: "after six weeks away | it
                 // feels good"; nor before a modal, nor after a noun or a time with its verb
                 // after it: "once the part arrives | it will be fitted", "if it's not claimed
                 // by june | it goes to the charity shop".
                 (words[k] == "it" &&
                  ((verbAfterSubject(words[k + 1]) && !hasVerb(opening, k)) ||
                   (core::isOneOf(words[k + 1], kModalsAfterIt) && !askedJustBefore(k)) ||
                   ((contentWord(words[k - 1]) || inList<kClauseEndingWords>(words[k - 1])) &&
                    (verbAfterSubject(words[k + 1]) || looksLikeFiniteVerb(words[k + 1]))))) ||
                 // "if you need a permit | that's the best time".
                 (words[k] == "that's" && !introducesClause(words[k - 1]) &&
                  !core::isOneOf(words[k - 1], kQuestionWords)) ||
                 ((opensRequest(words, k) ||
                   // "if you hear anything | let me know".
                   (words[k] == "let" && core::isOneOf(words[k + 1], kObjectPronouns))) &&
                  !personalSubject(words[k - 1]) && !nounPhraseBefore(opening, k) &&
                  !isAuxiliary(words[k - 1]) && words[k - 1] != "to" &&
                  !introducesClause(words[k - 1])) ||
                 // A question: "when you get a chance | could you approve it".
                 (inList<kQuestionOpeningAuxiliaries>(words[k]) &&
                  inList<kPronounSubjects>(words[k + 1])) ||
                 (inList<kSubjectPhraseOpeners>(words[k]) && verbOfPhraseSubject(words, k) != 0 &&
                  verbOfPhraseSubject(words, k) < next)) &&
                (openingWhole || hasVerb(opening, k))) {
                return true;
            }
        }
        return false;
    };
    // "when can you start" asks, and a sentence may follow it, after a greeting too ("hi sandra
    // when are you painting the hall | the walls are marked").
    auto subordinate = once([&] {
        return opensSubordinateClause(words, opening, words.size()) && !mainClauseStarted() &&
               !(core::isOneOf(words[opening], kQuestionWords) &&
                 questionFrom(words, opening, next));
    });
    // A question an auxiliary opened takes its verb after a short subject: "can the IT team | take
    // a look", "does the price | include shipping". "have a" wishes: "have a lovely summer | see
    // you in september".
    const bool wish = words[begin] == "have" && (word(begin + 1) == "a" || word(begin + 1) == "an");
    // So does a longer subject with a phrase on it after a modal or "do": "could a member of
    // staff | call me back", "can someone from the front desk | bring up towels" ("is there a key
    // for the shed | check the drawer" has had its verb).
    static constexpr auto kVerbTakingAuxiliaries = std::to_array<std::string_view>(
        {"can", "could", "did", "do", "does", "should", "will", "would"});
    static constexpr auto kSubjectPhrasePrepositions =
        std::to_array<std::string_view>({"at", "from", "in", "of", "on", "with"});
    static constexpr auto kSomeone =
        std::to_array<std::string_view>({"anybody", "anyone", "somebody", "someone"});
    const auto& subject = word(begin + 1);
    const bool subjectWithPhrase =
        next - begin <= 7 && core::isOneOf(words[begin], kVerbTakingAuxiliaries) &&
        (inList<kNounPhraseOpeners>(subject) || subject == "a" || subject == "an" ||
         core::isOneOf(subject, kSomeone)) &&
        std::any_of(
            words.begin() + std::ptrdiff_t(begin + 2), words.begin() + std::ptrdiff_t(next),
            [](const std::string& w) { return core::isOneOf(w, kSubjectPhrasePrepositions); });
    // Any bare verb of a request or of moving may be its verb: "have my results | come back yet",
    // "does the new system | let us book half days"; after a judgement the question had its verb
    // ("does that sound fair | let me know").
    const bool judged = core::isOneOf(last, kClosingWords) || last == "fair";
    const bool bareVerb =
        listedVerb(first) || (!judged && (inList<kRequestVerbs>(first) ||
                                          core::isOneOf(first, kMovingVerbs) || first == "let"));
    const bool questionTakesVerb = core::isOneOf(words[begin], kInvertingAuxiliaries) && !wish &&
                                   (next - begin <= 4 || subjectWithPhrase) &&
                                   !hasVerb(begin + 1, next) && bareVerb;
    // A question "be" opened waits for what it asks of the thing named: "are the forms | the
    // school sent home supposed to be signed".
    static constexpr auto kBeThatAsks =
        std::to_array<std::string_view>({"are", "is", "was", "were"});
    const bool questionWaitsForPredicate =
        core::isOneOf(words[begin], kBeThatAsks) && next - begin == 3 &&
        inList<kNounPhraseOpeners>(words[begin + 1]) && words[begin + 1] != "that" &&
        words[begin + 1] != "this" && contentWord(last);
    // A question on which thing or how many whose question has no verb yet takes the auxiliary
    // after it, after a greeting too: "which of the two rooms at the station | do you prefer",
    // "hey paul how many miles | did you run"; "what about friday | would that work" and "what a
    // shame | will they" ask anew.
    const auto asksWhichOrHowMany = [&] {
        const auto second = word(opening + 1);
        return (asksWhichThing(opening) && second != "about") ||
               (words[opening] == "how" && (second == "many" || second == "much"));
    };
    // "what time's the call" has its verb; "at grandma's house" has none.
    const auto verbSoFar = [&] {
        for (std::size_t k = opening + 1; k < next; ++k) {
            if ((words[k].ends_with("'s") && k <= opening + 2) ||
                (looksLikeFiniteVerb(words[k]) && !pluralNounAt(words, k))) {
                return true;
            }
        }
        return hasVerb(opening + 1, next);
    };
    const bool questionTakesAuxiliary = isAuxiliary(first) && asksWhichOrHowMany() && !verbSoFar();
    // "what" with a subject after it opens a clause that is the subject of the sentence, whose
    // verb is still to come: "what I mean to say in | the card is thank you".
    static constexpr auto kBeAfterWhat =
        std::to_array<std::string_view>({"is", "isn't", "was", "wasn't"});
    const bool whatClauseAwaitsVerb =
        words[begin] == "what" && personalSubject(words[begin + 1]) &&
        std::none_of(words.begin() + std::ptrdiff_t(begin + 2),
                     words.begin() + std::ptrdiff_t(next),
                     [](const std::string& w) { return core::isOneOf(w, kBeAfterWhat); });
    // An auxiliary whose subject or adverbs have come but not its verb waits for it: "did the
    // plumber ever | come back", "could the driver | ring me", "we can both | sign it".
    const auto auxiliaryAwaitsVerb = [&] {
        if (!listedVerb(first)) {
            return false;
        }
        const auto adverb = [](std::string_view w) {
            return inList<kVerbAdverbs>(w) || w == "both" || (w.size() > 4 && w.ends_with("ly"));
        };
        for (std::size_t a = next - 1; a > begin && a + 6 > next; --a) {
            if (!isAuxiliary(words[a]) || isBeForm(words[a])) {
                continue;
            }
            const bool adverbsOnly = std::all_of(words.begin() + std::ptrdiff_t(a + 1),
                                                 words.begin() + std::ptrdiff_t(next), adverb);
            if (a + 1 < next && adverbsOnly && personalSubject(words[a - 1])) {
                return true;
            }
            // After a longer subject the last word may be the verb: "what time does your flight
            // land | text me the number"; after a preposition it is its object ("could a member
            // of staff | call me back").
            const bool lastMayBeVerb =
                next - a > 3 && !adverb(last) && !inList<kPhrasePrepositions>(word(next - 2));
            const auto& subject = words[a + 1];
            return a + 1 < next && !lastMayBeVerb &&
                   (inList<kNounPhraseOpeners>(subject) || subject == "a" || subject == "an" ||
                    namesSomeone(subject)) &&
                   !hasVerb(a + 1, next) && sentenceAsks(words, begin, next);
        }
        return false;
    };
    if (questionTakesVerb || questionWaitsForPredicate || questionTakesAuxiliary ||
        whatClauseAwaitsVerb || auxiliaryAwaitsVerb()) {
        return StartVerdict::cannot;
    }
    // A subject after "which of" the things before the question's verb says which: "which of the
    // two quotes | we got for the roof do you think".
    const bool whichOfTakesClause =
        words[begin] == "which" && word(begin + 1) == "of" && !hasVerb(begin, next) && subjectFirst;
    // "do" before what was done is the verb of the sentence so far: "the parents who helped at
    // the fair | did an amazing job", "the cafe on the corner | does better coffee".
    static constexpr auto kDoneThings = std::to_array<std::string_view>(
        {"a", "an", "better", "everything", "more", "nothing", "something", "well", "worse"});
    const bool doneByNoun = (first == "do" || first == "does" || first == "did") &&
                            core::isOneOf(word(next + 1), kDoneThings);
    // "should you need anything" is a condition whatever the model reads into it.
    if (isAuxiliary(first) && opensCondition) {
        return StartVerdict::cannot;
    }
    // After "there's anything" a clause whose verb leaves its object is one on that word: "just
    // say if there's anything at all | we can do to help".
    static constexpr auto kIndefiniteHeads = std::to_array<std::string_view>(
        {"anyone", "anything", "everything", "nothing", "someone", "something"});
    const std::size_t head = endsAtAll ? next - 3 : next - 1;
    const bool thereIsHead =
        core::isOneOf(word(head), kIndefiniteHeads) &&
        (word(head - 1) == "there's" || word(head - 1) == "there" || word(head - 1) == "is");
    if (thereIsHead && personalSubject(first)) {
        const std::size_t verb = verbOfPronoun(words, next);
        // "anything I can do to help": "do" has its object in "anything".
        if (verb != 0 && verb < words.size() &&
            (leavesGap(words, verb) || (word(verb + 1) == "do" && word(verb + 2) == "to"))) {
            return StartVerdict::cannot;
        }
    }
    // "otherwise" closes a clause of what would have happened: "I'd never have made it on time
    // otherwise | let me buy you lunch" ("confirm by friday otherwise let me know" leads on).
    const auto wouldHaveBeen = [&] {
        const auto from = words.begin() + std::ptrdiff_t(begin);
        const auto to = words.begin() + std::ptrdiff_t(next);
        return std::find(from, to, "have") != to && std::any_of(from, to, [](const std::string& w) {
                   return w == "would" || w == "could" || w == "might" || w.ends_with("'d");
               });
    };
    if (last == "otherwise" && wouldHaveBeen() && !subordinate() &&
        (opensRequest(words, next) || first == "let" || first == "please" ||
         personalSubject(first))) {
        return StartVerdict::starts;
    }
    if (ruledOut || whichOfTakesClause || doneByNoun) {
        return subordinate() ? StartVerdict::cannot : StartVerdict::ruledOut;
    }
    // After a clause of its own the condition closes the sentence; one that opens the sentence
    // takes the clause after it for its main one.
    if (modalEndsCondition) {
        return subordinate() ? StartVerdict::cannot : StartVerdict::starts;
    }
    auto holds = once([&] { return holdsClause(words, begin, next); });
    // "that's fine | I", but "the parking fine | I received".
    const bool closingNoun =
        inList<kPhraseStarts>(word(next - 2)) || inList<kPhraseStarts>(word(next - 3));
    if (core::isOneOf(last, kClosingWords) && core::isOneOf(first, kClauseSubjects) &&
        !closingNoun) {
        if (subordinate()) {
            return StartVerdict::cannot;
        }
        return core::isOneOf(word(next - 2), kJoiningWords) ? StartVerdict::ruledOut
                                                            : StartVerdict::starts;
    }
    // A subordinate clause inside a sentence holds back a break while it waits for its verb, and
    // after a word that introduces it, where the main clause follows it ("I have noticed that if
    // you ask nicely | they will help"); "call me when you land | I'll pick you up" ends with it,
    // and "until wednesday" is a phrase.
    static constexpr auto kSubordinateLeads = std::to_array<std::string_view>(
        {"and", "because", "believe", "but", "feel", "felt", "found", "guess", "hope", "mean",
         "noticed", "or", "said", "say", "says", "so", "that", "think", "thought"});
    // Which clause inside the sentence waits: none, one without its verb yet ("let me know if the
    // files | I sent you open properly"), or one with its verb after "that" whose main clause is
    // still to come ("I have noticed that if you ask nicely | they will help").
    enum class Waiting { none, verb, mainClause };
    const auto waitingClause = [&] {
        for (std::size_t k = begin + 1; k < next; ++k) {
            // "by the time" opens a clause as "when" does: "and by the time I got home | it was
            // too late".
            const bool byTheTime = k >= begin + 3 && words[k] == "time" && words[k - 1] == "the" &&
                                   words[k - 2] == "by";
            // "because of the holiday" is a phrase, not a clause.
            const bool phrase = k + 1 < next && words[k + 1] == "of";
            if ((!inList<kInnerSubordinators>(words[k]) || phrase) && !byTheTime) {
                continue;
            }
            const auto& lead = words[byTheTime ? k - 3 : k - 1];
            bool clause = false;
            bool verb = false;
            // The subjects after the subordinator, and the verbs without one: a second clause
            // after the first is its main one ("but when I got there | they refused").
            std::size_t clauses = 0;
            for (std::size_t c = k + 1; c < next; ++c) {
                clause = clause || (c <= k + 4 && (inList<kPronounSubjects>(words[c]) ||
                                                   inList<kPhraseStarts>(words[c])));
                verb = verb || (verbAfterSubject(words[c]) && !pluralNounAt(words, c)) ||
                       inList<kSubjectContractions>(words[c]) ||
                       core::isOneOf(words[c - 1], kClauseSubjects);
                const bool afterSubject = personalSubject(words[c - 1]) ||
                                          isAuxiliary(words[c - 1]) ||
                                          inList<kVerbAdverbs>(words[c - 1]);
                const bool verbOfItsOwn =
                    (isAuxiliary(words[c]) || inList<kIrregularPasts>(words[c]) ||
                     looksLikeFiniteVerb(words[c])) &&
                    !pluralNounAt(words, c) && !afterSubject;
                clauses += personalSubject(words[c]) || verbOfItsOwn;
            }
            if (clause && !verb) {
                return Waiting::verb;
            }
            if (verb && core::isOneOf(lead, kSubordinateLeads)) {
                return clauses == 1 && lead == "that" ? Waiting::mainClause : Waiting::verb;
            }
        }
        return Waiting::none;
    };
    const auto innerSubordinate = [&] { return waitingClause() != Waiting::none; };

    // "it" opens a clause before a verb of its own ("the server was down | it is back up"); after
    // a verb it is the verb's object ("however you want to do it is fine").
    static constexpr auto kVerbsAfterIt = std::to_array<std::string_view>(
        {"can",    "can't", "could",  "couldn't", "does",  "doesn't", "didn't", "has",     "hasn't",
         "is",     "isn't", "keeps",  "looks",    "might", "must",    "needs",  "seems",   "should",
         "sounds", "was",   "wasn't", "will",     "won't", "works",   "would",  "wouldn't"});
    static constexpr auto kVerbsBeforeIt = std::to_array<std::string_view>(
        {"did", "do", "does", "done", "fix", "get", "got", "keep", "leave", "left", "made", "make",
         "put", "saw", "see", "take", "took"});
    // "I mean" explains what came before rather than starting anew.
    const bool explains = first == "i" && (word(next + 1) == "mean" || word(next + 1) == "meant");
    const std::size_t pronounVerb = verbOfPronoun(words, next);
    // A word between a pronoun and a pronoun object is a verb: "I split it between us".
    const bool verbOfPronoun =
        verbAfterSubject(word(pronounVerb)) ||
        (core::isOneOf(word(pronounVerb + 1), kObjectPronouns) && contentWord(word(pronounVerb)));
    const bool pronounSubject = core::isOneOf(first, kClauseSubjects) &&
                                !inList<kCausativeVerbs>(last) && last != "however" &&
                                verbOfPronoun && !explains;
    // After a clause that ends on a time, an adverb or what follows "be", "it" is no object: "the
    // new one arrives tomorrow | it scans straight to email".
    auto clauseEnd = once([&] { return closesClause(words, begin, next); });
    const auto noNounBefore = [&] { return clauseEnd() == ClauseEnd::onOther; };
    const bool itSubject = first == "it" &&
                           (core::isOneOf(word(next + 1), kVerbsAfterIt) ||
                            (looksLikeFiniteVerb(word(next + 1)) && noNounBefore())) &&
                           next + 2 < words.size() && !core::isOneOf(last, kVerbsBeforeIt) &&
                           last != "however" && hasVerb(begin, next);
    // Only a noun takes a clause on it: "how was your holiday | I hope you had some sun".
    const auto opensClause = [&] {
        return !subordinate() &&
               (inList<kSubjectContractions>(first) || pronounSubject || itSubject) && holds() &&
               !inList<kTellingVerbs>(word(next - 2)) && !inList<kTellingVerbs>(word(next - 3)) &&
               !innerSubordinate() && (noNounBefore() || !opensRelativeClause(words, next)) &&
               // A verb without an auxiliary after a question is as often a clause on its last noun
               // ("where did you put the keys I gave you").
               !(pronounSubject && !isAuxiliary(word(next + 1)) && !noNounBefore() &&
                 sentenceAsks(words, begin, next));
    };
    // "how much money | do you need" is one question.
    // A question word after a verb of knowing or a preposition opens what is known: "I don't
    // understand | how that's possible", "could someone show her | where everything is".
    static constexpr auto kKnowingWords = std::to_array<std::string_view>(
        {"about", "decide", "explain", "on", "remember", "understand", "work"});
    const bool knownQuestion =
        core::isOneOf(first, kQuestionWords) &&
        (core::isOneOf(last, kKnowingWords) || inList<kTellingVerbs>(word(next - 2)));
    const auto asks = [&] {
        return !subordinate() && !knownQuestion &&
               ((core::isOneOf(first, kQuestionOpeningAuxiliaries) &&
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
                                         "the", "their", "them", "these", "this", "those", "your"});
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
    const bool apologises = ((first == "sorry" || first == "apologies") &&
                             (word(next + 1) == "about" || word(next + 1) == "for")) ||
                            (first == "thank" && word(next + 1) == "you") ||
                            (first == "well" && word(next + 1) == "done");
    const auto requests = [&] {
        return !subordinate() && next - begin >= 3 &&
               ((core::isOneOf(first, kRequestWords) && !isAuxiliary(word(next + 1))) ||
                apologises ||
                (first == "let" && (word(next + 1) == "me" || word(next + 1) == "us"))) &&
               !(inList<kPronounSubjects>(last) &&
                 !(last == "there" && inList<kPhrasePrepositions>(word(next - 2)))) &&
               holds();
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
            // "do you want me to book the taxi | or will you" asks on.
            if (inList<kPronounSubjects>(words[k]) || core::isOneOf(words[k], kJoiningWords)) {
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
               !(word(next - 2) == "to" || inList<kRequestVerbs>(last) ||
                 inList<kBareVerbs>(last)) &&
               sentenceAsks(words, begin, next);
    };
    // After a clause that closed, a statement with a noun phrase for its subject ("the meeting
    // was moved to thursday | the room is the same", "can we move the call to three | something
    // came up") or a request ("the bridge is closed | take the long way around").
    // A sign-off or a wish is never what was told: "bring the slides you showed me yesterday |
    // see you there".
    auto mainClauseHeld =
        once([&] { return !subordinate() && next - begin >= 3 && holds() && !innerSubordinate(); });
    auto closedBeforeSignOff =
        once([&] { return mainClauseHeld() && clauseEnd() != ClauseEnd::open; });
    auto closed = once([&] {
        return closedBeforeSignOff() && !inList<kTellingVerbs>(word(next - 2)) &&
               !inList<kTellingVerbs>(word(next - 3));
    });

    auto phraseVerbOf = once([&] { return verbOfPhraseSubject(words, next); });
    const auto statementFollows = [&] {
        return closed() && phraseVerbOf() != 0 &&
               (clauseEnd() == ClauseEnd::onOther || !leavesGap(words, phraseVerbOf()));
    };
    // A subordinate clause whose subject still waits for its verb takes the verb: "before their
    // friends | come round".
    const auto subjectOfSubordinate = [&] {
        for (std::size_t k = next > begin + 4 ? next - 4 : begin; k + 1 < next; ++k) {
            if (!inList<kSubordinators>(words[k])) {
                continue;
            }
            bool verb = false;
            for (std::size_t v = k + 1; v < next; ++v) {
                verb = verb || (verbAfterSubject(words[v]) && !pluralNounAt(words, v));
            }
            return !verb;
        }
        return false;
    };
    // A request is no clause of an adjective of feeling: "the directors were really impressed |
    // let's grab a coffee".
    const auto closedOrFeeling = [&] {
        return closed() || (inList<kClauseAdjectives>(last) && mainClauseHeld());
    };
    const auto requestFollows = [&] {
        return closedOrFeeling() && opensRequest(words, next) &&
               !inList<kCausativeVerbs>(word(next - 2)) &&
               !inList<kCausativeVerbs>(word(next - 3)) && !subjectOfSubordinate();
    };
    // A question after a clause that closed: "the hotel only has twin rooms left | is that okay
    // with you", "prices went up | is everyone still in", "would ten suit you".
    static constexpr auto kAskedSubjects = std::to_array<std::string_view>(
        {"anybody", "anyone", "anything", "everybody", "everyone", "everything", "he", "i", "it",
         "she", "somebody", "someone", "something", "that", "there", "they", "this", "we", "you"});
    const auto asked = word(next + 1);
    // "our cat had kittens last night | would your girls like one".
    // A verb still waiting for its object takes no question as one: "my phone screen cracked |
    // is it covered by the warranty". A second subject before the verb makes the words a subject
    // with a clause on it, waiting for its verb: "the reason the project failed | is that".
    const auto afterVerb = [&] {
        const bool oneSubject = std::none_of(
            words.begin() + std::ptrdiff_t(begin + 1), words.begin() + std::ptrdiff_t(next - 1),
            [](const std::string& w) {
                return inList<kSubjectPhraseOpeners>(w) || inList<kPronounSubjects>(w) ||
                       w == "a" || w == "an" || w == "who" || w == "which" || w == "that";
            });
        return oneSubject && !subordinate() && next - begin >= 3 &&
               clauseEnd() == ClauseEnd::open && holds() &&
               (last.ends_with("ed") || inList<kIrregularPasts>(last)) &&
               !inList<kTellingVerbs>(last) && !introducesClause(last) && isAuxiliary(first) &&
               first != "am" && core::isOneOf(asked, kAskedSubjects);
    };
    // A verb in its bare form: "make", "suit".
    const auto bareVerbAt = [&](std::size_t k) {
        const auto& w = word(k);
        return !w.ends_with("ed") && !w.ends_with("ing") &&
               !(w.ends_with('s') && !w.ends_with("ss")) && (listedVerb(w) || contentWord(w));
    };
    // An auxiliary before a person or a thing asks anew after any clause that has its verb, even
    // one that may go on: "it's a bit longer than we agreed | could you read the section", "she'll
    // be sitting next to ben | could someone show her around".
    const auto invertedQuestion = [&] {
        const bool asksOfThat = asked == "that" && first != "do" && first != "did" &&
                                first != "have" && first != "shall";
        // A modal before a noun phrase: "a child was nearly hit last week | could the council
        // look at it".
        const bool asksOfThing = core::isOneOf(first, kModalsThatAsk) &&
                                 (asked == "the" || core::isOneOf(asked, kOwners));
        // A name before a verb's bare form, and after "did" or "does" any one word, a name that
        // is also a word among them: "how was the first day at the new school | did tom make any
        // friends", "| does lunch suit you" (but "do you know if the chemist | does flu jabs").
        const auto& verbAsked = word(next + 2);
        const bool didOfWord = (first == "did" || first == "does") && contentWord(asked) &&
                               !verbAfterSubject(asked) && !innerSubordinate();
        const bool asksOfName =
            (namesSomeone(asked) || didOfWord) && first != "have" && bareVerbAt(next + 2);
        // "has" before one word and "been": "anyone could have driven in | has security been
        // told".
        const bool asksWhatWasDone = first == "has" && verbAsked == "been" && contentWord(asked);
        return (core::isOneOf(first, kInvertingAuxiliaries) || asksWhatWasDone) &&
               (core::isOneOf(asked, kPeople) || asksOfThat || asksOfThing || asksOfName ||
                asksWhatWasDone) &&
               next + 2 < words.size() && !subordinate() &&
               (hasVerb(begin, next) ||
                std::any_of(
                    words.begin() + std::ptrdiff_t(begin), words.begin() + std::ptrdiff_t(next),
                    [](const std::string& w) { return inList<kSubjectContractions>(w); })) &&
               !inList<kPronounSubjects>(last) && !inList<kSubjectContractions>(last) &&
               !inversionBelongs;
    };
    const auto questionFollows = [&] {
        return afterVerb() || invertedQuestion() ||
               (closed() && (first == "what" || first == "who") && next + 2 == words.size() &&
                (looksLikeFiniteVerb(word(next + 1)) || inList<kIrregularPasts>(word(next + 1)))) ||
               // "which ones are right" asks after a clause that closed.
               (closed() && first == "which" && whichNamesThings) ||
               // "when will an engineer come", "where can I park", "when would suit you" ("who"
               // and "which" before a modal and a verb say which: "a chef | who can cater").
               (closed() && core::isOneOf(first, kQuestionWords) && isAuxiliary(asked) &&
                (inList<kPronounSubjects>(word(next + 2)) ||
                 inList<kPhraseStarts>(word(next + 2)) ||
                 (core::isOneOf(asked, kModalsThatAsk) && bareVerbAt(next + 2) && first != "who" &&
                  first != "which"))) ||
               // A short question about someone or everything stands apart ("is anyone
               // vegetarian"); one about the whole sentence was kept with it above.
               (closed() && isAuxiliary(first) && first != "am" &&
                (words.size() - next >= 4 || (words.size() - next == 3 && asked != "there")) &&
                !((first == "do" || first == "have") && asked == "it") &&
                (core::isOneOf(asked, kAskedSubjects) ||
                 (core::isOneOf(first, kQuestionOpeningAuxiliaries) &&
                  (saysNumber(asked) || core::isOneOf(asked, kOwners) ||
                   core::isOneOf(asked, kWeekdays)))));
    };
    // A sign-off with a name follows even a clause left open, unless the clause takes its words:
    // "before I carry on | best tom", "could you help | yours sincerely aisha bello", but "give
    // him my | love", "I | love sue".
    static constexpr auto kTakingSignOffWords = std::to_array<std::string_view>(
        {"a", "all", "and", "of", "or", "send", "sending", "sends", "sent", "the", "with"});
    const auto namedSignOff = [&] {
        // "you" after a verb is its object: "can't wait to show you | love ella".
        const bool subjectLast =
            personalSubject(last) && !(last == "you" && !isAuxiliary(word(next - 2)));
        return next - begin >= 2 && !core::isOneOf(last, kTakingSignOffWords) &&
               !core::isOneOf(last, kOwners) && !subjectLast && !isAuxiliary(last) &&
               !inList<kVerbAdverbs>(last) && signsOffWithName(words, next);
    };
    // A sign-off after a clause that closed: "the printer is fixed | thanks", "the lease is on
    // your desk | best regards"; a wish without its subject: "we moved it to friday | hope that's
    // okay".
    const auto signOff = [&] {
        return (closedBeforeSignOff() &&
                (signsOff(words, next) || hopeFollows || (first == "hope" && asked == "that's"))) ||
               namedSignOff();
    };
    // A statement after a word that comments on it: "we shipped the update | so far there have
    // been no complaints", "the venue cancelled | unfortunately we are looking".
    const std::size_t commented = commentEnd(words, next);
    const auto commentFollows = [&] {
        return closed() && commented > next && commented < words.size() &&
               (opensStatement(words, commented) || opensRequest(words, commented) ||
                (contentWord(words[commented]) && commented + 1 < words.size() &&
                 isAuxiliary(words[commented + 1])));
    };
    // A noun without a determiner as subject, where no noun ends the clause before it (after a
    // noun it may be part of a compound): "bring your passport on monday | security will ask".
    const auto& verbAfter = word(next + 1);
    // A verb in -ing may yet take it as its object: "the council is planting | new trees".
    const auto nounSubject = [&] {
        // A plural before a modal is no part of a compound: "bring a pen to the exam | phones must
        // be switched off".
        static constexpr auto kModals =
            std::to_array<std::string_view>({"can", "can't", "cannot", "could", "may", "might",
                                             "must", "should", "will", "won't", "would"});
        const bool pluralWithModal =
            looksLikeFiniteVerb(first) && core::isOneOf(verbAfter, kModals);
        return closed() && (noNounBefore() || pluralWithModal) && contentWord(first) &&
               !last.ends_with("ing") && !core::isOneOf(word(next + 2), kClauseSubjects) &&
               (isAuxiliary(verbAfter) || inList<kIrregularPasts>(verbAfter) ||
                verbAfter.ends_with("ed") ||
                (looksLikeFiniteVerb(first) && core::isOneOf(verbAfter, kPluralVerbs)) ||
                (looksLikeFiniteVerb(verbAfter) && core::isOneOf(word(next + 2), kObjectPronouns)));
    };
    // A clause with "if" or "when" that a question or a request follows opens a sentence with
    // them: "thanks for the quote | if you get a chance could you approve it", "| if you need me
    // call the landline"; "the shop was closed when I got there | I will try again" keeps it.
    const auto conditionFollows = [&] {
        // After a verb of asking or knowing the clause says what is asked: "we've asked the agency
        // | if she can come back", "the boys keep asking | when they can come".
        static constexpr auto kAskingVerbs =
            std::to_array<std::string_view>({"ask", "asked", "asking", "check", "checking", "know",
                                             "see", "sure", "wonder", "wondering"});
        const bool asked =
            std::any_of(words.begin() + std::ptrdiff_t(next >= begin + 3 ? next - 3 : begin),
                        words.begin() + std::ptrdiff_t(next),
                        [](const std::string& w) { return core::isOneOf(w, kAskingVerbs); });
        // Its subject may have a word on it: "| if anything odd happens please ring".
        const bool subjectAndVerb =
            inList<kPronounSubjects>(word(next + 1)) &&
            (verbAfterSubject(word(next + 2)) || verbAfterSubject(word(next + 3)));
        if (!core::isOneOf(first, kConditionOpeners) || !closed() || asked || !subjectAndVerb) {
            return false;
        }
        for (std::size_t m = next + 3; m < words.size() && m <= next + 8; ++m) {
            const bool question = inList<kQuestionOpeningAuxiliaries>(words[m]) &&
                                  inList<kPronounSubjects>(word(m + 1));
            // A verb after "could" is the condition's own: "it'd be great | if you could come".
            const bool request =
                words[m - 1] != "to" && !isAuxiliary(words[m - 1]) && opensRequest(words, m);
            if (question || request) {
                return true;
            }
        }
        return false;
    };
    // A verb in -ing or after a modal at the end may take the noun phrase after it for its object:
    // "thanks for sending | the notes so quickly", "I can't open | the design files"; an
    // adjective in -ing takes none: "the concert was amazing | the band played for hours".
    static constexpr auto kModalsBeforeVerb = std::to_array<std::string_view>(
        {"can", "can't", "cannot", "could", "couldn't", "didn't", "don't", "doesn't", "must",
         "should", "shouldn't", "will", "won't", "would", "wouldn't"});
    static constexpr auto kAdjectivesInIng = std::to_array<std::string_view>(
        {"amazing",       "annoying",     "boring",      "charming", "confusing",  "depressing",
         "disappointing", "embarrassing", "encouraging", "exciting", "exhausting", "frightening",
         "frustrating",   "inspiring",    "interesting", "relaxing", "shocking",   "stunning",
         "surprising",    "terrifying",   "thrilling",   "tiring",   "touching",   "worrying"});
    // So may a verb after "let us" or "help me": "thanks for letting us use | the charger".
    const bool verbMayTakeIt =
        (last.ends_with("ing") && !core::isOneOf(last, kAdjectivesInIng) &&
         !inList<kNoObjectIngs>(last) && last != "working") ||
        core::isOneOf(word(next - 2), kModalsBeforeVerb) ||
        // "could you update | the rota", "did you book | the hall".
        ((core::isOneOf(word(next - 3), kModalsBeforeVerb) ||
          inList<kQuestionOpeningAuxiliaries>(word(next - 3))) &&
         inList<kPronounSubjects>(word(next - 2))) ||
        (inList<kCausativeVerbs>(word(next - 3)) && core::isOneOf(word(next - 2), kObjectPronouns));
    if ((conditionFollows() && remark) || asks() || turns() || requestFollows() ||
        questionFollows() || signOff() || commentFollows() || requests() ||
        (statementFollows() && !verbMayTakeIt) || opensClause() || followsQuestion() ||
        answersQuestion() || (alternativeSaysAnew && closed())) {
        return StartVerdict::starts;
    }
    // On written e-mail these readings are wrong one time in two after such a verb, one time in
    // five for a noun subject without a determiner, and one time in two for a condition after
    // anything but a remark, which as often ends the sentence before ("ask at the main desk if you
    // get lost | do you"), so the model checks them.
    if (statementFollows() || nounSubject() || conditionFollows()) {
        return StartVerdict::likelyStarts;
    }
    // After a subordinate clause its main clause follows, and "I mean" explains what came before.
    if (subordinate() || explains) {
        return StartVerdict::cannot;
    }
    // A clause inside the sentence that waits for its verb is as often one on a noun.
    if (const auto waiting = waitingClause(); waiting != Waiting::none) {
        return waiting == Waiting::mainClause ? StartVerdict::cannot
                                              : StartVerdict::inInnerSubordinate;
    }
    // A clause that may be one on the noun before it, among them one with a person or a thing for
    // its subject whose verb leaves its object to the noun: "the software update | everyone was
    // worried about actually fixed most of our problems".
    const bool bareSubjectLeavesGap = inList<kBareSubjects>(first) && first != "it" &&
                                      phraseVerbOf() != 0 && leavesGap(words, phraseVerbOf());
    // "last night" without "the" tells a time, and a clause after a time is no clause on it:
    // "did you get home okay last night | you left your jacket here".
    static constexpr auto kTimesOfDay =
        std::to_array<std::string_view>({"today", "tomorrow", "tonight", "yesterday"});
    const bool lastTime =
        word(next - 2) == "last" && word(next - 3) != "the" && core::isOneOf(last, kTimeNounEnds);
    const bool endsWithTime = lastTime || core::isOneOf(last, kTimesOfDay) ||
                              ((word(next - 2) == "this" || word(next - 2) == "next") &&
                               core::isOneOf(last, kTimeNounEnds));
    const bool clauseAfterNoun =
        (((inList<kSubjectContractions>(first) || pronounSubject || itSubject) &&
          (opensRelativeClause(words, next) ||
           (pronounSubject && !isAuxiliary(word(next + 1)) && sentenceAsks(words, begin, next)))) ||
         bareSubjectLeavesGap) &&
        !noNounBefore() && !endsWithTime;
    const bool onNoun = clauseAfterNoun && holds();
    // After a question and after a superlative such a clause is taken for one on the noun (one
    // with a person or a thing for its subject is left to the model):
    // "is there a way to tell it about programs | I don't want it to touch", "the best teacher |
    // he's ever had", "the only person | I trust".
    const auto superlative = [](std::string_view w) {
        return w == "only" || w == "first" || w == "last" || w == "best" || w == "worst" ||
               (w.size() > 4 && w.ends_with("est"));
    };
    // A clause on the noun leaves the noun's place empty; one whose verb has its object is a
    // sentence of its own ("could you send me a copy of the contract | I seem to have deleted
    // the original"), but a verb after "to" that ends the text leaves its object to the noun
    // ("programs | I don't want it to touch").
    const bool endsWithVerbAfterTo = words.size() >= 2 && words[words.size() - 2] == "to";
    // After an object of its own such a verb leaves its object to the noun in any sentence,
    // unless it takes none: "tell it about programs | I don't want it to touch" (but "I asked
    // him to leave").
    static constexpr auto kVerbsWithoutObject = std::to_array<std::string_view>(
        {"arrive", "come",  "go",   "help", "join", "leave", "relax", "reply", "rest", "sleep",
         "speak",  "start", "stay", "stop", "swim", "talk",  "wait",  "walk",  "win",  "work"});
    const bool objectLeftToNoun = endsWithVerbAfterTo && words.size() >= 3 &&
                                  core::isOneOf(words[words.size() - 3], kObjectPronouns) &&
                                  !core::isOneOf(words.back(), kVerbsWithoutObject);
    // So is one whose verb leaves its object to the noun after a question: "what's the fee for a
    // transfer | we made between accounts"; elsewhere the model weighs it, as a third of such
    // clauses on written e-mail are sentences of their own ("the trip | we leave on the 14th").
    const auto verbLeavesGap = [&] {
        return pronounVerb < words.size() && leavesGap(words, pronounVerb);
    };
    // Whether the verb of the clause after the gap has nothing after it that could be its object:
    // it ends the text, or a particle, a word of time or a phrase of time follows it ("I have been
    // reading | all week", "| since June").
    const auto objectMissing = [&] {
        static constexpr auto kTimeOpeners =
            std::to_array<std::string_view>({"all", "every", "last", "next", "this"});
        const auto beforeVerb = [](std::string_view w) {
            return isAuxiliary(w) || inList<kVerbAdverbs>(w) || w == "been";
        };
        std::size_t main = pronounVerb;
        while (main + 1 < words.size() && beforeVerb(words[main]) &&
               (beforeVerb(words[main + 1]) || verbAfterSubject(words[main + 1]) ||
                words[main + 1].ends_with("ing") || words[main + 1].ends_with("ed") ||
                words[main + 1].ends_with("en"))) {
            ++main;
        }
        return main + 1 >= words.size() || inList<kOpenEnds>(words[main + 1]) ||
               inList<kClauseEndingWords>(words[main + 1]) || words[main + 1] == "since" ||
               words[main + 1] == "until" ||
               (core::isOneOf(words[main + 1], kTimeOpeners) &&
                core::isOneOf(word(main + 2), kTimeNounEnds));
    };
    // A clause whose verb leaves its object to the thing a sentence points out says which: "this
    // is the book | I have been reading all week", "that's the one | we ordered".
    const auto pointsOut = [&] {
        static constexpr auto kPointers =
            std::to_array<std::string_view>({"here", "it", "that", "this"});
        static constexpr auto kPointersWithBe =
            std::to_array<std::string_view>({"here's", "it's", "that's"});
        for (std::size_t d = next - 2; d > begin && d + 3 >= next; --d) {
            if (!core::isOneOf(words[d], kOwners) && words[d] != "a" && words[d] != "an" &&
                words[d] != "the") {
                continue;
            }
            const bool be = words[d - 1] == "is" || words[d - 1] == "was";
            return std::none_of(words.begin() + std::ptrdiff_t(d + 1),
                                words.begin() + std::ptrdiff_t(next),
                                [](const std::string& w) {
                                    return w == "bit" || inList<kOpenEnds>(w) || isAuxiliary(w) ||
                                           core::isOneOf(w, kObjectPronouns);
                                }) &&
                   (core::isOneOf(words[d - 1], kPointersWithBe) ||
                    (be && d >= begin + 2 && core::isOneOf(words[d - 2], kPointers)));
        }
        return false;
    };
    if (subjectFirst && first != "it's" && first != "it'll" && first != "there's" && pointsOut() &&
        objectMissing()) {
        return StartVerdict::cannot;
    }
    // A verb soon after such a clause makes it certain: "the software update | everyone was
    // worried about actually fixed most of our problems".
    if (bareSubjectLeavesGap && verbFollowsClause(words, phraseVerbOf())) {
        return StartVerdict::cannot;
    }
    // After a superlative the clause is one on the noun even where nothing before has a verb:
    // "one of the best movies | I have ever seen"; "the first week", "the last two orders" and
    // "last year's return" tell a time or an order.
    const bool sequenceWord = word(next - 2) == "first" || word(next - 2) == "last";
    const bool afterSuperlative =
        (superlative(word(next - 2)) && !lastTime &&
         !(sequenceWord && core::isOneOf(last, kTimeNounEnds))) ||
        (superlative(word(next - 3)) && contentWord(word(next - 2)) &&
         !inList<kNumberWords>(word(next - 2)) && !word(next - 2).ends_with("'s"));
    // The clause on it leaves its object to the noun or says "ever": "the best holiday | we've
    // had in years", "the kindest doctor | she's ever had"; "at the last minute | I'll be in
    // touch" is a sentence of its own.
    const bool takesSuperlativeClause =
        verbLeavesGap() || word(next + 1) == "ever" || word(next + 2) == "ever";
    if (clauseAfterNoun && !bareSubjectLeavesGap &&
        ((afterSuperlative && takesSuperlativeClause) || (onNoun && objectLeftToNoun))) {
        return StartVerdict::cannot;
    }
    // After a question the clause may be one on its noun ("where can I find the form | I need to
    // fill in") or a statement of its own ("what should I bring to the interview | they did not
    // say"): the model weighs it.
    if (clauseAfterNoun && !bareSubjectLeavesGap && onNoun && sentenceAsks(words, begin, next) &&
        (verbLeavesGap() ||
         (opensRelativeClause(words, next) &&
          ((pronounVerb >= words.size() && !isBeForm(first)) || endsWithVerbAfterTo)))) {
        return StartVerdict::ruledOut;
    }
    if (onNoun) {
        return StartVerdict::clauseOnNoun;
    }
    // A phrase of time that ends the text goes with the clause before it: "they were happy | just
    // then", "we'll be there | by then".
    static constexpr auto kTimeLeads = std::to_array<std::string_view>(
        {"back", "by", "even", "just", "only", "right", "since", "until"});
    static constexpr auto kTimeEnds =
        std::to_array<std::string_view>({"again", "here", "now", "then", "there"});
    if (words.size() - next == 2 && core::isOneOf(first, kTimeLeads) &&
        core::isOneOf(word(next + 1), kTimeEnds)) {
        return StartVerdict::cannot;
    }
    return StartVerdict::unsure;
}

// Whether the gap falls inside a phrase that the words after it finish, even where they could
// open a sentence of their own.
bool endsMidPhrase(const std::vector<std::string>& words, std::size_t begin, std::size_t next) {
    const auto& last = words[next - 1];
    const auto& first = words[next];
    const auto before = [&](std::size_t back) {
        return next >= begin + back + 1 ? std::string_view(words[next - 1 - back])
                                        : std::string_view();
    };
    // A determiner waits for its noun: "did you get the | thank you card" ("plan a", "oh my" end
    // theirs).
    static constexpr auto kDeterminersBeforeNoun =
        std::to_array<std::string_view>({"an", "its", "our", "the", "their", "your"});
    if (core::isOneOf(last, kDeterminersBeforeNoun) || (last == "my" && before(1) != "oh")) {
        return true;
    }
    // The subject of a clause "if", "when" or "as soon as" opened waits for its verb, even where
    // an auxiliary after it would open a question: "bring a torch if you | can we'll be walking
    // back".
    const bool timedClause =
        inList<kInnerSubordinators>(before(1)) ||
        (before(1) == "as" && (before(2) == "soon" || before(2) == "long") && before(3) == "as");
    if (core::isOneOf(last, kClauseSubjects) && timedClause) {
        return true;
    }
    // So does a subject "that" opened with a determiner: "a reminder that the closing date for
    // the raffle | is friday".
    if (isAuxiliary(first) || isBeForm(first)) {
        for (std::size_t k = next - 1; k > begin; --k) {
            const auto& w = words[k];
            if (isAuxiliary(w) || isBeForm(w) || listedVerb(w) || looksLikeFiniteVerb(w)) {
                break;
            }
            if (words[k - 1] == "that" &&
                (core::isOneOf(w, kOwners) || w == "the" || w == "this") && k + 1 < next) {
                return true;
            }
        }
    }
    // "all" after the object it counts, but not before a noun of its own: "put them | all in the
    // folder" against "would you like to join us | all the money goes to charity".
    static constexpr auto kCountedObjects =
        std::to_array<std::string_view>({"it", "them", "these", "those", "us"});
    static constexpr auto kNounOpeners = std::to_array<std::string_view>(
        {"her", "his", "my", "of", "our", "that", "the", "their", "this", "those", "your"});
    if (first == "all" && core::isOneOf(last, kCountedObjects) && before(1) != "of" &&
        next + 1 < words.size() && !core::isOneOf(words[next + 1], kNounOpeners)) {
        return true;
    }
    // A superlative after "the single" or "the very" is that phrase's noun: "the single | best
    // summary I have read".
    static constexpr auto kSuperlativeModifiers =
        std::to_array<std::string_view>({"single", "very"});
    static constexpr auto kSuperlatives =
        std::to_array<std::string_view>({"best", "biggest", "greatest", "most", "worst"});
    if (core::isOneOf(last, kSuperlativeModifiers) && core::isOneOf(first, kSuperlatives) &&
        core::isOneOf(before(1), kDeterminersBeforeNoun)) {
        return true;
    }
    // A time that owns something names it next: "can you send the link for this afternoon's |
    // meeting", "did you see yesterday's | results" ("it's been a long day's | work" too).
    static constexpr auto kOwningTimes = std::to_array<std::string_view>(
        {"afternoon's", "day's", "evening's", "month's", "morning's", "night's", "today's",
         "tomorrow's", "tonight's", "week's", "weekend's", "year's", "yesterday's"});
    if (core::isOneOf(last, kOwningTimes) && contentWord(first) && !isAuxiliary(first) &&
        !inList<kPronounSubjects>(first) && !inList<kSubjectContractions>(first)) {
        return true;
    }
    // The people a remark was said to end it when a suggestion or a thank-you follows: "well done
    // | everyone let's have a party", "thanks | all see you on monday".
    static constexpr auto kAddressedGroups =
        std::to_array<std::string_view>({"all", "everybody", "everyone", "folks", "guys", "team"});
    static constexpr auto kAfterAddress =
        std::to_array<std::string_view>({"enjoy", "let's", "please", "see", "thank", "thanks"});
    if (core::isOneOf(first, kAddressedGroups) && next + 1 < words.size() &&
        core::isOneOf(words[next + 1], kAfterAddress)) {
        return true;
    }
    // A count after a word that measures it goes with the noun it counts when a verb follows:
    // "anyone who books more than three | classes will get a discount".
    static constexpr auto kMeasuringWords = std::to_array<std::string_view>(
        {"about", "all", "around", "just", "only", "than", "the", "these", "those"});
    if (inList<kNumberWords>(last) && last != "one" && core::isOneOf(before(1), kMeasuringWords) &&
        first.ends_with('s') && contentWord(first) && next + 1 < words.size() &&
        (isAuxiliary(words[next + 1]) || isBeForm(words[next + 1]))) {
        return true;
    }
    // "each" after a price is what each costs: "tickets are ten pounds | each children go free".
    static constexpr auto kMoney = std::to_array<std::string_view>(
        {"bucks", "cents", "dollars", "euros", "pence", "pounds", "quid"});
    return first == "each" && core::isOneOf(last, kMoney);
}

}  // namespace

StartVerdict judgeSentenceStart(const std::vector<std::string>& words, std::size_t begin,
                                std::size_t next) {
    // "in my opinion | this is great".
    if (isOpeningPhraseAlone(words, begin, next)) {
        return StartVerdict::cannot;
    }
    if (endsMidPhrase(words, begin, next)) {
        return StartVerdict::cannot;
    }
    // A new clause after a question tag opens a sentence: "it's a lovely day isn't it | mum's
    // out in the garden".
    if (next >= begin + 6 && tagBeforeNewClause(words, begin, next - 2)) {
        return StartVerdict::starts;
    }
    if (mainClauseOfJoinedCondition(words, begin, next)) {
        return StartVerdict::cannot;
    }
    if (reportedRequestGoesOn(words, begin, next)) {
        return StartVerdict::cannot;
    }
    // A clause "what" opens is the subject of the "is" that ends it: "what I mean to say in the
    // card is | thank you for everything"; "what a mess it was" exclaims.
    if (words[begin] == "what" && next - begin >= 3 &&
        (words[next - 1] == "is" || words[next - 1] == "was") && words[begin + 1] != "a" &&
        words[begin + 1] != "an") {
        return StartVerdict::cannot;
    }
    auto verdict = judgeByWords(words, begin, next);
    // A name whose verb leaves its object out after a noun is as often a clause on the noun as a
    // pronoun is: "we stayed at the inn | maria recommended and it was lovely".
    if (verdict == StartVerdict::unsure && namesSomeone(words[next]) && next + 1 < words.size() &&
        (verbAfterSubject(words[next + 1]) || words[next + 1].ends_with("ed") ||
         inList<kIrregularPasts>(words[next + 1])) &&
        leavesGap(words, next + 1) && contentWord(words[next - 1])) {
        verdict = StartVerdict::clauseOnNoun;
    }
    // After a question a noun someone owns with a verb that has what it needs says something new:
    // "could you give the plumber a ring | his number is on the fridge".
    if (leftToModel(verdict) && verdict != StartVerdict::likelyStarts &&
        core::isOneOf(words[next], kOwners) && sentenceAsks(words, begin, next)) {
        const std::size_t verb = verbOfPhraseSubject(words, next);
        // A verb before a preposition or "been" may leave its object or subject to the noun: "the
        // list of apps | your team uses with their costs", "the way | my claim has been handled".
        const auto after = wordAt(words, verb + 1);
        const auto participle = wordAt(words, verb + 2);
        const bool passive =
            after == "been" && (participle.ends_with("ed") || inList<kIrregularPasts>(participle));
        if (verb != 0 && verb < words.size() && !leavesGap(words, verb) && !passive &&
            (after == "to" || !inList<kPhrasePrepositions>(after))) {
            verdict = StartVerdict::likelyStarts;
        }
    }
    const auto& last = words[next - 1];
    // A clause that leaves a preposition or a verb of giving without its object hangs on the
    // noun before it: "the café | we went to in devon", "the care | they gave our mother during
    // her stay", "there isn't much | we can do about it".
    static constexpr auto kPronounNouns = std::to_array<std::string_view>(
        {"anything", "anywhere", "everything", "much", "nothing", "somewhere", "something"});
    if (verdict != StartVerdict::cannot && personalSubject(words[next]) &&
        (contentWord(last) || core::isOneOf(last, kPronounNouns)) && strandsObject(words, next)) {
        return StartVerdict::cannot;
    }
    const auto at = [&](std::size_t i) { return wordAt(words, i); };
    // "then" and a subject after a clause of five words or more open the next step: "I waited for
    // the engineer all morning | then he rang to cancel" (on the writers' text 72 times in 74).
    // "and then", "by then" and "since then" keep it.
    static constexpr auto kBeforeThen =
        std::to_array<std::string_view>({"and", "before", "but", "by", "from", "just", "or",
                                         "right", "since", "so", "till", "until"});
    // Steps that "first" opened go on: "hi sam first we paint the walls | then we lay the carpet".
    const auto firstStep = [&] {
        return std::any_of(words.begin() + std::ptrdiff_t(begin),
                           words.begin() + std::ptrdiff_t(std::min(next, begin + 4)),
                           [](const std::string& w) { return w == "first" || w == "firstly"; });
    };
    if (leftToModel(verdict) && words[next] == "then" && !core::isOneOf(last, kBeforeThen) &&
        (personalSubject(at(next + 1)) || at(next + 1) == "it") &&
        next - commentEnd(words, begin) > 4 && !firstStep()) {
        return StartVerdict::starts;
    }
    if (verdict != StartVerdict::starts) {
        // "never mind" takes what follows for its object as often as not: "never mind | the
        // typos".
        const bool neverMind = next >= begin + 2 && words[next - 2] == "never" && last == "mind" &&
                               inList<kNounPhraseOpeners>(words[next]);
        if (!leftToModel(verdict) || !neverMind) {
            return verdict;
        }
        // Said on someone's behalf it keeps its object: "my boss said never mind | the typos".
        static constexpr auto kSaying =
            std::to_array<std::string_view>({"said", "say", "says", "told", "tells"});
        return next >= begin + 3 && core::isOneOf(words[next - 3], kSaying)
                   ? StartVerdict::cannot
                   : StartVerdict::ruledOut;
    }
    // A clause after "so" and how something was may say what came of it ("the train was so packed
    // | I had to stand") or start anew ("I'm so sorry | I'll buy you a new one"): the model weighs
    // it.
    static constexpr auto kHowMuch =
        std::to_array<std::string_view>({"early", "far", "late", "long", "many", "much"});
    const bool afterSoHow = next >= begin + 3 && words[next - 2] == "so" && !last.ends_with("ly") &&
                            !core::isOneOf(last, kHowMuch);
    // So may a phrase of time: it ends the sentence before as often as it opens the next ("the car
    // park will be closed | all next week", "| this year I'm sending e-mails").
    static constexpr auto kTimeDeterminers = std::to_array<std::string_view>(
        {"all", "each", "every", "last", "next", "several", "this"});
    static constexpr auto kTimeNouns = std::to_array<std::string_view>(
        {"days", "hours", "minutes", "months", "term", "time", "times", "weeks", "years"});
    const auto timeNoun = [](std::string_view w) {
        return core::isOneOf(w, kTimeNounEnds) || core::isOneOf(w, kTimeNouns) ||
               core::isOneOf(w, kWeekdays);
    };
    const bool timeFirst =
        core::isOneOf(words[next], kTimeDeterminers) &&
        (timeNoun(at(next + 1)) ||
         ((at(next + 1) == "few" || at(next + 1) == "next") && timeNoun(at(next + 2))));
    // And so may a clause whose verb leaves its object to the noun before the gap: "I've got some
    // news | I want to tell you in person", "the book | you lent me".
    const auto clauseOnNoun = [&] {
        if (!personalSubject(words[next])) {
            return false;
        }
        const std::size_t verb = verbOfPronoun(words, next);
        return verb != 0 && verb < words.size() && contentWord(last) &&
               !inList<kClauseEndingWords>(last) && leavesGap(words, verb);
    };
    return afterSoHow || timeFirst || clauseOnNoun() ? StartVerdict::likelyStarts : verdict;
}

namespace {

std::vector<std::string> keysOf(std::string_view sentence) {
    std::vector<std::string> words;
    for (const auto& range : wordRanges(sentence)) {
        words.push_back(key(range.of(sentence)));
    }
    return words;
}

}  // namespace

}  // namespace dovren::pipeline::sentence

namespace dovren::pipeline {

bool opensQuestion(std::string_view sentence) {
    const auto words = sentence::keysOf(sentence);
    return !words.empty() && sentence::questionFrom(words, 0, words.size());
}

bool asksQuestion(std::string_view sentence) {
    const auto words = sentence::keysOf(sentence);
    return !words.empty() &&
           (sentence::sentenceAsks(words, 0, words.size()) || sentence::endsInQuestion(words));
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
    const auto ranges =
        sentence::wordRanges(rest.substr(0, std::min<std::size_t>(rest.size(), 64)));
    for (std::size_t i = 0; i < ranges.size() && i < 2; ++i) {
        if (core::isOneOf(sentence::key(ranges[i].of(rest)), kReportingVerbs)) {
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
        const bool endsSentence =
            c == '\n' || c == '\r' || (sentence::isBlank(c) && endsWithMark());
        if (endsSentence) {
            return asksQuestion(text.substr(i));
        }
    }
    return asksQuestion(text);
}

std::string markSentenceBoundaries(std::string_view text) {
    const auto ranges = sentence::wordRanges(text);
    const bool punctuated = std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
        const char last = text[range.end - 1];
        return last == '.' || last == '!' || last == '?';
    });
    if (ranges.size() < 4 || punctuated || text.find_first_of("\r\n") != std::string_view::npos) {
        return std::string(text);
    }
    std::vector<std::string> words;
    for (const auto& range : ranges) {
        words.push_back(sentence::key(range.of(text)));
    }
    std::vector<core::TextEdit> edits;
    const auto asksSomething = [&](std::size_t at) {
        return sentence::opensRequest(words, at) || words[at] == "let" || words[at] == "please";
    };
    std::size_t sentenceBegin = 0;
    for (std::size_t next = 1; next < words.size(); ++next) {
        const auto verdict = sentence::judgeSentenceStart(words, sentenceBegin, next);
        if (verdict == sentence::StartVerdict::cannot ||
            (sentence::leftToModel(verdict) &&
             !sentence::modelStartsSentence(words, sentenceBegin, next, verdict))) {
            continue;
        }
        // A request after a condition that a statement ran into is the condition's main clause:
        // "the forms are attached | if you have any questions let me know" breaks before "if".
        // After a request the condition stays with it: "call me if you need anything | please".
        if (next >= sentenceBegin + 5 && asksSomething(next) && !asksSomething(sentenceBegin)) {
            for (std::size_t at = next - 2; at >= sentenceBegin + 3; --at) {
                if ((words[at] == "if" || words[at] == "unless") &&
                    (sentence::inList<sentence::kClauseSubjects>(words[at + 1]) ||
                     sentence::inList<sentence::kSubjectContractions>(words[at + 1]))) {
                    next = at;
                    break;
                }
            }
        }
        // A comma, colon or semicolon that ends the sentence gives way to the mark.
        core::TextRange end{ranges[next - 1].end, ranges[next - 1].end};
        if (std::string_view(",;:").find(text[end.begin - 1]) != std::string_view::npos) {
            --end.begin;
        }
        edits.push_back({end, sentence::sentenceAsks(words, sentenceBegin, next) ? "?" : "."});
        sentenceBegin = next;
    }
    return core::applyEdits(text, std::move(edits));
}

}  // namespace dovren::pipeline
