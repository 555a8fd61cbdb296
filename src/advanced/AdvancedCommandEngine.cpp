/*
 * Runs a spoken-command mode as a state machine: recognised text goes in, and a macro, an
 * immediate run, a request for confirmation or an error comes out. State changes go through
 * setState, and handleStateChange derives isProcessing and the timed return to listening from the
 * new state. The public calls that run a command hold the commandRunning_ guard, and the private
 * coroutines below them rely on it being held. Work that resumes later compares session_ or
 * stateGeneration_ with the value it captured, so a late result does not overwrite a newer state.
 * enterCommandMode comes first, since input in an inactive state is dropped.
 */
#include "advanced/AdvancedCommandEngine.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <stdexcept>

#include "advanced/CommandFeedbackSystem.h"
#include "advanced/ContextualCommandSuggester.h"
#include "advanced/IntentExecutor.h"
#include "core/TextGraphemes.h"
#include "core/TextTrim.h"

namespace dovren {

namespace {

// Holding the instance in a function-local static means it is set up on first use, whatever the
// order in which other globals are initialised.
std::unique_ptr<AdvancedCommandEngine>& sharedAdvancedCommandEngine() {
    static std::unique_ptr<AdvancedCommandEngine> instance;
    return instance;
}

// The shortest decimal form that reads back as the same float, with a digit after the point.
std::string shortestDecimal(float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    // A whole number prints without a point, so 1.0f gives "1" and becomes "1.0", while 0.85f
    // stays "0.85". The 'e' leaves exponent forms such as "1e+20" alone, and the 'n' does the same
    // for "inf" and "nan".
    if (text.find_first_of(".en") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// The state for the system log: a text it carries may hold what the user said, so only its
// length appears.
std::string describeForLog(const CommandState& state) {
    // Error texts need the same care as partial ones, because processInput puts the user's words
    // into "Didn't understand: ...". A 12-character partial adds "(partial: 12 characters)".
    std::string text(caseName(state.kind()));
    if (state.carriesText()) {
        const char* label = state.kind() == CommandState::Kind::recognizing  ? "partial"
                            : state.kind() == CommandState::Kind::confirming ? "command"
                                                                             : "message";
        text += std::string("(") + label + ": " +
                std::to_string(core::graphemeCount(state.text())) + " characters)";
    }
    return text;
}

// A plain cast would turn -1 into a huge size and so lift the history limit; here -1 becomes 0.
std::size_t nonNegative(int value) {
    return static_cast<std::size_t>(std::max(value, 0));
}

}  // namespace

// Lives in the coroutine's frame, so the flag stays set across each co_await and is cleared on
// every way out, including an exception. It must not be nested: the inner object's destructor
// would clear the flag while the outer command still runs.
class AdvancedCommandEngine::Running {
  public:
    explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    ~Running() { flag_ = false; }

  private:
    bool& flag_;
};

AdvancedCommandEngine::AdvancedCommandEngine(Collaborators collaborators)
    : scheduler_(collaborators.scheduler),
      executor_(collaborators.executor),
      workspace_(collaborators.workspace),
      recentText_(std::move(collaborators.recentText)),
      parser_(collaborators.parser),
      macros_(collaborators.macros),
      suggester_(collaborators.suggester),
      feedback_(collaborators.feedback),
      systemLog_(collaborators.systemLog) {
    // No setState has happened yet, so the initial state is passed on by hand to be logged and
    // counted; stateGeneration_ is 1 once construction ends.
    handleStateChange(state.get());
}

AdvancedCommandEngine::~AdvancedCommandEngine() {
    *alive_ = false;
}

AdvancedCommandEngine& AdvancedCommandEngine::shared() {
    if (!sharedAdvancedCommandEngine()) {
        throw std::logic_error("AdvancedCommandEngine::makeShared has not run");
    }
    return *sharedAdvancedCommandEngine();
}

// A second call builds the new engine and then destroys the old one, so references obtained
// earlier from shared() must not be used afterwards.
AdvancedCommandEngine& AdvancedCommandEngine::makeShared(Collaborators collaborators) {
    sharedAdvancedCommandEngine() =
        std::make_unique<AdvancedCommandEngine>(std::move(collaborators));
    return *sharedAdvancedCommandEngine();
}

void AdvancedCommandEngine::log(const std::string& message) const {
    if (systemLog_) {
        *systemLog_ << "AdvancedCommandEngine: " << message << '\n';
    }
}

void AdvancedCommandEngine::setState(CommandState next) {
    // Setting an equal state changes nothing: the generation stays, and a return to listening that
    // is already scheduled keeps its original deadline.
    if (next == state.get()) {
        return;
    }
    state.set(next);
    handleStateChange(next);
}

void AdvancedCommandEngine::handleStateChange(const CommandState& next) {
    log("State changed to " + describeForLog(next));
    // Raised before the switch, so a timer started below captures the number that belongs to this
    // very state.
    ++stateGeneration_;
    switch (next.kind()) {
        case CommandState::Kind::recognizing:
        case CommandState::Kind::executing:
            isProcessing.setIfChanged(true);
            break;
        case CommandState::Kind::idle:
        case CommandState::Kind::listening:
        case CommandState::Kind::confirming:
            isProcessing.setIfChanged(false);
            break;
        case CommandState::Kind::error:
            isProcessing.setIfChanged(false);
            returnToListeningAfter(errorDisplayTime, CommandState::Kind::error);
            break;
        case CommandState::Kind::awaitingFollowUp:
            isProcessing.setIfChanged(false);
            returnToListeningAfter(followUpWindow, CommandState::Kind::awaitingFollowUp);
            break;
    }
}

// The kind alone cannot tell two errors apart. With an error at 0 s and a different one at 1.5 s,
// the first timer fires at 2 s, finds a newer generation and does nothing; the second ends its own
// error at 3.5 s. The weak pointer expires with the engine, so a callback that fires later does
// not touch it.
void AdvancedCommandEngine::returnToListeningAfter(core::Duration delay, CommandState::Kind from) {
    const auto generation = stateGeneration_;
    scheduler_.postAfter(delay, [this, alive = std::weak_ptr(alive_), generation, from] {
        if (alive.lock() && state->kind() == from && stateGeneration_ == generation) {
            setState(CommandState::listening());
        }
    });
}

void AdvancedCommandEngine::enterCommandMode() {
    if (state->isActive()) {
        return;
    }
    // Raised before anything is posted, so the suggestion job below captures the number of the new
    // session.
    ++session_;
    setState(CommandState::listening());
    commandStartTime_ = scheduler_.wallNow();
    feedback_.playEnterCommandMode();
    if (config_.enableSuggestions) {
        scheduler_.post([this, alive = std::weak_ptr(alive_), session = session_] {
            // The mode may have been left, or left and entered again, before this job runs;
            // suggestions for the old session are then dropped.
            if (alive.lock() && session == session_ && state->isActive()) {
                suggestions.set(
                    suggester_.getSuggestions(getCurrentContext(), config_.suggestionCount));
            }
        });
    }
    log("Entered command mode");
}

// Does not stop a command that is already running. That command finishes and enters the history,
// but the raised session_ keeps it from changing the state, and commandRunning_ stays set until it
// is done.
void AdvancedCommandEngine::exitCommandMode() {
    // Read before the state becomes idle, so that the exit sound plays only when there was a mode
    // to leave; the clearing below happens either way.
    const bool wasActive = state->isActive();
    ++session_;
    setState(CommandState::idle());
    currentCommand.set(std::nullopt);
    pendingConfirmation_.reset();
    suggestions.set({});
    if (wasActive) {
        feedback_.playExitCommandMode();
    }
    log("Exited command mode");
}

// Being inactive is refused silently, and a running command is refused with a log line that names
// what was ignored.
bool AdvancedCommandEngine::canStartCommand(const char* what) {
    if (!state->isActive()) {
        return false;
    }
    if (commandRunning_) {
        log(std::string("A command is running; ignoring ") + what);
        return false;
    }
    return true;
}

core::Task<void> AdvancedCommandEngine::processInput(std::string text, bool isFinal) {
    if (!state->isActive()) {
        co_return;
    }
    const std::string trimmed(core::trimWhitespaceAndNewlines(text));
    if (trimmed.empty()) {
        co_return;
    }
    if (!isFinal) {
        setState(CommandState::recognizing(trimmed));
        co_return;
    }
    if (!canStartCommand("input")) {
        co_return;
    }
    Running running(commandRunning_);
    // Set by hand because the macro lookup and the parser run before any state change that would
    // set it.
    isProcessing.setIfChanged(true);
    log("Processing command (" + std::to_string(core::graphemeCount(trimmed)) + " characters)");

    // Macros come before the parser, so a phrase that matches a macro is never parsed and leaves
    // currentCommand and confidenceLevel as they were.
    if (config_.enableMacros) {
        if (auto macro = macros_.checkMacro(trimmed)) {
            co_await executeMacro(std::move(*macro));
            isProcessing.setIfChanged(false);
            co_return;
        }
    }

    auto command = parser_.parseCommand(trimmed, getCurrentContext(), scheduler_.wallNow());
    currentCommand.set(command);
    confidenceLevel.set(command.confidence);
    const float confidence = command.confidence;
    if (confidence >= config_.autoExecuteThreshold || confidence >= config_.confirmationThreshold) {
        co_await executeCommand(std::move(command));
    } else if (confidence > rejectionBound) {
        // Reached above rejectionBound but below both thresholds. The bound itself is excluded: a
        // confidence of exactly 0.3f falls through to the error branch.
        setState(CommandState::confirming(command.rawText));
        feedback_.playNeedsConfirmation();
        if (!command.alternatives.empty()) {
            std::vector<CommandSuggestion> offered;
            for (const auto& alternative : command.alternatives) {
                offered.push_back(CommandSuggestion::make(alternative.intent, alternative.display,
                                                          alternative.confidence,
                                                          SuggestionReason::contextual));
            }
            suggestions.set(std::move(offered));
        }
        // Moved last, since rawText and the alternatives are still read above. The command then
        // waits for confirmCommand or for a spoken confirm intent.
        pendingConfirmation_ = std::move(command);
    } else {
        setState(CommandState::error("Didn't understand: " + trimmed));
        feedback_.playError();
    }
    isProcessing.setIfChanged(false);
}

// Awaits the context and the execution in turn and publishes the outcome only if the session is
// still the one it started in. For a control intent it is re-entered through executeIntent, so the
// inner command's history entry is added before the outer one.
core::Task<void> AdvancedCommandEngine::executeCommand(RecognizedCommand command) {
    const auto session = session_;
    setState(CommandState::executing());
    feedback_.playExecuting();
    log("Executing " + std::string(rawValue(command.intent)) + " with confidence " +
        shortestDecimal(command.confidence));

    auto context = co_await getExecutionContext(command.intent);
    // Copied before the context is moved into executeIntent, so the history keeps the selection as
    // it was before the command changed it.
    auto snapshot = context.selectedText;
    const auto result =
        co_await executeIntent(command.intent, command.parameters, std::move(context));
    addToHistory(CommandHistoryEntry{core::Uuid::random(), command, result, scheduler_.wallNow(),
                                     std::move(snapshot)});

    // A stored repeat_last would make repeatLast call itself without end, and a stored confirm
    // would hide the command it confirmed.
    if (result.success && !IntentExecutor::isControlIntent(command.intent)) {
        lastCommand_ = command;
    }
    // Command mode was left (and perhaps entered again) meanwhile: the outcome is in the
    // history, the state belongs to the newer session.
    if (session != session_) {
        co_return;
    }
    if (result.success) {
        feedback_.playSuccess();
        if (config_.enableSuggestions) {
            suggestions.set(
                suggester_.getFollowUpSuggestions(command.intent, config_.suggestionCount));
        }
        setState(CommandState::awaitingFollowUp());
    } else {
        // The executor reports only success or failure, so its failures arrive without a message
        // and show as "Command failed".
        setState(CommandState::error(result.message.value_or("Command failed")));
        feedback_.playError();
    }
}

// Edits a copy and publishes it once, so the list is not published while one entry too long. One
// insertion needs at most one removal; with a limit of 0 or below, the new entry itself is removed
// and the list stays empty.
void AdvancedCommandEngine::addToHistory(CommandHistoryEntry entry) {
    auto history = commandHistory.get();
    history.insert(history.begin(), std::move(entry));
    if (history.size() > nonNegative(config_.maxHistorySize)) {
        history.pop_back();
    }
    commandHistory.set(std::move(history));
}

core::Task<void> AdvancedCommandEngine::confirmCommand() {
    // The pending command is tested first, so a confirmation with nothing to confirm does not
    // reach the log.
    if (!pendingConfirmation_ || !canStartCommand("confirmation")) {
        co_return;
    }
    Running running(commandRunning_);
    co_await confirmPending();
}

// Takes no guard itself, because executeIntent calls it while a command is already running and
// canStartCommand would refuse it there.
core::Task<void> AdvancedCommandEngine::confirmPending() {
    if (!pendingConfirmation_) {
        co_return;
    }
    auto command = std::move(*pendingConfirmation_);
    // Moving out leaves the optional engaged, so it is emptied explicitly, and before the await:
    // if the pending command is itself a confirm, the nested call finds nothing and ends.
    pendingConfirmation_.reset();
    co_await executeCommand(std::move(command));
}

core::Task<void> AdvancedCommandEngine::selectAlternative(int index) {
    const auto& current = currentCommand.get();
    // The sign is tested before the cast, which would turn -1 into a huge index. With three
    // alternatives, 0 to 2 are accepted.
    if (!current || index < 0 || static_cast<std::size_t>(index) >= current->alternatives.size() ||
        !canStartCommand("alternative")) {
        co_return;
    }
    Running running(commandRunning_);
    // Built completely before the first suspension, since `current` refers into the published
    // value, which may be replaced later. The choice was explicit, hence the full confidence of
    // 1.0; the original wording is kept as the raw text.
    auto command = RecognizedCommand::make(current->alternatives[index].intent, 1.0f,
                                           current->rawText, {}, {}, scheduler_.wallNow());
    pendingConfirmation_.reset();
    co_await executeCommand(std::move(command));
}

// Leaves session_ alone, so a command that is already running still publishes its outcome
// afterwards.
void AdvancedCommandEngine::cancelCommand() {
    if (!state->isActive()) {
        return;
    }
    pendingConfirmation_.reset();
    setState(CommandState::listening());
    feedback_.playCancel();
}

core::Task<void> AdvancedCommandEngine::repeatLastCommand() {
    if (!canStartCommand("repetition")) {
        co_return;
    }
    Running running(commandRunning_);
    co_await repeatLast();
}

core::Task<void> AdvancedCommandEngine::repeatLast() {
    if (!lastCommand_) {
        feedback_.playError();
        co_return;
    }
    // Passed by value, so the running command has its own copy when executeCommand assigns
    // lastCommand_ again.
    co_await executeCommand(*lastCommand_);
}

std::map<CommandCategory, std::vector<CommandIntent>> AdvancedCommandEngine::getHelp() const {
    std::map<CommandCategory, std::vector<CommandIntent>> help;
    // A category without intents gets no entry in the map, so callers should look keys up rather
    // than assume them.
    for (const auto intent : allCommandIntents()) {
        help[category(intent)].push_back(intent);
    }
    return help;
}

}  // namespace dovren
