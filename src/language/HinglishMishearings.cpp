/*
 * Replaces words heard as English with the Hindi ones they stand for, following the letter case of
 * the match. The table is compiled on first use into whole-word patterns, and each pattern runs
 * over the text as the earlier ones left it. A row that is not marked noEnglish applies only where
 * the clause around the match holds a known romanised Hindi word. One replacement can therefore
 * open the way for a later one: "khanakar casey" first becomes "khana kar casey", and "khana" then
 * lets "casey" become "kaise".
 */
#include "language/HinglishMishearings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_set>
#include <vector>

#include "core/Regex.h"
#include "core/RegexEscape.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextUnicode.h"

namespace dovren {

namespace {

// Hindi verb forms after "kar" that "car" and "care" never take as English nouns.
constexpr std::string_view kKarFollows =
    R"((?=\s+(?:raha|rahe|rahi|diya|liya|sakta|sakte|sakti|chuka|chuke|chuki|dunga|lunga|)"
    R"(denge|lenge|dijiye|lijiye)\b))";
// "jao" after a place or a word of time, where "jail" and "jaw" would be nouns with a case
// ending or a verb after them ("woh jail gaya", "mera jaw dard kar raha").
constexpr std::string_view kJaoShownBy =
    R"((?<=\b(?:ghar|wapas|bahar|andar|chale|jaldi|abhi|upar|neeche|aage|peeche|office|)"
    R"(school)\s{1,4}\p{L}{1,8})(?!\s+(?:gaya|gayi|gaye|mein|me|se|ka|ki|ke|hua|hui|hai|)"
    R"(dard|jao|jaoge|jayega|jaana|jana)\b))";
// "kha" before the helpers of eating ("bye lete hai", "khana cut liya").
constexpr std::string_view kKhaFollows =
    R"((?=\s+(?:lete|liya|lo|lena|lenge|liye|chuka|chuke|chuki)\b))";

// Each row gives the words heard, the words meant, whether to skip the clause test, and an
// optional condition on the neighbouring words. "kaana" is marked true and changes anywhere, while
// "kana" changes only in a Hindi clause. The condition is tested where the heard words end, so a
// look-behind has to repeat them, as in "khana connor". Its \s{1,4} keeps the look-behind's length
// bounded.
constexpr auto kMishearings = std::to_array<HinglishMishearing>({
    // Food and eating: "khana kha lete hai".
    {"khanakar.kana khaled", "khana kha lete hai", true},
    {"khanakar kana khaled", "khana kha lete hai", true},
    {"khanakar.kana", "khana kha", true},
    {"khanakar kana", "khana kha", true},
    {"khanakar", "khana kar", true},
    {"kana khaled", "kha lete hai"},
    {"kana kha", "khana kha", true},
    {"kana", "khana"},
    {"kaana", "khana", true},
    {"ghana", "khana"},
    {"khah", "kha", true},
    {"bye.connor, connor.welcome", "khana kha lete hai"},
    {"bye connor connor welcome", "khana kha lete hai"},
    {"bye. connor, connor. welcome", "khana kha lete hai"},
    {"bye connor, connor welcome", "khana kha lete hai"},
    {"by connor connor welcome", "khana kha lete hai"},
    {"bye.connor", "khana kha"},
    {"bye connor", "khana kha"},
    {"connor.welcome", "kha lete hai"},
    {"connor welcome", "kha lete hai"},
    {"connor, connor", "kha kha"},
    {"gonna gonna", "khana khana"},
    {"gonna cut lately", "khana kha lete"},
    {"gonna cut", "khana kha"},
    {"gonna car", "khana kar"},
    {"gonna", "khana", false,
     R"((?=\s+(?:kha|khaya|khao|khana|khate|khayenge|khaenge|bana|banao|banaya|ready|thanda|)"
     R"(garam)\b)|(?<=\b(?:ka|ki|ke|ko|mera|tera|apna|aaj|raat|din)\s{1,4}gonna))"},
    {"connor", "kha", false,
     R"((?=\s+(?:lete|liya|lo|lena|lenge|liye|chuka|chuke|chuki)\b)|(?<=\bkhana\s{1,4}connor))"},
    {"bye", "kha", false, kKhaFollows},
    {"cut", "kha", false, kKhaFollows},
    {"welcome", "lete hai", false,
     R"((?<=\b(?:kha|kar|dekh|chal|mil|baith|so|sun|bol|pee|pi)\s{1,4}welcome))"},
    {"cut the high", "kha lete hai"},
    {"cut late high", "kha lete hai"},
    {"cut lately", "kha lete"},
    {"let the high", "lete hai"},
    {"let a high", "leta hai"},
    // "hai", "hain", "ho". Before a word of being "high" is the English adjective: "blood
    // pressure high hai", "fever high tha".
    {"high", "hai", false,
     R"((?!\s+(?:hai|hain|ho|hoon|hun|tha|thi|hoga|hogi|hote|hota|hoti|rehta|rehti|raha|)"
     R"(rahi|hua|hui|ho\s+gaya|ho\s+gayi)\b))"},
    {"hye", "hai", true},
    {"hain't", "hain", true},
    {"hane", "hain", true},
    {"hoe", "ho"},
    {"hey", "hai", false,
     R"((?<=\b(?:kya|theek|thik|accha|acha|achha|kaisa|kaise|kaisi|kahan|kab|kyun|sahi|ready|)"
     R"(kaun|nahi|ho|gaya|gayi|gaye|raha|rahi|rahe)\s{1,4}hey))"},
    // Questions: "kaise", "kya".
    {"case a hoe", "kaise ho"},
    {"casey hoe", "kaise ho"},
    {"case who", "kaise ho"},
    {"casey", "kaise"},
    {"kasey", "kaise"},
    {"case", "kaise", false,
     R"((?<!\b(?:is|us|ye|yeh|woh|wo|ek|mera|tera|uska|iska|ka|ki|ke|the|this|that|a|my|in|)"
     R"(court|any|every)\s{1,4}case)(?=\s+(?:ho|hain|karu|karun|karein|karoge|karna|hua|gaye|)"
     R"(pata)\b))"},
    {"gear", "kya", false, R"((?=\s+(?:kar|haal|hua|baat|bol|bolo|kiya|chahiye|matlab|scene)\b))"},
    {"care car raw who", "kya kar rahe ho"},
    {"gear car raw who", "kya kar rahe ho"},
    {"care car", "kya kar"},
    {"kia", "kya"},
    {"quia", "kya", true},
    // Verbs: "kar", "raha", "karo", "dekho", "suno", "jao", "aao", "bolo", "milte", "chalte".
    {"curr", "kar", true},
    {"kerr", "kar"},
    {"car", "kar", false, kKarFollows},
    {"care", "kar", false, kKarFollows},
    {"ra ha", "raha"},
    {"ra hi", "rahi"},
    {"ra hay", "rahe"},
    {"car o", "karo"},
    {"caro", "karo"},
    {"car now", "karo"},
    {"car oh", "karo"},
    {"deco", "dekho"},
    {"deck o", "dekho"},
    {"soon o", "suno"},
    {"sue no", "suno"},
    {"jaoo", "jao", true},
    {"jaw oh", "jao"},
    {"jail", "jao", false, kJaoShownBy},
    {"jaw", "jao", false, kJaoShownBy},
    {"aow", "aao", true},
    {"i oh", "aao"},
    {"a ow", "aao"},
    {"bow low", "bolo"},
    {"bowl oh", "bolo"},
    {"mill te", "milte"},
    {"milt e", "milte"},
    {"chal te", "chalte", true},
    {"shall te", "chalte"},
    // Pronouns and small words: "aur", "tum", "hum", "woh", "nahi", "abhi", "haan".
    {"oar", "aur"},
    {"ore", "aur"},
    {"tomb", "tum"},
    {"tom", "tum"},
    {"hom", "hum", true},
    {"woe", "woh"},
    {"nah he", "nahi"},
    {"na hi", "nahi"},
    {"nay", "nahi"},
    {"neigh", "nahi"},
    {"a bee", "abhi"},
    {"abbey", "abhi"},
    {"ab hi", "abhi"},
    {"han", "haan"},
    {"hahn", "haan"},
    {"hon", "haan"},
    // "bahut", "accha", "theek".
    {"ba hoot a char", "bahut accha"},
    {"ba hoot", "bahut"},
    {"bout", "bahut"},
    {"boot", "bahut", false,
     R"((?=\s+(?:accha|achha|acha|badhiya|bura|zyada|jyada|kam|sara|saare|pyaar|khush|thak|)"
     R"(door|der|mushkil|bada|badi|bade|achhe|acchi|achi|sundar|tez|thanda|garam)\b))"},
    {"but archer", "bahut accha"},
    {"boot archer", "bahut accha"},
    {"a cha", "accha"},
    {"atcha", "accha", true},
    {"a char", "accha"},
    {"archer", "accha"},
    {"i char", "accha"},
    {"take high", "theek hai"},
    {"tick high", "theek hai"},
    {"tea kai", "theek hai"},
    {"teak", "theek"},
    {"tick", "theek", false, R"((?=\s+(?:hai|hain|ho|tha|thi|lag|laga|lagta|nahi)\b))"},
    // Greetings and politeness.
    {"no mistake", "namaste"},
    {"nama stay", "namaste"},
    {"namo stay", "namaste"},
    {"gnome a stay", "namaste"},
    {"sugar yeah", "shukriya"},
    {"shook ria", "shukriya"},
    {"sugar ia", "shukriya"},
    {"done ya wad", "dhanyavaad"},
    {"than ya wad", "dhanyavaad"},
    {"creep ya", "kripya"},
    {"kripia", "kripya", true},
});

// Frequent words of romanised Hindi that English does not have, in their common spellings.
const std::unordered_set<std::string_view>& romanHindiWords() {
    // One hit here makes a whole clause count as Hindi, so a word that is also common in English
    // must stay out. "me" is missing for that reason: with it, "tell me the case who won" would
    // pass the clause test. Entries are lower case, as the lookups compare exact bytes.
    static const std::unordered_set<std::string_view> words = {
        "hai",        "hain",   "ho",     "hoon",   "hun",   "hu",     "tha",     "thi",
        "ka",         "ki",     "ke",     "ko",     "se",    "mein",   "mujhe",   "tujhe",
        "humko",      "hume",   "humein", "unko",   "usko",  "isko",   "aur",     "lekin",
        "magar",      "toh",    "bhi",    "nahi",   "nahin", "haan",   "ji",      "kya",
        "kaise",      "kab",    "kahan",  "kyun",   "kyon",  "kaun",   "kitna",   "kitne",
        "kitni",      "accha",  "acha",   "achha",  "theek", "thik",   "bahut",   "bohot",
        "thoda",      "zyada",  "jyada",  "aaj",    "kal",   "abhi",   "phir",    "pehle",
        "baad",       "khana",  "pani",   "ghar",   "kaam",  "raat",   "namaste", "shukriya",
        "dhanyavaad", "mera",   "meri",   "mere",   "tera",  "teri",   "tere",    "tumhara",
        "tumhari",    "tum",    "aap",    "aapka",  "aapki", "hum",    "humara",  "hamara",
        "woh",        "wo",     "unka",   "uska",   "iska",  "karo",   "karna",   "karta",
        "karti",      "karte",  "kar",    "raha",   "rahi",  "rahe",   "gaya",    "gayi",
        "gaye",       "chalo",  "chal",   "jao",    "jana",  "jaana",  "aao",     "aana",
        "bolo",       "bolna",  "suno",   "sunna",  "dekho", "dekhna", "lena",    "dena",
        "diya",       "liya",   "kiya",   "yaar",   "bhai",  "bhaiya", "didi",    "sab",
        "kuch",       "kuchh",  "koi",    "wala",   "wali",  "wale",   "kyunki",  "agar",
        "chahiye",    "sakta",  "sakte",  "sakti",  "hoga",  "hogi",   "matlab",  "arre",
        "haal",       "kha",    "lete",   "kripya", "dost",  "dosto",  "jaldi",   "zaroor",
        "bilkul",     "shayad", "sirf",
    };
    return words;
}

struct CompiledMishearing {
    // Searched for in the case-folded text before the costlier pattern is tried; its length also
    // decides the row's place in the order.
    std::string foldedKey;
    core::Regex regex;
    // A view into the constant table, which outlives these rows.
    std::string_view meant;
    // When true, the match is replaced without looking at its clause.
    bool noEnglish;
};

// The table compiled as whole-word, case-insensitive patterns, longer keys first, so that a key
// inside a longer one ("kana" in "kana kha") gives way to it.
const std::vector<CompiledMishearing>& compiledMishearings() {
    static const auto compiled = [] {
        std::vector<CompiledMishearing> rows;
        for (const auto& [heard, meant, noEnglish, shownBy] : kMishearings) {
            // The group around the condition matters where it holds alternatives, as in the
            // "gonna" row: without it the "|" would split the whole pattern, and the second half
            // could match without the word itself. An empty condition gives "(?:)", which always
            // holds. The key is stored as written, so it must be lower case to be found in the
            // folded text.
            rows.push_back(
                {std::string(heard),
                 core::Regex(core::wholeWordPattern(heard) + "(?:" + std::string(shownBy) + ")",
                             core::RegexFlags::caseInsensitive),
                 meant, noEnglish});
        }
        // Length counts in bytes, and keys of equal length keep their table order. In "take high
        // yaar" the key "take high" must come before "high"; otherwise the text would become "take
        // hai yaar" and the longer key would no longer match.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.foldedKey.size() > b.foldedKey.size();
        });
        return rows;
    }();
    return compiled;
}

