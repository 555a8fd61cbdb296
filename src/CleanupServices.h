#pragma once

#include <functional>
#include <string>

#include "SpeechServiceAdapters.h"
#include "records/AppContext.h"
#include "records/DovrenaSettings.h"
#include "speech/SpeechServices.h"

namespace dovren::core {
class DiagnosticLog;
class Scheduler;
}  // namespace dovren::core
namespace dovren::platform {
class HardwareInfo;
class NaturalLanguage;
class SpellChecker;
}  // namespace dovren::platform

namespace dovren {

class ContextEngine;
class GrammarEngine;
class LearningSystem;
class OfflineBrain;
class SmartTextEnhancer;
class TextProcessor;

// The clean-up pipeline and the language subsystem as the application wires them: the
// process-wide components (made on the first construction, shared by every later one), the speech
// engine's view of them and the final text processor.
class CleanupServices {
  public:
    struct Platform {
        core::Scheduler& scheduler;
        const platform::NaturalLanguage& naturalLanguage;
        const platform::HardwareInfo& hardware;
        const platform::SpellChecker& spellChecker;
        core::DiagnosticLog& log;
        // The current settings; called on the main thread.
        std::function<DovrenaSettings()> settings;
        // Shows an error to the user.
        std::function<void(const std::string&)> showError;
        // The category of the application the final text goes into; called on the main thread.
        // Absent: unknown.
        std::function<AppCategory()> frontmostCategory = {};
    };

    explicit CleanupServices(Platform platform);
    CleanupServices(const CleanupServices&) = delete;
    CleanupServices& operator=(const CleanupServices&) = delete;

    SmartTextEnhancer& smartEnhancer() const { return smartEnhancer_; }
    TextProcessor& textProcessor() const { return textProcessor_; }
    // What the speech engine talks to; valid while this object lives.
    speech::Services speechServices();

  private:
    GrammarEngine& grammar_;
    ContextEngine& contextEngine_;
    SmartTextEnhancer& smartEnhancer_;
    LearningSystem& learning_;
    OfflineBrain& offlineBrain_;
    TextProcessor& textProcessor_;
    OfflineBrainAdapter brainService_;
    TranslationAdapter translationService_;
    CodeSwitchAdapter codeSwitchService_;
    SpeakerProfileAdapter speakerService_;
    ContextEngineAdapter contextService_;
    AutoLearningAdapter autoLearningService_;
    LearningSystemAdapter learningService_;
    LanguagePackAdapter languagePackService_;
};

}  // namespace dovren
