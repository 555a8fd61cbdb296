#pragma once

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/DictationInField.h"
#include "core/Scheduler.h"
#include "core/Task.h"
#include "platform/Workspace.h"
#include "records/DovrenaSettings.h"

namespace dovren::core {
class DiagnosticLog;
}
namespace dovren::platform {
class Pasteboard;
class SystemSounds;
}  // namespace dovren::platform

namespace dovren {

class AlertPresenter;
class AppState;
class DictationBarDisplay;
class DictationEngine;
class FinalTextProcessor;
class SpokenCommandExecutor;
class SpokenCommandParser;
class TextInsertion;
struct SpokenCommand;

// Turns hotkey events into dictations: starts one (microphone check, hand-over from a
// finalisation still running, choice of the target application, bar, recording, sound), stops
// it and finalises it (final pass, clean-up, insertion with a clipboard fallback, history),
// cancels it, toggles hands-free dictation, and runs command mode. Main thread; every task it
// starts runs there too, and ends early, touching nothing, once the controller is gone.
class DictationController {
  public:
    static constexpr core::Duration kPauseBeforeInsertion = std::chrono::milliseconds(50);
    // Waits after the first and the second attempt to read a command.
    static constexpr core::Duration kFirstCommandRetryWait = std::chrono::milliseconds(500);
    static constexpr core::Duration kSecondCommandRetryWait = std::chrono::milliseconds(800);

    // How long the end of the session may wait for the dictation under way to reach the
    // history: the session manager allows about a second.
    static constexpr core::Duration kShutdownBound = std::chrono::milliseconds(500);

    static constexpr const char* kInsertionFailedMessage =
        "Dovren couldn't paste because the target window was no longer in focus. Text saved to "
        "history and copied to clipboard.";

    struct Collaborators {
        core::Scheduler& scheduler;
        AppState& state;
        DictationEngine& engine;
        TextInsertion& inserter;
        FinalTextProcessor& textProcessor;
        SpokenCommandParser& commandParser;
        SpokenCommandExecutor& commandExecutor;
        platform::Workspace& workspace;
        platform::Pasteboard& pasteboard;
        platform::SystemSounds& sounds;
        AlertPresenter& alerts;
        core::DiagnosticLog& log;
        // Asks for the microphone; true when recording is allowed.
        std::function<core::Task<bool>()> requestMicrophonePermission;
        // Whether a process with the identifier still runs.
        std::function<bool(std::int32_t)> isProcessRunning;
        // Where log lines are echoed (dictated text only as its length).
        std::ostream& console = std::cout;
    };

    explicit DictationController(Collaborators collaborators);
    ~DictationController();
    DictationController(const DictationController&) = delete;
    DictationController& operator=(const DictationController&) = delete;

    // The bar to show while dictating; none until the user interface has made it.
    void setDictationBar(DictationBarDisplay* bar) { bar_ = bar; }
    // The last application other than this one that became active (kept up to date by the
    // frontmost-application tracking).
    void setLastExternalFrontmostApplication(platform::RunningApplication application);

    core::Task<void> startDictation();
    // Starts the finalisation and returns.
    void stopDictationAndInsert();
    void cancelDictation();
    void toggleHandsFreeMode();
    void enterCommandMode();
    // Starts the command extraction and returns.
    void exitCommandMode();
    // Parses the command text and starts its execution.
    void processVoiceCommand(const std::string& commandText);
    // The end of the session (logout, SIGTERM): the dictation under way is finalised into the
    // history and not inserted, and a finalisation already running goes on. `done` runs once,
    // when that is over or after `bound`, whichever comes first: then whatever was transcribed
    // so far is in the history, and the process may end.
    void finishForShutdown(core::Duration bound, std::function<void()> done);
    // The last resort when the process ends without an event loop (the display connection was
    // lost): the text transcribed so far goes into the history as it is, at once.
    void saveInterruptedDictation();
    // Makes exit() call saveInterruptedDictation() while this controller exists (the display
    // connection's loss ends the process from inside the event loop). One controller at a time.
    void saveInterruptedDictationAtExit();
    void showMicrophonePermissionAlert();

