// How the advanced command engine carries intents out and gathers its context.
#include "advanced/AdvancedCommandEngine.h"
#include "advanced/IntentExecutor.h"
#include "advanced/IntentExecutorTarget.h"
#include "commands/CommandExecutor.h"

namespace dovren {

// Control intents are handled by the engine itself; the others are translated into an executor
// command, and an intent without a translation fails with "Command not implemented". It runs
// inside executeCommand, so the confirm and repeat cases use the private variants that do not ask
// for the guard again.
core::Task<CommandResult> AdvancedCommandEngine::executeIntent(
    CommandIntent intent, std::map<std::string, std::string> parameters, ExecutionContext context) {
    switch (intent) {
        case CommandIntent::confirm:
            co_await confirmPending();
            co_return CommandResult{true, std::nullopt, std::nullopt, false};
        case CommandIntent::cancel:
            cancelCommand();
            co_return CommandResult{true, std::nullopt, std::nullopt, false};
        case CommandIntent::help:
            co_return CommandResult{true, "Help displayed", std::nullopt, false};
        case CommandIntent::repeat_last:
            co_await repeatLast();
            co_return CommandResult{true, std::nullopt, std::nullopt, false};
        default:
            break;
    }

    auto mapped = IntentExecutor::executorCommandFor(intent, parameters);
    if (!mapped) {
        log("Unhandled intent: " + std::string(caseName(intent)));
        co_return CommandResult{false, "Command not implemented", std::nullopt, false};
    }
    // A count that is too large is refused before the executor is called, so nothing is erased,
    // and the message becomes the text of the error state.
    if (mapped->command.type == VoiceCommandType::eraseLastWords &&
        IntentExecutor::wordCount(parameters) > CommandExecutor::maxEraseWordCount) {
        co_return CommandResult{false,
                                "At most " + std::to_string(CommandExecutor::maxEraseWordCount) +
                                    " words can be erased at a time",
                                std::nullopt, false};
    }
    // Empty both for commands that ignore the selection and when none was fetched, as in a
    // terminal.
    const std::string text =
        mapped->usesSelectedText ? context.selectedText.value_or("") : std::string();
    // Only the command member is moved from, so canUndo can still be read below.
    const bool success = co_await executor_.execute(std::move(mapped->command), text);
    co_return CommandResult{success, std::nullopt, std::nullopt, mapped->canUndo};
}

// Runs under the guard that processInput holds. Each step is a full command with its own history
// entry, carrying the macro's name as its raw text. A step that fails does not stop the ones after
// it.
core::Task<void> AdvancedCommandEngine::executeMacro(CommandMacroSystem::MacroResult macro) {
    log("Executing macro: " + macro.name);
    const auto session = session_;
    for (const auto& step : macro.steps) {
        // Leaving command mode stops the remaining steps.
        if (session != session_) {
            co_return;
        }
        co_await executeCommand(RecognizedCommand::make(step.intent, 1.0f, macro.name,
                                                        step.parameters, {}, scheduler_.wallNow()));
        // The pause also follows the last step, so three steps add 150 ms in all. It is shorter
        // than followUpWindow, so after a successful step the next one starts before the state
        // falls back to listening.
        co_await core::sleepFor(scheduler_, macroStepPause);
    }
}

// Looks the intent up with empty parameters, because only usesSelectedText matters here;
// executeIntent does the real translation with the parameters.
core::Task<ExecutionContext> AdvancedCommandEngine::getExecutionContext(CommandIntent intent) {
    ExecutionContext context;
    context.appContext = AppContext::current(workspace_);
    // The selection is copied through the clipboard only for a command that works on it, and
    // never in a terminal, where the executor does not work on selections.
    const auto mapped = IntentExecutor::executorCommandFor(intent, {});
    if (mapped && mapped->usesSelectedText &&
        context.appContext.appCategory != AppCategory::terminal) {
        context.selectedText = co_await executor_.getSelectedText();
    }
    // Calling an empty std::function throws, so a missing source counts as empty text.
    context.recentText = recentText_ ? recentText_() : std::string();
    context.cursorPosition = CursorPosition::unknown;
    co_return context;
}

// Gives the parser and the suggester their context without fetching the selection, so it needs no
// suspension.
NaturalLanguageCommandParser::CommandContext AdvancedCommandEngine::getCurrentContext() const {
    NaturalLanguageCommandParser::CommandContext context;
    context.appContext = AppContext::current(workspace_);
    const auto& history = commandHistory.get();
    // The history is newest first, so with eight entries this takes indexes 0 to 4, the five
    // latest commands, in that order.
    for (std::size_t i = 0; i < std::min<std::size_t>(5, history.size()); ++i) {
        context.recentCommands.push_back(history[i].command.intent);
    }
    context.recentText = recentText_ ? recentText_() : std::string();
    return context;
}

}  // namespace dovren
