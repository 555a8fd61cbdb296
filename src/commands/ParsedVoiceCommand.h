#pragma once

#include <optional>
#include <string>

#include "commands/CommandConfidence.h"
#include "commands/VoiceCommandType.h"

namespace dovren {

// A recognised spoken command, as the parser hands it to the executor.
struct ParsedVoiceCommand {
    VoiceCommandType type = VoiceCommandType::undo;
    // eraseLastWords: a count in decimal; replaceWord: "target|replacement"; insertBefore,
    // insertAfter, translateTo: the words spoken after the trigger; otherwise absent.
    std::optional<std::string> argument;
    // The normalised command text in which the command was recognised.
    std::string rawText;
    CommandConfidence confidence = CommandConfidence::low;

    bool operator==(const ParsedVoiceCommand&) const = default;
};

}  // namespace dovren
