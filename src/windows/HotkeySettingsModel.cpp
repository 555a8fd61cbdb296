/*
 * Keeps the working list of hotkeys behind the settings page and decides which edits reach the
 * defaults store. An edit starts from config and goes to setConfig, which tries it on a copy and
 * then either saves it or sets a refusal message and leaves the list as it was. A key caught by
 * the recorder takes the same path as a switch being flipped. Saving and refusing both call
 * changed, after which the page reads the state back through the getters.
 */
#include "windows/HotkeySettingsModel.h"

#include <algorithm>
#include <utility>

#include "app/HotkeyDisplayName.h"
#include "core/DefaultsStore.h"

namespace dovren {
using namespace hotkey_action;

const std::vector<HotkeySettingsModel::Section>& HotkeySettingsModel::sections() {
    static const std::vector<Section> table = {
        {"Dictation Controls",
         "mic.fill",
         {{kDictate, "Hold to start dictating, release to insert text"},
          {kHandsFreeToggle, "Toggle continuous dictation mode"},
          {kCancel, "Cancel current dictation"}}},
        {"Command Mode",
         "command",
         {{kCommandMode, "Hold while dictating to speak commands"},
          {kQuickCommand, "Quick access to command mode"}}},
    };
    return table;
}

std::string HotkeySettingsModel::actionDescription(const std::string& action) {
    for (const auto& section : sections()) {
        for (const auto& row : section.rows) {
            if (action == row.action) {
                return row.description;
            }
        }
    }
    return {};
}

std::optional<std::string> HotkeySettingsModel::shortcutConflictMessage(
    const std::vector<HotkeyConfig>& list) {
    const HotkeyConfig* dictate = enabledHotkey(list, kDictate);
    const HotkeyConfig* handsFree = enabledHotkey(list, kHandsFreeToggle);
    if (dictate == nullptr || handsFree == nullptr) {
        return std::nullopt;
    }
    // 0 for Fn and for every key that is not a modifier held alone.
    const auto mask = HotkeyConfig::modifierMask(dictate->keyCode);
    const auto held = HotkeyConfig::normalizedModifiers(handsFree->modifiers);
    // The shortcuts overlap when hands-free holds every bit of the dictate key's mask. With
    // Control as the dictate key, Control+Shift masked by Control gives Control and overlaps,
    // while Shift alone gives 0 and does not. Mask 0 is excluded because it would match any
    // shortcut.
    if (mask != 0 && (held & mask) == mask) {
        return std::string(kConflictMessage);
    }
    return std::nullopt;
}

HotkeySettingsModel::HotkeySettingsModel(core::DefaultsStore& defaults,
                                         platform::KeyboardMonitor& keyboard)
    : defaults_(defaults), recorder_(keyboard) {}

void HotkeySettingsModel::loadHotkeys() {
    const auto stored = defaults_.get(HotkeyConfig::kStorageKey);
    if (!stored) {
        return;
    }
    // A list that does not read is left as it is stored until an edit here replaces it.
    if (auto list = HotkeyConfig::listFromJson(*stored)) {
        hotkeys_ = HotkeyConfig::normalizedList(*list);
        changed();
    }
}

HotkeyConfig HotkeySettingsModel::config(const std::string& action) const {
    const auto matches = [&](const HotkeyConfig& entry) { return entry.action == action; };
    if (const auto found = std::find_if(hotkeys_.begin(), hotkeys_.end(), matches);
        found != hotkeys_.end()) {
        return *found;
    }
    const auto& defaults = HotkeyConfig::defaults();
    const auto fallback = std::find_if(defaults.begin(), defaults.end(), matches);
    // For an action found in neither list this builds a disabled entry that uses the action as its
    // name. It can be displayed, but setConfig finds no entry for it in hotkeys_ and returns
    // false.
    return fallback != defaults.end() ? *fallback : HotkeyConfig{action, 0, 0, action, false};
}

std::string HotkeySettingsModel::refusalMessage(const HotkeyConfig& before,
                                                const HotkeyConfig& edited,
                                                const std::vector<HotkeyConfig>& refused) {
    const HotkeyConfig* dictate = enabledHotkey(refused, kDictate);
    const HotkeyConfig* handsFree = enabledHotkey(refused, kHandsFreeToggle);
    if (dictate == nullptr || handsFree == nullptr) {
        return kConflictMessage;
    }
    // When setConfig calls this, the refused list has just matched the overlap test, so the
    // dictate key has a nonzero mask to name.
    const std::string held = modifierDisplayName(HotkeyConfig::modifierMask(dictate->keyCode));
    // An edit that takes the entry from off to on is reported by its switch; any other edit is
    // reported by the key it asked for.
    const std::string refusedWhat =
        !before.isEnabled && edited.isEnabled
            ? edited.displayName + " was not turned on"
            : hotkeyDisplayName(edited) + " was not saved for " + edited.displayName;
    const std::string why =
        edited.action == kDictate
            ? "the hands-free shortcut " + hotkeyDisplayName(*handsFree) + " holds " + held
            : "the shortcut " + hotkeyDisplayName(*handsFree) + " holds " + held +
                  ", like the hold-to-dictate key " + hotkeyDisplayName(*dictate);
    return refusedWhat + ": " + why +
           ", so the two would overlap. Pick a different key or disable one shortcut.";
}

bool HotkeySettingsModel::setConfig(const std::string& action, HotkeyConfig config) {
    // The edit is tried on a copy so that a refusal leaves hotkeys_, and with it what config
    // returns, unchanged.
    auto list = hotkeys_;
    const auto found = std::find_if(list.begin(), list.end(), [&](const HotkeyConfig& entry) {
        return entry.action == action;
    });
    if (found == list.end()) {
        return false;
    }
    const HotkeyConfig before = *found;
    *found = config;
    list = HotkeyConfig::normalizedList(list);
    // A conflict the list already had (a stored list from elsewhere) does not block the other
    // rows; a conflict this edit would bring is refused, so the page never shows it unsaved,
    // and the warning says what was refused and why.
    if (shortcutConflictMessage(list) && !shortcutConflictMessage(hotkeys_)) {
        conflictMessage_ = refusalMessage(before, config, list);
        // A refusal has to be announced as well: the switch the user has just flipped must go back
        // to the state still held in hotkeys_.
        changed();
        return false;
    }
    save(std::move(list));
    return true;
}

void HotkeySettingsModel::setEnabled(const std::string& action, bool enabled) {
    auto edited = config(action);
    edited.isEnabled = enabled;
    setConfig(action, std::move(edited));
}

void HotkeySettingsModel::resetToDefaults() {
    save(HotkeyConfig::defaults());
}

void HotkeySettingsModel::save(std::vector<HotkeyConfig> list) {
    hotkeys_ = HotkeyConfig::normalizedList(list);
    // Worked out again from the list being saved, so an accepted edit clears an earlier refusal
    // message, while a conflict that was already in the list is shown with the general text.
    conflictMessage_ = shortcutConflictMessage(hotkeys_);
    defaults_.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(hotkeys_));
    changed();
}

void HotkeySettingsModel::toggleRecording(const std::string& action) {
    if (recordingFor_ == action) {
        // recordingFor_ is not cleared here: stopping the recorder runs the stopped callback
        // below, which clears it and calls changed().
        stopRecording();
        return;
    }
    // Starting ends the recording of any other row first (its stop callback runs before this
    // row is marked).
    recorder_.start({
        [this, action](platform::KeyCode keyCode, platform::ModifierFlags modifiers) {
            auto edited = config(action);
            edited.keyCode = keyCode;
            edited.modifiers = modifiers;
            // The row still counts as recording while this saves, so the first changed() comes
            // with recordingFor_ set. The stopped callback that follows clears the mark and calls
            // changed() again.
            setConfig(action, std::move(edited));
        },
        [this, action] {
            if (recordingFor_ == action) {
                recordingFor_.reset();
                changed();
            }
        },
    });
    recordingFor_ = action;
    changed();
}

void HotkeySettingsModel::stopRecording() {
    recorder_.stop();
}

void HotkeySettingsModel::changed() {
    if (onChange) {
        onChange();
    }
}

}  // namespace dovren
