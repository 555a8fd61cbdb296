#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace dovren::pipeline::sentence {

// The word lists and the tests on one word (or on a word and its neighbour) that the sentence-end
// finder works with.

// Whether `word` is one of the words of a long list, looked up in a set built once.
template <const auto& list>
bool inList(std::string_view word) {
    static const std::unordered_set<std::string_view> words(list.begin(), list.end());
    return words.contains(word);
}

// The words of several lists, for looking a word up at once.
std::unordered_set<std::string_view> unionOf(
    std::initializer_list<std::span<const std::string_view>> lists);

inline constexpr auto kQuestionWords = std::to_array<std::string_view>(
    {"how", "what", "when", "where", "which", "who", "whom", "whose", "why"});

// A question word with "is" or "are" run into it.
inline constexpr auto kQuestionContractions = std::to_array<std::string_view>(
    {"how's", "what's", "what're", "when's", "where's", "where're", "who's", "who're", "why's"});

// Auxiliaries that ask a question before any subject ("is the meeting", "can this wait").
inline constexpr auto kAskingAuxiliaries = std::to_array<std::string_view>(
    {"are",  "aren't",  "can",  "can't", "could",  "couldn't",  "did", "didn't",
     "does", "doesn't", "is",   "isn't", "should", "shouldn't", "was", "wasn't",
     "were", "weren't", "will", "won't", "would",  "wouldn't"});

// Auxiliaries that ask a question only before a pronoun: "do the dishes", "have a look" and "may
// the best team win" are no questions.
inline constexpr auto kPronounAuxiliaries = std::to_array<std::string_view>(
    {"am", "cannot", "do", "don't", "had", "hadn't", "has", "hasn't", "have", "haven't", "may",
     "might", "must", "mustn't", "shall"});

inline constexpr auto kPronounSubjects = std::to_array<std::string_view>(
    {"anybody", "anyone", "everybody", "everyone", "he", "i", "it", "nobody", "she", "somebody",
     "someone", "there", "they", "we", "you"});

inline constexpr auto kNounPhraseOpeners =
    std::to_array<std::string_view>({"all", "any", "her", "his", "its", "my", "our", "that", "the",
                                     "their", "these", "this", "those", "your"});

// Subjects that open a new clause: "we will", "they can".
inline constexpr auto kClauseSubjects =
    std::to_array<std::string_view>({"he", "i", "she", "they", "we", "you"});

inline constexpr auto kSubjectContractions = std::to_array<std::string_view>(
    {"he'd",  "he'll",  "he's",  "i'd",     "i'll",   "i'm",     "i've",    "it'll",   "it's",
     "she'd", "she'll", "she's", "there's", "they'd", "they'll", "they're", "they've", "we'd",
     "we'll", "we're",  "we've", "you'd",   "you'll", "you're",  "you've"});

// Auxiliaries that open a question in the middle of a run of words ("the report | can you").
inline constexpr auto kQuestionOpeningAuxiliaries = std::to_array<std::string_view>(
    {"can", "could", "did", "do", "does", "should", "shall", "will", "would"});

// Words that lead into the alternative, which a subject continues: "otherwise we can move it",
// "or else we miss the train".
inline constexpr auto kAlternativeLeads = std::to_array<std::string_view>({"else", "otherwise"});

// Verbs whose object a clause follows: "I told him | we are late" is one sentence.
inline constexpr auto kTellingVerbs = std::to_array<std::string_view>(
    {"advise", "advised", "assure",   "assured", "inform",   "informed", "notified",
     "notify", "promise", "promised", "remind",  "reminded", "show",     "showed",
     "tell",   "telling", "tells",    "told",    "warn",     "warned"});

// Words that open a clause that the main clause follows: "when I get home | I will call".
inline constexpr auto kSubordinators = std::to_array<std::string_view>(
    {"after",    "although",  "as",      "because", "before", "if",     "once",
     "provided", "providing", "since",   "though",  "unless", "until",  "whatever",
     "when",     "whenever",  "whereas", "whether", "while",  "whoever"});

// Subordinators that also lead a phrase of time: "after lunch", "until then", "since monday".
inline constexpr auto kTimeSubordinators =
    std::to_array<std::string_view>({"after", "before", "since", "until"});

