// The speech engine's collaborators for benchmarks: services that answer at once and pass the
// text through, and a converter for a microphone that already delivers 16 kHz mono.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AudioCapture.h"
#include "speech/EngineHost.h"
#include "speech/SpeechServices.h"

namespace dovren::bench {

class IdentityConverter final : public platform::AudioConverter {
  public:
    platform::ConversionResult convert(const platform::AudioBlock& block) override {
        return {block.channels.front(), {}};
    }
    platform::ConversionResult flush() override { return {}; }
};

struct Services final : speech::OfflineBrain,
                        speech::TranslationService,
                        speech::CodeSwitchProcessor,
                        speech::SpeakerProfile,
                        speech::ContextEngine,
                        speech::AutoLearningDictionary,
                        speech::LearningSystem,
                        speech::LanguagePackManager,
                        EngineHost {
    // The text comes back unchanged whatever the other arguments say. It is taken by value, so the
    // coroutine owns it until the result is handed over.
    core::Task<std::string> process(std::string text, bool, std::optional<AppContext>, std::string,
                                    std::vector<std::string>, std::string,
                                    TranscriptionMode) override {
        co_return text;
    }
    core::Task<void> setMLEnhancement(bool) override { co_return; }
    core::Task<std::string> translate(std::string text, std::string, std::string) override {
        co_return text;
    }
    // This overload is told apart from the seven-parameter process only by its parameter list, so
    // both signatures must stay exact for override to hold.
    core::Task<std::string> process(std::string text, std::string, std::string) override {
        co_return text;
    }
    core::Task<void> startSession(core::Uuid) override { co_return; }
    core::Task<void> endSession(core::Uuid) override { co_return; }
    // The same two words come back on each call, because addToVocabulary discards what it is
    // given.
    core::Task<std::vector<std::string>> getVocabularyBoost() override {
        co_return std::vector<std::string>{"Thursday", "quarterly"};
    }
    core::Task<void> addToVocabulary(std::string) override { co_return; }
    core::Task<std::vector<std::pair<std::string, std::string>>> getLearnedCorrections() override {
        co_return std::vector<std::pair<std::string, std::string>>{};
    }
    core::Task<std::vector<std::string>> getFrequentPhrases(int, int) override {
        co_return std::vector<std::string>{};
    }
    core::Task<void> setActivePackForLanguage(std::string) override { co_return; }
    // Only these two fields differ from a default DovrenaSettings. Since saveSettings stores
    // nothing, each call gives the same values.
    DovrenaSettings settings() const override {
        DovrenaSettings settings;
        settings.language = "en";
        settings.whisperModel = "base";
        return settings;
    }
    void saveSettings(const DovrenaSettings&) override {}
    void showError(const std::string&) override {}
    void postNotice(const UserNotice&) override {}
    void withdrawNotice(const std::string&) override {}
    AppContext currentAppContext() const override { return {}; }
};

// The engine's dependencies on one Services object.
inline speech::Services servicesOf(Services& services) {
    // The speech:: prefix matters, since plain Services here means the struct above. EngineHost is
    // not among the eight slots, so the engine's host has to be passed separately.
    return speech::Services{services, services, services, services,
                            services, services, services, services};
}

}  // namespace dovren::bench
