/*
 * Turns the state of the dictation, the model and the permissions into what the tray item shows: a
 * symbol, a status line and a list of menu entries. The functions keep no state and touch no
 * widgets. The hint from dictationKeyHint goes into statusText, and both strings then go to
 * statusMenuItems, which compares them so that the hint is not given twice.
 */
#include "app/ui/StatusBarLogic.h"

#include <algorithm>

#include "app/HotkeyDisplayName.h"
#include "app/HotkeyMatching.h"
#include "app/ui/DictationBarLogic.h"
#include "app/ui/ModelStatusText.h"

namespace dovren {

// With no tint, renderStatusSymbol takes the colours from the palette, which is why the controller
// sets the symbol again when the palette changes.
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
            // A ready model leaves the switch for the plain symbol. Having no default lets the
            // compiler warn about a kind added later.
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
        // An empty name tells dictationKeyHint to use the key's own display name.
        default:
            return "";
    }
}

}  // namespace

std::string dictationKeyHint(const std::vector<HotkeyConfig>& hotkeys) {
    const HotkeyConfig* key = enabledHotkey(hotkeys, hotkey_action::kDictate);
    if (key == nullptr) {
        return "Choose a dictation key in Settings > Power > Hotkeys";
    }
    const auto modifierName = heldModifierName(key->keyCode);
    // A key of the option kind gives "Hold either Alt key to dictate".
    return "Hold " + (modifierName.empty() ? hotkeyDisplayName(*key) : modifierName) +
           " to dictate";
}

std::string statusText(const ModelState& state, double loadingProgress, bool isDictating,
                       bool hasMicrophonePermission, bool hasAccessibilityPermission,
                       const std::string& keyHint) {
    // The first match wins: a model that is not ready hides everything else, and a running
    // dictation is reported ahead of a missing microphone permission.
    if (state.kind != ModelState::Kind::ready) {
        return modelStatusLine(state, loadingProgress);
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
                                            const std::string& keyHint, bool hasUpdateFeed) {
    using A = StatusMenuAction;
    StatusMenuItem separator;
    separator.separator = true;
    // Each row gives separator, title, action and enabled. The controller shows rows with the
    // action none as information lines, and "Start Dictation" can be chosen only with a ready
    // model.
    std::vector<StatusMenuItem> items{
        {false, statusLine, A::none, false},
        separator,
        {false, "Start Dictation", A::startDictation, modelReady},
        {false, "View History", A::showHistory, true},
        {false, "Command Reference...", A::showCheatSheet, true},
        separator,
        {false, "Settings...", A::openSettings, true},
        {false, "Check for Updates...", A::checkForUpdates, true},
        {false, keyHint, A::none, false},
        separator,
        {false, "About Dovren", A::showAbout, true},
        {false, "Quit Dovren", A::quit, true},
    };
    // "Settings..." stays in this group, so two separators never meet, even when both the update
    // check and the hint are taken out.
    if (!hasUpdateFeed) {
        std::erase_if(items, [](const StatusMenuItem& item) {
            return item.action == StatusMenuAction::checkForUpdates;
        });
    }
    // The key hint once: the status line of a ready model already gives it.
    if (statusLine.find(keyHint) != std::string::npos) {
        // The search starts after the status line so that line is kept even if it equals the hint.
        // For example, "Ready - Hold Fn to dictate" contains "Hold Fn to dictate", so the later
        // entry goes; with "Recording..." it stays.
        items.erase(std::remove_if(items.begin() + 1, items.end(),
                                   [&](const StatusMenuItem& item) {
                                       return !item.separator && item.title == keyHint;
                                   }),
                    items.end());
    }
    return items;
}

}  // namespace dovren
