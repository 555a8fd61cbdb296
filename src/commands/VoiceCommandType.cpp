/*
 * Describes voice commands with one constexpr table that holds a row per command: stored name,
 * title, argument flag and spoken phrases. The enumeration value doubles as the row index, which a
 * compile-time check enforces, so going from a command to its data is one array access. Going from
 * stored text back to a command is a search through the rows, and the JSON functions are built on
 * these two directions. Whether a command destroys text is decided outside the table, in a
 * function of its own.
 */
#include "commands/VoiceCommandType.h"

#include <string>

namespace dovren {
namespace {

// A row owns nothing: its views and span point at string literals and at the constant arrays
// below, so what the accessors hand out stays valid for the whole run.
struct CommandDescription {
    VoiceCommandType type;
    // Written to JSON and matched on decoding. Changing one makes values stored under the old text
    // fail to decode.
    std::string_view rawValue;
    // Rows are filled by position and this field has the same type as rawValue, so swapping the
    // two texts in a row still compiles.
    std::string_view displayName;
    bool requiresArgument;
    // A span lets rows refer to arrays of different lengths, such as 2 phrases for undo and 11 for
    // eraseAll.
    std::span<const std::string_view> triggerPhrases;
};

// Phrases of different commands can overlap: "erase last" is also the start of "erase last
// sentence" in the next list. Code that matches by prefix has to settle which command wins.
constexpr std::string_view kEraseLastWords[] = {"erase last",   "delete last", "remove last",
                                                "scratch that", "erase word",  "delete word"};
constexpr std::string_view kEraseLastSentence[] = {
    "erase last sentence", "delete last sentence", "erase sentence",     "delete sentence",
    "remove sentence",     "erase the sentence",   "delete the sentence"};
constexpr std::string_view kEraseAll[] = {
    "erase all",         "delete all",       "clear all",         "start over", "erase everything",
    "delete everything", "clear everything", "remove everything", "wipe",       "start fresh",
    "start again"};
constexpr std::string_view kReplaceWord[] = {"replace", "change", "swap"};
constexpr std::string_view kInsertBefore[] = {"insert before", "add before"};
constexpr std::string_view kInsertAfter[] = {"insert after", "add after"};
constexpr std::string_view kUndo[] = {"undo", "go back"};
constexpr std::string_view kRedo[] = {"redo", "go forward"};
constexpr std::string_view kNewLine[] = {"new line", "next line", "line break"};
constexpr std::string_view kNewParagraph[] = {"new paragraph", "next paragraph", "paragraph break"};
constexpr std::string_view kSummarize[] = {"summarize", "make shorter", "condense", "tldr",
                                           "summary"};
constexpr std::string_view kExpandText[] = {"expand", "elaborate", "make longer",
                                            "add more detail"};
constexpr std::string_view kImproveGrammar[] = {"improve grammar", "fix grammar", "make it better",
                                                "enhance",         "improve",     "fix it",
                                                "make better"};
constexpr std::string_view kMakeFormal[] = {"make formal", "make professional", "formalize",
                                            "formal"};
constexpr std::string_view kMakeCasual[] = {"make casual", "make informal", "make friendly",
                                            "casual"};
constexpr std::string_view kFixSpelling[] = {"fix spelling", "correct spelling", "spell check",
                                             "spelling"};
constexpr std::string_view kTranslateTo[] = {"translate to", "convert to", "say in", "translate"};
constexpr std::string_view kSelectAll[] = {"select all", "highlight all"};
constexpr std::string_view kSelectLastSentence[] = {"select sentence", "highlight sentence"};
constexpr std::string_view kSelectLastParagraph[] = {"select paragraph", "highlight paragraph"};
// The order is not longest first: "bold" stands before "bold that" and "bold it", so position does
// not tell which phrase is the most specific.
constexpr std::string_view kMakeBold[] = {"make bold",    "bold this", "bold",
                                          "make it bold", "bold that", "bold it"};
constexpr std::string_view kMakeItalic[] = {"make italic",    "italicize",   "italic",
                                            "make it italic", "italic that", "italic it"};
constexpr std::string_view kMakeHeading[] = {"make heading", "heading", "title"};
constexpr std::string_view kMakeBulletList[] = {"make list", "bullet list", "bullets"};

using enum VoiceCommandType;

// In declaration order: the index of a row is the enumeration value.
constexpr std::array<CommandDescription, kVoiceCommandTypeCount> kCommands = {{
    {eraseLastWords, "erase_last_words", "Erase Last Words", true, kEraseLastWords},
    {eraseLastSentence, "erase_last_sentence", "Erase Last Sentence", false, kEraseLastSentence},
    {eraseAll, "erase_all", "Erase All", false, kEraseAll},
    {replaceWord, "replace_word", "Replace Word", true, kReplaceWord},
    {insertBefore, "insert_before", "Insert Before", true, kInsertBefore},
    {insertAfter, "insert_after", "Insert After", true, kInsertAfter},
    {undo, "undo", "Undo", false, kUndo},
    {redo, "redo", "Redo", false, kRedo},
    {newLine, "new_line", "New Line", false, kNewLine},
    {newParagraph, "new_paragraph", "New Paragraph", false, kNewParagraph},
    {summarize, "summarize", "Summarize", false, kSummarize},
    {expandText, "expand", "Expand Text", false, kExpandText},
    {improveGrammar, "improve_grammar", "Improve Grammar", false, kImproveGrammar},
    {makeFormal, "make_formal", "Make Formal", false, kMakeFormal},
    {makeCasual, "make_casual", "Make Casual", false, kMakeCasual},
    {fixSpelling, "fix_spelling", "Fix Spelling", false, kFixSpelling},
    {translateTo, "translate_to", "Translate To", true, kTranslateTo},
    {selectAll, "select_all", "Select All", false, kSelectAll},
    {selectLastSentence, "select_last_sentence", "Select Last Sentence", false,
     kSelectLastSentence},
    {selectLastParagraph, "select_last_paragraph", "Select Last Paragraph", false,
     kSelectLastParagraph},
    {makeBold, "make_bold", "Make Bold", false, kMakeBold},
    {makeItalic, "make_italic", "Make Italic", false, kMakeItalic},
    {makeHeading, "make_heading", "Make Heading", false, kMakeHeading},
    {makeBulletList, "make_bullet_list", "Make Bullet List", false, kMakeBulletList},
}};

// Compares each row's type with its index. If the undo and redo rows were swapped, index 6 would
// hold redo, whose value is 7, and the result would be false. A row left out at the end is
// value-initialized to type 0, which does not match its index either.
constexpr bool rowsFollowDeclarationOrder() {
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        if (static_cast<std::size_t>(kCommands[i].type) != i) {
            return false;
        }
    }
    return true;
}
// The row count comes from kVoiceCommandTypeCount, not from the enumeration. Raise that constant
// together with a new enumerator; this check then fails until the new row is added.
static_assert(rowsFollowDeclarationOrder());

// The index is not range-checked, so type must be a declared enumerator and not an arbitrary
// integer cast to the enumeration.
const CommandDescription& describe(VoiceCommandType type) {
    return kCommands[static_cast<std::size_t>(type)];
}

}  // namespace