bool isClauseMark(char c) {
    return c == ',' || c == ';' || c == ':' || c == '.' || c == '!' || c == '?';
}

// Whether a clause ends between text[i] and what follows: a line break, or a clause mark before
// white space or the end.
bool endsClauseAt(std::string_view text, std::size_t i) {
    if (text[i] == '\n') {
        return true;
    }
    // A mark inside a word or number does not end a clause, so "khanakar.kana" and "3.5" stay
    // whole. The test for the end of the text comes first, which keeps text[i + 1] in range.
    return isClauseMark(text[i]) && (i + 1 == text.size() || text[i + 1] == ' ' ||
                                     text[i + 1] == '\t' || text[i + 1] == '\n');
}

// Whether the clause (or clauses) around bytes [begin, end) holds a romanised Hindi word.
bool inRomanHindiClause(std::string_view text, std::size_t begin, std::size_t end) {
    // Moves back until the byte before start ends a clause or the text begins.
    std::size_t start = begin;
    while (start > 0 && !endsClauseAt(text, start - 1)) {
        --start;
    }
    // The search starts after the match, so marks inside it are passed over. A match such as "bye.
    // connor, connor. welcome" spans several clauses, and a Hindi word in any of them counts.
    std::size_t limit = end;
    while (limit < text.size() && !endsClauseAt(text, limit)) {
        ++limit;
    }
    // Lower-cased to suit the word set. Lower-casing can change the length of some characters, so
    // the positions below refer to this copy and not to text.
    const std::string clause = core::toLower(text.substr(start, limit - start));
    std::size_t wordStart = 0;
    // Runs one step past the last byte so that a word at the very end is closed and looked up as
    // well.
    for (std::size_t i = 0; i <= clause.size(); ++i) {
        // Bytes from 0x80 up belong to UTF-8 characters and count as letters, so an accented word
        // is not cut into pieces that might look Hindi. The casts are needed because isalpha is
        // undefined for negative values.
        const bool letter =
            i < clause.size() && (std::isalpha(static_cast<unsigned char>(clause[i])) != 0 ||
                                  static_cast<unsigned char>(clause[i]) >= 0x80);
        if (letter) {
            continue;
        }
        // Two separators in a row leave an empty stretch, which is not looked up.
        if (i > wordStart &&
            romanHindiWords().contains(std::string_view(clause).substr(wordStart, i - wordStart))) {
            return true;
        }
        wordStart = i + 1;
    }
    return false;
}

}  // namespace

