/*
 * Runs a dictation from the choice of the target application to the inserted text and its history
 * entry, and carries out the commands spoken during it. Finalisation, command extraction and
 * command execution are coroutines that share the engine's text and buffer, so finalisation first
 * waits for the other two. A task is stored in a member only while it is unfinished at the time it
 * is started. inField_ records how much of the dictation commands have already put into the field,
 * so that the end inserts only the rest. Coroutines check after their waits whether the controller
 * still exists.
 */
#include "app/DictationController.h"

#include <cstdlib>
#include <utility>

#include "app/AlertPresenter.h"
#include "app/AppState.h"
#include "app/CommandTextExtraction.h"
#include "app/DictationBarDisplay.h"
#include "app/DictationEngine.h"
#include "app/FinalTextProcessor.h"
#include "app/ProcessProbe.h"
#include "app/SpokenCommands.h"
#include "app/TextInsertion.h"
#include "core/DiagnosticLog.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "platform/AudioCapture.h"
#include "platform/Pasteboard.h"
#include "platform/SystemSounds.h"

namespace dovren {

namespace {

// The controller whose dictation exit() keeps; main thread only.
DictationController* controllerAtExit = nullptr;

// The controller's lines of the shared diagnostic log. The controller echoes them to its
// console itself, so that dictated text can be left out there.
constexpr core::LogWriter kControllerFileLog{"", true, core::LogEcho::none};

std::string yesNo(bool value) {
    return value ? "true" : "false";
}

std::string describe(const platform::RunningApplication& application) {
    return std::to_string(application.processIdentifier) + " (" +
           application.localizedName.value_or("?") + ")";
}

std::string milliseconds(core::Duration duration) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

}  // namespace

// An unset isProcessRunning falls back to the real process probe. self_ is held for its lifetime
// rather than its value: it goes away with the controller, which makes the weak pointers taken by
// the coroutines expire.
DictationController::DictationController(Collaborators collaborators)
    : scheduler_(collaborators.scheduler),
      state_(collaborators.state),
      engine_(collaborators.engine),
      inserter_(collaborators.inserter),
      textProcessor_(collaborators.textProcessor),
      commandParser_(collaborators.commandParser),
      commandExecutor_(collaborators.commandExecutor),
      workspace_(collaborators.workspace),
      pasteboard_(collaborators.pasteboard),
      sounds_(collaborators.sounds),
      alerts_(collaborators.alerts),
      log_(collaborators.log),
      requestMicrophonePermission_(std::move(collaborators.requestMicrophonePermission)),
      isProcessRunning_(collaborators.isProcessRunning ? std::move(collaborators.isProcessRunning)
                                                       : dovren::isProcessRunning),
      console_(collaborators.console),
      self_(std::make_shared<DictationController*>(this)) {}

DictationController::~DictationController() {
    // A later controller may have taken the slot over, and its registration must stay.
    if (controllerAtExit == this) {
        controllerAtExit = nullptr;
    }
}

void DictationController::setLastExternalFrontmostApplication(
    platform::RunningApplication application) {
    // Kept for chooseTarget, which needs it when Dovren itself is in front as a dictation starts.
    lastExternalFrontmost_ = std::move(application);
}

// Start.

core::Task<void> DictationController::startDictation() {
    // Once this has expired the members are gone, so a resumed coroutine must return without
    // touching them, not even to log.
    const auto alive = std::weak_ptr(self_);
    log("========== startDictation() called ==========");
    log("hasMicrophonePermission = " + yesNo(state_.hasMicrophonePermission.get()));
    log("modelState = " + engine_.modelStateDescription());

    if (!state_.hasMicrophonePermission.get()) {
        log("ERROR - No microphone permission!");
        state_.showError(state_.noMicrophoneMessage());
        // Not awaited: this start is over either way, and a permission granted later only sets the
        // flag, so the user has to start again.
        requestMicrophonePermissionThenUpdate();
        co_return;
    }
    // A second start (the menu, a hands-free toggle) must not throw away the recording that is
    // under way.
    if (state_.isDictating.get() || starting_) {
        log("startDictation() ignored: a dictation is already recording");
        co_return;
    }

    if (finalizationTask_) {
        // isDictating is still false during the wait below, so this flag stands in for it: a
        // second start is ignored, and a stop or cancel leaves its request in
        // stopRequestedDuringStart_ instead of being lost.
        starting_ = true;
        stopRequestedDuringStart_ = false;
        log("⚠️ Cancelling and awaiting pending finalization task");
        // A copy of the handle, because finishFinalization resets finalizationTask_ while this
        // coroutine waits on it.
        const auto previous = *finalizationTask_;
        previous.cancel();
        co_await previous.value();
        if (alive.expired()) {
            co_return;
        }
        starting_ = false;
        finalizationTask_.reset();
        hideBar();
        if (stopRequestedDuringStart_) {
            log("Dictation stopped before recording could start; not starting");
            co_return;
        }
    }

    // Clearing and choosing the target must follow the wait above: the previous finalisation still
    // reads inField_ to tell placed text from pending text, and its last step resets
    // dictationTargetPID_.
    inField_.clear();
    chooseTarget();
    log("Showing dictation bar...");
    showBar();
    log("Calling transcriptionEngine.startRecording()...");
    if (engine_.startRecording()) {
        state_.isDictating.set(true);
        setDictationModeIfChanged(DictationMode::normal);
        play("Blow");
        log("startDictation() completed");
    } else {
        log("transcriptionEngine.startRecording() returned false; aborting dictation state");
        hideBar();
        dictationTargetPID_.reset();
        state_.isDictating.set(false);
    }
}

core::Task<void> DictationController::requestMicrophonePermissionThenUpdate() {
    const auto alive = std::weak_ptr(self_);
    // No co_await inside ?: — GCC 12 mishandles the temporaries of such an expression.
    bool granted = false;
    // Without a request function the answer counts as a refusal, and the alert is shown.
    if (requestMicrophonePermission_) {
        granted = co_await requestMicrophonePermission_();
    }
    if (alive.expired()) {
        co_return;
    }
    if (granted) {
        std::cerr << "Dovren: ✅ Microphone permission just granted! Updating state.\n";
        state_.hasMicrophonePermission.set(true);
    } else {
        showMicrophonePermissionAlert();
    }
}

void DictationController::showMicrophonePermissionAlert() {
    const AlertContent alert{
        "No Microphone Available",
        "Dovren cannot record: no microphone or sound server is available.\n\nConnect a "
        "microphone and check that the sound server (PipeWire or PulseAudio) is running, then "
        "dictate again.",
        {"Open Sound Settings", "Later"}};
    // Index 0 is the first title in the list, "Open Sound Settings"; "Later" does nothing.
    if (alerts_.runWarning(alert) == 0) {
        workspace_.openSettingsPane(platform::SettingsPane::microphone);
    }
}

void DictationController::chooseTarget() {
    // The target is fixed at the start because the focus may move before the text is ready. A
    // foreign application in front wins. If Dovren or nothing is in front, the last remembered
    // external application is used, provided its process still runs. Otherwise the target stays
    // empty.
    const auto front = workspace_.frontmostApplication();
    if (front && front->processIdentifier != workspace_.currentProcessIdentifier()) {
        dictationTargetPID_ = front->processIdentifier;
        log("Captured dictation target PID: " + describe(*front));
    } else if (lastExternalFrontmost_ &&
               isProcessRunning_(lastExternalFrontmost_->processIdentifier)) {
        dictationTargetPID_ = lastExternalFrontmost_->processIdentifier;
        log("Frontmost is Dovren itself; using cached external PID " +
            describe(*lastExternalFrontmost_));
    } else {
        dictationTargetPID_.reset();
        log("No external frontmost app at dictation start; will paste into whatever is "
            "frontmost at finalize");
    }
}

// Stop and finalisation.

void DictationController::stopDictationAndInsert() {
    if (!state_.isDictating.get()) {
        if (starting_) {
            // The key went up while the start still waited for the previous dictation: that
            // start must not leave the microphone on.
            stopRequestedDuringStart_ = true;
            log("stopDictationAndInsert called while a dictation is starting; it will not record");
            return;
        }
        log("stopDictationAndInsert called but not dictating, ignoring");
        return;
    }
    log("========== stopDictationAndInsert() called ==========");
    // Leaving command mode first starts the extraction, so that finalize, called below, finds it
    // in commandExtraction_ and waits for the command to be read.
    if (state_.dictationMode.get() == DictationMode::command) {
        exitCommandMode();
    }
    state_.isDictating.set(false);
    play("Pop");
    auto task = finalize(dictationTargetPID_);
    // A finalisation that ended without suspending has already run finishFinalization; storing its
    // handle now would make the next start treat it as pending.
    if (!task.isDone()) {
        finalizationTask_ = std::move(task);
    }
}

core::Task<void> DictationController::finalize(std::optional<std::int32_t> targetPID) {
    const auto alive = std::weak_ptr(self_);
    // A new start cancels this task to hurry it: the engine then skips what it has not begun,
    // but the text transcribed so far is still delivered and kept in the history.
    //
    // A command spoken just before the stop is read from the engine first; until it has put
    // the dictation back, the engine's buffer and text are the command's.
    if (commandExtraction_) {
        // Copied because the extraction resets the member before it ends.
        const auto extraction = *commandExtraction_;
        co_await extraction.value();
        if (alive.expired()) {
            co_return;
        }
    }
    // Looked at only after the extraction is done, since the extraction starts the execution as
    // its last step. Checked earlier, a command that had just been spoken would be missed and
    // could run in the middle of the insertion.
    if (commandExecution_) {
        const auto execution = *commandExecution_;
        co_await execution.value();
        if (alive.expired()) {
            co_return;
        }
    }
    co_await engine_.finalizeTranscription();
    if (alive.expired()) {
        co_return;
    }
    if (co_await core::isCancelled()) {
        log("Finalization task cancelled after transcription; inserting the transcribed text "
            "first");
    }

    const auto transcript = engine_.currentText();
    logText("Got transcribed text: '", transcript);
    // Part of the dictation went into the field with the commands said during it: only what
    // was said after them is inserted, and the history keeps the whole.
    const auto parts = dictationParts(transcript);
    // This has to come after the split above; the other way round, the whole transcript would
    // count as pending and the part already in the field would be inserted twice.
    inField_.clear();
    if (parts.placed) {
        log("Part of the dictation is in the field already; inserting only what followed it");
    }
    const auto text = parts.pending;
    // Used by the two endings that insert nothing. Text that commands have already put into the
    // field still earns a history entry, and the engine is emptied for the next dictation.
    const auto keepInField = [&] {
        if (const auto kept = core::trimWhitespaceAndNewlines(parts.inField); !kept.empty()) {
            state_.addToHistory(std::string(kept), false);
        }
        engine_.clearText();
    };
    if (text.empty()) {
        log("No text to insert (empty transcription)");
        keepInField();
        finishFinalization();
        co_return;
    }

    const auto cleaned = co_await textProcessor_.processText(text).value();
    if (alive.expired()) {
        co_return;
    }
    logText("Cleaned text: '", cleaned);
    if (cleaned.empty()) {
        // Nothing is left to insert: the clipboard is not touched.
        log("No text to insert (empty after clean-up)");
        keepInField();
        finishFinalization();
        co_return;
    }

    // A cancelled pause ends at once; the insertion still follows.
    co_await core::sleepFor(scheduler_, kPauseBeforeInsertion);
    if (alive.expired()) {
        co_return;
    }
    // The piece is the cleaned text fitted to what the field already holds, while the clipboard
    // fallback below gets the cleaned text alone, since it may be pasted anywhere.
    const auto piece = parts.pieceFor(cleaned);
    const bool inserted = co_await inserter_.insertText(piece, targetPID).value();
    if (alive.expired()) {
        co_return;
    }
    if (inserted) {
        log("Text inserted");
        // The command executor did not make this insertion itself, so it has to be told that the
        // field has changed.
        commandExecutor_.textInsertedElsewhere();
    } else {
        log("⚠️ Text not inserted — target app no longer frontmost");
        pasteboard_.clearContents();
        pasteboard_.setString(cleaned);
        state_.showError(kInsertionFailedMessage);
    }
    // The entry holds the whole dictation, placed part included, and is written whether or not the
    // insertion succeeded.
    state_.addToHistory(std::string(core::trimWhitespaceAndNewlines(parts.withPiece(piece))),
                        false);
    // Emptied only after the entry is stored: until then saveInterruptedDictation can still rescue
    // the text, and afterwards it finds nothing to store twice.
    engine_.clearText();
    finishFinalization();
}

// The end of the session.

void DictationController::finishForShutdown(core::Duration bound, std::function<void()> done) {
    // The callback sits in a shared slot that is emptied on first use. Both the end of the task
    // and the timer may call finish, and the second call does nothing.
    auto pending = std::make_shared<std::function<void()>>(std::move(done));
    const auto finish = [pending] {
        if (auto fn = std::exchange(*pending, nullptr)) {
            fn();
        }
    };
    // Set once the text is in the history, by whichever of the two ways comes first.
    auto kept = std::make_shared<bool>(false);
    // A finalisation already under way runs on, insertion included. A dictation that is still
    // recording goes to the history only and is not inserted.
    std::optional<core::Task<void>> running = finalizationTask_;
    if (state_.isDictating.get()) {
        log("Session ending while dictating: keeping the dictation in the history");
        state_.isDictating.set(false);
        hideBar();
        running = finalizeIntoHistory(kept);
    }
    // Nothing is left to wait for, so done is called before this method returns.
    if (!running || running->isDone()) {
        finish();
        return;
    }
    running->onDone(finish);
    const auto alive = std::weak_ptr(self_);
    scheduler_.postAfter(bound, [this, alive, running = *running, kept, finish] {
        // If the task finished in time, its onDone callback has already called finish.
        if (alive.expired() || running.isDone()) {
            return;
        }
        log("Session ending: the dictation did not finish in time; keeping what was transcribed");
        *kept = true;
        // With kept set first, a finalizeIntoHistory that resumes after this returns without
        // adding a second entry.
        saveInterruptedDictation();
        finish();
    });
}

core::Task<void> DictationController::finalizeIntoHistory(std::shared_ptr<bool> kept) {
    const auto alive = std::weak_ptr(self_);
    if (state_.isCommandModeActive.get()) {
        // The engine holds the command now: the dictation is the text from before it.
        state_.isCommandModeActive.set(false);
        // Recording is stopped without a last transcription, because the audio since command mode
        // began belongs to the command, which is not run.
        engine_.stopRecording();
        engine_.setCurrentText(commandModeStartText_);
    } else {
        co_await engine_.finalizeTranscription();
        // kept is set here if the time ran out during the wait and the timer has saved the text
        // already.
        if (alive.expired() || *kept) {
            co_return;
        }
    }
    // What of the dictation is in the field already is kept with the rest.
    const auto parts = dictationParts(engine_.currentText());
    if (parts.pending.empty() && parts.inField.empty()) {
        co_return;
    }
    std::string cleaned;
    if (!parts.pending.empty()) {
        cleaned = co_await textProcessor_.processText(parts.pending).value();
        if (alive.expired() || *kept) {
            co_return;
        }
    }
    *kept = true;
    const std::string entry(
        core::trimWhitespaceAndNewlines(parts.withPiece(parts.pieceFor(cleaned))));
    // Clean-up can leave nothing of the pending text; an entry without words is not stored.
    if (!entry.empty()) {
        state_.addToHistory(entry, false);
        logText("Kept in the history at the end of the session: '", entry);
    }
    engine_.clearText();
}

// Nothing here waits, so it can run from the exit handler as well as from the shutdown timer. The
// price is that the text is stored as transcribed, without clean-up.
void DictationController::saveInterruptedDictation() {
    // The engine's text is empty unless a dictation is under way or being finalised.
    const auto text =
        state_.isCommandModeActive.get() ? commandModeStartText_ : engine_.currentText();
    if (text.empty()) {
        return;
    }
    state_.addToHistory(text, false);
    // Outside command mode, the emptied text makes a later call, such as the exit handler's after
    // the shutdown timer's, return without a second entry.
    engine_.clearText();
    logText("Kept in the history as transcribed so far: '", text);
}

void DictationController::saveInterruptedDictationAtExit() {
    // The static registers the handler once per process, however often this is called. The handler
    // looks up controllerAtExit when it runs, so it serves the controller that asked last, or none
    // if that one has been destroyed. If std::atexit fails, the pointer is left as it was.
    static const bool registered = std::atexit([] {
                                       if (controllerAtExit) {
                                           controllerAtExit->saveInterruptedDictation();
                                       }
                                   }) == 0;
    if (registered) {
        controllerAtExit = this;
    }
}

// Runs inside finalize, so whoever waits for that task needs a handle of their own, as
// startDictation has.
void DictationController::finishFinalization() {
    hideBar();
    dictationTargetPID_.reset();
    finalizationTask_.reset();
    log("Dictation stop complete");
}

// Cancel and hands-free.

void DictationController::cancelDictation() {
    if (!state_.isDictating.get()) {
        if (starting_) {
            stopRequestedDuringStart_ = true;
            log("cancelDictation called while a dictation is starting; it will not record");
        }
        return;
    }
    state_.isDictating.set(false);
    setDictationModeIfChanged(DictationMode::normal);
    engine_.stopRecording();
    // No final transcription is requested: what the engine has so far goes to the history
    // uncleaned and marked as cancelled, and nothing is inserted.
    const auto raw = engine_.currentText();
    if (!raw.empty()) {
        state_.addToHistory(raw, true);
    }
    engine_.clearText();
    hideBar();
    play("Basso");
}

void DictationController::toggleHandsFreeMode() {
    // The flag changes before the dictation does, so whoever reacts to isDictating already sees
    // the new hands-free state.
    if (state_.isHandsFreeMode.get()) {
        state_.isHandsFreeMode.set(false);
        stopDictationAndInsert();
    } else {
        state_.isHandsFreeMode.set(true);
        startDictation();
    }
}

// Command mode.

void DictationController::enterCommandMode() {
    if (!state_.isDictating.get()) {
        return;
    }
    log("========== ENTERING COMMAND MODE ==========");
    // This snapshot serves twice: extractCommand compares later transcripts with it to find the
    // command, and gives it back to the engine as the dictation's text afterwards.
    commandModeStartText_ = engine_.currentText();
    logText("commandModeStartText = '", commandModeStartText_);
    // The task is kept rather than awaited, so command mode begins at once; extractCommand does
    // the waiting.
    bufferSaved_ = engine_.saveBufferState();
    play("Morse");
    setDictationModeIfChanged(DictationMode::command);
    state_.isCommandModeActive.set(true);
    log("Command mode active - waiting for voice command...");
}

void DictationController::exitCommandMode() {
    if (!state_.isCommandModeActive.get()) {
        return;
    }
    log("========== EXITING COMMAND MODE ==========");
    logText("commandModeStartText = '", commandModeStartText_);
    state_.isCommandModeActive.set(false);
    setDictationModeIfChanged(DictationMode::aiProcessing);
    // Numbers the extractions, so that one ending late can tell whether commandExtraction_ still
    // belongs to it or to a newer one.
    const auto generation = ++extractionGeneration_;
    // The start text and the buffer task are passed as copies, since the next enterCommandMode
    // overwrites both members while this extraction may still be running.
    auto task = extractCommand(commandModeStartText_, bufferSaved_, generation);
    if (!task.isDone()) {
        commandExtraction_ = std::move(task);
    }
}

core::Task<void> DictationController::extractCommand(std::string startText,
                                                     core::Task<void> bufferSaved,
                                                     std::uint64_t generation) {
    const auto alive = std::weak_ptr(self_);
    // The buffer must be parked before the command audio is read and the buffer put back.
    if (bufferSaved.isValid()) {
        co_await bufferSaved.value();
    }
    if (alive.expired()) {
        co_return;
    }
    co_await engine_.forceTranscribeNow();
    if (alive.expired()) {
        co_return;
    }

    ExtractedCommandText command;
    // Transcription may lag behind speech, so the text is read up to three times. An empty first
    // read is followed by kFirstCommandRetryWait and an empty second one by
    // kSecondCommandRetryWait, each with another forced transcription; an empty third read gives
    // up.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const auto transcript = engine_.currentText();
        const auto n = std::to_string(attempt);
        logText("Attempt " + n + ": currentText = '", transcript);
        // With start text "Buy milk", the transcript "Buy milk delete that" and the transcript
        // "delete that" both give "delete that", the second as a fresh buffer. The transcript "Buy
        // milk" alone gives nothing and leads to a retry.
        command = extractCommandText(startText, transcript);
        if (command.source == CommandTextSource::afterStartText) {
            logText("Got command text on attempt " + n + ": '", command.text);
            break;
        }
        if (command.source == CommandTextSource::freshBuffer) {
            logText("Got command text (fresh buffer) on attempt " + n + ": '", command.text);
            break;
        }
        if (attempt == 3) {
            break;
        }
        const auto wait = attempt == 1 ? kFirstCommandRetryWait : kSecondCommandRetryWait;
        log("No command text yet, waiting " + milliseconds(wait) + "ms (attempt " + n + ")...");
        co_await core::sleepFor(scheduler_, wait);
        if (alive.expired()) {
            co_return;
        }
        co_await engine_.forceTranscribeNow();
        if (alive.expired()) {
            co_return;
        }
    }

