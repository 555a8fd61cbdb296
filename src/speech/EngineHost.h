#pragma once

#include <string>

#include "records/AppContext.h"
#include "records/DovrenaSettings.h"

namespace dovren {

// What the speech engine needs of the application that owns it: the current settings (and
// storing a corrected copy), the user-facing error report and the frontmost application. The
// application state provides it; the engine never reaches the application state itself.
class EngineHost {
  public:
    virtual ~EngineHost() = default;

    virtual DovrenaSettings settings() const = 0;
    // Makes these the current settings and stores them.
    virtual void saveSettings(const DovrenaSettings& settings) = 0;
    virtual void showError(const std::string& message) = 0;
    virtual AppContext currentAppContext() const = 0;
};

}  // namespace dovren