    const std::string& commandModeStartText() const { return commandModeStartText_; }
    std::optional<std::int32_t> dictationTargetPID() const { return dictationTargetPID_; }
    bool isFinalizing() const { return finalizationTask_.has_value(); }
    bool isStarting() const { return starting_; }

  private:
    core::Task<void> requestMicrophonePermissionThenUpdate();
    void chooseTarget();
    core::Task<void> finalize(std::optional<std::int32_t> targetPID);
    // `kept` tells the two ways to the history apart: whichever sets it first keeps the text.
    core::Task<void> finalizeIntoHistory(std::shared_ptr<bool> kept);
    void finishFinalization();
    core::Task<void> extractCommand(std::string startText, core::Task<void> bufferSaved,
                                    std::uint64_t generation);
    core::Task<void> executeCommand(SpokenCommand command);
    // The transcript split into what of it stands in the field and what is still to go in.
    struct DictationParts {
        bool placed = false;
        std::string inField;
        std::string pending;
        // A command selected what is in the field: what goes in next replaces it.
        bool selected = false;

        // What goes into the field for the cleaned text said next.
        std::string pieceFor(const std::string& cleaned) const;
        // The dictation in the field once that piece went in.
        std::string withPiece(const std::string& piece) const;
    };
    DictationParts dictationParts(const std::string& transcript) const;
    // Inserts what was said before a command that works on the field's text; false when it
    // could not go in.
    core::Task<bool> insertBeforeCommand(DictationParts& parts, const std::string& transcript);
    void setDictationModeIfChanged(DictationMode mode);
    void showBar();
    void hideBar();
    void play(const char* sound);
    void log(std::string_view message);
    // A line that carries dictated text: the whole of it goes to the diagnostic log, only its
    // length to the console.
    void logText(std::string_view before, const std::string& text, std::string_view after = "'");

    core::Scheduler& scheduler_;
    AppState& state_;
    DictationEngine& engine_;
    TextInsertion& inserter_;
    FinalTextProcessor& textProcessor_;
    SpokenCommandParser& commandParser_;
    SpokenCommandExecutor& commandExecutor_;
    platform::Workspace& workspace_;
    platform::Pasteboard& pasteboard_;
    platform::SystemSounds& sounds_;
    AlertPresenter& alerts_;
    core::DiagnosticLog& log_;
    std::function<core::Task<bool>()> requestMicrophonePermission_;
    std::function<bool(std::int32_t)> isProcessRunning_;
    std::ostream& console_;

    DictationBarDisplay* bar_ = nullptr;
    std::string commandModeStartText_;
    std::optional<core::Task<void>> finalizationTask_;
    std::optional<std::int32_t> dictationTargetPID_;
    std::optional<platform::RunningApplication> lastExternalFrontmost_;
    // A start is between its first step and the start of recording.
    bool starting_ = false;
    // A stop or cancel came while a start was waiting for the previous finalisation.
    bool stopRequestedDuringStart_ = false;
    // The buffer save of the current command mode, which its extraction waits for.
    core::Task<void> bufferSaved_;
    // The running command extraction, which a finalisation waits for, and its number.
    std::optional<core::Task<void>> commandExtraction_;
    std::uint64_t extractionGeneration_ = 0;
    // The running command, which a finalisation waits for: it may put a rewrite of the
    // dictation in the dictation's place.
    std::optional<core::Task<void>> commandExecution_;
    // Where the dictation stands in the field after the commands said during it: the
    // finalisation inserts only what was said after that, and the history keeps what stands.
    DictationInField inField_;
    // Dropped first on destruction; tasks hold it weakly.
    std::shared_ptr<DictationController*> self_;
};

}  // namespace dovren
