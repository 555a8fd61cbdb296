#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/ui/AppWindows.h"
#include "records/HotkeyConfig.h"
#include "windows/SettingsContext.h"
#include "windows/SettingsDestination.h"

namespace dovren {

class LLMService;
class OnboardingManager;
class SpeechModelControl;
namespace core {
class DefaultsStore;
}
namespace platform {
class KeyboardMonitor;
class SecretStore;
}  // namespace platform

// Builds the content of the application's on-demand windows: settings (with the AI & Commands
// and Hotkeys pages), history, onboarding and the command cheat sheet.
class WindowFactory {
  public:
    struct Collaborators {
        AppState& state;
        // Touching the manager starts the updater; it is asked for at the first settings window.
        std::function<UpdateManager&()> updates;
        SpeechModelControl& modelControl;
        LLMService& llm;
        // The live hotkey list, for the keys the windows name.
        std::function<std::vector<HotkeyConfig>()> hotkeys;
        OnboardingManager& onboarding;
        core::DefaultsStore& defaults;
        core::Scheduler& scheduler;
        platform::Workspace& workspace;
        platform::NotificationBus& notifications;
        platform::Pasteboard& pasteboard;
        platform::SecretStore& secrets;
        platform::KeyboardMonitor& keyboard;
    };

    explicit WindowFactory(Collaborators collaborators);
    WindowFactory(const WindowFactory&) = delete;
    WindowFactory& operator=(const WindowFactory&) = delete;

    QWidget* makeContent(AppWindowKind kind);

  private:
    SettingsContext& settingsContext();
    QWidget* makeSettingsPage(SettingsDestination destination);

    Collaborators c_;
    std::optional<SettingsContext> settingsContext_;
};

}  // namespace dovren
