#pragma once

#include <string>

#include "core/Published.h"
#include "core/Scheduler.h"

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

// How long a message stays up: the state's display time, or for a longer message the time to
// read it, about four words a second and a second to notice it.
core::Duration errorReadingTime(const std::string& message);

// Shows the application state's error (a failed insertion, a missing microphone permission, a
// failed AI command) for as long as the state shows it, and at least for the time to read it.
// Main thread only.
class ErrorNotice {
  public:
    ErrorNotice(AppState& state, ErrorDisplay& display, core::Scheduler& scheduler);
    ~ErrorNotice();
    ErrorNotice(const ErrorNotice&) = delete;
    ErrorNotice& operator=(const ErrorNotice&) = delete;

  private:
    void showingChanged(bool showing);

    AppState& state_;
    ErrorDisplay& display_;
    core::Scheduler& scheduler_;
    core::TimePoint readUntil_{};
    core::TimerHandle pendingHide_;
    core::Subscription showing_;
};

}  // namespace dovren
