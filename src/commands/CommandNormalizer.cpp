#include "commands/CommandNormalizer.h"

#include <algorithm>

#include "core/TextCase.h"
#include "core/TextGraphemes.h"
#include "core/TextSearch.h"
#include "core/TextTrim.h"

namespace dovren {
namespace {

constexpr std::string_view kFillerPatterns[] = {
    "please",      "can you",   "could you",    "would you", "will you", "i want to", "i need to",
    "i'd like to", "let's",     "go ahead and", "just",      "actually", "basically", "um",
    "uh",          "like",      "you know",     "so",        "okay",     "ok",        "alright",
    "right",       "hey",       "hi",           "hello",     "zara",     "thoda",     "please",
    "karo na",     "kar do na", "abhi",         "jaldi",     "fatafat"};

struct MishearingGroup {
    std::string_view meant;
    std::initializer_list<std::string_view> heard;
};

// Grouped by the corrected text; flattened in this order before sorting.
const MishearingGroup kMishearings[] = {
    {"erase",
     {"it is",    "a race",   "race",      "arrays",       "a raise",       "raise",
      "her race", "the race", "erase it",  "erased",       "erasing",       "e race",
      "he race",  "air race", "your race", "erez",         "eres",          "iris",
      "arise",    "a racer",  "he raised", "please erase", "can you erase", "could you erase"}},
    {"erase last", {"a race last"}},
    {"delete",
     {"the lead", "to lead", "the leet", "elite", "deletes", "deleted", "delete it", "dilate",
      "the late", "deal it", "de-leet", "deal eat", "please delete", "can you delete",
      "could you delete"}},
    {"scratch", {"stretch", "sketch", "scratched", "stretched"}},
    {"scratch that",
     {"stretch that", "sketch that", "scratch it", "scratch this", "scratcher", "scratchpad",
      "scotch that", "catch that", "snatch that", "match that"}},
    {"undo",
     {"on do", "un do", "and do", "undo that", "undoes", "undone", "on due", "undue", "i'm do",
      "onto", "undo it", "please undo", "can you undo"}},
    {"redo", {"re do", "read do", "we do", "redo it"}},
    {"summarize",
     {"some arise", "summer eyes", "summer rise", "summarise", "summaries", "sum arise",
      "some a rise", "summer ice", "summarizing"}},
    {"improve", {"in prove", "im prove", "improved", "improving", "i'm proof", "i'm prove"}},
    {"grammar", {"grandma", "grammer", "gram are"}},
    {"formal", {"for mall", "for mal", "for more", "formerly", "for mull"}},
    {"casual", {"casually", "cash you all", "catch you all", "cashew"}},
    {"translate", {"trans late", "trans laid", "translate to", "translation", "trans light"}},
    {"bold", {"bolds", "bolded", "bold it", "bolt", "bowl", "bald", "called"}},
    {"italic", {"italics", "italicize", "italicized", "a tallic", "metallic", "i tallic"}},
    {"heading", {"head in", "head ink", "hitting", "hedging"}},
    {"paragraph", {"para graph", "pair a graph", "paragraphs", "pair graph"}},
    {"select", {"cell act", "so elect", "selects", "cell lect", "so lect"}},
    {"spelling", {"spell in", "spell ink", "spilling"}},
    {"expand", {"expands", "expanded", "ex panned", "explain"}},
    {"new line", {"newline", "new lion", "you line", "noon line"}},
    {"erase all", {"clear it", "start fresh", "begin again", "wipe it", "clean slate"}},
    {"select all", {"select tall"}},
    {"improve grammar",
     {"say it clearly", "speak better", "enunciate", "articulate", "annunciate"}},
    {"",
     {"i want to", "i need to", "i'd like to", "can you", "could you", "would you", "please",
      "would you mind", "if you could", "go ahead", "just", "maybe", "perhaps"}},
};

// Replaces every occurrence of `pattern` that stands between the start of the text or a space
// and a space or the end of the text by one space.
std::string replaceStandaloneByOneSpace(std::string_view text, std::string_view pattern) {
    std::string result;
    std::size_t copied = 0;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos;
         at = text.find(pattern, at + 1)) {
        const std::size_t end = at + pattern.size();
        const bool bounded =
            (at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' ');
        if (bounded && at >= copied) {
            result.append(text.substr(copied, at - copied)).push_back(' ');
            copied = end;
        }
    }
    return result.append(text.substr(copied));
}

}  // namespace

std::span<const std::string_view> CommandNormalizer::fillerPatterns() {
    return kFillerPatterns;
}

const std::vector<CommandNormalizer::Mishearing>& CommandNormalizer::sortedMishearings() {
    static const std::vector<Mishearing> sorted = [] {
        std::vector<Mishearing> pairs;
        for (const auto& group : kMishearings) {
            for (std::string_view heard : group.heard) {
                pairs.emplace_back(heard, group.meant);
            }
        }
        std::stable_sort(pairs.begin(), pairs.end(), [](const Mishearing& a, const Mishearing& b) {
            return core::graphemeCount(a.first) > core::graphemeCount(b.first);
        });
        return pairs;
    }();
    return sorted;
}

std::string CommandNormalizer::normalize(std::string_view input) {
    std::string text = core::toLower(input);
    text = std::string(core::trimWhitespaceAndNewlines(text));
    std::erase_if(text, [](char c) { return c == '.' || c == ',' || c == '!' || c == '?'; });
    for (std::string_view filler : kFillerPatterns) {
        if (text.find(filler) != std::string::npos) {
            text = replaceStandaloneByOneSpace(text, filler);
        }
    }
    text = core::collapseSpaces(text);
    text = std::string(core::trimWhitespace(text));
    for (const auto& [heard, meant] : sortedMishearings()) {
        if (text.find(heard) != std::string::npos) {
            text = core::replaceAll(text, heard, meant);
        }
    }
    return text;
}

}  // namespace dovren