    logText("Final extracted commandText = '", command.text);
    // Done even when no command was found: the engine must hold the dictation again before a
    // finalisation or another command reads its text.
    engine_.setCurrentText(startText);
    co_await engine_.restoreBufferState();
    if (alive.expired()) {
        co_return;
    }
    // A newer extraction may have replaced the handle during the waits, and finalize must still be
    // able to wait for that one.
    if (generation == extractionGeneration_) {
        commandExtraction_.reset();
    }
    if (!command.text.empty()) {
        logText("Processing voice command: '", command.text);
        processVoiceCommand(command.text);
    } else {
        log("ERROR: No command text detected after 3 attempts!");
        setDictationModeIfChanged(DictationMode::normal);
        play("Basso");
    }
}

void DictationController::processVoiceCommand(const std::string& commandText) {
    logText("Parsing command text: '", commandText);
    auto parsed = commandParser_.parse(commandText);
    // An unknown command changes nothing in the field; the dictation goes on in normal mode.
    if (!parsed) {
        logText("ERROR: Could not parse command: '", commandText);
        log("Available triggers: erase last, delete last, scratch that, summarize, improve "
            "grammar, etc.");
        setDictationModeIfChanged(DictationMode::normal);
        play("Basso");
        return;
    }
    const auto parsedLine = "Parsed command: " + parsed->displayName + ", argument: ";
    if (parsed->argument) {
        logText(parsedLine, *parsed->argument, "");
    } else {
        log(parsedLine + "nil");
    }
    setDictationModeIfChanged(DictationMode::aiProcessing);
    auto execution = executeCommand(std::move(*parsed));
    // Only a command that is still waiting for something is stored, for finalize to await before
    // it reads the engine's text.
    if (!execution.isDone()) {
        commandExecution_ = std::move(execution);
    }
}

