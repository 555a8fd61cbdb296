#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Published.h"
#include "core/Scheduler.h"
#include "core/Task.h"
#include "core/Uuid.h"
#include "platform/AudioCapture.h"
#include "platform/EnergyVoiceDetector.h"
#include "platform/SpeechRecognizer.h"
#include "records/DovrenaSettings.h"
#include "speech/AudioBufferActor.h"
#include "speech/DictationTranscript.h"
#include "speech/EngineHost.h"
#include "speech/EngineWaits.h"
#include "speech/InlineCorrections.h"
#include "speech/LoadedRecognizer.h"
#include "speech/RepeatedLogLines.h"
#include "speech/SpeechLog.h"
#include "speech/SpeechServices.h"

namespace dovren {

// The speech engine: records the microphone into a rolling 16 kHz buffer, runs intermediate
// recognition passes while the user speaks and a final pass at the end, filters and cleans up
// their text and publishes it as currentText. Owned by the application state for the life of
// the process and made with std::make_shared (its tasks hold it weakly). Its state is main-thread
// state; its asynchronous operations return to the main thread after every wait.
class TranscriptionEngine : public std::enable_shared_from_this<TranscriptionEngine> {
  public:
    struct ModelState {
        // In this order; the engine never enters `loading` itself, but readers handle it.
        enum class Kind { error, notLoaded, downloading, loading, ready };
        Kind kind = Kind::notLoaded;
        std::string message;  // only for error
        // Only for error: the model file is damaged; the next load fetches a good copy.
        bool damagedFile = false;

        static ModelState error(std::string message, bool damagedFile = false) {
            return {Kind::error, std::move(message), damagedFile};
        }
        static ModelState of(Kind kind) { return {kind, {}, false}; }
        bool operator==(const ModelState&) const = default;
        // "ready", "notLoaded", ... and for an error: error("message").
        std::string toString() const;
    };

    struct CodeSwitchLanguages {
        std::string primary = "en";
        std::string secondary = "hi";
        bool operator==(const CodeSwitchLanguages&) const = default;
    };

    struct Dependencies {
        core::Scheduler& scheduler;
        platform::AudioCapture& audioCapture;
        RecognizerProvider& recognizers;
        EngineHost& host;
        speech::Services services;
        SpeechLog log = SpeechLog::standard();
    };

    // Samples (16 kHz) and seconds of the streaming loop and the passes.
    static constexpr int kPassMinSamples = 8'000;
    static constexpr int kCommandPassMinSamples = 3'200;
    static constexpr double minTranscriptionInterval = 0.3;
    static constexpr double maxTranscriptionInterval = 0.8;
    static constexpr float silenceThreshold = 0.001f;
    static constexpr int silenceFramesForFlush = 3;
    static constexpr double intermediateLLMInterval = 3.0;

    explicit TranscriptionEngine(Dependencies dependencies);
    TranscriptionEngine(const TranscriptionEngine&) = delete;
    TranscriptionEngine& operator=(const TranscriptionEngine&) = delete;

    // Published properties; observers are told every change, on the main thread.
    core::Published<std::string> currentText;
    core::Published<bool> isModelLoading{false};
    core::Published<double> loadingProgress{0.0};
    core::Published<std::string> loadingMessage;
    core::Published<bool> isProcessing{false};
    core::Published<float> audioLevel{0.0f};
    core::Published<ModelState> modelState;
    core::Published<std::int64_t> droppedConversionFrames{0};
    core::Published<std::int64_t> fallbackResampleCount{0};

    // Model choice and loading.
    static platform::RecognizerConfig recognizerConfig(const std::string& modelVariant,
                                                       const platform::EnergyVoiceDetector& vad,
                                                       bool preferANE);
    // Applies the settings' language and mode, corrects (and stores) an English-only model
    // for another language, and loads.
    core::Task<void> loadModel(bool preferANE);
    // Loads the short model name; never throws. When loads overlap, the last one started
    // decides the outcome and earlier ones change nothing when they end.
    core::Task<void> loadModel(std::string name, bool preferANE);
    core::Task<void> reloadModel(bool preferANE);

    // Recording and the streaming loop.
    bool startRecording();
    void stopRecording();

