/*
 * Turns a spoken phrase into the plain lower-case wording of a command, by table lookups on whole
 * words. Text is first cleaned of punctuation, hesitations and courtesy, and then misheard phrases
 * are replaced by the command words they stand for; normalize runs both steps in that order. The
 * filler and purpose-clause passes work on text that is already cleaned and give looser readings
 * of it. All passes rely on the same form, words joined by single spaces, because the tables are
 * written that way. The only state is constant tables, one of them sorted on first use.
 */
#include "commands/CommandNormalizer.h"

#include <algorithm>
#include <optional>

#include "commands/CommandText.h"
#include "core/TextCase.h"
#include "core/TextGraphemes.h"
#include "core/TextSearch.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"

namespace dovren {
namespace {

// Sounds of hesitation, dropped wherever they stand.
constexpr std::string_view kHesitations[] = {"um", "umm", "uh", "uhm", "er", "erm", "hmm", "mm"};

// Longer phrases first where one begins another ("go ahead and" before "go ahead").
constexpr std::string_view kOpeningCourtesy[] = {"would you mind",
                                                 "if you could",
                                                 "i would like you to",
                                                 "i'd like you to",
                                                 "i want you to",
                                                 "i need you to",
                                                 "i would like to",
                                                 "i'd like to",
                                                 "i want to",
                                                 "i need to",
                                                 "go ahead and",
                                                 "go ahead",
                                                 "can you",
                                                 "could you",
                                                 "would you",
                                                 "will you",
                                                 "let's",
                                                 "lets",
                                                 "let us",
                                                 "please",
                                                 "kindly",
                                                 "just",
                                                 "actually",
                                                 "basically",
                                                 "you know",
                                                 "like",
                                                 "so",
                                                 "okay",
                                                 "ok",
                                                 "alright",
                                                 "all right",
                                                 "right",
                                                 "hey",
                                                 "hi",
                                                 "hello",
                                                 "now",
                                                 "and",
                                                 "then",
                                                 "also",
                                                 "maybe",
                                                 "perhaps",
                                                 "oh",
                                                 "well",
                                                 "zara",
                                                 "thoda",
                                                 "abhi",
                                                 "jaldi",
                                                 "fatafat"};

// Compared only with the last words of the text: "for me" goes from "bold this for me" but stays
// in "for me bold this". Phrases heard at either end, such as "please", stand in both tables.
constexpr std::string_view kClosingCourtesy[] = {"thank you very much",
                                                 "thank you",
                                                 "thanks",
                                                 "please",
                                                 "now",
                                                 "right now",
                                                 "okay",
                                                 "ok",
                                                 "for me",
                                                 "if you can",
                                                 "if you could",
                                                 "if possible",
                                                 "karo na",
                                                 "kar do na",
                                                 "abhi",
                                                 "jaldi",
                                                 "fatafat"};

// Words that carry no meaning in a command wherever they stand, longer phrases first.
constexpr std::string_view kFillers[] = {
    "go ahead and", "i'd like to", "i want to", "i need to", "karo na",  "kar do na",
    "you know",     "can you",     "could you", "would you", "will you", "please",
    "let's",        "just",        "actually",  "basically", "like",     "so",
    "okay",         "ok",          "alright",   "right",     "hey",      "hi",
    "hello",        "zara",        "thoda",     "abhi",      "jaldi",    "fatafat"};

// Words that open a clause of purpose or reason after a command ("for the client", "so it stands
// out"); what follows them says why, not what.
constexpr std::string_view kPurposeOpeners[] = {
    "so", "for", "before", "because", "since", "in order to", "as", "then", "and then", "while"};

// The phrases in `heard` must be written as clean leaves text: lower case, a straight apostrophe,
// no hyphens, single spaces; one written otherwise would not match. The list does not own its
// elements: their storage lives as long as the table whose braces it was built from, so a group
// made as a temporary must not be kept.
struct MishearingGroup {
    std::string_view meant;
    std::initializer_list<std::string_view> heard;
};

// Splits and inflections of command words. Ordinary words and phrases that only sound like a
// command word ("it is", "called", "onto", "race") are not here: replacing them would make
// commands out of everyday sentences.
const MishearingGroup kMishearings[] = {
    {"erase",
     {"a race", "arrays", "a raise", "erase it", "erased", "erasing", "e race", "he race", "erez",
      "eres", "a racer"}},
    {"erase last", {"a race last"}},
    {"delete", {"the leet", "deletes", "deleted", "delete it", "deal it", "de leet", "deal eat"}},
    {"scratch", {"scratched"}},
    {"scratch that", {"scratch it", "scratch this", "scotch that"}},
    {"undo", {"on do", "un do", "undo that", "undoes", "undone", "on due", "i'm do", "undo it"}},
    {"redo", {"re do", "read do", "redo it"}},
    {"summarize",
     {"some arise", "summer eyes", "summer rise", "summarise", "summaries", "sum arise",
      "some a rise", "summer ice", "summarizing"}},
    {"improve", {"in prove", "im prove", "improved", "improving", "i'm proof", "i'm prove"}},
    {"grammar", {"grandma", "grammer", "gram are"}},
    {"formal", {"for mall", "for mal", "for mull"}},
    {"casual", {"casually", "cash you all", "catch you all"}},
    {"translate", {"trans late", "trans laid", "translate to", "translation", "trans light"}},
    {"bold", {"bolds", "bolded", "bold it"}},
    {"italic", {"italics", "italicize", "italicized", "a tallic", "i tallic"}},
    {"heading", {"head in", "head ink"}},
    {"paragraph", {"para graph", "pair a graph", "paragraphs", "pair graph"}},
    {"select", {"cell act", "so elect", "selects", "cell lect", "so lect"}},
    {"spelling", {"spell in", "spell ink"}},
    {"expand", {"expands", "expanded", "ex panned"}},
    {"new line", {"newline", "new lion", "you line", "noon line"}},
    {"erase all", {"clear it", "start fresh", "begin again", "wipe it", "clean slate"}},
    {"select all", {"select tall"}},
    {"improve grammar",
     {"say it clearly", "speak better", "enunciate", "articulate", "annunciate"}},
};

// Ordinary words and phrases that, said as the whole command, can only be the command word they
// sound like.
const MishearingGroup kWholeCommandMishearings[] = {
    {"erase",
     {"it is", "race", "raise", "her race", "the race", "air race", "your race", "iris", "arise",
      "he raised"}},
    {"delete", {"the lead", "to lead", "elite", "dilate", "the late"}},
    {"scratch", {"stretch", "sketch", "stretched"}},
    {"scratch that",
     {"stretch that", "sketch that", "scratcher", "scratchpad", "catch that", "snatch that",
      "match that"}},
    {"undo", {"and do", "undue", "onto"}},
    {"redo", {"we do"}},
    {"formal", {"for more", "formerly"}},
    {"casual", {"cashew"}},
    {"bold", {"bowl", "called"}},
    {"italic", {"metallic"}},
    {"heading", {"hedging"}},
};

// The command word an ordinary phrase stands for when it is the whole command.
std::optional<std::string_view> wholeCommandMishearing(std::string_view text) {
    // The text must equal a listed phrase from end to end, so "race" gives "erase" but "race day"
    // gives nothing, and neither does an empty text. The view returned points at a string literal
    // and outlives the call.
    for (const auto& group : kWholeCommandMishearings) {
        if (std::find(group.heard.begin(), group.heard.end(), text) != group.heard.end()) {
            return group.meant;
        }
    }
    return std::nullopt;
}

// Characters that end or frame a sentence, never part of a command word.
bool isDropped(int32_t c) {
    // The typographic apostrophe U+2019 is absent because withoutPunctuation handles it before
    // asking here. The plain one is absent too: phrases such as "i'd like to" and "let's" need it
    // to match.
    switch (c) {
        case '.':
        case ',':
        case '!':
        case '?':
        case ';':
        case '"':
        case '(':
        case ')':
        case U'\u201C':  // quotation marks
        case U'\u201D':
        case U'\u2018':
        case U'\u2026':  // ellipsis
            return true;
        default:
            return false;
    }
}

// Compares ranges instead of asking the locale, so the bytes of a multi-byte UTF-8 character are
// not letters here, whatever the sign of char.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Sentence punctuation and quotes out, the typographic apostrophe as "'", and a hyphen between
// letters as a space ("spell-check", "e-mail", "laid-back").
std::string withoutPunctuation(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    // A byte offset that moves by whole code points, so a character of several bytes is copied or
    // dropped as one.
    std::size_t at = 0;
    while (at < text.size()) {
        const auto [c, length] = core::codePointAt(text, at);
        if (c == U'\u2019') {
            result.push_back('\'');
        } else if (c == '\n' || c == '\r' || c == '\t') {
            result.push_back(' ');
        } else if (c == '-' && at > 0 && at + 1 < text.size() && isAsciiLetter(text[at - 1]) &&
                   isAsciiLetter(text[at + 1])) {
            // The neighbours are read from the input, not from the result. A hyphen beside a
            // digit, a space or an accented letter is not split and is copied like other
            // characters: "spell-check" becomes "spell check", while "3-4" stays as it is.
            result.push_back(' ');
        } else if (!isDropped(c)) {
            result.append(text.substr(at, length));
        }
        at += length;
    }
    return result;
}

// The phrase's words stand at `at` in `words`.
// The phrases here are words joined by single spaces.
bool wordsAt(const std::vector<std::string>& words, std::size_t at, std::string_view phrase) {
    // Walks the phrase one word at a time, both arguments being copies the caller does not see
    // change. Running out of words is a mismatch: for "go ahead and" at 1 in {"please", "go",
    // "ahead"}, the first two words match and the third would be at 3, past the end, so the answer
    // is false.
    for (;; ++at) {
        const std::size_t space = phrase.find(' ');
        if (at >= words.size() || words[at] != phrase.substr(0, space)) {
            return false;
        }
        if (space == std::string_view::npos) {
            return true;
        }
        phrase.remove_prefix(space + 1);
    }
}

// Counts the spaces and adds one, so "if you could" gives 3. This holds only for non-empty phrases
// with single spaces, and callers erase this many words after wordsAt has matched.
std::size_t wordCount(std::string_view phrase) {
    return static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
}

// Courtesy phrases off the opening and the end, as often as they stand there.
void trimCourtesy(std::vector<std::string>& words) {
    // After a removal the table is searched again from its top, since another phrase may now come
    // first. "okay so could you erase that" loses "okay", then "so", then "could you", leaving
    // "erase that". Each further pass needs a removal, so the loop ends, if need be with no words
    // left.
    for (bool trimmed = true; trimmed && !words.empty();) {
        trimmed = false;
        for (std::string_view phrase : kOpeningCourtesy) {
            if (wordsAt(words, 0, phrase)) {
                words.erase(words.begin(), words.begin() + wordCount(phrase));
                trimmed = true;
                break;
            }
        }
    }
    for (bool trimmed = true; trimmed && !words.empty();) {
        trimmed = false;
        for (std::string_view phrase : kClosingCourtesy) {
            const std::size_t count = wordCount(phrase);
            // The size test must come first: with 1 word left and a phrase of 3, the subtraction
            // would wrap round to a huge unsigned index.
            if (count <= words.size() && wordsAt(words, words.size() - count, phrase)) {
                words.resize(words.size() - count);
                trimmed = true;
                break;
            }
        }
    }
}

// Puts no space at either end and gives an empty string for no words, the form the phrase
// comparisons and replaceWholeWords depend on.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) {
        if (!text.empty()) {
            text.push_back(' ');
        }
        text.append(word);
    }
    return text;
}