DictationController::DictationParts DictationController::dictationParts(
    const std::string& transcript) const {
    // The split reuses extractCommandText with the words already placed as the start text. If "Buy
    // milk" was said and placed, the transcript "Buy milk and eggs" leaves "and eggs" pending.
    // inField is the text as the field holds it, which may be a rewrite of the spoken words.
    if (const auto* placed = inField_.current()) {
        const auto after = extractCommandText(placed->said, transcript);
        // A source of none also counts as placed: nothing was said since, so pending is empty. A
        // fresh buffer does not continue the placed words, and the whole transcript is then
        // pending.
        if (after.source != CommandTextSource::freshBuffer) {
            return {true, placed->text, after.text, placed->selected};
        }
    }
    return {false, "", transcript};
}

std::string DictationController::DictationParts::pieceFor(const std::string& cleaned) const {
    // Selected text is replaced by the insertion, so the new text must not be fitted on as its
    // continuation.
    return selected ? cleaned : continuation(inField, cleaned);
}

std::string DictationController::DictationParts::withPiece(const std::string& piece) const {
    // With "Buy milk" in the field, the piece " and eggs" gives "Buy milk and eggs". If "Buy milk"
    // is selected, the piece "Eggs" gives "Eggs", while an empty piece replaces nothing and leaves
    // "Buy milk".
    return selected && !piece.empty() ? piece : inField + piece;
}

