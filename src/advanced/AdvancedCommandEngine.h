#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "advanced/CommandIntent.h"
#include "advanced/CommandIntentRecords.h"
#include "advanced/CommandMacroSystem.h"
#include "advanced/NaturalLanguageCommandParser.h"
#include "core/Published.h"
#include "core/Scheduler.h"
#include "core/Task.h"

namespace dovren::platform {
class Workspace;
}

namespace dovren {

class CommandFeedbackSystem;
class ContextualCommandSuggester;
class IntentExecutorTarget;

// An intent-based command mode: takes recognised speech, runs a macro or parses the text into a
// command, carries it out at once, asks for confirmation or gives up by its confidence, keeps a
// history, offers suggestions and plays cues. Whoever drives it calls enterCommandMode(), then
// processInput() with each piece of recognised text, and exitCommandMode() at the end. One
// command runs at a time; after exitCommandMode() it stays idle until entered again. Main thread
// only.
class AdvancedCommandEngine {
  public:
    using CommandIntent = dovren::CommandIntent;
    using CommandCategory = dovren::CommandCategory;
    using CommandState = dovren::CommandState;
    using RecognizedCommand = dovren::RecognizedCommand;
    using CommandAlternative = dovren::CommandAlternative;
    using CommandSuggestion = dovren::CommandSuggestion;
    using CommandResult = dovren::CommandResult;
    using CommandHistoryEntry = dovren::CommandHistoryEntry;
    using ExecutionContext = dovren::ExecutionContext;
    using Configuration = CommandEngineConfiguration;

    static constexpr core::Duration errorDisplayTime = std::chrono::seconds(2);
    static constexpr core::Duration followUpWindow = std::chrono::milliseconds(500);
    static constexpr core::Duration macroStepPause = std::chrono::milliseconds(50);
    // A command at or below this confidence is not understood.
    static constexpr float rejectionBound = 0.3f;

    struct Collaborators {
        core::Scheduler& scheduler;
        // The live command executor.
        IntentExecutorTarget& executor;
        // The application in front.
        platform::Workspace& workspace;
        // The transcription engine's current text.
        std::function<std::string()> recentText;
        NaturalLanguageCommandParser& parser;
        CommandMacroSystem& macros;
        ContextualCommandSuggester& suggester;
        CommandFeedbackSystem& feedback;
        // Where log lines go (the system log); null for none. Dictated text appears there only
        // as its length.
        std::ostream* systemLog;
    };

    explicit AdvancedCommandEngine(Collaborators collaborators);
    AdvancedCommandEngine(const AdvancedCommandEngine&) = delete;
    AdvancedCommandEngine& operator=(const AdvancedCommandEngine&) = delete;
    ~AdvancedCommandEngine();

    // The process-wide engine; makeShared must have run first.
    static AdvancedCommandEngine& shared();
    static AdvancedCommandEngine& makeShared(Collaborators collaborators);

    core::Published<CommandState> state{CommandState::idle()};
    // The command the parser produced last.
    core::Published<std::optional<RecognizedCommand>> currentCommand;
    // Newest first, at most maxHistorySize entries.
    core::Published<std::vector<CommandHistoryEntry>> commandHistory;
    core::Published<std::vector<CommandSuggestion>> suggestions;
    core::Published<bool> isProcessing{false};
    // The confidence of currentCommand.
    core::Published<float> confidenceLevel{0.0f};

    void enterCommandMode();
    void exitCommandMode();
    // Partial text shows as recognizing; final text runs a macro or a command. Final text that
    // arrives while a command runs is ignored.
    core::Task<void> processInput(std::string text, bool isFinal);
    // Carries out the command waiting for confirmation, if any.
    core::Task<void> confirmCommand();
    // Carries out the alternative at that position of the current command, if there is one.
    core::Task<void> selectAlternative(int index);
    // Drops the command waiting for confirmation and listens again.
    void cancelCommand();
    // Carries out the last successful command again.
    core::Task<void> repeatLastCommand();
    // Every intent by category, in declaration order.
    std::map<CommandCategory, std::vector<CommandIntent>> getHelp() const;

    void configure(Configuration config) { config_ = config; }
    const Configuration& configuration() const { return config_; }
    // Raised on every change of state.
    std::uint64_t stateGeneration() const { return stateGeneration_; }
    const std::optional<RecognizedCommand>& pendingConfirmation() const {
        return pendingConfirmation_;
    }
    const std::optional<RecognizedCommand>& lastCommand() const { return lastCommand_; }
    const std::optional<core::WallTime>& commandStartTime() const { return commandStartTime_; }

  private:
    // Marks a command as running for as long as it lives.
    class Running;

    void setState(CommandState next);
    void handleStateChange(const CommandState& next);
    void returnToListeningAfter(core::Duration delay, CommandState::Kind from);
    bool canStartCommand(const char* what);
    core::Task<void> executeCommand(RecognizedCommand command);
    void addToHistory(CommandHistoryEntry entry);
    void log(const std::string& message) const;

    // Carrying intents out.
    core::Task<CommandResult> executeIntent(CommandIntent intent,
                                            std::map<std::string, std::string> parameters,
                                            ExecutionContext context);
    core::Task<void> executeMacro(CommandMacroSystem::MacroResult macro);
    core::Task<ExecutionContext> getExecutionContext(CommandIntent intent);
    NaturalLanguageCommandParser::CommandContext getCurrentContext() const;
    core::Task<void> confirmPending();
    core::Task<void> repeatLast();

    core::Scheduler& scheduler_;
    IntentExecutorTarget& executor_;
    platform::Workspace& workspace_;
    std::function<std::string()> recentText_;
    NaturalLanguageCommandParser& parser_;
    CommandMacroSystem& macros_;
    ContextualCommandSuggester& suggester_;
    CommandFeedbackSystem& feedback_;
    std::ostream* systemLog_;

    Configuration config_;
    std::uint64_t stateGeneration_ = 0;
    // Raised by entering and leaving command mode; work begun in an earlier session leaves the
    // state alone.
    std::uint64_t session_ = 0;
    bool commandRunning_ = false;
    std::optional<RecognizedCommand> lastCommand_;
    std::optional<RecognizedCommand> pendingConfirmation_;
    std::optional<core::WallTime> commandStartTime_;
    // Deferred work checks that the engine still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dovren
