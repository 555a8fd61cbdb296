/*
 * Lets the speech engine, which calls interfaces in namespace speech, use the components of
 * namespace dovren that carry the same names. Each adapter is built from a reference to one
 * component and overrides the interface's methods to call it. The adapters own nothing and hold no
 * other state, so a component must outlive its adapter and every unfinished task the adapter has
 * returned.
 */
#pragma once

#include "speech/SpeechServices.h"

namespace dovren {

// Forward declarations are enough here because the adapters hold only references. The .cpp file
// includes the full definitions, which keeps the components' headers out of the code that includes
// this one.
class AutoLearningDictionary;
class CodeSwitchProcessor;
class ContextEngine;
class LanguagePackManager;
class LearningSystem;
class OfflineBrain;
class SpeakerProfile;
class TranslationService;

// The speech engine's view of the clean-up pipeline, the language packs, the learning store and
// the speaker profile, each adapter passing its calls to the process-wide component.

class OfflineBrainAdapter final : public speech::OfflineBrain {
  public:
    // The dovren:: prefix is needed. Inside this class the bare name OfflineBrain is found first
    // in the base class and means speech::OfflineBrain, the interface, not the component.
    explicit OfflineBrainAdapter(dovren::OfflineBrain& brain) : brain_(brain) {}
    core::Task<std::string> process(std::string text, bool isFinal,
                                    std::optional<AppContext> appContext,
                                    std::string enhancementLevel,
                                    std::vector<std::string> customDictionary, std::string language,
                                    TranscriptionMode mode) override;
    core::Task<void> setMLEnhancement(bool enabled) override;

  private:
    // As a reference it is bound once at construction and cannot be changed to another component
    // later, which also leaves the adapter without assignment.
    dovren::OfflineBrain& brain_;
};

class TranslationAdapter final : public speech::TranslationService {
  public:
    explicit TranslationAdapter(dovren::TranslationService& service) : service_(service) {}
    core::Task<std::string> translate(std::string text, std::string from, std::string to) override;

  private:
    dovren::TranslationService& service_;
};

class CodeSwitchAdapter final : public speech::CodeSwitchProcessor {
  public:
    explicit CodeSwitchAdapter(dovren::CodeSwitchProcessor& processor) : processor_(processor) {}
    core::Task<std::string> process(std::string text, std::string primaryLanguage,
                                    std::string secondaryLanguage) override;

  private:
    dovren::CodeSwitchProcessor& processor_;
};

// Session ids pass through unchanged. The adapter does not remember the open session, so it does
// not check that an ended id was ever started.
class SpeakerProfileAdapter final : public speech::SpeakerProfile {
  public:
    explicit SpeakerProfileAdapter(dovren::SpeakerProfile& profile) : profile_(profile) {}
    core::Task<void> startSession(core::Uuid id) override;
    core::Task<void> endSession(core::Uuid id) override;
    core::Task<std::vector<std::string>> getVocabularyBoost() override;
    core::Task<void> addToVocabulary(std::string text) override;

  private:
    dovren::SpeakerProfile& profile_;
};

class ContextEngineAdapter final : public speech::ContextEngine {
  public:
    explicit ContextEngineAdapter(dovren::ContextEngine& engine) : engine_(engine) {}
    core::Task<void> startSession(core::Uuid id) override;
    core::Task<void> endSession(core::Uuid id) override;

  private:
    dovren::ContextEngine& engine_;
};

class AutoLearningAdapter final : public speech::AutoLearningDictionary {
  public:
    explicit AutoLearningAdapter(dovren::AutoLearningDictionary& dictionary)
        : dictionary_(dictionary) {}
    // The pairs are a copy of what the dictionary held at the time of the call; corrections
    // learned later need another call.
    core::Task<std::vector<std::pair<std::string, std::string>>> getLearnedCorrections() override;

  private:
    dovren::AutoLearningDictionary& dictionary_;
};

class LearningSystemAdapter final : public speech::LearningSystem {
  public:
    explicit LearningSystemAdapter(dovren::LearningSystem& learning) : learning_(learning) {}
    core::Task<std::vector<std::string>> getFrequentPhrases(int minFrequency, int limit) override;

  private:
    dovren::LearningSystem& learning_;
};

class LanguagePackAdapter final : public speech::LanguagePackManager {
  public:
    explicit LanguagePackAdapter(dovren::LanguagePackManager& manager) : manager_(manager) {}
    core::Task<void> setActivePackForLanguage(std::string languageCode) override;

  private:
    dovren::LanguagePackManager& manager_;
};

}  // namespace dovren
