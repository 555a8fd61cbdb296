#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "advanced/CommandIntent.h"
#include "core/Scheduler.h"
#include "core/Uuid.h"
#include "records/AppContext.h"

// The value records that travel between the advanced command engine, its parser, macros,
// suggester and feedback system. All are plain values, copied, never shared.
namespace dovren {

// The advanced command engine's state. Three states carry a text.
class CommandState {
  public:
    enum class Kind {
        idle,
        listening,
        recognizing,  // interim text has arrived (trimmed)
        confirming,   // a command of middling confidence waits; its raw text
        executing,
        awaitingFollowUp,  // a command just succeeded
        error,             // the last input failed; the message
    };

    static CommandState idle() { return CommandState(Kind::idle); }
    static CommandState listening() { return CommandState(Kind::listening); }
    static CommandState recognizing(std::string partial) {
        return CommandState(Kind::recognizing, std::move(partial));
    }
    static CommandState confirming(std::string command) {
        return CommandState(Kind::confirming, std::move(command));
    }
    static CommandState executing() { return CommandState(Kind::executing); }
    static CommandState awaitingFollowUp() { return CommandState(Kind::awaitingFollowUp); }
    static CommandState error(std::string message) {
        return CommandState(Kind::error, std::move(message));
    }

    CommandState() = default;

    Kind kind() const { return kind_; }
    // The partial text, the command's raw text or the error message; empty for the others.
    const std::string& text() const { return text_; }
    bool carriesText() const;
    bool isActive() const { return kind_ != Kind::idle; }

    bool operator==(const CommandState&) const = default;

  private:
    explicit CommandState(Kind kind, std::string text = {}) : kind_(kind), text_(std::move(text)) {}

    Kind kind_ = Kind::idle;
    std::string text_;
};

// The case name ("idle", "confirming"), for log lines.
std::string_view caseName(CommandState::Kind kind);

// Another intent an utterance might have meant.
struct CommandAlternative {
    CommandIntent intent = CommandIntent::help;
    float confidence = 0;
    std::string display;

    bool operator==(const CommandAlternative&) const = default;
};

// One understood (or half-understood) utterance.
struct RecognizedCommand {
    core::Uuid id;
    CommandIntent intent = CommandIntent::help;
    // Always within 0 to 1.
    float confidence = 0;
    // The utterance as spoken; for a macro step, the macro's name.
    std::string rawText;
    // Values read from the utterance ("count", "language", "target", "replacement").
    std::map<std::string, std::string> parameters;
    std::vector<CommandAlternative> alternatives;
    core::WallTime timestamp;

    // A command with a fresh id, dated `now`; the confidence is kept within 0 to 1.
    static RecognizedCommand make(CommandIntent intent, float confidence, std::string rawText,
                                  std::map<std::string, std::string> parameters,
                                  std::vector<CommandAlternative> alternatives,
                                  core::WallTime now = std::chrono::system_clock::now());

    bool operator==(const RecognizedCommand&) const = default;
};

enum class SuggestionReason {
    contextual,  // the situation, or an alternative of a command awaiting confirmation
    frequent,
    recent,
    followUp,
};

// A command offered to the user.
struct CommandSuggestion {
    core::Uuid id;
    CommandIntent intent = CommandIntent::help;
    std::string displayText;
    float confidence = 0;
    SuggestionReason reason = SuggestionReason::contextual;

    // A suggestion with a fresh id.
    static CommandSuggestion make(CommandIntent intent, std::string displayText, float confidence,
                                  SuggestionReason reason);
};

// The outcome of carrying out one intent.
struct CommandResult {
    bool success = false;
    // Text for the user; on failure the reason.
    std::optional<std::string> message;
    std::optional<std::string> affectedText;
    // Whether the undo intent can take the effect back.
    bool canUndo = false;

    bool operator==(const CommandResult&) const = default;
};

// One executed command.
struct CommandHistoryEntry {
    core::Uuid id;
    RecognizedCommand command;
    CommandResult result;
    core::WallTime timestamp;
    // The text selected in the application in front when the command ran, if it was read.
    std::optional<std::string> contextSnapshot;
};

enum class CursorPosition { start, middle, end, unknown };

// What the engine knows about the application in front when it carries a command out.
struct ExecutionContext {
    AppContext appContext;
    std::optional<std::string> selectedText;
    std::optional<std::string> recentText;
    CursorPosition cursorPosition = CursorPosition::unknown;
};

// The advanced command engine's settings.
struct CommandEngineConfiguration {
    // A command at or above it is carried out without confirmation.
    float confirmationThreshold = 0.7f;
    // A command at or above it is carried out at once (as at confirmationThreshold).
    float autoExecuteThreshold = 0.9f;
    // Final text is first matched against the macros.
    bool enableMacros = true;
    // Suggestions on entering command mode and after a success.
    bool enableSuggestions = true;
    // Kept for views; the cues follow the feedback system's own audio switch.
    bool enableAudioFeedback = true;
    // Most history entries kept; a negative value counts as 0.
    int maxHistorySize = 100;
    // The limit handed to the suggester; a negative value counts as 0.
    int suggestionCount = 5;
};

}  // namespace dovren
