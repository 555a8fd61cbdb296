#include "core/PhraseInSentence.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "core/TextCase.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"

namespace dovren::core {

namespace {

// Each list is sorted, for binary search.
// Verbs of saying, with the Hindi ones of mixed speech ("maa ne kaha never mind").
constexpr auto kSayingVerbs = std::to_array<std::string_view>(
    {"added",     "answered", "ask",      "asked",   "asks",    "bola",  "bole",   "boli",
     "kaha",      "muttered", "replied",  "replies", "reply",   "said",  "say",    "saying",
     "says",      "shouted",  "shouting", "tell",    "telling", "tells", "texted", "told",
     "whispered", "write",    "writes",   "writing", "wrote",   "yelled"});
// What may stand between a verb of saying and what was said.
constexpr auto kAddressees =
    std::to_array<std::string_view>({"back", "everyone", "her", "him", "me", "them", "us", "you"});
constexpr auto kFrequencyAdverbs = std::to_array<std::string_view>(
    {"always", "easily", "ever", "often", "rarely", "sometimes", "soon", "usually"});
// Words after "no wait" that make it a noun phrase: a verb it is the subject of, or a noun.
// The Hindi verbs count too: "no wait hai" (there is no wait).
constexpr auto kAfterNoWait = std::to_array<std::string_view>(
    {"could",  "had",   "hai",   "has", "hoga", "is",   "line",  "lines", "list", "lists", "period",
     "seemed", "seems", "staff", "tha", "thi",  "time", "times", "was",   "will", "would"});
// What a speaker scratches, deletes or erases ("delete that file", "scratch that glass").
constexpr auto kDeletedThings = std::to_array<std::string_view>(
    {"answer", "attachment", "car",       "chair",    "comment", "desk",    "document", "door",
     "draft",  "e-mail",     "email",     "entry",    "file",    "files",   "floor",    "folder",
     "glass",  "image",      "itch",      "lens",     "line",    "link",    "message",  "note",
     "page",   "paint",      "paragraph", "part",     "photo",   "picture", "post",     "record",
     "row",    "screen",     "section",   "sentence", "sofa",    "surface", "table",    "text",
     "video",  "wall",       "word"});
// Words after which "scratch that" or "delete that" is the verb and its object: "you'll
// scratch that glass", "I need to delete that", "please don't delete that".
constexpr auto kBeforeVerb = std::to_array<std::string_view>(
    {"can",    "can't",     "cannot", "could", "couldn't", "did",   "didn't",  "do",
     "does",   "doesn't",   "don't",  "may",   "might",    "must",  "not",     "shall",
     "should", "shouldn't", "to",     "will",  "won't",    "would", "wouldn't"});
// Words that open the object of "never mind" ("never mind the weather").
constexpr auto kAfterNeverMind = std::to_array<std::string_view>(
    {"about", "how", "if", "that", "the", "what", "whether", "who"});

static_assert(std::is_sorted(kSayingVerbs.begin(), kSayingVerbs.end()) &&
              std::is_sorted(kAddressees.begin(), kAddressees.end()) &&
              std::is_sorted(kFrequencyAdverbs.begin(), kFrequencyAdverbs.end()) &&
              std::is_sorted(kAfterNoWait.begin(), kAfterNoWait.end()) &&
              std::is_sorted(kDeletedThings.begin(), kDeletedThings.end()) &&
              std::is_sorted(kBeforeVerb.begin(), kBeforeVerb.end()) &&
              std::is_sorted(kAfterNeverMind.begin(), kAfterNeverMind.end()));

bool inList(const auto& sorted, std::string_view word) {
    return std::binary_search(sorted.begin(), sorted.end(), word);
}

bool isLetterOrDigit(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Whether a quotation is open at the end of `before`: a straight double quote or backtick
// counted odd, more opening curly quotes than closing ones, or an odd count of single quotes
// that stand outside a word (an apostrophe, as in "don't", stands between two letters).
bool standsInQuotes(std::string_view before) {
    std::size_t doubles = 0, backticks = 0, singles = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const char c = before[i];
        if (c == '"') {
            ++doubles;
        } else if (c == '`') {
            ++backticks;
        } else if (c == '\'' && !(i > 0 && isLetterOrDigit(before[i - 1]) &&
                                  i + 1 < before.size() && isLetterOrDigit(before[i + 1]))) {
            ++singles;
        }
    }
    const auto count = [&](std::string_view mark) {
        std::size_t n = 0;
        for (auto at = before.find(mark); at != std::string_view::npos;
             at = before.find(mark, at + mark.size())) {
            ++n;
        }
        return n;
    };
    return doubles % 2 == 1 || backticks % 2 == 1 || singles % 2 == 1 ||
           count("\u201C") > count("\u201D");
}

bool isGap(char c) {
    return c == ' ' || c == '\t';
}

// The first or last words of a piece of text as written: only so much of it is read that
// reading stays short however long the text.
constexpr std::size_t kReadAround = 96;

std::vector<std::string> leadingWords(std::string_view text) {
    return splitAtWhitespaceAndNewlines(text.substr(0, kReadAround), false);
}

std::vector<std::string> trailingWords(std::string_view text) {
    return splitAtWhitespaceAndNewlines(
        text.substr(text.size() - std::min(text.size(), kReadAround)), false);
}

std::string bareWord(std::string_view word) {
    return toLower(trimPunctuation(word));
}

bool endsWithMark(std::string_view word) {
    const auto bare = trimPunctuation(word);
    return bare.empty() || bare.end() < word.end();
}

bool startsWithMark(std::string_view word) {
    return !word.empty() && trimPunctuation(word).data() != word.data();
}

// The last two words before the phrase, nearest first, as far as no mark sets the phrase off.
std::vector<std::string> wordsBefore(std::string_view text, TextRange phrase) {
    const auto lineStart = text.substr(0, phrase.begin).find_last_of('\n');
    const auto line = lineStart == std::string_view::npos
                          ? text.substr(0, phrase.begin)
                          : text.substr(lineStart + 1, phrase.begin - lineStart - 1);
    const auto words = trailingWords(line);
    std::vector<std::string> nearest;
    for (std::size_t back = 1; back <= 2 && back <= words.size(); ++back) {
        const auto& word = words[words.size() - back];
        if (endsWithMark(word)) {
            break;
        }
        nearest.push_back(bareWord(word));
    }
    return nearest;
}

// The first word after the phrase when nothing but blanks stands between.
std::string wordAfter(std::string_view text, TextRange phrase) {
    const auto rest = text.substr(phrase.end);
    if (rest.empty() || !isGap(rest.front())) {
        return {};
    }
    const auto words = leadingWords(rest);
    return words.empty() || startsWithMark(words.front()) ? std::string() : bareWord(words.front());
}

// Whether the sentence the phrase stands in opens with a condition or a time clause, whose main
// clause the phrase is ("if you are busy never mind").
bool endsConditionalSentence(std::string_view text, TextRange phrase) {
    const auto before = text.substr(0, phrase.begin);
    const auto mark = before.find_last_of(".!?;\n");
    const auto words =
        leadingWords(mark == std::string_view::npos ? before : before.substr(mark + 1));
    static constexpr auto kConditions =
        std::to_array<std::string_view>({"if", "unless", "when", "whenever"});
    return words.size() > 1 && std::find(kConditions.begin(), kConditions.end(),
                                         bareWord(words.front())) != kConditions.end();
}

bool isReportedSpeech(const std::vector<std::string>& before) {
    if (before.empty()) {
        return false;
    }
    return inList(kSayingVerbs, before[0]) ||
           (before.size() > 1 && inList(kAddressees, before[0]) && inList(kSayingVerbs, before[1]));
}

}  // namespace

bool phraseBelongsToSentence(std::string_view text, TextRange phrase) {
    if (standsInQuotes(text.substr(0, phrase.begin))) {
        return true;
    }
    const auto before = wordsBefore(text, phrase);
    if (isReportedSpeech(before) || (!before.empty() && inList(kFrequencyAdverbs, before[0]))) {
        return true;
    }
    const auto said = toLower(phrase.of(text));
    const auto next = wordAfter(text, phrase);
    if (said == "no wait") {
        // "there was no wait at all", not "at 3 no wait at 4".
        if (next == "at") {
            const auto rest = leadingWords(text.substr(phrase.end));
            return rest.size() > 1 && bareWord(rest[1]) == "all";
        }
        return inList(kAfterNoWait, next);
    }
    if (said == "never mind") {
        // "I was going to ask but never mind".
        return inList(kAfterNeverMind, next) || (!before.empty() && before[0] == "but") ||
               endsConditionalSentence(text, phrase);
    }
    if (said.ends_with(" that") && said != "forget that") {
        const auto byVerb =
            !before.empty() && (inList(kBeforeVerb, before[0]) || before[0].ends_with("'ll") ||
                                before[0].ends_with("\u2019ll"));
        // What is scratched may have a word that describes it first: "scratch that new door".
        const auto rest = leadingWords(text.substr(phrase.end));
        return byVerb || inList(kDeletedThings, next) ||
               (!next.empty() && rest.size() > 1 && inList(kDeletedThings, bareWord(rest[1])));
    }
    return false;
}

bool opensNoOne(std::string_view after) {
    const auto words = leadingWords(after);
    if (words.size() < 2 || bareWord(words[0]) != "one" || endsWithMark(words[0])) {
        return false;
    }
    // "seven no one thirty", "at 3 no one o'clock".
    static constexpr auto kNumberParts = std::to_array<std::string_view>(
        {"am", "fifteen", "forty", "forty-five", "hundred", "million", "o'clock", "oclock", "pm",
         "thirty", "thousand", "twenty"});
    return !inList(kNumberParts, bareWord(words[1]));
}

}  // namespace dovren::core
