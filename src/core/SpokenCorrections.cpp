#include "core/SpokenCorrections.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/PhraseInSentence.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"

namespace dovren::core {

namespace {

// Sorted, for binary search.
constexpr auto kCardinals = std::to_array<std::string_view>(
    {"billion",  "eight",  "eighteen",  "eighty",  "eleven",  "fifteen", "fifty",    "five",
     "forty",    "four",   "fourteen",  "hundred", "million", "nine",    "nineteen", "ninety",
     "one",      "seven",  "seventeen", "seventy", "six",     "sixteen", "sixty",    "ten",
     "thirteen", "thirty", "thousand",  "three",   "twelve",  "twenty",  "two",      "zero"});

constexpr auto kDays = std::to_array<std::string_view>(
    {"april",    "august", "december", "february", "friday",   "january",   "july",
     "june",     "monday", "november", "october",  "saturday", "september", "sunday",
     "thursday", "today",  "tomorrow", "tonight",  "tuesday",  "wednesday", "yesterday"});

constexpr auto kBindingWords = std::to_array<std::string_view>(
    {"a",      "also",  "am",    "an",      "and",   "are",  "at",   "be",  "been",
     "being",  "by",    "can",   "could",   "did",   "do",   "does", "for", "from",
     "had",    "has",   "have",  "he",      "i",     "in",   "is",   "it",  "just",
     "let",    "may",   "might", "must",    "never", "not",  "of",   "on",  "or",
     "please", "shall", "she",   "should",  "the",   "they", "to",   "was", "we",
     "were",   "will",  "with",  "without", "would", "you"});

// Words that may lead into an item: "the 14th", "quarter to seven".
constexpr auto kLeadWords =
    std::to_array<std::string_view>({"a", "an", "half", "past", "quarter", "the", "to"});
// The most words an item after a correction phrase has before its head.
constexpr std::size_t kItemWords = 4;

// What may follow the digits of a number: a unit, an ordinal ending or a plural.
constexpr auto kNumberSuffixes =
    std::to_array<std::string_view>({"", "am", "k", "nd", "pm", "rd", "s", "st", "th"});

constexpr auto kCurrencySigns = std::to_array<std::string_view>(
    {"$", "\xC2\xA3", "\xE2\x82\xAC", "\xE2\x82\xB9", "\xC2\xA5"});  // $ £ € ₹ ¥

bool contains(const auto& sorted, std::string_view word) {
    return std::binary_search(sorted.begin(), sorted.end(), word);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}

bool isSentenceMark(char c) {
    return c == '.' || c == '!' || c == '?';
}

bool separatesSentences(char c) {
    return isSentenceMark(c) || isLineBreak(c) || c == ';' || c == ':';
}

bool isLeadWord(std::string_view word) {
    return std::find(kLeadWords.begin(), kLeadWords.end(), word) != kLeadWords.end();
}

// What may stand before a take-back phrase that is a sentence of its own: "Actually, scratch
// that.", "Oh no, never mind."
bool isLeadIn(std::string_view word) {
    static constexpr auto kLeadIns =
        std::to_array<std::string_view>({"", "actually", "ah", "er", "hmm", "no", "oh", "ok",
                                         "okay", "so", "sorry", "uh", "um", "wait", "well"});
    return std::find(kLeadIns.begin(), kLeadIns.end(), word) != kLeadIns.end();
}

bool isArticle(std::string_view word) {
    return word == "the" || word == "a" || word == "an";
}

// "40", "$1,500", "10:30", "3pm", "4th", "1990s".
bool isNumeral(std::string_view word) {
    for (const auto sign : kCurrencySigns) {
        if (word.starts_with(sign)) {
            word.remove_prefix(sign.size());
            break;
        }
    }
    std::size_t end = 0;
    while (end < word.size() && (isDigit(word[end]) || (end > 0 && isDigit(word[end - 1]) &&
                                                        std::string_view(".,:").find(word[end]) !=
                                                            std::string_view::npos))) {
        ++end;
    }
    return end > 0 && isDigit(word[end - 1]) &&
           std::find(kNumberSuffixes.begin(), kNumberSuffixes.end(), toLower(word.substr(end))) !=
               kNumberSuffixes.end();
}

// "six", "twenty-five".
bool isCardinal(std::string_view lowered) {
    const auto parts = splitOn(lowered, "-", true);
    return std::all_of(parts.begin(), parts.end(),
                       [](const std::string& part) { return contains(kCardinals, part); });
}

bool isPronounI(std::string_view word) {
    return word == "I" || word.starts_with("I'") || word.starts_with("I\xE2\x80\x99");
}

std::string key(std::string_view word) {
    return foldCase(trimPunctuation(word));
}

// Where the sentence that `text` ends in begins: after the last line break, or after the blanks
// that follow the last ".", "!" or "?".
std::size_t sentenceStart(std::string_view text) {
    for (std::size_t i = text.size(); i > 0; --i) {
        const char c = text[i - 1];
        if (isLineBreak(c)) {
            return i;
        }
        if (isSentenceMark(c) && i < text.size() && isBlank(text[i])) {
            while (i < text.size() && isBlank(text[i])) {
                ++i;
            }
            return i;
        }
    }
    return 0;
}

// The words of a piece of text with their ranges, split at blanks and line breaks.
std::vector<TextRange> wordRanges(std::string_view text, std::size_t offset) {
    std::vector<TextRange> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (isBlank(text[i]) || isLineBreak(text[i]))) {
            ++i;
        }
        const std::size_t begin = i;
        while (i < text.size() && !isBlank(text[i]) && !isLineBreak(text[i])) {
            ++i;
        }
        if (i > begin) {
            words.push_back({offset + begin, offset + i});
        }
    }
    return words;
}

