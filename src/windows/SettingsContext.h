#pragma once

#include <functional>

#include "app/AppState.h"
#include "records/DovrenaSettings.h"

namespace dovren {

class SpeechModelControl;
class UpdateManager;
namespace core {
class Scheduler;
}
namespace platform {
class NotificationBus;
class Pasteboard;
class Workspace;
}  // namespace platform

// What the settings pages and the history window work with. Everything outlives the windows.
struct SettingsContext {
    AppState& appState;
    SpeechModelControl& model;
    UpdateManager& updates;
    platform::Workspace& workspace;
    platform::NotificationBus& notifications;
    platform::Pasteboard& pasteboard;
    core::Scheduler& scheduler;
};

// One change of the settings: the modification runs on a copy, which is then published once.
void modifySettings(AppState& appState, const std::function<void(DovrenaSettings&)>& modify);
// Stores the current settings.
void saveSettings(AppState& appState);

}  // namespace dovren
