#pragma once

#include <string>

#include "records/AppContext.h"
#include "records/DovrenaSettings.h"
#include "records/UserNotice.h"

namespace dovren {

// What the speech engine needs of the application that owns it: the current settings (and
// storing a corrected copy), the user-facing errors and notices, and the frontmost application.
// The application state provides it; the engine never reaches the application state itself.
class EngineHost {
  public:
    virtual ~EngineHost() = default;

    virtual DovrenaSettings settings() const = 0;
    // Makes these the current settings and stores them.
    virtual void saveSettings(const DovrenaSettings& settings) = 0;
    virtual void showError(const std::string& message) = 0;
    // A problem the user has to act on (AppState::postNotice), and its end.
    virtual void postNotice(const UserNotice& notice) = 0;
    virtual void withdrawNotice(const std::string& topic) = 0;
    // The microphone could not start, or stopped delivering audio during a dictation:
    // recording is not possible until a check finds a microphone again.
    virtual void microphoneLost() {}
    virtual AppContext currentAppContext() const = 0;
};

}  // namespace dovren