    // What a pass does with a buffer whose audible part the recogniser has heard already (only
    // quiet came since its last pass).
    enum class HeardAudio { skip, decodeAgain };

    // One recognition pass over the buffer's window.
    core::Task<void> transcribeCurrentBuffer(bool isFinal, core::Uuid sessionId, int minSamples,
                                             HeardAudio heard = HeardAudio::skip);

    // End of a dictation and command mode.
    core::Task<void> finalizeTranscription();
    core::Task<void> forceTranscribeNow();
    core::Task<void> saveBufferState();
    core::Task<void> restoreBufferState();
    void clearText();

    // Transcript filters and the context prompt.
    bool detectHallucination(std::string_view text);
    core::Task<std::optional<std::string>> buildDynamicPrompt();

    // Inline spoken corrections of the final text.
    std::optional<InlineCommand> detectInlineCommand(std::string_view text) const;
    void handleInlineCommand(const std::string& command,
                             const std::optional<std::string>& correction);
    // Told of every correction before it is applied (command, correction or "").
    std::function<void(const std::string&, const std::string&)> onInlineCommandDetected;

    // Transcription mode and language.
    void setLanguage(const std::string& lang);
    void configureMode(const DovrenaSettings& settings);

    // State, for the owner and tests.
    const std::string& language() const { return language_; }
    platform::RecognitionTask task() const { return task_; }
    bool isHinglishMode() const { return isHinglishMode_; }
    TranscriptionMode currentMode() const { return currentMode_; }
    bool isCodeSwitchMode() const { return isCodeSwitchMode_; }
    const CodeSwitchLanguages& codeSwitchLanguages() const { return codeSwitchLanguages_; }
    const std::string& translationTargetLanguage() const { return translationTargetLanguage_; }
    const std::optional<std::string>& detectedSessionLanguage() const {
        return detectedSessionLanguage_;
    }
    const std::string& confirmedText() const { return confirmedText_; }
    std::int64_t confirmedSampleCount() const { return confirmedSampleCount_; }
    // The dictation's text of audio that has left the recognition window.
    const std::string& committedText() const { return transcript_.committedText(); }
    const std::optional<core::Uuid>& currentSessionId() const { return currentSessionId_; }
    bool isRecording() const { return isRecording_; }
    bool isTranscribing() const { return isTranscribing_; }
    bool isReloadingModel() const { return reloadsInProgress_ > 0; }
    bool usingANECompute() const { return usingANECompute_; }
    int consecutiveEmptyResults() const { return consecutiveEmptyResults_; }
    bool hasRecognizer() const { return whisperRecognizer_ != nullptr; }
    bool hasSavedDictationBuffer() const { return savedDictationBuffer_.has_value(); }
    const std::optional<std::string>& lastIntermediateRawInput() const {
        return lastIntermediateRawInput_;
    }
    AudioBufferActor& audioBuffer() const { return *audioBuffer_; }

  private:
    // The voiced stretches of a window as clip times (start, end, start, end, ... in seconds)
    // and their total length in samples.
    struct VoicedClips {
        bool voiced = false;
        std::vector<float> clips;
        std::int64_t active = 0;
    };

    struct LoadAttempt {
        std::shared_ptr<LoadedRecognizer> recognizer;
        std::string error;
        std::string errorType;
        // The model file could not be had (download, storage): another compute path cannot help.
        bool modelUnavailable = false;
        bool damagedFile = false;
    };

    // Capture.
    bool openMicrophone();
    void closeMicrophone();
    void failMicrophone(const std::string& logLine, const std::string& userMessage);
    // The capture stopped on its own during a recording (the device went away).
    void tellMicrophoneLost();

    // Loading.
    core::Task<LoadAttempt> attemptLoad(platform::RecognizerConfig config);

    // Recording.
    void startRealtimeTranscription();
    static core::Task<void> realtimeLoop(std::weak_ptr<TranscriptionEngine> weak, SpeechLog log,
                                         core::Scheduler* scheduler);
    void startSessionTask(core::Uuid id, bool starting);

