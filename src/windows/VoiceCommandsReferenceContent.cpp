/*
 * Holds the table of example voice commands as display text. Each entry goes through command(),
 * which turns a list of phrases into one quoted string, and voiceCommandsReference() hands out the
 * finished table. The strings are only for showing; nothing here recognises or runs a command.
 */
#include "windows/VoiceCommandsReferenceContent.h"

#include <initializer_list>

namespace dovren {
namespace {

// The phrases, each in double quotes, joined by ", ".
std::pair<std::string, std::string> command(const char* name,
                                            std::initializer_list<const char*> phrases) {
    std::string examples;
    for (const char* phrase : phrases) {
        // The separator goes before each phrase but the first, so none trails: Undo and Redo
        // become "Undo", "Redo", and an empty list gives an empty string.
        if (!examples.empty()) {
            examples += ", ";
        }
        examples += std::string("\"") + phrase + "\"";
    }
    return {name, examples};
}

}  // namespace

const std::vector<ReferenceCategory>& voiceCommandsReference() {
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // and later calls cost nothing. The order of the entries here is the order on screen.
    static const std::vector<ReferenceCategory> table = {
        {"Text Editing",
         {command("Erase last [N] words", {"Erase last 5 words", "Delete last 3 words"}),
          command("Erase sentence", {"Erase sentence", "Delete sentence"}),
          command("Erase all", {"Erase all", "Clear all", "Start over"}),
          command("Replace X with Y", {"Replace hello with hi"}),
          command("Undo / Redo", {"Undo", "Redo", "Go back"}),
          command("New line / paragraph", {"New line", "New paragraph"})}},
        {"AI Commands",
         {command("Summarize", {"Summarize", "Make shorter"}),
          command("Expand", {"Expand", "Elaborate", "Add more detail"}),
          command("Improve grammar", {"Improve grammar", "Fix grammar"}),
          command("Make formal", {"Make formal", "Make professional"}),
          command("Make casual", {"Make casual", "Make friendly"}),
          command("Fix spelling", {"Fix spelling", "Spell check"}),
          command("Translate to [language]", {"Translate to Spanish"})}},
        {"Selection & Formatting",
         {command("Select all", {"Select all", "Highlight all"}),
          command("Make bold / italic", {"Make bold", "Make italic"}),
          command("Make heading", {"Make heading", "Title"}),
          command("Make bullet list", {"Make list", "Bullet list"})}},
    };
    return table;
}

}  // namespace dovren