// Nouns of an instant, which take a clause after "the": "the minute | it stopped raining".
inline constexpr auto kInstants =
    std::to_array<std::string_view>({"instant", "minute", "moment", "second"});

// Subordinators that open a clause inside a sentence as well as at its start ("I have noticed
// that if you ask nicely | they will help" is one sentence); "as", "since", "before" and
// "after" are as often prepositions there.
inline constexpr auto kInnerSubordinators = std::to_array<std::string_view>(
    {"although", "because", "if", "once", "provided", "providing", "though", "unless", "until",
     "when", "whenever", "whereas", "while"});

// Words that join a clause to the one before it: "no rush but | when you're free".
inline constexpr auto kJoiningConjunctions = std::to_array<std::string_view>({"and", "but", "so"});

// Words that open a condition or a time that a question or a request may follow: "| if you get a
// chance could you approve it".
inline constexpr auto kConditionOpeners =
    std::to_array<std::string_view>({"if", "once", "when", "whenever"});

// Words that close a thought when a new subject follows: "sounds good | we can start".
inline constexpr auto kClosingWords = std::to_array<std::string_view>(
    {"alright", "fine", "good", "great", "ok", "okay", "perfect", "thanks", "yeah", "yes"});

inline constexpr auto kSentenceAdverbs = std::to_array<std::string_view>({"however", "therefore"});

// Verbs after "however" and a subject that make it "in whatever way": "however you decide".
inline constexpr auto kChoosingVerbs = std::to_array<std::string_view>(
    {"choose", "decide", "feel", "like", "look", "please", "prefer", "want", "wish"});

// Words that a clause without "that" often completes: "there's no way we can", "is there
// anything we can do". Words of time ("day", "week", "time") end sentences as often ("have a
// nice day | we will") and are left out.
inline constexpr auto kClauseHeads = std::to_array<std::string_view>(
    {"all",        "anybody", "anyone",    "anything", "chance",      "everybody",  "everyone",
     "everything", "fact",    "feeling",   "hope",     "idea",        "impression", "moment",
     "nobody",     "nothing", "one",       "place",    "possibility", "reason",     "sign",
     "somebody",   "someone", "something", "thing",    "things",      "way"});

// A finite auxiliary or modal verb: after a subject, it makes the subject open a clause.
bool isAuxiliary(std::string_view word);

// Whether a word introduces a clause after it (one of the words above).
bool introducesClause(std::string_view word);

// The word lower-cased, with the punctuation around it trimmed and a typographic apostrophe
// written as "'".
std::string key(std::string_view word);

// Conjunctions that may open a question ("or should we wait", "so where is the file").
inline constexpr auto kOpeningConjunctions =
    std::to_array<std::string_view>({"and", "but", "or", "so"});

// A word that reads as a verb with its ending ("happened", "matters", "means"), where a noun
// would stand after "what time" or "which one".
bool looksLikeFiniteVerb(std::string_view word);

// Prepositions, after which a noun phrase follows rather than a clause.
inline constexpr auto kPhrasePrepositions = std::to_array<std::string_view>(
    {"about", "at", "by", "for", "from", "in", "of", "on", "to", "until", "with"});

// Verbs that follow a pronoun subject without an ending of their own: "I need", "we got".
inline constexpr auto kPlainVerbs = std::to_array<std::string_view>(
    {"agree",   "appreciate", "bought", "brought",    "came", "feel", "felt", "forgot", "found",
     "gave",    "get",        "got",    "heard",      "hope", "know", "left", "like",   "love",
     "lost",    "made",       "met",    "need",       "paid", "read", "sent", "spoke",  "think",
     "thought", "told",       "took",   "understand", "want", "went", "wrote"});

// Past forms without the "ed" ending: "the van broke down", "lisa won the competition".
inline constexpr auto kIrregularPasts = std::to_array<std::string_view>(
    {"ate",   "began",      "blew",   "broke", "built", "caught", "chose", "drove",
     "fell",  "flew",       "forgot", "grew",  "held",  "hit",    "hurt",  "kept",
     "knew",  "led",        "lent",   "meant", "ran",   "rang",   "rose",  "said",
     "sang",  "sat",        "sold",   "spent", "stood", "stole",  "swam",  "taught",
     "threw", "understood", "woke",   "won",   "wore"});

