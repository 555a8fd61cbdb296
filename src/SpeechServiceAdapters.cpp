/*
 * Forwards the speech engine's coroutine calls to the application's components. Each method awaits
 * the call of the same name on the reference its adapter holds, so its own task ends after the
 * component's does. Strings and containers arrive by value and are moved onward. Two methods
 * reshape the result: the clean-up keeps just the processed text, and the learned corrections
 * become a vector of pairs.
 */
#include "SpeechServiceAdapters.h"

#include "language/AutoLearningDictionary.h"
#include "language/LanguagePackManager.h"
#include "language/LearningSystem.h"
#include "language/SpeakerProfile.h"
#include "pipeline/CodeSwitchProcessor.h"
#include "pipeline/ContextEngine.h"
#include "pipeline/OfflineBrain.h"
#include "pipeline/TranslationService.h"

namespace dovren {

// The parameters are values because a coroutine can outlive the caller's arguments: a reference to
// a temporary string would dangle after the first suspension.
core::Task<std::string> OfflineBrainAdapter::process(std::string text, bool isFinal,
                                                     std::optional<AppContext> appContext,
                                                     std::string enhancementLevel,
                                                     std::vector<std::string> customDictionary,
                                                     std::string language, TranscriptionMode mode) {
    auto result = co_await brain_.process(std::move(text), isFinal, std::move(appContext),
                                          std::move(enhancementLevel), std::move(customDictionary),
                                          std::move(language), mode);
    // A member of a local is not moved implicitly by co_return, so without std::move the text
    // would be copied.
    co_return std::move(result.processedText);
}

core::Task<void> OfflineBrainAdapter::setMLEnhancement(bool enabled) {
    co_await brain_.setMLEnhancement(enabled);
}

// Both languages are plain strings, so exchanging from and to would still compile and would ask
// for the opposite direction.
core::Task<std::string> TranslationAdapter::translate(std::string text, std::string from,
                                                      std::string to) {
    co_return co_await service_.translate(std::move(text), std::move(from), std::move(to));
}

core::Task<std::string> CodeSwitchAdapter::process(std::string text, std::string primaryLanguage,
                                                   std::string secondaryLanguage) {
    co_return co_await processor_.process(std::move(text), std::move(primaryLanguage),
                                          std::move(secondaryLanguage));
}

core::Task<void> SpeakerProfileAdapter::startSession(core::Uuid id) {
    co_await profile_.startSession(id);
}

core::Task<void> SpeakerProfileAdapter::endSession(core::Uuid id) {
    co_await profile_.endSession(id);
}

core::Task<std::vector<std::string>> SpeakerProfileAdapter::getVocabularyBoost() {
    co_return co_await profile_.getVocabularyBoost();
}

core::Task<void> SpeakerProfileAdapter::addToVocabulary(std::string text) {
    co_await profile_.addToVocabulary(std::move(text));
}

core::Task<void> ContextEngineAdapter::startSession(core::Uuid id) {
    co_await engine_.startSession(id);
}

core::Task<void> ContextEngineAdapter::endSession(core::Uuid id) {
    co_await engine_.endSession(id);
}

core::Task<std::vector<std::pair<std::string, std::string>>>
AutoLearningAdapter::getLearnedCorrections() {
    // The result is held in a local so that begin() and end() below come from the same container.
    const auto corrections = co_await dictionary_.getLearnedCorrections();
    // The range constructor turns each element into a pair of strings, in the container's own
    // iteration order. No corrections give an empty vector.
    co_return std::vector<std::pair<std::string, std::string>>(corrections.begin(),
                                                               corrections.end());
}

core::Task<std::vector<std::string>> LearningSystemAdapter::getFrequentPhrases(int minFrequency,
                                                                               int limit) {
    // Both arguments are int and pass unchecked, so their order matters and a zero or negative
    // value reaches the component as it is.
    co_return co_await learning_.getFrequentPhrases(minFrequency, limit);
}

core::Task<void> LanguagePackAdapter::setActivePackForLanguage(std::string languageCode) {
    co_await manager_.setActivePackForLanguage(std::move(languageCode));
}

}  // namespace dovren
