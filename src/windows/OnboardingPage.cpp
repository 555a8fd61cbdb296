/*
 * Builds the texts of the onboarding tour from a hotkey list. The lines that mention a shortcut go
 * through one helper, which names the key when it is on and points to the settings otherwise. The
 * result is plain data that no longer depends on the list, so a later hotkey change needs a new
 * call.
 */
#include "windows/OnboardingPage.h"

#include "app/HotkeyDisplayName.h"
#include "windows/SettingsDestination.h"

namespace dovren {
namespace {

using namespace hotkey_action;

// "<before><shortcut><after>", or, for a shortcut that is switched off, "<whenOff> under" the
// way to the Hotkeys page.
std::string withShortcut(const std::vector<HotkeyConfig>& hotkeys, const char* action,
                         const std::string& before, const std::string& after,
                         const std::string& whenOff) {
    // A null result selects the second form. With a dictation key displayed as F9 the first page
    // says "Hold F9 to start dictating"; with none enabled it says "Choose a dictation key under"
    // and the settings path.
    const auto* hotkey = enabledHotkey(hotkeys, action);
    return hotkey != nullptr ? before + hotkeyDisplayName(*hotkey) + after
                             : whenOff + " under " + settingsPathTo(SettingsDestination::hotkeys);
}

}  // namespace

// The vector's order is the order of the tour, and the view takes the last entry as the end.
std::vector<OnboardingPage> OnboardingPage::tour(const std::vector<HotkeyConfig>& hotkeys) {
    return {
        {"Welcome to Dovren",
         "Dictate text anywhere with voice commands",
         "waveform.circle.fill",
         "blue",
         {withShortcut(hotkeys, kDictate, "Hold ", " to start dictating", "Choose a dictation key"),
          "Release to insert text at cursor", "Works in any application"}},
        {"Voice Commands",
         "Control your text with natural language",
         "command.circle.fill",
         "orange",
         {withShortcut(hotkeys, kCommandMode, "Hold ", " while dictating for command mode",
                       "Turn on the Command Mode key"),
          "Say \"erase last 3 words\" or \"scratch that\"",
          "Say \"improve grammar\" for AI enhancement"}},
        {"AI-Powered Features",
         "Transform your text with AI assistance",
         "brain.head.profile",
         "purple",
         {"\"Summarize\" - Make text more concise", "\"Make formal\" - Professional tone",
          "\"Fix grammar\" - Correct mistakes"}},
        {"Tips & Tricks",
         "Get the most out of Dovren",
         "lightbulb.fill",
         "yellow",
         {withShortcut(hotkeys, kHandsFreeToggle, "", " for hands-free mode",
                       "Turn on hands-free mode"),
          withShortcut(hotkeys, kCancel, "Press ", " to cancel dictation", "Turn on a cancel key"),
          "Check the tray icon for quick access"}},
    };
}

}  // namespace dovren