// Every occurrence of `heard` that stands as whole words (between the start of the text or a
// space and a space or the end) replaced by `meant`.
std::string replaceWholeWords(std::string_view text, std::string_view heard,
                              std::string_view meant) {
    // `copied` is the offset up to which the input has been dealt with. In "erased erased", with
    // "erased" meaning "erase", it goes from 0 to 6 and then 13; the space between is copied with
    // the second match. The text put in is not searched again within the call.
    std::string result;
    std::size_t copied = 0;
    for (std::size_t at = text.find(heard); at != std::string_view::npos;
         at = text.find(heard, at + 1)) {
        const std::size_t end = at + heard.size();
        const bool bounded =
            (at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' ');
        // A match inside a longer word is left alone: "the race" holds "e race" at 2, but an "h"
        // stands before it. The second test skips a match overlapping one already replaced: for "a
        // a" in "a a a", the match at 2 starts before `copied`, which is 3.
        if (bounded && at >= copied) {
            result.append(text.substr(copied, at - copied)).append(meant);
            copied = end;
        }
    }
    return result.append(text.substr(copied));
}

}  // namespace

std::span<const std::string_view> CommandNormalizer::openingCourtesy() {
    return kOpeningCourtesy;
}

std::span<const std::string_view> CommandNormalizer::closingCourtesy() {
    return kClosingCourtesy;
}