const std::array<VoiceCommandType, kVoiceCommandTypeCount>& allVoiceCommandTypes() {
    // Built on the first call and then shared; the language makes this initialization thread-safe.
    // Copying the types in row order gives declaration order because of the static_assert above.
    static const auto all = [] {
        std::array<VoiceCommandType, kVoiceCommandTypeCount> types{};
        for (std::size_t i = 0; i < kCommands.size(); ++i) {
            types[i] = kCommands[i].type;
        }
        return types;
    }();
    return all;
}

std::string_view rawValue(VoiceCommandType type) {
    return describe(type).rawValue;
}

// Compares the text with each row in turn and stops at the first match, so two rows must not share
// a raw value: the later one could never be decoded. "erase_all" gives eraseAll, while "Erase
// All", its title, gives nothing.
std::optional<VoiceCommandType> voiceCommandTypeFromRawValue(std::string_view value) {
    for (const auto& command : kCommands) {
        if (command.rawValue == value) {
            return command.type;
        }
    }
    return std::nullopt;
}

std::string_view displayName(VoiceCommandType type) {
    return describe(type).displayName;
}

bool requiresArgument(VoiceCommandType type) {
    return describe(type).requiresArgument;
}

// This list is separate from the table, so a new command counts as harmless until it is added
// here. Rewriting commands such as summarize give false.
bool destroysText(VoiceCommandType type) {
    return type == eraseLastWords || type == eraseLastSentence || type == eraseAll ||
           type == replaceWord || type == undo;
}

std::span<const std::string_view> triggerPhrases(VoiceCommandType type) {
    return describe(type).triggerPhrases;
}

// The view is copied into a string, so the JSON value owns its text.
void to_json(nlohmann::json& json, VoiceCommandType type) {
    json = std::string(rawValue(type));
}

// The string check comes first because get_ref itself throws on another JSON type. This way a
// number such as 42 and an unknown text such as "jump" end in the same error below.
void from_json(const nlohmann::json& json, VoiceCommandType& type) {
    const auto parsed = json.is_string()
                            ? voiceCommandTypeFromRawValue(json.get_ref<const std::string&>())
                            : std::nullopt;
    if (!parsed) {
        throw nlohmann::json::type_error::create(302, "data corrupted: not a voice command type",
                                                 &json);
    }
    // Assigned after the check, so type keeps its earlier value when decoding throws.
    type = *parsed;
}

}  // namespace dovren
