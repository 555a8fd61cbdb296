/*
 * Turns compact phrase and number tables into the lookups that give spoken words a command type,
 * an argument or a count. Phrase groups are flattened into one row per phrase. Triggers are
 * gathered in one fixed order and then arranged three ways: by exact text, by length and by the
 * sound of their first word. The built tables are function-local statics, so the spans and
 * references handed out stay valid after the call. Row order carries meaning in several tables, so
 * rows cannot be moved freely.
 */
#include "commands/CommandTables.h"

#include <algorithm>
#include <array>

#include "commands/PhoneticMatcher.h"
#include "core/TextGraphemes.h"

namespace dovren::commands {
namespace {

using enum VoiceCommandType;

// One command and argument shared by several phrases. The argument is text even when it is a
// count, so "never mind" carries "5", and nullopt marks a command spoken without one.
struct PatternGroup {
    VoiceCommandType type;
    std::optional<std::string_view> argument;
    // An initializer_list only refers to its elements. They live as long as the table entry that
    // was brace-initialised with them, and copying a group does not copy its phrases.
    std::initializer_list<std::string_view> phrases;
};

// Whole spoken commands, in groups sharing a command and an argument, in search order.
const PatternGroup kPatternGroups[] = {
    {eraseAll,
     std::nullopt,
     {"erase everything", "delete everything", "remove everything", "clear everything",
      "erase all of it", "delete all of it", "get rid of everything", "get rid of all of it",
      "wipe it", "wipe everything", "clear it all", "start over", "start fresh", "start again"}},
    {eraseLastWords,
     "1",
     {"erase last word", "delete last word", "remove last word", "erase the last word",
      "delete the last word", "erase that word", "delete that word"}},
    {eraseLastWords, "2", {"erase last two words", "delete last two words"}},
    {eraseLastWords,
     "3",
     {"erase last three words", "delete last three words", "get rid of that", "take that back"}},
    {eraseLastWords, "5", {"never mind"}},
    {eraseLastWords, "1", {"oops", "whoops", "nope", "wrong"}},
    {eraseLastWords, "3", {"remove that", "kill that"}},
    {eraseLastWords, "1", {"backspace", "back space"}},
    {eraseLastWords, "3", {"no no no"}},
    {eraseLastWords, "2", {"wait wait", "not that"}},
    {eraseLastWords, "3", {"delete this", "remove this", "clear that"}},
    // "wrong" in it decides its count.
    {eraseLastWords, "1", {"that's wrong"}},
    {eraseLastWords, "3", {"forget that", "ignore that", "hata do", "mita do", "delete kar do"}},
    {eraseLastWords, "2", {"ye nahi"}},
    {eraseLastWords, "1", {"galat"}},
    {eraseLastWords, "3", {"cancel karo", "hata de", "nikal do"}},
    {undo,
     std::nullopt,
     {"go back", "revert", "take it back", "undo that", "bring it back", "step back",
      "reverse that", "undo last", "ctrl z", "command z", "wapas karo", "peeche jao", "undo karo",
      "wapas le jao", "pehle wala"}},
    {redo,
     std::nullopt,
     {"go forward", "redo that", "redo it", "bring that back", "redo last", "phir se karo",
      "aage jao", "redo karo", "dobara"}},
    {improveGrammar,
     std::nullopt,
     {"clean this up", "fix this",        "make it sound better", "polish this",
      "correct this",  "improve this",    "make this better",     "refine this",
      "clean it up",   "fix the grammar", "grammar check",        "proofread",
      "check grammar", "correct grammar", "theek karo",           "sahi karo",
      "sudhaar do",    "better karo",     "improve karo",         "grammar theek karo"}},
    {makeFormal,
     std::nullopt,
     {"sound professional", "make it professional", "more formal", "make formal", "formalize",
      "professional tone", "business tone", "office style", "corporate tone", "formal karo",
      "professional banao", "office wala style"}},
    {makeCasual,
     std::nullopt,
     {"sound friendly", "make it friendly", "less formal", "more casual", "make casual",
      "informal tone", "relaxed tone", "chill tone", "conversational", "friendly tone",
      "casual karo", "halka karo", "friendly banao", "dosti wala"}},
    {summarize,
     std::nullopt,
     {"make it shorter", "shorten this",  "brief version",  "give me the gist", "summarize this",
      "make it brief",   "condense this", "too long",       "make concise",     "tldr",
      "tl dr",           "short version", "quick summary",  "sum it up",        "wrap it up",
      "chhota karo",     "short karo",    "summarize karo", "summary de do",    "kam karo"}},
    {expandText,
     std::nullopt,
     {"make it longer", "add more", "elaborate on this", "more details", "expand this", "elaborate",
      "more information", "add detail", "flesh this out", "develop this", "extend this",
      "too short", "needs more", "bada karo", "expand karo", "aur likho", "detail mein likho",
      "lambi karo"}},
    {newLine,
     std::nullopt,
     {"next line", "enter", "return", "break", "line break", "new line please", "go to next line"}},
    {newParagraph,
     std::nullopt,
     {"next paragraph", "new para", "paragraph break", "double enter", "skip line", "blank line"}},
    {newLine, std::nullopt, {"nayi line", "next line pe jao", "agle line"}},
    {newParagraph, std::nullopt, {"naya paragraph", "naya para"}},
    {selectAll,
     std::nullopt,
     {"select everything", "highlight everything", "select all text", "highlight all",
      "select the whole thing", "get everything", "sab select karo", "poora select karo"}},
    {fixSpelling,
     std::nullopt,
     {"fix spelling", "spell check", "check spelling", "correct spelling", "spelling mistakes",
      "fix typos", "spelling theek karo", "spelling check karo"}},
    {makeBold,
     std::nullopt,
     {"make bold", "make it bold", "bold this", "bold it", "bold that", "make this bold",
      "make that bold"}},
    {makeItalic,
     std::nullopt,
     {"make it italic", "make italic", "italicize", "italicize this", "italicize that",
      "italic this", "italic that", "make this italic"}},
    {makeHeading,
     std::nullopt,
     {"make heading", "make it a heading", "add heading", "make title", "make it a title"}},
    {makeBulletList,
     std::nullopt,
     {"bullet point", "bullet points", "add bullet", "add bullets", "bullet list", "make it a list",
      "make a list"}},
    {makeBold, std::nullopt, {"bold karo"}},
    {makeItalic, std::nullopt, {"italic karo"}},
    {makeHeading, std::nullopt, {"heading banao"}},
    {makeBulletList, std::nullopt, {"bullet lagao"}},
};

// Everyday words that stand for a command only within one application category: "clear" gives
// eraseAll from the terminal table and is absent from the other two.
constexpr CommandHint kTextEditorHints[] = {{"comment", newLine}, {"run", newLine}};
constexpr CommandHint kTerminalHints[] = {{"clear", eraseAll}, {"cancel", undo}};
constexpr CommandHint kMailHints[] = {{"send", newParagraph}};

struct NumberWord {
    std::string_view word;
    int value;
};

// The first 16 rows are the cardinal numbers.
constexpr std::size_t kCardinalCount = 16;
// Lookups take the first row whose text is equal, so a word added twice would keep its earlier
// value. The cardinals must stay in front because cardinalNumberValue stops after kCardinalCount
// rows; a new cardinal goes inside that block and raises the constant. Words such as "to" (2) and
// "for" (4) belong behind it, since they are also ordinary speech.
constexpr NumberWord kNumberWords[] = {
    {"one", 1},     {"two", 2},     {"three", 3},     {"four", 4},      {"five", 5},
    {"six", 6},     {"seven", 7},   {"eight", 8},     {"nine", 9},      {"ten", 10},
    {"eleven", 11}, {"twelve", 12}, {"thirteen", 13}, {"fourteen", 14}, {"fifteen", 15},
    {"twenty", 20}, {"a", 1},       {"the", 1},       {"last", 1},      {"single", 1},
    {"first", 1},   {"couple", 2},  {"couple of", 2}, {"second", 2},    {"few", 3},
    {"some", 3},    {"third", 3},   {"several", 4},   {"fourth", 4},    {"many", 5},
    {"bunch", 5},   {"lot", 5},     {"fifth", 5},     {"ek", 1},        {"do", 2},
    {"teen", 3},    {"char", 4},    {"paanch", 5},    {"chhe", 6},      {"saat", 7},
    {"aath", 8},    {"nau", 9},     {"das", 10},      {"won", 1},       {"to", 2},
    {"too", 2},     {"tree", 3},    {"for", 4},       {"fore", 4},      {"fiv", 5},
    {"sicks", 6},   {"ate", 8},     {"nein", 9},
};
// Makes a changed row count a compile error, but does not notice rows that were reordered or a
// kCardinalCount that no longer fits.
static_assert(std::size(kNumberWords) == 53);

// Every trigger in command-then-phrase order.
std::vector<Trigger> triggersInDeclarationOrder() {
    std::vector<Trigger> triggers;
    // The outer loop fixes the command order and the inner one the phrase order. The length-sorted
    // list and the sound buckets both inherit this order for their ties.
    for (VoiceCommandType type : allVoiceCommandTypes()) {
        for (std::string_view phrase : triggerPhrases(type)) {
            triggers.push_back({phrase, type, requiresArgument(type)});
        }
    }
    return triggers;
}

// Skips leading spaces and stops at the next one, so "new line" gives "new". An empty or all-space
// phrase comes back unchanged, and the result is a view into the argument.
std::string_view firstWord(std::string_view phrase) {
    const std::size_t start = phrase.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return phrase;
    }
    const std::size_t end = phrase.find(' ', start);
    return phrase.substr(start, end == std::string_view::npos ? end : end - start);
}

}  // namespace

