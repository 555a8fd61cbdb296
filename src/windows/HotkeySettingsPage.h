#pragma once

#include <QWidget>
#include <map>
#include <string>

#include "windows/HotkeySettingsModel.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace dovren {

class VoiceCommandsReference;

// The "Hotkeys" page: the five shortcuts in two sections, each with its switch and recorder
// button, the conflict warning, the voice command reference and "Reset to Defaults". Every
// accepted change is written at once under "DovrenaHotkeys". A recording ends with the page.
class HotkeySettingsView final : public QWidget {
  public:
    HotkeySettingsView(core::DefaultsStore& defaults, platform::KeyboardMonitor& keyboard,
                       QWidget* parent = nullptr);

    HotkeySettingsModel& model() { return model_; }
    QPushButton* recorderButton(const std::string& action) const;
    QCheckBox* enabledSwitch(const std::string& action) const;
    QLabel* conflictLabel() const { return conflict_; }
    VoiceCommandsReference* reference() const { return reference_; }

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    struct RowWidgets {
        QCheckBox* enabled;
        QLabel* name;
        QPushButton* recorder;
    };

    QWidget* makeRow(const HotkeySettingsModel::Row& row);
    void refresh();

    HotkeySettingsModel model_;
    std::map<std::string, RowWidgets> rows_;
    QLabel* conflict_ = nullptr;
    VoiceCommandsReference* reference_ = nullptr;
};

}  // namespace dovren
