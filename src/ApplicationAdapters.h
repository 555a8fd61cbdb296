#pragma once

#include "app/DictationEngine.h"
#include "app/FinalTextProcessor.h"
#include "app/SpokenCommands.h"
#include "speech/EngineHost.h"

namespace dovren::platform {
class Workspace;
}

namespace dovren {

class AppState;
class AudioEngine;
class CommandExecutor;
class TextProcessor;
class TranscriptionEngine;
class VoiceCommandParser;

// The microphone check of the launch, the poll and the dictation start: the audio engine's
// answer, whose words for a missing microphone (with the cause it knows) the application state
// keeps for the error shown when a dictation cannot start.
core::Task<bool> checkMicrophone(AudioEngine& audio, AppState& state);

// The speech engine as the dictation controller drives it.
class TranscriptionDictationEngine final : public DictationEngine {
  public:
    explicit TranscriptionDictationEngine(TranscriptionEngine& engine) : engine_(engine) {}
    std::string modelStateDescription() const override;
    bool startRecording() override;
    void stopRecording() override;
    core::Task<void> finalizeTranscription() override;
    core::Task<void> forceTranscribeNow() override;
    core::Task<void> saveBufferState() override;
    core::Task<void> restoreBufferState() override;
    void clearText() override;
    std::string currentText() const override;
    void setCurrentText(std::string text) override;

  private:
    TranscriptionEngine& engine_;
};

// The settings-driven final clean-up.
class TextProcessorFinalText final : public FinalTextProcessor {
  public:
    explicit TextProcessorFinalText(TextProcessor& processor) : processor_(processor) {}
    core::Task<std::string> processText(std::string text) override;

  private:
    TextProcessor& processor_;
};

// The command-mode parser and executor of the commands subsystem.
class VoiceCommandParserAdapter final : public SpokenCommandParser {
  public:
    explicit VoiceCommandParserAdapter(VoiceCommandParser& parser) : parser_(parser) {}
    std::optional<SpokenCommand> parse(const std::string& text) override;

  private:
    VoiceCommandParser& parser_;
};

class CommandExecutorAdapter final : public SpokenCommandExecutor {
  public:
    explicit CommandExecutorAdapter(CommandExecutor& executor) : executor_(executor) {}
    core::Task<SpokenCommandOutcome> execute(const SpokenCommand& command, std::string context,
                                             std::string contextInField) override;
    bool worksOnDictationInField(const SpokenCommand& command) const override;
    void textInsertedElsewhere() override;
    core::Task<void> deselect() override;

  private:
    CommandExecutor& executor_;
};

// What the speech engine needs of the application state.
class AppStateEngineHost final : public EngineHost {
  public:
    AppStateEngineHost(AppState*& state, platform::Workspace& workspace)
        : state_(state), workspace_(workspace) {}
    DovrenaSettings settings() const override;
    void saveSettings(const DovrenaSettings& settings) override;
    void showError(const std::string& message) override;
    void postNotice(const UserNotice& notice) override;
    void withdrawNotice(const std::string& topic) override;
    void microphoneLost() override;
    AppContext currentAppContext() const override;

  private:
    // Set once the state exists; the engine is made during the state's construction.
    AppState*& state_;
    platform::Workspace& workspace_;
};

}  // namespace dovren
