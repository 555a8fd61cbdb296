/*
 * Forwards calls from the dictation controller and the speech engine to the subsystems that carry
 * them out, translating types where the two sides differ. A spoken text goes through parse, which
 * packs the parsed command into a SpokenCommand; execute and worksOnDictationInField later unpack
 * it from there. The adapters hold references and own nothing, so the wrapped objects must outlive
 * them. The engine host reads the state pointer afresh on each call that needs it, and drops the
 * call or answers with defaults while it is null.
 */
#include "ApplicationAdapters.h"

#include "app/AppState.h"
#include "commands/CommandExecutor.h"
#include "commands/VoiceCommandParser.h"
#include "commands/VoiceCommandType.h"
#include "pipeline/TextProcessor.h"
#include "records/AppContext.h"
#include "speech/AudioEngine.h"
#include "speech/TranscriptionEngine.h"

namespace dovren {

namespace {

// Whether the command, carried out, changes the field's text or format (a step of its undo
// history); selections, undo and redo do not.
bool changesText(VoiceCommandType type) {
    using enum VoiceCommandType;
    // A type not listed here counts as a text change, so a new command that only selects must be
    // added, or execute reports an edit step for it.
    return type != undo && type != redo && type != selectAll && type != selectLastSentence &&
           type != selectLastParagraph;
}

}  // namespace

core::Task<bool> checkMicrophone(AudioEngine& audio, AppState& state) {
    const bool granted = co_await audio.requestPermission();
    // Written on both outcomes, so a grant replaces the message that an earlier refusal left.
    state.setMicrophoneProblem(granted ? std::string() : audio.unavailableMessage());
    co_return granted;
}

std::string TranscriptionDictationEngine::modelStateDescription() const {
    return engine_.modelState.get().toString();
}
bool TranscriptionDictationEngine::startRecording() {
    return engine_.startRecording();
}
void TranscriptionDictationEngine::stopRecording() {
    engine_.stopRecording();
}
core::Task<void> TranscriptionDictationEngine::finalizeTranscription() {
    co_await engine_.finalizeTranscription();
}
core::Task<void> TranscriptionDictationEngine::forceTranscribeNow() {
    co_await engine_.forceTranscribeNow();
}
core::Task<void> TranscriptionDictationEngine::saveBufferState() {
    co_await engine_.saveBufferState();
}
core::Task<void> TranscriptionDictationEngine::restoreBufferState() {
    co_await engine_.restoreBufferState();
}
void TranscriptionDictationEngine::clearText() {
    engine_.clearText();
}
std::string TranscriptionDictationEngine::currentText() const {
    return engine_.currentText.get();
}
void TranscriptionDictationEngine::setCurrentText(std::string text) {
    engine_.currentText.set(std::move(text));
}

core::Task<std::string> TextProcessorFinalText::processText(std::string text) {
    co_return co_await processor_.processText(std::move(text));
}

std::optional<SpokenCommand> VoiceCommandParserAdapter::parse(const std::string& text) {
    auto parsed = parser_.parse(text);
    if (!parsed) {
        return std::nullopt;
    }
    // The whole parsed command travels along type-erased. The readers cast it back to exactly
    // ParsedVoiceCommand, and any other type stored here would make them throw std::bad_any_cast.
    return SpokenCommand{std::string(displayName(parsed->type)), parsed->argument, *parsed};
}

core::Task<SpokenCommandOutcome> CommandExecutorAdapter::execute(const SpokenCommand& command,
                                                                 std::string context,
                                                                 std::string contextInField) {
    using Step = SpokenCommandOutcome::Step;
    auto parsed = std::any_cast<ParsedVoiceCommand>(command.parsed);
    // Read before the move below, because the outcome is judged by type after parsed has been
    // given away.
    const auto type = parsed.type;
    auto outcome =
        co_await executor_.run(std::move(parsed), std::move(context), std::move(contextInField));
    // A rewrite that went in is a step even when the provider failed and the local one stood in.
    Step step = Step::none;
    // The rewrite is tested first and regardless of success: succeeded false with rewroteContext
    // true gives edit, while a successful selectAll or a failed undo without a rewrite stays none.
    if (outcome.rewroteContext || (outcome.succeeded && changesText(type))) {
        step = Step::edit;
    } else if (outcome.succeeded && type == VoiceCommandType::undo) {
        step = Step::undo;
    } else if (outcome.succeeded && type == VoiceCommandType::redo) {
        step = Step::redo;
    }
    co_return SpokenCommandOutcome{outcome.succeeded,
                                   outcome.rewroteContext,
                                   step,
                                   std::move(outcome.rewrite),
                                   std::move(outcome.dictationInField),
                                   outcome.selected};
}

bool CommandExecutorAdapter::worksOnDictationInField(const SpokenCommand& command) const {
    // The cast to a reference reads the type in place, without the copy that execute needs to move
    // from.
    return CommandExecutor::worksOnDictationInField(
        std::any_cast<const ParsedVoiceCommand&>(command.parsed).type);
}

void CommandExecutorAdapter::textInsertedElsewhere() {
    executor_.textChangedElsewhere();
}

core::Task<void> CommandExecutorAdapter::deselect() {
    co_await executor_.deselect();
}

DovrenaSettings AppStateEngineHost::settings() const {
    return state_ ? state_->settings.get() : DovrenaSettings{};
}

void AppStateEngineHost::saveSettings(const DovrenaSettings& settings) {
    if (state_) {
        // The live value is set before the save; without a state the settings are neither kept nor
        // saved.
        state_->settings.set(settings);
        settings.save(state_->defaults());
    }
}

void AppStateEngineHost::showError(const std::string& message) {
    if (state_) {
        state_->showError(message);
    }
}

void AppStateEngineHost::postNotice(const UserNotice& notice) {
    if (state_) {
        state_->postNotice(notice);
    }
}

void AppStateEngineHost::microphoneLost() {
    if (state_) {
        state_->hasMicrophonePermission.set(false);
    }
}

void AppStateEngineHost::withdrawNotice(const std::string& topic) {
    if (state_) {
        state_->withdrawNotice(topic);
    }
}

AppContext AppStateEngineHost::currentAppContext() const {
    // Asks the workspace rather than the state, so it also answers before the state exists.
    return AppContext::current(workspace_);
}

}  // namespace dovren
