/*
 * Holds the English word data from which the pack builds its correction and number rules. The
 * constant arrays are private to this source file and leave it as spans through the accessor
 * functions at the end; the homophone groups are built on first call instead. Nothing is searched
 * or changed here: BuiltinEnUSPack.cpp turns the rows into patterns, sets and copies. Array order
 * matters where rules are run one after another, as with the phonetic and spelling rows, and keys
 * are matched against lower-cased text in the two lists that serve the joining of split words.
 */
#include "language/BuiltinEnUSPackTables.h"

#include <array>

namespace dovren::en_us_tables {

namespace {

// Rows are run in this order, but in two passes: keys with a space first, keys without one after
// split words have been joined. A guard limits a row whose key is also good English: "for me two
// send" becomes "for me to send", as "send" is a listed verb, while "for me two tickets" stays.
// Cut-off keys count on whole-word matching; "probab" replaced inside "probably" would give
// "probablyly". The array size must equal the number of rows: more rows do not compile, and fewer
// leave blank ones at the end.
constexpr std::array<PhoneticRow, 204> kPhoneticRows{{
    // 1–15: negations written without the apostrophe
    {"dont", "don't"},
    {"doesnt", "doesn't"},
    {"didnt", "didn't"},
    {"cant", "can't", RowGuard::negationNotNoun},
    {"couldnt", "couldn't"},
    {"shouldnt", "shouldn't"},
    {"wouldnt", "wouldn't"},
    {"isnt", "isn't"},
    {"arent", "aren't"},
    {"wasnt", "wasn't"},
    {"werent", "weren't"},
    {"hasnt", "hasn't"},
    {"havent", "haven't"},
    {"hadnt", "hadn't"},
    {"wont", "won't", RowGuard::negationNotNoun},
    // 16–24: lets before a verb, where it opens a suggestion ("lets go", not "he lets go")
    {"lets go", "let's go", RowGuard::suggestionStarts},
    {"lets do", "let's do", RowGuard::suggestionStarts},
    {"lets see", "let's see", RowGuard::suggestionStarts},
    {"lets try", "let's try", RowGuard::suggestionStarts},
    {"lets get", "let's get", RowGuard::suggestionStarts},
    {"lets make", "let's make", RowGuard::suggestionStarts},
    {"lets not", "let's not", RowGuard::suggestionStarts},
    {"lets say", "let's say", RowGuard::suggestionStarts},
    {"lets just", "let's just", RowGuard::suggestionStarts},
    // 25–31: contractions with is written without the apostrophe
    {"thats", "that's"},
    {"whats", "what's"},
    {"heres", "here's"},
    {"theres", "there's"},
    {"wheres", "where's"},
    {"hows", "how's"},
    {"whos", "who's"},
    // 32–35: its before a word, first set
    {"its been", "it's been"},
    {"its not", "it's not"},
    {"its a", "it's a"},
    {"its the", "it's the"},
    // 36–45: informal contractions
    {"gonna", "going to"},
    {"wanna", "want to"},
    {"gotta", "got to"},
    {"kinda", "kind of"},
    {"sorta", "sort of"},
    {"coulda", "could have"},
    {"shoulda", "should have"},
    {"woulda", "would have"},
    {"lotta", "lot of"},
    {"outta", "out of"},
    // 46–52: sound-alike and chat spellings
    {"sims to be", "seems to be"},
    {"luk", "look"},
    {"gud", "good"},
    {"nite", "night"},
    {"thru", "through"},
    {"tho", "though"},
    {"cuz", "because"},
    // 53–58: their and your written for a contraction
    {"their going", "they're going", RowGuard::toFollows},
    {"their is", "there is"},
    {"their are", "there are"},
    {"your welcome", "you're welcome", RowGuard::replyStarts},
    {"your right", "you're right", RowGuard::replyStarts},
    {"your going", "you're going", RowGuard::toFollows},
    // 59–92: its before a word, second set
    {"its important", "it's important", RowGuard::clauseFollows},
    {"its time", "it's time", RowGuard::clauseFollows},
    {"its just", "it's just"},
    {"its like", "it's like"},
    {"its going", "it's going"},
    {"its really", "it's really", RowGuard::clauseFollowsAfterOneWord},
    {"its very", "it's very", RowGuard::clauseFollowsAfterOneWord},
    {"its about", "it's about"},
    {"its more", "it's more", RowGuard::clauseFollowsAfterOneWord},
    {"its also", "it's also"},
    {"its only", "it's only", RowGuard::clauseFollows},
    {"its still", "it's still"},
    {"its hard", "it's hard", RowGuard::clauseFollows},
    {"its easy", "it's easy", RowGuard::clauseFollows},
    {"its okay", "it's okay", RowGuard::clauseFollows},
    {"its fine", "it's fine", RowGuard::clauseFollows},
    {"its great", "it's great", RowGuard::clauseFollows},
    {"its good", "it's good", RowGuard::clauseFollows},
    {"its bad", "it's bad", RowGuard::clauseFollows},
    {"its true", "it's true", RowGuard::clauseFollows},
    {"its possible", "it's possible", RowGuard::clauseFollows},
    {"its clear", "it's clear", RowGuard::clauseFollows},
    {"its so", "it's so", RowGuard::clauseFollowsAfterOneWord},
    {"its too", "it's too"},
    {"its pretty", "it's pretty", RowGuard::clauseFollowsAfterOneWord},
    {"its quite", "it's quite", RowGuard::clauseFollowsAfterOneWord},
    {"its always", "it's always"},
    {"its never", "it's never"},
    {"its definitely", "it's definitely"},
    {"its probably", "it's probably"},
    {"its basically", "it's basically"},
    {"its actually", "it's actually"},
    {"its incredibly", "it's incredibly", RowGuard::clauseFollowsAfterOneWord},
    {"its absolutely", "it's absolutely", RowGuard::clauseFollowsAfterOneWord},
    // 93–94: whose written for who is
    {"whose going", "who's going"},
    {"whose there", "who's there"},
    // 95–106: two written for to
    {"two type", "to type", RowGuard::notCounting},
    {"two do", "to do", RowGuard::notCounting},
    {"two be", "to be", RowGuard::notCounting},
    {"two go", "to go", RowGuard::notCounting},
    {"two make", "to make", RowGuard::notCounting},
    {"two get", "to get", RowGuard::notCounting},
    {"for me two", "for me to", RowGuard::verbFollows},
    {"want two", "want to", RowGuard::verbFollows},
    {"need two", "need to", RowGuard::verbFollows},
    {"have two", "have to", RowGuard::verbFollows},
    {"going two", "going to", RowGuard::verbFollows},
    {"able two", "able to", RowGuard::verbFollows},
    // 107–117: abbreviations spoken letter by letter
    {"a p i", "API"},
    {"u r l", "URL"},
    {"h t t p", "HTTP"},
    {"j s", "JS"},
    {"c s s", "CSS"},
    {"h t m l", "HTML"},
    {"s q l", "SQL"},
    {"g p t", "GPT"},
    {"a i", "AI"},
    {"i o s", "iOS"},
    {"mac o s", "macOS"},
    // 118–125: run-together words
    {"alot", "a lot"},
    {"infact", "in fact"},
    {"infront", "in front"},
    {"atleast", "at least"},
    {"aswell", "as well"},
    {"eventhough", "even though"},
    {"thankyou", "thank you"},
    {"cannot", "can't"},
    // 126–130: gonna after a pronoun
    {"I'm gonna", "I'm going to"},
    {"he's gonna", "he's going to"},
    {"she's gonna", "she's going to"},
    {"we're gonna", "we're going to"},
    {"they're gonna", "they're going to"},
    // 131–141: cut-off endings of -ever words
    {"whatev", "whatever"},
    {"whateve", "whatever"},
    {"howev", "however"},
    {"howeve", "however"},
    {"whenev", "whenever"},
    {"wheneve", "whenever"},
    {"wherev", "wherever"},
    {"whereve", "wherever"},
    {"whoev", "whoever"},
    {"whoeve", "whoever"},
    {"whatso", "whatsoever"},
    // 142–178: cut-off words
    {"probab", "probably"},
    {"probabl", "probably"},
    {"definit", "definitely"},
    {"definitel", "definitely"},
    {"absolut", "absolutely"},
    {"absolutel", "absolutely"},
    {"especial", "especially"},
    {"especiall", "especially"},
    {"unfortunat", "unfortunately"},
    {"unfortunatel", "unfortunately"},
    {"immedia", "immediately"},
    {"immediatel", "immediately"},
    {"necessari", "necessarily"},
    {"necessaril", "necessarily"},
    {"approximatel", "approximately"},
    {"properl", "properly"},
    {"particul", "particularly"},
    {"particularl", "particularly"},
    {"originall", "originally"},
    {"actuall", "actually"},
    {"generall", "generally"},
    {"basicall", "basically"},
    {"incredibl", "incredibly"},
    {"completel", "completely"},
    {"significan", "significantly"},
    {"significantl", "significantly"},
    {"fundamentall", "fundamentally"},
    {"specificall", "specifically"},
    {"essentiall", "essentially"},
    {"professionall", "professionally"},
    {"automaticall", "automatically"},
    {"continuousl", "continuously"},
    {"importan", "important"},
    {"interestin", "interesting"},
    {"understandin", "understanding"},
    {"recogniz", "recognize"},
    {"technolog", "technology"},
    // 179–204: words split before their ending
    {"prop ly", "properly"},
    {"proper ly", "properly"},
    {"definite ly", "definitely"},
    {"definit ly", "definitely"},
    {"absolute ly", "absolutely"},
    {"absolut ly", "absolutely"},
    {"complete ly", "completely"},
    {"complet ly", "completely"},
    {"especial ly", "especially"},
    {"unfortunate ly", "unfortunately"},
    {"immediate ly", "immediately"},
    {"particular ly", "particularly"},
    {"original ly", "originally"},
    {"actual ly", "actually"},
    {"general ly", "generally"},
    {"basic ally", "basically", RowGuard::notDetermined},
    {"fundamental ly", "fundamentally"},
    {"specific ally", "specifically", RowGuard::notDetermined},
    {"essential ly", "essentially"},
    {"professional ly", "professionally"},
    {"automatic ally", "automatically", RowGuard::notDetermined},
    {"continuous ly", "continuously"},
    {"significant ly", "significantly"},
    {"incredi bly", "incredibly"},
    {"necessari ly", "necessarily"},
    {"approximate ly", "approximately"},
}};

// These run last in correct(), so they also see what the phonetic rows wrote. They carry no guard,
// so a misspelling belongs here if it can be replaced wherever it stands as a word. Forms are
// listed one by one, "occured" beside "occuring", because a row covers its own form and not the
// other endings. Keys must be unique: spellingCorrections() keeps the first of two equal keys, and
// in correct() the first row would leave the second nothing to match.
constexpr std::array<TextPair, 31> kSpellingRows{{
    {"recieve", "receive"},
    {"beleive", "believe"},
    {"acheive", "achieve"},
    {"occured", "occurred"},
    {"occuring", "occurring"},
    {"occurence", "occurrence"},
    {"definately", "definitely"},
    {"seperate", "separate"},
    {"neccessary", "necessary"},
    {"accomodate", "accommodate"},
    {"embarass", "embarrass"},
    {"harrass", "harass"},
    {"millenium", "millennium"},
    {"occurrance", "occurrence"},
    {"persistant", "persistent"},
    {"recommand", "recommend"},
    {"referance", "reference"},
    {"relavant", "relevant"},
    {"restauraunt", "restaurant"},
    {"succesful", "successful"},
    {"suprise", "surprise"},
    {"tommorow", "tomorrow"},
    {"untill", "until"},
    {"wierd", "weird"},
    {"writting", "writing"},
    {"calender", "calendar"},
    {"enviroment", "environment"},
    {"goverment", "government"},
    {"independant", "independent"},
    {"knowlege", "knowledge"},
    {"managment", "management"},
}};

// Endings that may stand alone after a wrongly placed space. The next piece of text is lower-cased
// before the lookup, so entries must be lower case. An ending has no effect by itself: "comfort
// able" is joined because "comfortable" is in the list below, while "use ful" stays apart because
// "useful" is not. This is why short entries such as "er" or "en" do not swallow ordinary text.
constexpr std::array<std::string_view, 24> kFragmentSuffixes{
    "ly", "ing", "tion", "sion", "ment", "ness", "ful", "less", "able", "ible", "ous", "ive",
    "al", "er",  "est",  "ed",   "en",   "ize",  "ise", "ity",  "ance", "ence", "ary", "ory",
};

// The words that joining two pieces may produce, in lower case like the joined text they are
// compared with. The pieces must spell the word exactly: "proper" and "ly" give "properly", but
// "prop" and "ly" give "proply", which is not here, so "prop ly" needs its own phonetic row. So
// does "basic ally", since "ally" is not one of the endings. No guard looks at the words around a
// join, so a new entry should be one whose two parts do not normally stand side by side as
// separate words.
constexpr std::array<std::string_view, 116> kKnownLongWords{
    "properly",       "probably",      "definitely",     "absolutely",     "completely",
    "especially",     "unfortunately", "immediately",    "particularly",   "originally",
    "actually",       "generally",     "basically",      "incredibly",     "fundamentally",
    "specifically",   "essentially",   "professionally", "automatically",  "continuously",
    "significantly",  "necessarily",   "approximately",  "independently",  "occasionally",
    "traditionally",  "alternatively", "experimentally", "understanding",  "interesting",
    "everything",     "something",     "nothing",        "anything",       "important",
    "information",    "technology",    "application",    "development",    "environment",
    "management",     "government",    "communication",  "organization",   "international",
    "professional",   "educational",   "additional",     "traditional",    "presentation",
    "implementation", "consideration", "determination",  "recommendation", "investigation",
    "transformation", "documentation", "beautiful",      "wonderful",      "powerful",
    "successful",     "meaningful",    "beautifully",    "wonderfully",    "powerfully",
    "successfully",   "meaningfully",  "carefully",      "perfectly",      "certainly",
    "currently",      "recently",      "honestly",       "seriously",      "literally",
    "obviously",      "previously",    "extremely",      "relatively",     "entirely",
    "directly",       "correctly",     "effectively",    "consistently",   "consequently",
    "subsequently",   "frequently",    "constantly",     "naturally",      "normally",
    "typically",      "ultimately",    "virtually",      "primarily",      "precisely",
    "potentially",    "happening",     "processing",     "programming",    "developing",
    "beginning",      "following",     "including",      "according",      "remaining",
    "supporting",     "comfortable",   "reasonable",     "available",      "considerable",
    "responsible",    "dangerous",     "generous",       "creative",       "positive",
    "negative",
};

// The four keyword lists differ in length, 20 here and 10 in the others, and callers receive the
// words in the order written. They are handed out on request and take no part in correct() or
// normalize().
constexpr std::array<std::string_view, 20> kProgrammingKeywords{
    "function", "variable",  "class",    "method", "array", "string", "integer",
    "boolean",  "interface", "protocol", "struct", "enum",  "async",  "await",
    "return",   "import",    "export",   "const",  "let",   "var",
};
constexpr std::array<std::string_view, 10> kMedicalKeywords{
    "patient", "diagnosis", "treatment",  "prescription", "symptoms",
    "chronic", "acute",     "medication", "therapy",      "prognosis",
};
constexpr std::array<std::string_view, 10> kLegalKeywords{
    "plaintiff", "defendant",  "jurisdiction", "statute",     "liability",
    "contract",  "compliance", "precedent",    "arbitration", "litigation",
};
constexpr std::array<std::string_view, 10> kBusinessKeywords{
    "revenue",  "metrics",  "stakeholder", "deliverable", "quarterly",
    "strategy", "pipeline", "scalable",    "synergy",     "milestone",
};

// Ties each domain name to its list, so the lists must be declared above. The names are compared
// exactly, which makes these lower-case spellings the ones callers have to use. The search stops
// at the first match, so a second entry with the same name would not be reached.
constexpr std::array<DomainKeywords, 4> kDomainKeywords{{
    {"programming", kProgrammingKeywords},
    {"medical", kMedicalKeywords},
    {"legal", kLegalKeywords},
    {"business", kBusinessKeywords},
}};

// The values are numbers, not text, because each is added to a value of kOnesWords: "ninety" and
// "nine" give 90 + 9, written "99". Every row brings nine compound rules. The words also join the
// guard that keeps a pair or count from being cut out of a longer number.
constexpr std::array<NumberValue, 8> kTensWords{{
    {"twenty", 20},
    {"thirty", 30},
    {"forty", 40},
    {"fifty", 50},
    {"sixty", 60},
    {"seventy", 70},
    {"eighty", 80},
    {"ninety", 90},
}};

// Starts at one, so the compound rules write 21 to 29, 31 to 39 and so on up to 99, but no round
// tens.
constexpr std::array<NumberValue, 9> kOnesWords{{
    {"one", 1},
    {"two", 2},
    {"three", 3},
    {"four", 4},
    {"five", 5},
    {"six", 6},
    {"seven", 7},
    {"eight", 8},
    {"nine", 9},
}};

// Digits are kept as text here, since they go straight into a replacement without arithmetic:
// "twelve files" becomes "12 files". "twenty" is in this table as well as in kTensWords because it
// has two uses, alone before a unit ("twenty pages" to "20 pages") and as the start of a pair
// ("twenty six" to "26"). All these words also serve as neighbours that stop a match inside a
// longer number.
constexpr std::array<TextPair, 21> kNumberWords{{
    {"zero", "0"},     {"one", "1"},        {"two", "2"},       {"three", "3"},
    {"four", "4"},     {"five", "5"},       {"six", "6"},       {"seven", "7"},
    {"eight", "8"},    {"nine", "9"},       {"ten", "10"},      {"eleven", "11"},
    {"twelve", "12"},  {"thirteen", "13"},  {"fourteen", "14"}, {"fifteen", "15"},
    {"sixteen", "16"}, {"seventeen", "17"}, {"eighteen", "18"}, {"nineteen", "19"},
    {"twenty", "20"},
}};

// A number word turns into digits as a count when one of these follows it: "five minutes" becomes
// "5 minutes", while "five friends" stays as said. Apart from "percent" the entries are plural
// forms, so "one day" is left in words. The entry is also the text written back, so its spelling
// and case here are what the result shows.
constexpr std::array<std::string_view, 15> kUnits{
    "percent", "dollars", "minutes", "hours", "seconds", "days",  "weeks", "months",
    "years",   "times",   "people",  "items", "pages",   "files", "steps",
};

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run and copies no
// rows. Its order is the order in which the compiled rules are applied.
std::span<const PhoneticRow> phoneticRows() {
    return kPhoneticRows;
}
std::span<const TextPair> spellingRows() {
    return kSpellingRows;
}

// Vectors of strings need memory at run time, so the groups are a local static, made on the first
// call, rather than a constant array like the others. The reference stays good until the program
// ends. No word appears in two groups, so a word leads to one group at most; keep it so when
// adding. Neither correct() nor normalize() reads them.
const std::vector<std::vector<std::string>>& homophoneGroups() {
    static const std::vector<std::vector<std::string>> groups{
        {"to", "too", "two"},
        {"their", "there", "they're"},
        {"your", "you're"},
        {"its", "it's"},
        {"whose", "who's"},
        {"then", "than"},
        {"affect", "effect"},
        {"accept", "except"},
        {"principal", "principle"},
        {"stationary", "stationery"},
        {"complement", "compliment"},
        {"council", "counsel"},
        {"desert", "dessert"},
        {"ensure", "insure"},
        {"farther", "further"},
        {"loose", "lose"},
        {"passed", "past"},
        {"peace", "piece"},
        {"plain", "plane"},
        {"pour", "pore"},
        {"practice", "practise"},
        {"quiet", "quite"},
        {"sight", "site", "cite"},
        {"threw", "through"},
        {"waist", "waste"},
        {"weather", "whether"},
        {"which", "witch"},
        {"write", "right", "rite"},
        {"break", "brake"},
        {"hear", "here"},
        {"know", "no"},
        {"new", "knew"},
        {"pair", "pear", "pare"},
        {"rain", "reign", "rein"},
        {"role", "roll"},
    };
    return groups;
}

// The order of this list and the next does not matter, as the pack copies both into sets for
// lookup.
std::span<const std::string_view> fragmentSuffixes() {
    return kFragmentSuffixes;
}
std::span<const std::string_view> knownLongWords() {
    return kKnownLongWords;
}
std::span<const DomainKeywords> domainKeywords() {
    return kDomainKeywords;
}
// Read in two places, for the compound rules and for the guard against neighbouring number words,
// so a new row changes both. The same is true of numberWords().
std::span<const NumberValue> tensWords() {
    return kTensWords;
}
std::span<const NumberValue> onesWords() {
    return kOnesWords;
}
std::span<const TextPair> numberWords() {
    return kNumberWords;
}
// Each unit is combined with each of the 21 number words, so one more entry adds 21 patterns to
// compile.
std::span<const std::string_view> units() {
    return kUnits;
}

}  // namespace dovren::en_us_tables