// Adverbs between a subject and its verb: "the old address no longer works".
inline constexpr auto kVerbAdverbs = std::to_array<std::string_view>(
    {"actually", "all",  "almost",   "already", "also",  "always", "ever",
     "finally",  "just", "longer",   "mostly",  "never", "no",     "not",
     "often",    "only", "probably", "really",  "still", "usually"});

// Verbs that follow a subject without an ending: "they look", "we agree".
inline constexpr auto kBareVerbs = std::to_array<std::string_view>(
    {"live",  "stay", "arrive", "close", "finish", "leave", "meet",   "open",
     "start", "stop", "add",    "agree", "come",   "go",    "look",   "mean",
     "miss",  "owe",  "plan",   "seem",  "work",   "call",  "forget", "remember"});

// Whether a word after a pronoun subject is its verb: an auxiliary, a plain verb or a verb with
// its ending ("finished", "works").
bool verbAfterSubject(std::string_view word);

// Whether a word is a personal subject, alone or with its verb contracted onto it: "we", "she'll".
bool personalSubject(std::string_view word);

// Whether "and", "but" or "so" and a condition or a time open a clause at word `at` inside a
// sentence: "no rush but | when you're free".
bool opensJoinedCondition(const std::vector<std::string>& words, std::size_t at);

// Whether a word names a person or a place: one the dictionaries know only as a name ("ellie",
// "leeds"), other than a day or a month, which ends a clause as a time does.
bool namesSomeone(std::string_view word);

// Words that end a clause when they close it: adverbs of time, place and manner, particles,
// days, months and parts of the day ("the meeting was moved to thursday | the room is the same",
// "the training went well | everyone passed").
inline constexpr auto kClauseEndingWords = std::to_array<std::string_view>(
    {"above",     "abroad",     "afternoon", "again",   "ago",     "ahead",      "already",
     "anymore",   "anyway",     "anywhere",  "april",   "august",  "below",      "day",
     "december",  "downstairs", "earlier",   "early",   "evening", "everywhere", "fast",
     "february",  "first",      "friday",    "here",    "home",    "inside",     "instead",
     "january",   "july",       "june",      "late",    "lately",  "later",      "march",
     "monday",    "month",      "morning",   "nearby",  "night",   "november",   "now",
     "october",   "online",     "overnight", "quarter", "quickly", "recently",   "saturday",
     "september", "sharp",      "somewhere", "soon",    "sunday",  "there",      "thursday",
     "today",     "together",   "tomorrow",  "tonight", "too",     "tuesday",    "upstairs",
     "wednesday", "week",       "weekend",   "well",    "year",    "yesterday",  "yet"});

// The nouns of time among them, which may take a clause: "the week | we spent in paris".
inline constexpr auto kTimeNounEnds =
    std::to_array<std::string_view>({"afternoon", "day", "evening", "month", "morning", "night",
                                     "quarter", "week", "weekend", "year"});

// Prepositions and particles: a clause that ends in one goes on ("the shed behind | the house",
// "I'll look up | the times").
inline constexpr auto kOpenEnds = std::to_array<std::string_view>(
    {"across",  "against", "along",   "among",   "around", "as",     "away", "back",
     "behind",  "beside",  "between", "beyond",  "down",   "inside", "like", "near",
     "off",     "onto",    "out",     "outside", "past",   "per",    "than", "toward",
     "towards", "up",      "upon",    "via",     "within"});

// A pronoun after a verb that takes an object and a bare verb is that object: "I will let
// you know", "it made me think".
inline constexpr auto kCausativeVerbs = std::to_array<std::string_view>(
    {"bid",    "have", "heard", "hear",    "help",  "helped", "helping",
     "helps",  "let",  "lets",  "letting", "made",  "make",   "makes",
     "making", "saw",  "see",   "thank",   "watch", "watched"});

// Verbs that take two objects: "the shop sent us | the wrong curtains".
inline constexpr auto kTwoObjectVerbs = std::to_array<std::string_view>(
    {"brings",  "buys",    "gives",    "offers", "owes",   "pays",    "sells", "sends",  "shows",
     "teaches", "tells",   "ask",      "asked",  "bought", "brought", "buy",   "give",   "gave",
     "got",     "handed",  "lend",     "lent",   "offer",  "offered", "owe",   "owed",   "paid",
     "pay",     "promise", "promised", "sell",   "sent",   "send",    "show",  "showed", "sold",
     "taught",  "teach",   "tell",     "told",   "wish"});