core::Task<bool> DictationController::insertBeforeCommand(DictationParts& parts,
                                                          const std::string& transcript) {
    // Both reference parameters live in the frame of executeCommand, which awaits this task. The
    // result is false if the controller is gone or the insertion failed, and the command must then
    // not run.
    const auto alive = std::weak_ptr(self_);
    const auto cleaned = co_await textProcessor_.processText(parts.pending).value();
    if (alive.expired()) {
        co_return false;
    }
    // Clean-up left nothing to insert, which is no failure: the command may go ahead on the field
    // as it is.
    if (cleaned.empty()) {
        co_return true;
    }
    const auto piece = parts.pieceFor(cleaned);
    const bool inserted = co_await inserter_.insertText(piece, dictationTargetPID_).value();
    if (alive.expired() || !inserted) {
        co_return false;
    }
    commandExecutor_.textInsertedElsewhere();
    parts = {true, parts.withPiece(piece), ""};
    // The whole transcript counts as said from here on, so a later split leaves only newer words
    // pending. It uses the joined text, so parts must be updated first.
    inField_.edited(DictationInField::Placed{transcript, parts.inField});
    co_return true;
}

core::Task<void> DictationController::executeCommand(SpokenCommand command) {
    const auto alive = std::weak_ptr(self_);
    // A copy, because the next command overwrites the member while this one waits.
    const auto dictation = commandModeStartText_;
    auto parts = dictationParts(dictation);
    // A command that works on the field's text finds what was said before it there; an AI
    // rewrite works on the dictation and puts its rewrite where the dictation stands.
    if (!parts.pending.empty() && commandExecutor_.worksOnDictationInField(command)) {
        log("Inserting what was said before the command");
        const bool inserted = co_await insertBeforeCommand(parts, dictation);
        if (alive.expired()) {
            co_return;
        }
        // Running on would let the command work on a field that lacks the latest words. inField_
        // is unchanged, so those words stay pending for finalisation.
        if (!inserted) {
            log("The dictation could not be inserted, so the command was not run");
            play("Basso");
            setDictationModeIfChanged(DictationMode::normal);
            co_return;
        }
    }
    // A dictation pasted a moment ago may still hold the clipboard, which the command borrows.
    co_await inserter_.clipboardGivenBack();
    if (alive.expired()) {
        co_return;
    }
    // The context is the dictation as it would read in the field: the placed text, joined with the
    // pending words if they were not inserted above.
    const auto context = parts.pending.empty()
                             ? parts.inField
                             : parts.inField + continuation(parts.inField, parts.pending);
    logText("Executing command with context: '", context);
    const auto outcome = co_await commandExecutor_.execute(command, context, parts.inField).value();
    if (alive.expired()) {
        co_return;
    }
    using Step = SpokenCommandOutcome::Step;
    // inField_ has to follow what the command did to the field, or the next split would insert
    // words twice or drop some. A rewrite covers the whole dictation, so all of it counts as said
    // and the rewrite as the text in the field.
    if (outcome.replacedDictation) {
        inField_.edited(DictationInField::Placed{dictation, outcome.rewrite});
    } else if (outcome.step == Step::edit) {
        std::optional<DictationInField::Placed> placed;
        if (const auto* current = inField_.current()) {
            // An edit adds no dictated words, so said stays as it was; the text changes only if
            // the outcome reports a new one. With nothing placed, edited receives an empty value.
            placed = DictationInField::Placed{current->said,
                                              outcome.dictationInField.value_or(current->text)};
        }
        inField_.edited(std::move(placed));
    } else if (outcome.selected) {
        inField_.selected();
    } else if (outcome.step == Step::undo) {
        inField_.undone();
    } else if (outcome.step == Step::redo) {
        inField_.redone();
    }
    // An undo or redo may leave text selected, which the next insertion would overwrite.
    if (outcome.step == Step::undo || outcome.step == Step::redo) {
        co_await commandExecutor_.deselect();
        if (alive.expired()) {
            co_return;
        }
    }
    if (outcome.succeeded) {
        log("Command executed successfully!");
        play("Glass");
    } else {
        log("Command execution FAILED");
        play("Basso");
    }
    // Reached after success and failure alike, so a failed command does not leave the mode at
    // aiProcessing.
    setDictationModeIfChanged(DictationMode::normal);
}

// Helpers.

void DictationController::setDictationModeIfChanged(DictationMode mode) {
    state_.dictationMode.setIfChanged(mode);
}

void DictationController::showBar() {
    // The bar is optional; without one the dictation runs the same.
    if (bar_) {
        bar_->show();
    }
}

void DictationController::hideBar() {
    if (bar_) {
        bar_->hide();
    }
}

void DictationController::play(const char* sound) {
    // The setting is read for each sound, so a change applies from the next one.
    if (state_.settings->playSounds) {
        sounds_.play(sound);
    }
}

void DictationController::log(std::string_view message) {
    log_.write(kControllerFileLog, message);
    console_ << message << '\n';
}

void DictationController::logText(std::string_view before, const std::string& text,
                                  std::string_view after) {
    // The line is built twice. The diagnostic log gets the text as DiagnosticLog::userText gives
    // it, while the console gets only its length in code points, so "hello" appears there as <5
    // characters>.
    std::string line(before);
    line += core::DiagnosticLog::userText(text);
    line += after;
    log_.write(kControllerFileLog, line);
    console_ << before << "<" << core::toCodePoints(text).size() << " characters>" << after << '\n';
}

}  // namespace dovren
