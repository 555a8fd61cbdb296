#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Task.h"
#include "core/Uuid.h"
#include "language/LogSink.h"
#include "pipeline/LLMEnhancer.h"
#include "pipeline/MLTextEnhancer.h"
#include "records/AppContext.h"
#include "records/DovrenaSettings.h"

namespace dovren::core {
class DiagnosticLog;
}
namespace dovren::platform {
class HardwareInfo;
class NaturalLanguage;
class SpellChecker;
}  // namespace dovren::platform

namespace dovren {

class ContextEngine;
class ContextFormatter;
class CorrectionPipeline;
class FillerRemover;
class GrammarEngine;
class LanguagePackManager;
class LearningSystem;
class SmartTextEnhancer;
class SpeakerProfile;

// The spine of the on-device clean-up: every intermediate and final transcript runs through
// course correction, filler removal, the language pack's corrections, grammar, number
// normalisation, formatting for the target application, the rule-based enhancer (final English
// text only) and the learned corrections. Records which stages changed the text, times them and
// writes two diagnostic lines per run. Runs may interleave; the enhancer is created once.
class OfflineBrain {
  public:
    enum class PipelineStage {
        courseCorrection,
        fillerRemoval,
        languagePack,
        translation,
        codeSwitch,
        grammar,
        normalization,
        contextFormatting,
        mlEnhancement,
        learnedCorrections,
    };

    struct StageResult {
        PipelineStage stage = PipelineStage::courseCorrection;
        std::string input;
        std::string output;
        bool operator==(const StageResult&) const = default;
    };

    struct ProcessingResult {
        std::string originalText;
        std::string processedText;
        std::vector<StageResult> stages;  // in the order they ran
        double totalLatencyMs = 0;
        bool isFinal = false;
    };

    struct Components {
        FillerRemover& fillerRemover;
        GrammarEngine& grammarEngine;
        ContextFormatter& contextFormatter;
        ContextEngine& contextEngine;
        CorrectionPipeline& correctionPipeline;
        SmartTextEnhancer& textEnhancer;
        LanguagePackManager& languagePackManager;
        LearningSystem& learningSystem;
        SpeakerProfile& speakerProfile;
        // Recognises the language of a transcript whose language is "auto".
        const platform::NaturalLanguage& naturalLanguage;
        const platform::HardwareInfo& hardware;
        core::DiagnosticLog& diagnosticLog;
        // The system log; it never receives dictated text, only its length.
        LogSink systemLog = systemLogSink();
        // The user's course-correction switch, read once per run on the caller's thread; absent:
        // always on.
        std::function<bool()> courseCorrectionEnabled;
        // Tells the dictionary words that learned terms never replace; absent: none is known.
        const platform::SpellChecker* spellChecker = nullptr;
    };

    explicit OfflineBrain(Components components);
    OfflineBrain(const OfflineBrain&) = delete;
    OfflineBrain& operator=(const OfflineBrain&) = delete;
    ~OfflineBrain();

    // The process-wide orchestrator; makeShared must have run first (the composition root
    // calls it).
    static OfflineBrain& shared();
    static OfflineBrain& makeShared(Components components);

    // The cleaned text and what each stage did. Never fails: a text it cannot improve comes back
    // unchanged. The learned corrections never replace a word of `customDictionary` (the user's
    // own words).
    core::Task<ProcessingResult> process(std::string text, bool isFinal,
                                         std::optional<AppContext> appContext,
                                         std::string enhancementLevel,
                                         std::vector<std::string> customDictionary,
                                         std::string language, TranscriptionMode transcriptionMode);

    core::Task<void> setMLEnhancement(bool enabled);
    // Teaches the learning store and the speaker profile a correction the user made.
    core::Task<void> recordCorrection(std::string original, std::string corrected,
                                      std::optional<std::string> context);
    core::Task<void> startSession(core::Uuid id);
    core::Task<void> endSession(core::Uuid id);

    // Stage gates, readable and writable from any thread.
    std::atomic<bool> enableMLEnhancement{true};
    std::atomic<bool> enableLanguagePack{true};
    std::atomic<bool> enableLearning{true};
    std::atomic<bool> diagnosticsEnabled{true};

    // Total time of the last completed run, in milliseconds.
    double lastPipelineLatency() const { return lastPipelineLatency_.load(); }
    // Whether the enhancer has been created and initialised (on the first run).
    bool isMLEnhancerReady() const;

    // The raw value ("CourseCorrection", "FillerRemoval", ...); absent for any other string.
    static std::string_view toString(PipelineStage stage);
    static std::optional<PipelineStage> stageFromString(std::string_view value);

  private:
    void ensureMLEnhancerReady();
    // Writes the message to the shared diagnostic log, and `systemMessage` (the message itself
    // when absent) to the system log first.
    void log(std::string_view message, std::optional<std::string_view> systemMessage = {});

    Components components_;
    LLMEnhancer courseCorrector_;
    std::once_flag mlEnhancerOnce_;
    std::unique_ptr<MLTextEnhancer> mlEnhancer_;
    std::atomic<bool> mlEnhancerReady_{false};
    std::atomic<double> lastPipelineLatency_{0};
};

}  // namespace dovren