std::span<const NaturalLanguagePattern> naturalLanguagePatterns() {
    static const std::vector<NaturalLanguagePattern> rows = [] {
        std::vector<NaturalLanguagePattern> all;
        for (const auto& group : kPatternGroups) {
            for (std::string_view phrase : group.phrases) {
                // Each phrase gets its own copy of the group's type and argument: the group with
                // "2" yields two rows, "erase last two words" and "delete last two words", both
                // with argument "2". Appending keeps group order, then phrase order.
                all.push_back({phrase, group.type, group.argument});
            }
        }
        return all;
    }();
    return rows;
}

std::span<const CommandHint> commandHints(AppCategory category) {
    switch (category) {
        case AppCategory::textEditor:
            return kTextEditorHints;
        case AppCategory::terminal:
            return kTerminalHints;
        // Email and messaging share one table, so "send" means newParagraph in both.
        case AppCategory::email:
        case AppCategory::messaging:
            return kMailHints;
        default:
            return {};
    }
}

const std::unordered_map<std::string_view, Trigger>& triggerLookup() {
    static const auto lookup = [] {
        std::unordered_map<std::string_view, Trigger> map;
        for (const Trigger& trigger : triggersInDeclarationOrder()) {
            // If two commands share a phrase, the later one in declaration order replaces the
            // earlier here, while allTriggers and triggerSoundexMap keep both.
            map.insert_or_assign(trigger.phrase, trigger);
        }
        return map;
    }();
    return lookup;
}