const std::vector<CommandNormalizer::Mishearing>& CommandNormalizer::sortedMishearings() {
    // Built on the first call and shared by later ones. The pairs hold views of string literals,
    // so they stay valid.
    static const std::vector<Mishearing> sorted = [] {
        std::vector<Mishearing> pairs;
        for (const auto& group : kMishearings) {
            for (std::string_view heard : group.heard) {
                pairs.emplace_back(heard, group.meant);
            }
        }
        // Longest first, so that "a race last" is matched whole before "a race" can break it up.
        // The stable sort keeps the table's order among equal lengths, and that can matter: "read
        // do" and "redo it" both have 7 characters, and because "read do" comes first, "read do
        // it" becomes "redo it" and then "redo".
        std::stable_sort(pairs.begin(), pairs.end(), [](const Mishearing& a, const Mishearing& b) {
            return core::graphemeCount(a.first) > core::graphemeCount(b.first);
        });
        return pairs;
    }();
    return sorted;
}

std::string CommandNormalizer::clean(std::string_view text) {
    // Lower case comes first because the tables are in lower case and are compared exactly.
    const std::string lowered = core::toLower(core::trimWhitespaceAndNewlines(text));
    auto words = commands::splitAtSpaces(core::collapseWhitespace(withoutPunctuation(lowered)));
    // Runs after punctuation is gone, so that "Um," is already "um", and before courtesy is
    // trimmed, so that "go um ahead" is seen as "go ahead".
    std::erase_if(words, [](const std::string& word) {
        return std::find(std::begin(kHesitations), std::end(kHesitations), word) !=
               std::end(kHesitations);
    });
    // "and do" is a mis-heard "undo", not "do" opened by "and"; but "so it is" is no mis-heard
    // "erase": an ordinary phrase is a command word only when it is all that was said.
    const std::string said = joined(words);
    trimCourtesy(words);
    std::string trimmed = joined(words);
    // Where either form is such an ordinary phrase, the words come back with their courtesy still
    // on. "so it is" therefore stays whole and the later lookup finds no match, while "and do"
    // stays whole and is found as "undo". Otherwise the trimmed form is returned: "please erase it
    // thanks" gives "erase it".
    return wholeCommandMishearing(said) || wholeCommandMishearing(trimmed) ? said : trimmed;
}

