/*
 * Builds the clean-up components from the platform's services and wraps them in the adapters
 * handed to the speech engine. Components come before those that use them: the grammar engine goes
 * into the enhancer, and both go into the offline brain along with the context engine and the
 * learning system.
 */
#include "CleanupServices.h"

#include "core/DiagnosticLog.h"
#include "language/AutoLearningDictionary.h"
#include "language/LanguagePackManager.h"
#include "language/LearningSystem.h"
#include "language/SpeakerProfile.h"
#include "pipeline/CodeSwitchProcessor.h"
#include "pipeline/ContextEngine.h"
#include "pipeline/ContextFormatter.h"
#include "pipeline/CorrectionPipeline.h"
#include "pipeline/FillerRemover.h"
#include "pipeline/GrammarEngine.h"
#include "pipeline/OfflineBrain.h"
#include "pipeline/SmartTextEnhancer.h"
#include "pipeline/TextProcessor.h"
#include "pipeline/TranslationService.h"

namespace dovren {

// Members are initialised in the order the class declares them, not the order written here, so
// moving a field above one it uses would bind an unset reference. The speaker profile is made
// while offlineBrain_ is initialised, ahead of speakerService_, which fetches it through shared().
// The settings function is copied into the lambda because the text processor takes it again
// afterwards.
CleanupServices::CleanupServices(Platform platform)
    : grammar_(GrammarEngine::makeShared(platform.naturalLanguage)),
      contextEngine_(ContextEngine::makeShared(platform.naturalLanguage)),
      smartEnhancer_(SmartTextEnhancer::makeShared(FillerRemover::shared(), grammar_)),
      learning_(LearningSystem::makeShared(platform.scheduler)),
      offlineBrain_(OfflineBrain::makeShared({
          FillerRemover::shared(),
          grammar_,
          ContextFormatter::shared(),
          contextEngine_,
          CorrectionPipeline::shared(),
          smartEnhancer_,
          LanguagePackManager::shared(),
          learning_,
          SpeakerProfile::makeShared(platform.spellChecker),
          platform.naturalLanguage,
          platform.hardware,
          platform.log,
          systemLogSink(),
          [settings = platform.settings] { return settings().courseCorrectionEnabled; },
          &platform.spellChecker,
      })),
      textProcessor_(TextProcessor::makeShared(platform.settings, platform.frontmostCategory)),
      brainService_(offlineBrain_),
      translationService_(TranslationService::makeShared(systemLogSink(), platform.showError)),
      codeSwitchService_(CodeSwitchProcessor::shared()),
      speakerService_(SpeakerProfile::shared()),
      contextService_(contextEngine_),
      autoLearningService_(AutoLearningDictionary::shared()),
      learningService_(learning_),
      languagePackService_(LanguagePackManager::shared()) {}

speech::Services CleanupServices::speechServices() {
    // The entries are matched by position, so their order must follow that of the members of
    // speech::Services.
    return {brainService_,   translationService_,  codeSwitchService_, speakerService_,
            contextService_, autoLearningService_, learningService_,   languagePackService_};
}

}  // namespace dovren
