/*
 * Supplies the text of the command reference: a fixed table of spoken commands and a footer tip
 * that depends on the user's hotkeys. The table is for display and does not define what is
 * recognised here.
 */
#include "windows/CheatSheetContent.h"

#include "app/HotkeyDisplayName.h"
#include "windows/SettingsDestination.h"

namespace dovren {

const std::vector<CheatSheetCategory>& cheatSheetCategories() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<CheatSheetCategory> table = {
        {"Text Editing",
         {{"erase last [N] words", "Delete the last N words"},
          {"erase last sentence", "Delete the last sentence"},
          {"erase all", "Delete all text"},
          {"scratch that", "Undo last dictation"},
          {"undo", "Undo last action"},
          {"redo", "Redo last action"}}},
        {"Navigation",
         {{"new line", "Insert a line break"},
          {"new paragraph", "Insert a paragraph break"},
          {"select all", "Select all text"}}},
        {"AI Commands",
         {{"summarize", "Make text more concise"},
          {"improve grammar", "Fix grammar issues"},
          {"make formal", "Convert to formal tone"},
          {"make casual", "Convert to casual tone"},
          {"fix spelling", "Correct spelling errors"},
          {"expand", "Add more detail"}}},
        {"Formatting",
         {{"make bold", "Apply bold formatting"},
          {"make italic", "Apply italic formatting"},
          {"make heading", "Convert to heading"}}},
    };
    return table;
}

std::string cheatSheetTip(const std::vector<HotkeyConfig>& hotkeys) {
    // A null result means there is no enabled command-mode key to name. The tip then says where to
    // turn one on, instead of telling the user to hold a key that does nothing.
    if (const auto* commandMode = enabledHotkey(hotkeys, hotkey_action::kCommandMode)) {
        return "Tip: Hold " + hotkeyDisplayName(*commandMode) +
               " while dictating to enter command mode";
    }
    return "Tip: Turn on the Command Mode key under " +
           settingsPathTo(SettingsDestination::hotkeys) + " to speak commands";
}

}  // namespace dovren