std::string CommandNormalizer::correctMishearings(std::string_view cleanText) {
    // Asked first, since these phrases are not in the table used inside longer text: "onto" alone
    // becomes "undo", but "move onto" is left unchanged.
    if (const auto meant = wholeCommandMishearing(cleanText)) {
        return std::string(*meant);
    }
    return correctMishearingsInside(cleanText);
}

std::string CommandNormalizer::correctMishearingsInside(std::string_view cleanText) {
    std::string text(cleanText);
    // One pass over the sorted pairs, each working on what the earlier ones left; a pair already
    // passed is not tried again. The plain search only spares rebuilding the string when the
    // phrase is nowhere in it, while replaceWholeWords decides whether a match stands as whole
    // words.
    for (const auto& [heard, meant] : sortedMishearings()) {
        if (text.find(heard) != std::string::npos) {
            text = replaceWholeWords(text, heard, meant);
        }
    }
    return text;
}

std::string CommandNormalizer::withoutFillers(std::string_view cleanText) {
    auto words = commands::splitAtSpaces(cleanText);
    // The position moves on only when no filler starts there, so fillers in a row all go. In "make
    // it like actually bold", "like" is removed at 2, then "actually", now also at 2, and the
    // result is "make it bold".
    for (std::size_t at = 0; at < words.size();) {
        const auto filler = std::find_if(std::begin(kFillers), std::end(kFillers),
                                         [&](std::string_view f) { return wordsAt(words, at, f); });
        if (filler == std::end(kFillers)) {
            ++at;
        } else {
            words.erase(words.begin() + at, words.begin() + at + wordCount(*filler));
        }
    }
    return joined(words);
}

std::vector<std::string> CommandNormalizer::headsBeforePurposeClause(std::string_view cleanText) {
    const auto words = commands::splitAtSpaces(cleanText);
    std::vector<std::string> heads;
    // Starts at 1 so that a head has at least one word; a text of one word gives none. Each opener
    // found adds its own head, even inside a longer opener: "bold it and then stop" is cut before
    // "and then" and again before "then".
    for (std::size_t at = 1; at < words.size(); ++at) {
        const bool opens = std::any_of(std::begin(kPurposeOpeners), std::end(kPurposeOpeners),
                                       [&](std::string_view o) { return wordsAt(words, at, o); });
        if (opens) {
            heads.push_back(joined({words.begin(), words.begin() + at}));
        }
    }
    // The heads were gathered shortest first; callers get the longest first, the one that drops
    // the fewest words. "make it formal for work because" gives "make it formal for work", then
    // "make it formal".
    std::reverse(heads.begin(), heads.end());
    return heads;
}

std::string CommandNormalizer::normalize(std::string_view text) {
    // The order matters: the mishearing tables match only cleaned text. "Um, arrays that!" is
    // cleaned to "arrays that" and then corrected to "erase that".
    return correctMishearings(clean(text));
}

}  // namespace dovren
