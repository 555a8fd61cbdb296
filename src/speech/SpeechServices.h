#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Task.h"
#include "core/Uuid.h"
#include "records/AppContext.h"
#include "records/DovrenaSettings.h"

// What the speech engine asks of the clean-up pipeline, the language packs, the learning store
// and the speaker profile: only the operations it calls. The composition root adapts the real
// components to these; every operation is awaited, as the components are actors.
namespace dovren::speech {

// The on-device clean-up orchestrator.
class OfflineBrain {
  public:
    virtual ~OfflineBrain() = default;
    // The cleaned text (the result's processedText); never fails, returns the text unchanged
    // when it cannot improve it.
    virtual core::Task<std::string> process(std::string text, bool isFinal,
                                            std::optional<AppContext> appContext,
                                            std::string enhancementLevel,
                                            std::vector<std::string> customDictionary,
                                            std::string language, TranscriptionMode mode) = 0;
    virtual core::Task<void> setMLEnhancement(bool enabled) = 0;
};

class TranslationService {
  public:
    virtual ~TranslationService() = default;
    virtual core::Task<std::string> translate(std::string text, std::string from,
                                              std::string to) = 0;
};

class CodeSwitchProcessor {
  public:
    virtual ~CodeSwitchProcessor() = default;
    virtual core::Task<std::string> process(std::string text, std::string primaryLanguage,
                                            std::string secondaryLanguage) = 0;
};

class SpeakerProfile {
  public:
    virtual ~SpeakerProfile() = default;
    virtual core::Task<void> startSession(core::Uuid id) = 0;
    virtual core::Task<void> endSession(core::Uuid id) = 0;
    virtual core::Task<std::vector<std::string>> getVocabularyBoost() = 0;
    virtual core::Task<void> addToVocabulary(std::string text) = 0;
};

class ContextEngine {
  public:
    virtual ~ContextEngine() = default;
    virtual core::Task<void> startSession(core::Uuid id) = 0;
    virtual core::Task<void> endSession(core::Uuid id) = 0;
};

class AutoLearningDictionary {
  public:
    virtual ~AutoLearningDictionary() = default;
    // Misheard text to corrected text, in the dictionary's own order.
    virtual core::Task<std::vector<std::pair<std::string, std::string>>>
    getLearnedCorrections() = 0;
};

class LearningSystem {
  public:
    virtual ~LearningSystem() = default;
    virtual core::Task<std::vector<std::string>> getFrequentPhrases(int minFrequency,
                                                                    int limit) = 0;
};

class LanguagePackManager {
  public:
    virtual ~LanguagePackManager() = default;
    virtual core::Task<void> setActivePackForLanguage(std::string languageCode) = 0;
};

// The neighbours the engine talks to; all live as long as the engine.
struct Services {
    OfflineBrain& offlineBrain;
    TranslationService& translation;
    CodeSwitchProcessor& codeSwitch;
    SpeakerProfile& speakerProfile;
    ContextEngine& contextEngine;
    AutoLearningDictionary& autoLearning;
    LearningSystem& learning;
    LanguagePackManager& languagePacks;
};

}  // namespace dovren::speech