    // The pass.
    void applyOverflowAdjustment(std::size_t removed, bool isFinal);
    VoicedClips voicedClips(std::span<const float> window) const;
    core::Task<std::string> chooseLanguage(std::shared_ptr<LoadedRecognizer> recognizer,
                                           const std::vector<float>& buffer);
    core::Task<std::string> applyMode(std::string text);
    core::Task<void> passTail(bool isFinal, core::Uuid sessionId, bool cancelled);
    void releaseRecognizer();
    std::string sessionIdText() const;

    // Waits until no pass holds the recogniser or the time is up; true when none holds it.
    core::Task<bool> waitForRecognizer(core::Duration timeout);

    // Clean-up of pass results.
    void intermediateCleanupDecision(const std::string& text);
    static core::Task<void> intermediateCleanup(std::weak_ptr<TranscriptionEngine> weak,
                                                speech::OfflineBrain* brain, std::string text,
                                                AppContext context,
                                                std::vector<std::string> customDictionary,
                                                std::string language, TranscriptionMode mode);
    core::Task<void> finalCleanup();

    core::Scheduler& scheduler_;
    platform::AudioCapture& audioCapture_;
    RecognizerProvider& recognizers_;
    EngineHost& host_;
    speech::Services services_;
    SpeechLog log_;
    // Lines that a pass may write at every poll of a dictation.
    RepeatedLogLines repeatedLines_;

    std::shared_ptr<LoadedRecognizer> whisperRecognizer_;
    std::unique_ptr<platform::AudioInput> audioInput_;
    bool isRecording_ = false;
    std::shared_ptr<AudioBufferActor> audioBuffer_ = std::make_shared<AudioBufferActor>();
    platform::EnergyVoiceDetector energyVoiceDetector_{16'000, 0.1f, 0.0f, 0.002f};
    std::optional<std::string> detectedSessionLanguage_;

    std::optional<std::vector<float>> savedDictationBuffer_;
    std::int64_t savedDictationConfirmedCount_ = 0;
    std::string savedDictationConfirmedText_;
    DictationTranscript::State savedDictationTranscript_;

    std::string language_ = "en";
    std::optional<std::string> announcedLanguage_;  // the last choice setLanguage logged
    platform::RecognitionTask task_ = platform::RecognitionTask::transcribe;
    bool isHinglishMode_ = false;
    TranscriptionMode currentMode_ = TranscriptionMode::native;
    bool isCodeSwitchMode_ = false;
    CodeSwitchLanguages codeSwitchLanguages_;
    std::string translationTargetLanguage_ = "en";

    std::string confirmedText_;
    std::int64_t confirmedSampleCount_ = 0;
    DictationTranscript transcript_;
    std::optional<core::Uuid> currentSessionId_;
    core::Task<void> transcriptionTask_;
    core::TimePoint lastTranscriptionTime_;
    bool isTranscribing_ = false;
    bool overflowAdjustmentLogged_ = false;  // in this dictation
    // The pass holding the recogniser is a final one (it logs its release).
    bool finalPassHoldsRecognizer_ = false;
    // The buffer's heard revision that the recogniser last gave a result for.
    std::optional<std::uint64_t> lastRecognizedRevision_;
    std::string lastRecognitionError_;  // of the last pass, when it failed
    // The buffer's heard revision in whose window an intermediate pass found no voice.
    std::optional<std::uint64_t> lastVoicelessRevision_;
    EngineSignal recognizerReleased_;
    int reloadsInProgress_ = 0;
    std::uint64_t loadGeneration_ = 0;
    bool usingANECompute_ = true;
    int consecutiveEmptyResults_ = 0;
    bool needsComputeFallbackReload_ = false;
    int consecutiveSilenceFrames_ = 0;

    std::optional<core::TimePoint> lastIntermediateLLMTime_;  // absent: the distant past
    std::string lastIntermediateLLMText_;
    core::Task<void> intermediateLLMTask_;
    std::optional<std::string> lastIntermediateRawInput_;
    std::optional<std::string> lastIntermediateCleanOutput_;
    // Set when an inline correction changed the final text, so that finalisation does not
    // bring back what it removed.
    bool inlineCorrectionApplied_ = false;

    core::Task<void> sessionTasks_;
};

}  // namespace dovren
