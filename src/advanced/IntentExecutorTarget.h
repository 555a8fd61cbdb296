#pragma once

#include <optional>
#include <string>

#include "commands/ParsedVoiceCommand.h"
#include "core/Task.h"

namespace dovren {

class CommandExecutor;

// The part of the live command executor that the advanced command engine carries its intents
// out through.
class IntentExecutorTarget {
  public:
    virtual ~IntentExecutorTarget() = default;

    // Performs the command's type and argument in the application in front; `context` is the
    // text the AI rewrites work on. True when it was carried out.
    virtual core::Task<bool> execute(ParsedVoiceCommand command, std::string context) = 0;
    // The selection of the application in front; the clipboard is given back afterwards.
    virtual core::Task<std::optional<std::string>> getSelectedText() = 0;
};

// The live command executor as the engine's target.
class CommandExecutorTarget final : public IntentExecutorTarget {
  public:
    explicit CommandExecutorTarget(CommandExecutor& executor) : executor_(executor) {}

    core::Task<bool> execute(ParsedVoiceCommand command, std::string context) override;
    core::Task<std::optional<std::string>> getSelectedText() override;

  private:
    CommandExecutor& executor_;
};

}  // namespace dovren