// Words that open a noun phrase or a phrase on one, inside a clause: "with tom", "the draft",
// "next week", "three nights".
inline constexpr auto kPhraseStarts = std::to_array<std::string_view>(
    {"any",     "both",   "no",     "a",      "about", "after", "an",      "another", "around",
     "at",      "before", "by",     "during", "each",  "eight", "every",   "five",    "for",
     "four",    "from",   "her",    "his",    "in",    "into",  "its",     "last",    "my",
     "next",    "nine",   "of",     "on",     "one",   "our",   "over",    "seven",   "six",
     "some",    "ten",    "that",   "the",    "their", "these", "this",    "those",   "three",
     "through", "to",     "twenty", "two",    "under", "with",  "without", "your"});

inline constexpr auto kNumberWords = std::to_array<std::string_view>(
    {"eight", "eleven", "fifty", "five", "forty", "four", "hundred", "nine", "one", "seven", "six",
     "ten", "thirty", "three", "twelve", "twenty", "two"});

bool isNumber(std::string_view word);

// Words that open a relative clause on the noun phrase before them ("a small fox | who lived
// near a river").
inline constexpr auto kRelativeWords =
    std::to_array<std::string_view>({"which", "who", "whom", "whose"});

// Words that greet or call for attention before what is said: "hi sarah | can you send me the
// file", "wait | what happened", "ok | what time is it".
inline constexpr auto kInterjections =
    std::to_array<std::string_view>({"alright", "hello", "hey", "hi", "listen", "oh", "ok", "okay",
                                     "sorry", "um", "uh", "wait", "well", "yeah", "yes"});
inline constexpr auto kGreetings = std::to_array<std::string_view>({"hello", "hey", "hi"});

// Phrases that open a sentence and take a comma after them; alone they are no sentence.
inline constexpr auto kIntroductoryPhrases = std::to_array<std::string_view>({
    "in my opinion",     "in fact",          "for example",  "for instance",
    "on the other hand", "on the contrary",  "in addition",  "as a result",
    "in other words",    "in conclusion",    "first of all", "last but not least",
    "by the way",        "to be honest",     "to be fair",   "to be clear",
    "in general",        "in particular",    "in summary",   "at first",
    "at last",           "at the same time", "after all",    "above all",
    "all in all",
});

inline constexpr auto kCommentWords = std::to_array<std::string_view>(
    {"maybe", "perhaps", "also", "anyway", "apparently", "basically", "besides", "fortunately",
     "frankly", "honestly", "hopefully", "luckily", "meanwhile", "obviously", "personally", "sadly",
     "thankfully", "unfortunately"});

inline constexpr auto kMovingVerbs = std::to_array<std::string_view>(
    {"come", "drive", "go", "hurry", "stop", "turn", "wait", "wear"});

// Verbs that open a request: "call me", "take the long way around".
inline constexpr auto kRequestVerbs = std::to_array<std::string_view>(
    {"add",   "ask",   "book",  "bring",   "buy",   "call",     "check",  "contact", "email",
     "enjoy", "fill",  "find",  "forward", "give",  "grab",     "have",   "keep",    "message",
     "pick",  "ping",  "print", "put",     "read",  "remember", "remind", "return",  "ring",
     "save",  "see",   "send",  "share",   "sign",  "take",     "tell",   "text",    "try",
     "use",   "water", "write", "drop",    "scan",  "pop",      "post",   "pass",    "pay",
     "pack",  "join",  "wish",  "ignore",  "knock", "speak",    "click"});

// Whether a word is a verb the lists above know, in a form that follows a subject or opens a
// request: "meet", "sent", "check".
bool listedVerb(std::string_view word);

// Whether the word at `k`, with "s", is a plural noun after an article, a number or a quantifier
// ("one of the best movies", "if the files") rather than a verb.
bool pluralNounAt(const std::vector<std::string>& words, std::size_t k);