// What was said after a phrase: the blanks and punctuation that separate it from the phrase
// ("scratch that, Wednesday") go; line breaks stay.
std::string_view textAfter(std::string_view text, std::size_t end) {
    auto rest = text.substr(end);
    const auto start = rest.find_first_not_of(" \t,;:.!?");
    return start == std::string_view::npos ? std::string_view{}
                                           : trimSpacesAndTabs(rest.substr(start));
}

std::string joinKept(std::string_view kept, std::string_view rest) {
    if (rest.empty()) {
        return std::string(trimSpacesAndTabs(trimCharacters(kept, " \t,")));
    }
    return std::string(kept) + std::string(rest);
}

bool isContraction(std::string_view word) {
    return word.find('\'') != std::string_view::npos ||
           word.find("\xE2\x80\x99") != std::string_view::npos;  // U+2019
}

// The word that ends at `end` (blanks between ignored), empty at a line break or the start.
std::string_view wordBefore(std::string_view text, std::size_t end) {
    while (end > 0 && isBlank(text[end - 1])) {
        --end;
    }
    std::size_t begin = end;
    while (begin > 0 && !isBlank(text[begin - 1]) && !isLineBreak(text[begin - 1])) {
        --begin;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

bool bindsFollowingPhrase(std::string_view word) {
    const auto core = trimPunctuation(word);
    return isContraction(core) || contains(kBindingWords, toLower(core));
}

bool isAuxiliaryVerb(std::string_view word) {
    static constexpr auto kAuxiliaries = std::to_array<std::string_view>(
        {"am", "are", "can", "could", "did", "does", "had", "has", "is", "may", "might", "must",
         "shall", "should", "was", "were", "will", "would"});
    static_assert(std::is_sorted(kAuxiliaries.begin(), kAuxiliaries.end()));
    return contains(kAuxiliaries, word);
}

bool isBoundIntoSentence(std::string_view text, TextRange phrase) {
    const auto before = wordBefore(text, phrase.begin);
    return (!before.empty() && !isPunctuation(lastCodePoint(before)) &&
            bindsFollowingPhrase(before)) ||
           phraseBelongsToSentence(text, phrase);
}

SpokenItemKind spokenItemKind(std::string_view word) {
    const auto core = trimPunctuation(word);
    if (core.empty()) {
        return SpokenItemKind::none;
    }
    const std::string lowered = toLower(core);
    if (isNumeral(core) || isCardinal(lowered)) {
        return SpokenItemKind::number;
    }
    const bool capitalised = startsWithUppercase(core);
    if (contains(kDays, lowered) || (capitalised && (lowered == "may" || lowered == "march"))) {
        return SpokenItemKind::day;
    }
    if (capitalised && !isPronounI(core)) {
        return SpokenItemKind::name;
    }
    return SpokenItemKind::none;
}

namespace {

bool isDigits(std::string_view word, std::size_t least, std::size_t most) {
    return word.size() >= least && word.size() <= most &&
           std::all_of(word.begin(), word.end(), [](char c) { return isDigit(c); });
}

// Whether the words up to `last` end with a clock time said as hours and minutes ("9 30").
bool endsWithClockTime(std::string_view text, const std::vector<TextRange>& words,
                       std::size_t last) {
    return last > 0 && last < words.size() &&
           isDigits(trimPunctuation(words[last].of(text)), 2, 2) &&
           isDigits(trimPunctuation(words[last - 1].of(text)), 1, 2);
}

// Whether the word is an hour of the clock, in digits or in words ("7", "seven").
bool isHour(std::string_view word) {
    static constexpr auto kHours =
        std::to_array<std::string_view>({"one", "two", "three", "four", "five", "six", "seven",
                                         "eight", "nine", "ten", "eleven", "twelve"});
    const auto bare = trimPunctuation(word);
    if (isDigits(bare, 1, 2)) {
        const int hour = std::stoi(std::string(bare));
        return hour >= 1 && hour <= 12;
    }
    return std::find(kHours.begin(), kHours.end(), toLower(bare)) != kHours.end();
}

// Where what is said after a correction phrase starts: after the blanks and commas, and after
// an "actually" that only repeats the phrase ("no wait, actually fifteen").
std::size_t afterCorrectionPhrase(std::string_view text, std::size_t end) {
    const auto skipSeparators = [&](std::size_t i) {
        while (i < text.size() && (isBlank(text[i]) || text[i] == ',')) {
            ++i;
        }
        return i;
    };
    std::size_t start = skipSeparators(end);
    constexpr std::string_view kRepeated = "actually";
    const auto rest = text.substr(start);
    if (rest.size() > kRepeated.size() && toLower(rest.substr(0, kRepeated.size())) == kRepeated &&
        (isBlank(rest[kRepeated.size()]) || rest[kRepeated.size()] == ',')) {
        start = skipSeparators(start + kRepeated.size());
    }
    return start;
}

}  // namespace

std::optional<ItemSwap> findItemSwap(std::string_view text, TextRange phrase) {
    const std::size_t start = sentenceStart(text.substr(0, phrase.begin));
    const auto taken = wordRanges(text.substr(start, phrase.begin - start), start);
    const auto givenStart = afterCorrectionPhrase(text, phrase.end);
    const auto given = wordRanges(text.substr(givenStart), givenStart);
    if (taken.empty() || given.empty() || separatesSentences(text[taken.back().end - 1]) ||
        separatesSentences(text[givenStart]) ||
        text.substr(taken.back().end, phrase.begin - taken.back().end).find_first_not_of(" \t,") !=
            std::string_view::npos) {
        return std::nullopt;
    }
    // The given item: its head after at most a few leading words.
    std::size_t givenHead = 0;
    while (givenHead + 1 < std::min(given.size(), kItemWords) &&
           isLeadWord(key(given[givenHead].of(text)))) {
        ++givenHead;
    }
    const auto kind = spokenItemKind(given[givenHead].of(text));
    // A name or day that a verb follows is the subject of a clause of its own ("tell Anna,
    // sorry, Mark could not come"), not one said in place of the item before; a number stays
    // part of its phrase ("question 4 no wait 5 is wrong").
    if (kind != SpokenItemKind::number && givenHead + 1 < given.size() &&
        isAuxiliaryVerb(key(given[givenHead + 1].of(text)))) {
        return std::nullopt;
    }
    // The taken item: the last word, or the number before a unit ("300 dollars").
    std::size_t head = taken.size() - 1;
    if (spokenItemKind(taken[head].of(text)) == SpokenItemKind::none && head > 0 &&
        spokenItemKind(taken[head - 1].of(text)) == SpokenItemKind::number &&
        isAllLetterSet(trimPunctuation(taken[head].of(text)))) {
        --head;
    }
    if (kind == SpokenItemKind::none || spokenItemKind(taken[head].of(text)) != kind) {
        return std::nullopt;
    }
    std::size_t first = head;
    // A time said as hours and minutes is corrected whole by another time or an hour ("at 9 30
    // no 10 30", "at 6 30 no 7"); a number of minutes corrects its minutes ("at 9 30 no 45").
    if (endsWithClockTime(text, taken, head) &&
        (endsWithClockTime(text, given, givenHead + 1) || isHour(given[givenHead].of(text)))) {
        first = head - 1;
    }
    if (givenHead > 0) {
        const auto word = [&](std::size_t i) { return key(taken[i].of(text)); };
        if (first >= 2 && (word(first - 1) == "past" || word(first - 1) == "to") &&
            (word(first - 2) == "half" || word(first - 2) == "quarter" ||
             spokenItemKind(word(first - 2)) == SpokenItemKind::number)) {
            first -= 2;
        }
        if (first >= 1 && isArticle(word(first - 1))) {
            --first;
        }
    }
    return ItemSwap{{taken[first].begin, taken.back().end},
                    taken[head],
                    {given.front().begin, given[givenHead].end},
                    given[givenHead]};
}

std::string swapItem(std::string_view text, const ItemSwap& swap) {
    std::string given(text.substr(swap.given.begin));
    const auto unit = text.substr(swap.takenHead.end, swap.taken.end - swap.takenHead.end);
    if (!unit.empty() && trimPunctuationAndWhitespace(text.substr(swap.givenHead.end)).empty()) {
        given.insert(swap.givenHead.end - swap.given.begin, unit);
    }
    const std::size_t last = swap.given.size() - 1;
    const bool setOff = text[swap.taken.end - 1] == ',' ||
                        text.substr(swap.taken.end, swap.given.begin - swap.taken.end).find(',') !=
                            std::string_view::npos;
    if (setOff && given[last] == ',') {
        given.erase(last, 1);
    }
    return std::string(text.substr(0, swap.taken.begin)) + given;
}

namespace {

// Whether a word follows the phrase with nothing but blanks between: a phrase that opens a
// sentence that way ("Never mind the bread.") is part of that sentence, not a take-back.
bool runsOnIntoWords(std::string_view text, TextRange phrase) {
    std::size_t next = phrase.end;
    while (next < text.size() && isBlank(text[next])) {
        ++next;
    }
    return next < text.size() && !isPunctuation(codePointAt(text, next).value) &&
           !isLineBreak(text[next]);
}

}  // namespace

std::optional<std::string> withdrawSpokenText(std::string_view text, TextRange phrase) {
    if (isBoundIntoSentence(text, phrase)) {
        return std::nullopt;
    }
    const auto before = text.substr(0, phrase.begin);
    const auto rest = textAfter(text, afterCorrectionPhrase(text, phrase.end));
    // With nothing before it to take back, the phrase withdraws only itself, and only where
    // nothing follows.
    const auto withNothingBefore = [&] {
        return rest.empty() ? std::optional<std::string>("") : std::nullopt;
    };
    if (trimWhitespaceAndNewlines(before).empty()) {
        return withNothingBefore();
    }
    const std::size_t start = sentenceStart(before);
    const auto words = wordRanges(before.substr(start), start);
    if (std::all_of(words.begin(), words.end(),
                    [&](const TextRange& word) { return isLeadIn(key(word.of(text))); })) {
        if (runsOnIntoWords(text, phrase)) {
            return std::nullopt;
        }
        // The phrase is a sentence of its own ("Actually, scratch that."): it takes back the
        // sentence before, and where none came before it withdraws nothing that follows ("Oh
        // never mind. It works now.").
        const auto previous = trimTrailingWhitespaceAndNewlines(before.substr(0, start));
        if (previous.empty()) {
            return withNothingBefore();
        }
        return joinKept(text.substr(0, sentenceStart(previous)), rest);
    }
    const auto said = wordRanges(rest, 0);
    if (said.empty()) {
        return joinKept(text.substr(0, start), rest);
    }
    // The correction restates the sentence from one of its last words on.
    const std::string first = key(said.front().of(rest));
    const std::size_t searched = std::min(words.size(), said.size() + 1);
    for (std::size_t back = 1; back <= searched; ++back) {
        const auto& word = words[words.size() - back];
        if (key(word.of(text)) == first) {
            return joinKept(text.substr(0, word.begin), rest);
        }
    }
    // The correction is an item for the item before the phrase: it replaces only that, and the
    // rest of the sentence goes on from it ("on Tuesday no wait Wednesday at 3").
    if (const auto swap = findItemSwap(text, phrase)) {
        return swapItem(text, *swap);
    }
    return joinKept(text.substr(0, start), rest);
}

}  // namespace dovren::core
