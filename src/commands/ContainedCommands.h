#pragma once

#include <optional>
#include <string>

#include "commands/ParsedVoiceCommand.h"

namespace dovren::commands {

// The parser's last exact stage: a command that leaves the words as they are (a rewrite, a
// format, a line break, a selection, a translation) named anywhere in what the user said while
// holding the command key, also with a reason after it ("make it bold so it stands out",
// "summarize this for the client"). Tried in three tiers, each giving the command named first in
// the text: the natural-language phrases, the rewrite and format keywords (which may begin a
// longer word: "summar" in "summary"), then the trigger phrases. Commands that erase, replace,
// undo or redo are never found here: they must be the whole command.
std::optional<ParsedVoiceCommand> containedCommand(const std::string& text);

}  // namespace dovren::commands