// Adjectives and participles after "be" that take a clause: "I am aware | the office is
// closed" is one sentence.
inline constexpr auto kClauseAdjectives = std::to_array<std::string_view>(
    {"afraid",    "amazed",    "annoyed",   "aware",     "certain",      "clear",
     "concerned", "confident", "convinced", "delighted", "disappointed", "evident",
     "glad",      "grateful",  "happy",     "hopeful",   "impressed",    "likely",
     "lucky",     "obvious",   "pleased",   "positive",  "possible",     "proud",
     "relieved",  "sad",       "scared",    "shocked",   "sorry",        "sure",
     "surprised", "thankful",  "true",      "unlikely",  "upset",        "worried"});

inline constexpr auto kWeekdays = std::to_array<std::string_view>(
    {"friday", "monday", "saturday", "sunday", "thursday", "tuesday", "wednesday"});

// Words that tell whose a noun is.
inline constexpr auto kOwners =
    std::to_array<std::string_view>({"her", "his", "my", "our", "their", "your"});

inline constexpr auto kObjectPronouns =
    std::to_array<std::string_view>({"her", "him", "it", "me", "them", "us", "you"});

// Subjects that stand without a determiner: "something came up", "everyone passed", "ours is
// retiring".
inline constexpr auto kBareSubjects = std::to_array<std::string_view>(
    {"everybody", "everyone", "everything", "hers", "it", "mine", "nobody", "nothing", "ours",
     "people", "somebody", "someone", "something", "theirs", "things", "yours"});

// Whether the word is a form of "be", alone or run into its subject ("I'm", "they're").
bool isBeForm(std::string_view word);

// Determiners that open a noun phrase that may be a subject: "the client", "most of the team".
inline constexpr auto kSubjectPhraseOpeners = std::to_array<std::string_view>(
    {"two",     "three", "four",  "five",  "six",   "seven", "eight", "nine", "ten",  "all",
     "both",    "each",  "every", "her",   "his",   "many",  "most",  "my",   "none", "our",
     "several", "some",  "the",   "their", "these", "this",  "those", "your"});

// Verbs that follow a plural subject without an ending: "the colours work", "prices seem".
inline constexpr auto kPluralVerbs = std::to_array<std::string_view>(
    {"add", "agree", "come", "go", "look", "love", "need", "seem", "want", "work"});

// Words that join two clauses or two phrases: "the plan is fine and | we", "each and".
inline constexpr auto kJoiningWords = std::to_array<std::string_view>({"and", "but", "or"});

// Verbs in -ing that take no object: "the tap is still dripping | the washer you fitted".
inline constexpr auto kNoObjectIngs = std::to_array<std::string_view>(
    {"arriving", "beeping", "coming", "crashing", "dripping", "flickering", "freezing", "happening",
     "leaking", "raining", "sleeping", "snowing", "waiting"});

// Past forms that take no object: "the package arrived | the tracking says".
inline constexpr auto kIntransitivePasts = std::to_array<std::string_view>(
    {"apologise", "apologised", "apologize", "apologized", "complain", "complained", "disappeared",
     "listen",    "listened",   "replied",   "reply",      "respond",  "responded",  "appear",
     "arrive",    "arrived",    "expired",   "came",       "come",     "die",        "died",
     "end",       "ended",      "expire",    "fail",       "fall",     "fell",       "go",
     "went",      "grew",       "grow",      "happen",     "happened", "improve",    "landed",
     "last",      "lived",      "matter",    "moved",      "ran",      "recover",    "returned",
     "rise",      "rose",       "sleep",     "slip",       "stay",     "stayed",     "started",
     "succeed",   "survive",    "wait",      "worked"});

// Whether a word after a verb is its object without a determiner ("he needs access", "we need
// thirty copies") rather than a preposition, a particle or a word of time or manner.
bool bareObject(std::string_view word);

// Words that open a correction of what was just said.
inline constexpr auto kCorrectionWords =
    std::to_array<std::string_view>({"actually", "no", "oops", "rather", "sorry", "wait"});

// Whether a word can be a noun: no word of grammar, no verb, no adverb.
bool contentWord(std::string_view word);

// The word at `i`, or an empty one past the end.
std::string_view wordAt(const std::vector<std::string>& words, std::size_t i);

// Where the verb of a pronoun subject at word `subject` is: the next word that is no adverb
// ("I still | have the receipt"), or the last word.
std::size_t verbOfPronoun(const std::vector<std::string>& words, std::size_t subject);

}  // namespace dovren::pipeline::sentence
