/*
 * Turns model states into a notice under one topic: an error posts it and readiness withdraws it.
 * The other states leave it alone, so it stays up while a reload is under way. The callback holds
 * the application state by reference, so that state must outlive the subscription.
 */
#include "app/ui/ModelLoadNotice.h"

#include "app/AppState.h"
#include "app/ui/ModelStatusText.h"

namespace dovren {

ModelLoadNotice::ModelLoadNotice(AppState& state,
                                 core::Published<TranscriptionEngine::ModelState>& modelState)
    : subscription_(modelState.subscribe([&state](const TranscriptionEngine::ModelState& model) {
          using Kind = TranscriptionEngine::ModelState::Kind;
          if (model.kind == Kind::ready) {
              state.withdrawNotice(UserNotice::kSpeechModelTopic);
          } else if (model.kind == Kind::error) {
              // Both texts start with a space because modelProblemText ends its sentence: a
              // message "timeout" becomes "timeout." and the advice follows it.
              const std::string advice =
                  model.damagedFile
                      ? " The model file is damaged: Dovren downloads a good copy when you "
                        "choose Reload Model on the Dictation page of Dovren's settings, with "
                        "the internet connection working."
                      : " The model is downloaded once: check the internet connection, then "
                        "choose Reload Model on the Dictation page of Dovren's settings.";
              state.postNotice(
                  {UserNotice::kSpeechModelTopic,
                   "Dovren cannot load the speech model \"" + state.settings->whisperModel +
                       "\", so dictation cannot start: " + modelProblemText(model) + advice});
          }
      })) {}

}  // namespace dovren
