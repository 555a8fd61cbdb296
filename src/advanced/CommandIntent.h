#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dovren {

// What a spoken command of the advanced command engine asks for, in declaration order.
enum class CommandIntent {
    // textManipulation
    delete_,
    deleteWords,
    deleteSentence,
    deleteParagraph,
    deleteAll,
    replace,
    insert,
    undo,
    redo,
    // selection
    select,
    selectAll,
    selectWord,
    selectSentence,
    selectParagraph,
    moveCursor,
    goToStart,
    goToEnd,
    // formatting
    bold,
    italic,
    underline,
    strikethrough,
    heading,
    bulletList,
    numberedList,
    codeBlock,
    quote,
    // ai
    rewrite,
    summarize,
    expand,
    simplify,
    fixGrammar,
    fixSpelling,
    makeFormal,
    makeCasual,
    translate,
    explain,
    // clipboard
    copy,
    cut,
    paste,
    // navigation
    newLine,
    newParagraph,
    tab,
    scrollUp,
    scrollDown,
    // control
    confirm,
    cancel,
    help,
    repeat_last,
    // custom
    macro,
};

inline constexpr std::size_t kCommandIntentCount = 49;

// The groups the intents fall in, in declaration order.
enum class CommandCategory {
    textManipulation,
    selection,
    formatting,
    ai,
    clipboard,
    navigation,
    control,
    custom,
};

inline constexpr std::size_t kCommandCategoryCount = 8;

// Every intent in declaration order.
const std::array<CommandIntent, kCommandIntentCount>& allCommandIntents();
// Every category in declaration order.
const std::array<CommandCategory, kCommandCategoryCount>& allCommandCategories();

// The stored form: the case name ("delete", "fixGrammar"), except "repeat" for repeat_last.
std::string_view rawValue(CommandIntent intent);
// The case name as written in the code ("repeat_last"), for log lines.
std::string_view caseName(CommandIntent intent);
// Exactly one of the 49 raw values (case-sensitive), else nothing.
std::optional<CommandIntent> commandIntentFromRawValue(std::string_view raw);

CommandCategory category(CommandIntent intent);
// Whether the intent works on the selected text.
bool requiresSelection(CommandIntent intent);
bool isAIPowered(CommandIntent intent);
// The raw value with underscores as blanks, each blank-separated word with a capital first letter
// and the rest lower case ("fixGrammar" shows as "Fixgrammar").
std::string displayText(CommandIntent intent);

// "Text", "Selection", "Format", "AI", "Clipboard", "Navigate", "Control", "Custom".
std::string_view rawValue(CommandCategory category);
std::optional<CommandCategory> commandCategoryFromRawValue(std::string_view raw);

}  // namespace dovren
