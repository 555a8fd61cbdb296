#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QColor>

#include "records/HotkeyConfig.h"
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

// How to dictate with the first enabled dictation key of the list, in PC key names ("Hold Left
// Alt to dictate"), or where to choose one when none is on.
std::string dictationKeyHint(const std::vector<HotkeyConfig>& hotkeys);

// The menu's first, informational line, one short line in every state; `keyHint` is the
// dictation key hint above.
std::string statusText(const ModelState& state, double loadingProgress, bool isDictating,
                       bool hasMicrophonePermission, bool hasAccessibilityPermission,
                       const std::string& keyHint);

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
    StatusMenuAction action = StatusMenuAction::none;
    bool enabled = true;
};

// The twelve entries of the menu, in order (eleven without an update feed, where a check could
// only fail; one fewer where the status line already gives the key hint, which is then not
// repeated further down). They carry no keyboard shortcuts: a tray menu opens
// while another application has the keyboard, and the menu itself (Qt's own on an XEmbed panel,
// the panel's on a StatusNotifierItem one) does not run the shortcuts of its entries, so a hint
// shown there would do nothing. The menu is worked with the pointer, or the arrow keys and Return.
std::vector<StatusMenuItem> statusMenuItems(const std::string& statusLine, bool modelReady,
                                            const std::string& keyHint, bool hasUpdateFeed);

}  // namespace dovren
