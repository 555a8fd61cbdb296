/*
 * Holds the romanised Hindi tables as compile-time arrays and hands them out as spans, which stay
 * valid for the whole run because the arrays have static storage. The homophone groups are the
 * exception: they own strings, so they are built on the first call and returned by reference. Each
 * array states its length, so a new row needs a new count, and a count left too high would compile
 * with empty rows at the end.
 */
#include "language/BuiltinHiINPackTables.h"

#include <array>

namespace dovren::hi_in_tables {

namespace {

// Spellings of romanised Hindi. English words heard for Hindi ones ("take high" for "theek hai")
// are the shared Hinglish mishearings, which the pack applies after these rows.
constexpr std::array<TextPair, 8> kPhoneticRows{{
    {"karanaa", "karna"},
    {"khaanaa", "khana"},
    {"jaanaa", "jaana"},
    {"aanaa", "aana"},
    // A word replaced by itself: lower-cases a capitalised occurrence.
    {"dekhna", "dekhna"},
    {"bolna", "bolna"},
    {"sunna", "sunna"},
    {"likhna", "likhna"},
}};

constexpr std::array<TextPair, 5> kSpellingRows{{
    {"acccha", "accha"},
    {"theeck", "theek"},
    {"namastee", "namaste"},
    {"shukria", "shukriya"},
    {"bhaut", "bahut"},
}};

// Entries must be lower case, because the pack lower-cases a word before looking it up. Their
// order is free, as the pack copies them into a set.
constexpr std::array<std::string_view, 46> kKnownWords{
    "hai",   "hain",  "ka",    "ki",      "ke",       "ko",         "se",   "me",
    "mein",  "aur",   "ya",    "lekin",   "par",      "toh",        "bhi",  "nahi",
    "haan",  "kya",   "kaise", "kab",     "kahan",    "kyun",       "kaun", "kitna",
    "accha", "theek", "bahut", "thoda",   "zyada",    "kam",        "aaj",  "kal",
    "abhi",  "phir",  "pehle", "baad",    "khana",    "pani",       "ghar", "kaam",
    "log",   "din",   "raat",  "namaste", "shukriya", "dhanyavaad",
};

// The digits are text that goes into the output as it stands, with no arithmetic: "das minute"
// becomes "10 minute".
constexpr std::array<TextPair, 16> kNumberWords{{
    {"ek", "1"},
    {"do", "2"},
    {"teen", "3"},
    {"char", "4"},
    {"paanch", "5"},
    {"chhah", "6"},
    {"saat", "7"},
    {"aath", "8"},
    {"nau", "9"},
    {"das", "10"},
    {"gyarah", "11"},
    {"barah", "12"},
    {"sau", "100"},
    {"hazaar", "1000"},
    {"lakh", "100000"},
    {"crore", "10000000"},
}};

// The pack matches a unit as a whole word, so "do minute" is converted while "do minutes" is left
// alone.
constexpr std::array<std::string_view, 9> kUnits{
    "rupees", "rupaye", "minute", "ghante", "din", "saal", "logo", "baar", "baje",
};

}  // namespace

std::span<const TextPair> phoneticRows() {
    return kPhoneticRows;
}
std::span<const TextPair> spellingRows() {
    return kSpellingRows;
}

const std::vector<std::vector<std::string>>& homophoneGroups() {
    static const std::vector<std::vector<std::string>> groups{
        {"hai", "he", "hain"}, {"ka", "ki", "ke"}, {"se", "say"}, {"ko", "koh"}, {"me", "mein"},
    };
    return groups;
}

std::span<const std::string_view> knownWords() {
    return kKnownWords;
}
std::span<const TextPair> numberWords() {
    return kNumberWords;
}
std::span<const std::string_view> units() {
    return kUnits;
}

}  // namespace dovren::hi_in_tables
