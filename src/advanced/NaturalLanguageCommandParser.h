#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "advanced/CommandIntentRecords.h"
#include "records/AppContext.h"

namespace dovren {

// Turns one spoken command into a RecognizedCommand: an intent with a confidence, the parameters
// read from the words and up to three alternatives. A table of regular expressions is tried
// first, then an edit-distance match and a sound-code match against the same table at reduced
// confidence; what none of them understands comes back as help at 0.1. It only classifies: the
// engine decides from the confidence what to do. Keeps nothing between calls; its tables are
// built once and shared.
class NaturalLanguageCommandParser {
  public:
    // What the engine knows when a command is spoken; the parser accepts it, the suggester
    // reads it.
    struct CommandContext {
        AppContext appContext;
        std::vector<CommandIntent> recentCommands;
        std::optional<std::string> selectedText;
        std::optional<std::string> recentText;
    };

    static NaturalLanguageCommandParser& shared();

    // Never fails; `rawText` of the result is `text` as passed in.
    RecognizedCommand parseCommand(std::string_view text, const CommandContext& context,
                                   core::WallTime now = std::chrono::system_clock::now()) const;

    // Lower-cased and trimmed, misheard words corrected, fillers dropped, blanks collapsed.
    static std::string normalizeText(std::string_view text);
};

}  // namespace dovren
