#pragma once

#include <optional>
#include <string>

#include "commands/ParsedVoiceCommand.h"

namespace dovren::commands {

// The parser's last exact stage: a command that leaves the words as they are (a rewrite, a
// format, a line break, a translation) named anywhere in what the user said while
// holding the command key, also with a reason after it ("make it bold so it stands out",
// "summarize this for the client"). Tried in three tiers, each giving the command named first in
// the text: the natural-language phrases, the rewrite and format keywords (which may begin a
// longer word: "summar" in "summary"), then the trigger phrases. Commands that erase, replace,
// undo, redo or select are never found here: they must be the whole command ("select all the
// applicants who speak Spanish" selects nothing).
//
// In a request to remove something (`removal`: "remove the heading", "delete the summary",
// "undo the bold"), where what is named is said to go ("the heading should go") and where a
// format or break is negated ("no bullets", "un-bold it"), the command named is the one to take
// back: the result is an undo whose argument is the raw name of that command, which the executor
// carries out only when that command was the last one it performed. A format named only in such a
// request ("lose the header") is taken back as well.
std::optional<ParsedVoiceCommand> containedCommand(const std::string& text, bool removal = false);

}  // namespace dovren::commands
