/*
 * Passes the advanced command engine's two requests on to the live command executor and hands each
 * awaited result back unchanged.
 */
#include "advanced/IntentExecutorTarget.h"

#include "commands/CommandExecutor.h"

namespace dovren {

core::Task<bool> CommandExecutorTarget::execute(ParsedVoiceCommand command, std::string context) {
    co_return co_await executor_.execute(std::move(command), std::move(context));
}

core::Task<std::optional<std::string>> CommandExecutorTarget::getSelectedText() {
    co_return co_await executor_.getSelectedText();
}

}  // namespace dovren
