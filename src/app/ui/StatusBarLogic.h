#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QColor>

#include "speech/TranscriptionEngine.h"

namespace dovren {

using ModelState = TranscriptionEngine::ModelState;

// The item's symbol: a name from the symbol set the tray icons are drawn from, the text read to
// assistive technology, and a tint (none: the panel's normal appearance).
struct StatusSymbol {
    std::string symbol;
    std::string description;
    std::optional<QColor> tint;

    bool operator==(const StatusSymbol&) const = default;
};

StatusSymbol plainStatusSymbol();
StatusSymbol dictationStatusSymbol(bool isDictating);
StatusSymbol modelStatusSymbol(ModelState::Kind kind);

// The menu's first, informational line.
std::string statusText(const ModelState& state, double loadingProgress, bool isDictating,
                       bool hasMicrophonePermission, bool hasAccessibilityPermission);

enum class StatusMenuAction {
    none,
    startDictation,
    showHistory,
    showCheatSheet,
    openSettings,
    checkForUpdates,
    showAbout,
    quit,
};

struct StatusMenuItem {
    bool separator = false;
    std::string title;
    std::string key;  // the key of the shortcut, taken with Control; empty for none
    StatusMenuAction action = StatusMenuAction::none;
    bool enabled = true;
};

// The twelve entries of the menu, in order.
std::vector<StatusMenuItem> statusMenuItems(const std::string& statusLine, bool modelReady);

}  // namespace dovren
