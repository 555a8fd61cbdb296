#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/HotkeyConfig.h"
#include "windows/HotkeyRecorder.h"
#include "windows/SymbolName.h"

namespace dovren::core {
class DefaultsStore;
}

namespace dovren {

// The hotkeys page without its widgets: the working copy of the hotkey list, the one conflict
// the application checks, and the recorder. Every accepted edit writes the whole list under
// "DovrenaHotkeys", which is all the hotkey manager needs to pick it up. An edit that would
// make the hands-free shortcut overlap hold-to-dictate is refused: the page keeps showing what
// is stored and says instead what was refused and why.
class HotkeySettingsModel {
  public:
    static constexpr const char* kConflictMessage =
        "Hands-free shortcut overlaps hold-to-dictate. Pick a different modifier or disable one "
        "shortcut.";

    struct Row {
        const char* action;
        const char* description;
    };
    struct Section {
        const char* title;
        SymbolName icon;
        std::vector<Row> rows;
    };
    // The two sections and their five rows, in page order.
    static const std::vector<Section>& sections();
    // The row's description; empty for an action the page does not show.
    static std::string actionDescription(const std::string& action);
    static std::optional<std::string> shortcutConflictMessage(
        const std::vector<HotkeyConfig>& list);
    // Why the edit of a row from `before` to `edited` was refused: the list it would have made,
    // `refused`, has the conflict above. Names the refused key (or the switch turned on) and the
    // shortcut it would overlap.
    static std::string refusalMessage(const HotkeyConfig& before, const HotkeyConfig& edited,
                                      const std::vector<HotkeyConfig>& refused);

    HotkeySettingsModel(core::DefaultsStore& defaults, platform::KeyboardMonitor& keyboard);

    // Called after every change of what the page shows.
    std::function<void()> onChange;

    const std::vector<HotkeyConfig>& hotkeys() const { return hotkeys_; }
    const std::optional<std::string>& conflictMessage() const { return conflictMessage_; }
    const std::optional<std::string>& recordingFor() const { return recordingFor_; }

    // Replaces the working copy with the stored list, when one is stored and reads.
    void loadHotkeys();
    // The row's record: the first entry for the action, else its default.
    HotkeyConfig config(const std::string& action) const;
    // Replaces the first entry for the action and saves. Returns false when the edit was
    // refused (a conflict) or there is no entry for the action.
    bool setConfig(const std::string& action, HotkeyConfig config);
    void setEnabled(const std::string& action, bool enabled);
    void resetToDefaults();

    // Starts (or, for the row already recording, stops) listening for the row's new shortcut.
    void toggleRecording(const std::string& action);
    void stopRecording();
    HotkeyRecorder& recorder() { return recorder_; }

  private:
    void save(std::vector<HotkeyConfig> list);
    void changed();

    core::DefaultsStore& defaults_;
    HotkeyRecorder recorder_;
    std::vector<HotkeyConfig> hotkeys_ = HotkeyConfig::defaults();
    std::optional<std::string> recordingFor_;
    std::optional<std::string> conflictMessage_;
};

}  // namespace dovren
