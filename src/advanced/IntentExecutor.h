#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "advanced/CommandIntent.h"
#include "commands/ParsedVoiceCommand.h"

namespace dovren {

// How the advanced command engine's intents map onto the live command executor's commands.
class IntentExecutor {
  public:
    // An intent as the executor takes it.
    struct ExecutorCommand {
        ParsedVoiceCommand command;
        // The executor works on the selected text (else on nothing).
        bool usesSelectedText = false;
        // The undo intent can take the effect back.
        bool canUndo = false;
    };

    // The executor's command for the intent and its parameters; nothing for the control intents
    // (which the engine handles itself) and for intents nobody carries out.
    static std::optional<ExecutorCommand> executorCommandFor(
        CommandIntent intent, const std::map<std::string, std::string>& parameters);
    // Whether the engine carries the intent out (through the executor or by itself).
    static bool isCarriedOut(CommandIntent intent);
    static bool isControlIntent(CommandIntent intent);

    // The "count" parameter as a word count: a whole decimal number (1 when absent or
    // unreadable), never below 0.
    static std::int64_t wordCount(const std::map<std::string, std::string>& parameters);
    // The "language" parameter, "Spanish" when absent.
    static std::string language(const std::map<std::string, std::string>& parameters);
};

}  // namespace dovren
