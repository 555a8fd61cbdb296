#include "app/ui/StatusBarLogic.h"

#include <cmath>

#include "app/HotkeyDisplayName.h"
#include "app/HotkeyMatching.h"
#include "app/ui/DictationBarLogic.h"

namespace dovren {

StatusSymbol plainStatusSymbol() {
    return {"waveform", "Dovren", std::nullopt};
}

StatusSymbol dictationStatusSymbol(bool isDictating) {
    return isDictating ? StatusSymbol{"waveform.circle.fill", "Recording", bar_colors::red()}
                       : plainStatusSymbol();
}

StatusSymbol modelStatusSymbol(ModelState::Kind kind) {
    switch (kind) {
        case ModelState::Kind::notLoaded:
        case ModelState::Kind::downloading:
        case ModelState::Kind::loading:
            return {"arrow.clockwise", "Loading", bar_colors::orange()};
        case ModelState::Kind::error:
            return {"exclamationmark.triangle", "Error", bar_colors::red()};
        case ModelState::Kind::ready:
            break;
    }
    return plainStatusSymbol();
}

namespace {

// What dictates when the dictation key is a modifier: a key of its kind on either side.
std::string heldModifierName(platform::KeyCode keyCode) {
    namespace modifier = platform::modifier;
    switch (hotkey_matching::kindBitForModifierKey(keyCode)) {
        case modifier::option:
            return "either Alt key";
        case modifier::shift:
            return "either Shift key";
        case modifier::control:
            return "either Ctrl key";
        case modifier::command:
            return "either Super key";
        case modifier::function:
            return "Fn";
        default:
            return "";
    }
}

}  // namespace

std::string dictationKeyHint(const std::vector<HotkeyConfig>& hotkeys) {
    const HotkeyConfig* key = enabledHotkey(hotkeys, hotkey_action::kDictate);
    if (key == nullptr) {
        return "Choose a dictation key in Settings > Hotkeys";
    }
    const auto modifierName = heldModifierName(key->keyCode);
    return "Hold " + (modifierName.empty() ? hotkeyDisplayName(*key) : modifierName) +
           " to dictate";
}

std::string statusText(const ModelState& state, double loadingProgress, bool isDictating,
                       bool hasMicrophonePermission, bool hasAccessibilityPermission,
                       const std::string& keyHint) {
    switch (state.kind) {
        case ModelState::Kind::notLoaded:
            return "Model not loaded";
        case ModelState::Kind::downloading: {
            const double percent = std::trunc(loadingProgress * 100);
            const long whole = std::isfinite(percent) ? static_cast<long>(percent) : 0;
            return "Downloading model... " + std::to_string(whole) + "%";
        }
        case ModelState::Kind::loading:
            return "Loading model into memory...";
        case ModelState::Kind::error:
            return "Error: " + state.message;
        case ModelState::Kind::ready:
            break;
    }
    if (isDictating) {
        return "Recording...";
    }
    if (!hasMicrophonePermission) {
        return "Microphone Permission Required";
    }
    // Without the accessibility bus dictation works all the same: the text is pasted.
    return hasAccessibilityPermission
               ? "Ready - " + keyHint
               : "Ready - " + keyHint + " (text is pasted: no accessibility bus)";
}

std::vector<StatusMenuItem> statusMenuItems(const std::string& statusLine, bool modelReady,
                                            const std::string& keyHint) {
    using A = StatusMenuAction;
    StatusMenuItem separator;
    separator.separator = true;
    return {
        {false, statusLine, "", A::none, false},
        separator,
        {false, "Start Dictation", "d", A::startDictation, modelReady},
        {false, "View History", "h", A::showHistory, true},
        {false, "Command Reference...", "/", A::showCheatSheet, true},
        separator,
        {false, "Settings...", ",", A::openSettings, true},
        {false, "Check for Updates...", "", A::checkForUpdates, true},
        {false, keyHint, "", A::none, false},
        separator,
        {false, "About Dovren", "", A::showAbout, true},
        {false, "Quit Dovren", "q", A::quit, true},
    };
}

}  // namespace dovren
