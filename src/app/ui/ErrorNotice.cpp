#include "app/ui/ErrorNotice.h"

#include "app/AppState.h"

namespace dovren {

ErrorNotice::ErrorNotice(AppState& state, ErrorDisplay& display)
    // Every showError announces showingError anew, so a second error replaces the first.
    : showing_(state.showingError.onChange([&state, &display](bool showing) {
          if (showing && state.errorMessage.get()) {
              display.show(*state.errorMessage.get());
          } else {
              display.hide();
          }
      })) {}

}  // namespace dovren