const std::vector<Trigger>& allTriggers() {
    static const auto sorted = [] {
        auto triggers = triggersInDeclarationOrder();
        // The sort must be stable, or equally long phrases would lose their declaration order. The
        // strict comparison is required too, since a comparator that returned true for equal
        // lengths would break the sort's contract.
        std::stable_sort(triggers.begin(), triggers.end(), [](const Trigger& a, const Trigger& b) {
            // Length is counted in graphemes rather than bytes, so a character that takes several
            // bytes does not push its phrase forward. Longest first lets a scan that stops at its
            // first match reach a long phrase before a shorter one contained in it.
            return core::graphemeCount(a.phrase) > core::graphemeCount(b.phrase);
        });
        return triggers;
    }();
    return sorted;
}

const std::unordered_map<std::string, std::vector<Trigger>>& triggerSoundexMap() {
    static const auto map = [] {
        std::unordered_map<std::string, std::vector<Trigger>> byCode;
        for (const Trigger& trigger : triggersInDeclarationOrder()) {
            // Only the first word is encoded, so phrases opening with the same word share a
            // bucket, as do those whose first words merely sound alike. A lookup has to encode the
            // first spoken word the same way, and then compare the rest of the phrase itself.
            byCode[PhoneticMatcher::soundex(firstWord(trigger.phrase))].push_back(trigger);
        }
        return byCode;
    }();
    return map;
}

// Compares the complete text, case included: "couple of" matches its own row, while "Three" or the
// digit "3" gives nullopt. Callers pass lower-case words and handle digits separately.
std::optional<int> numberWordValue(std::string_view word) {
    for (const auto& [candidate, value] : kNumberWords) {
        if (candidate == word) {
            return value;
        }
    }
    return std::nullopt;
}

// Returns a new vector on each call, but its views point at string literals and so outlive it.
std::vector<std::string_view> numberWords() {
    std::vector<std::string_view> words;
    for (const auto& entry : kNumberWords) {
        words.push_back(entry.word);
    }
    return words;
}

std::optional<int> cardinalNumberValue(std::string_view word) {
    // Stops after "twenty", the sixteenth row. "two" gives 2 here, while "to" gives nullopt
    // although numberWordValue reads it as 2.
    for (std::size_t i = 0; i < kCardinalCount; ++i) {
        if (kNumberWords[i].word == word) {
            return kNumberWords[i].value;
        }
    }
    return std::nullopt;
}

}  // namespace dovren::commands