std::span<const HinglishMishearing> hinglishMishearings() {
    return kMishearings;
}

// Expects lower case: "hai" is found, "Hai" is not.
bool isRomanHindiWord(std::string_view lowercaseWord) {
    return romanHindiWords().contains(lowercaseWord);
}

// Goes through the rows from the longest key to the shortest, changing the text as it goes. "Casey
// hoe yaar" matches "casey hoe", finds "yaar" in the clause and becomes "Kaise ho yaar". "casey
// hoe" alone has no Hindi word and stays as it is.
std::string correctHinglishMishearings(std::string_view text) {
    std::string result(text);
    std::string folded = core::foldCase(result);
    for (const auto& row : compiledMishearings()) {
        // A plain search that spares most texts the pattern. It can only rule a row out: the key
        // may sit inside a longer word, which the whole-word pattern then rejects.
        if (folded.find(row.foldedKey) == std::string::npos) {
            continue;
        }
        // The match ranges are offsets into the string being scanned, so the clause test must read
        // this fixed copy. All matches of one row are thus judged on the text as it was before
        // that row.
        const std::string current = result;
        result = row.regex.replaceAll(current, [&](const core::RegexMatch& match) {
            // A match that fails the clause test is put back unchanged, and the scan goes on to
            // the next one.
            return row.noEnglish || inRomanHindiClause(current, match.range.begin, match.range.end)
                       ? matchLetterCase(match.text, row.meant)
                       : match.text;
        });
        // The folded copy has to follow the text, or later rows would be tested against words that
        // are no longer there and miss those just written. Folding again only after a change saves
        // work on rows that replaced nothing.
        if (result != current) {
            folded = core::foldCase(result);
        }
    }
    return result;
}

// Picks the case of the replacement from the match: "CASEY" gives "KAISE", "Casey" gives "Kaise"
// and "casey" gives "kaise".
std::string matchLetterCase(std::string_view matched, std::string_view replacement) {
    // Works on code points because a character outside ASCII takes several bytes, which have no
    // case of their own.
    const std::u32string codePoints = core::toCodePoints(matched);
    const bool allUpper = std::all_of(codePoints.begin(), codePoints.end(), [](char32_t c) {
        return core::isUppercase(static_cast<int32_t>(c));
    });
    // Has to come before the test for a leading capital, which an all-capitals word would pass
    // too.
    if (allUpper) {
        return core::toUpper(replacement);
    }
    if (core::startsWithUppercase(matched)) {
        return core::capitalizeFirst(replacement);
    }
    return core::toLower(replacement);
}

}  // namespace dovren
