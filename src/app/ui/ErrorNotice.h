#pragma once

#include <string>

#include "core/Published.h"

namespace dovren {

class AppState;

// Where a user-facing error is put in front of the user.
class ErrorDisplay {
  public:
    virtual ~ErrorDisplay() = default;
    // Shows the message, in place of one shown before.
    virtual void show(const std::string& message) = 0;
    // Takes the message away; nothing when none is shown.
    virtual void hide() = 0;
};

// Shows the application state's error for as long as the state shows it (from showError until
// its display time has passed): a failed insertion, a missing microphone permission, a failed
// AI command. Main thread only.
class ErrorNotice {
  public:
    ErrorNotice(AppState& state, ErrorDisplay& display);

  private:
    core::Subscription showing_;
};

}  // namespace dovren
