/*
 * Turns intents and categories into their stored names, groups and display texts, and stored names
 * back into values. The enumerators' declaration order carries it all: an intent's number indexes
 * the name table and is compared with the category start positions. Lookups from text walk the
 * list of values and compare each one's raw value, so both directions share one source. Adding or
 * moving an intent means changing the enum, its count, the names and the start positions together.
 */
#include "advanced/CommandIntent.h"

#include <algorithm>

#include "core/TextCase.h"

namespace dovren {

namespace {

// Entries must stand in enum order. A missing one still compiles and leaves an empty name at the
// end, while a swapped pair silently exchanges two stored names.
constexpr std::array<std::string_view, kCommandIntentCount> intentCaseNames = {
    "delete",         "deleteWords",
    "deleteSentence", "deleteParagraph",
    "deleteAll",      "replace",
    "insert",         "undo",
    "redo",           "select",
    "selectAll",      "selectWord",
    "selectSentence", "selectParagraph",
    "moveCursor",     "goToStart",
    "goToEnd",        "bold",
    "italic",         "underline",
    "strikethrough",  "heading",
    "bulletList",     "numberedList",
    "codeBlock",      "quote",
    "rewrite",        "summarize",
    "expand",         "simplify",
    "fixGrammar",     "fixSpelling",
    "makeFormal",     "makeCasual",
    "translate",      "explain",
    "copy",           "cut",
    "paste",          "newLine",
    "newParagraph",   "tab",
    "scrollUp",       "scrollDown",
    "confirm",        "cancel",
    "help",           "repeat_last",
    "macro",
};

constexpr std::array<std::string_view, kCommandCategoryCount> categoryRawValues = {
    "Text", "Selection", "Format", "AI", "Clipboard", "Navigate", "Control", "Custom",
};

// Position of the first intent of each category after the first; the categories are contiguous
// runs of the declaration order.
constexpr std::array<std::size_t, kCommandCategoryCount - 1> categoryStarts = {9,  17, 26, 36,
                                                                               39, 44, 48};

std::size_t indexOf(CommandIntent intent) {
    return static_cast<std::size_t>(intent);
}

}  // namespace

const std::array<CommandIntent, kCommandIntentCount>& allCommandIntents() {
    static const auto all = [] {
        std::array<CommandIntent, kCommandIntentCount> intents{};
        // The cast is valid because the enumerators run from 0 without gaps or explicit values.
        for (std::size_t i = 0; i < kCommandIntentCount; ++i) {
            intents[i] = static_cast<CommandIntent>(i);
        }
        return intents;
    }();
    return all;
}

const std::array<CommandCategory, kCommandCategoryCount>& allCommandCategories() {
    static const std::array<CommandCategory, kCommandCategoryCount> all = {
        CommandCategory::textManipulation, CommandCategory::selection,
        CommandCategory::formatting,       CommandCategory::ai,
        CommandCategory::clipboard,        CommandCategory::navigation,
        CommandCategory::control,          CommandCategory::custom,
    };
    return all;
}

// Only repeat_last differs from its case name; stored data holds "repeat", so changing this result
// would make older data unreadable.
std::string_view rawValue(CommandIntent intent) {
    return intent == CommandIntent::repeat_last ? "repeat" : caseName(intent);
}

std::string_view caseName(CommandIntent intent) {
    return intentCaseNames[indexOf(intent)];
}

std::optional<CommandIntent> commandIntentFromRawValue(std::string_view raw) {
    for (const auto intent : allCommandIntents()) {
        if (rawValue(intent) == raw) {
            return intent;
        }
    }
    return std::nullopt;
}

// The number of category starts at or below the position is the category's number. For copy,
// position 36, the first greater start is 39 at index 4, which is clipboard; macro, position 48,
// has none greater and gets 7, custom.
CommandCategory category(CommandIntent intent) {
    const auto position = indexOf(intent);
    // upper_bound rather than lower_bound, so that an intent standing exactly on a start belongs
    // to the group it opens.
    const auto later = std::upper_bound(categoryStarts.begin(), categoryStarts.end(), position);
    return static_cast<CommandCategory>(later - categoryStarts.begin());
}

bool requiresSelection(CommandIntent intent) {
    switch (intent) {
        case CommandIntent::bold:
        case CommandIntent::italic:
        case CommandIntent::underline:
        case CommandIntent::strikethrough:
        case CommandIntent::copy:
        case CommandIntent::cut:
            return true;
        default:
            // Beyond the cases listed, precisely the ai group needs a selection; an intent added
            // to that group is therefore included without a change here.
            return isAIPowered(intent);
    }
}

bool isAIPowered(CommandIntent intent) {
    return category(intent) == CommandCategory::ai;
}

// Built from the raw value, not the case name, so repeat_last shows as "Repeat".
std::string displayText(CommandIntent intent) {
    std::string text(rawValue(intent));
    std::replace(text.begin(), text.end(), '_', ' ');
    return core::capitalizeWords(text);
}

std::string_view rawValue(CommandCategory category) {
    return categoryRawValues[static_cast<std::size_t>(category)];
}

std::optional<CommandCategory> commandCategoryFromRawValue(std::string_view raw) {
    for (const auto category : allCommandCategories()) {
        if (rawValue(category) == raw) {
            return category;
        }
    }
    return std::nullopt;
}

}  // namespace dovren
