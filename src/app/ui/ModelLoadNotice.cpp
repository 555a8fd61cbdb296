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
              state.postNotice(
                  {UserNotice::kSpeechModelTopic,
                   "Dovren cannot load the speech model \"" + state.settings->whisperModel +
                       "\", so dictation cannot start: " + modelProblemText(model) +
                       " The model is downloaded once: check the internet connection, then "
                       "choose Reload Model on the Dictation page of Dovren's settings."});
          }
      })) {}

}  // namespace dovren
