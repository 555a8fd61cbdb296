#pragma once

#include <QWidget>
#include <map>
#include <vector>

#include "core/Published.h"
#include "platform/Workspace.h"
#include "records/DovrenaSettings.h"
#include "windows/DictationLogic.h"
#include "windows/SettingsContext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dovren {

class SegmentedControl;

class PermissionRow;
class SettingsRow;
class SettingsSection;
class StatusPill;

// How speech becomes text: output mode, language or spoken style, clean-up switches, the
// speech model with its status and reload, the two permissions and the tour and cheat sheet.
// Every control writes the settings at once; the page refreshes from the settings without
// writing back.
class DictationPage final : public QWidget {
  public:
    explicit DictationPage(SettingsContext& context, QWidget* parent = nullptr);

  private:
    void buildOutputSection(QVBoxLayout* page);
    void buildCleanupSection(QVBoxLayout* page);
    void buildModelSection(QVBoxLayout* page);
    void buildPermissionsSection(QVBoxLayout* page);

    void chooseOutputMode(TranscriptionMode mode);
    void choosePreset(WhisperModelPreset preset);
    void openPane(platform::SettingsPane pane);
    void showWindow(std::string_view notification);
    void onSettingsChanged();
    void refresh();
    void refreshModelStatus();

    SettingsContext& context_;
    DovrenaSettings previous_;
    SettingsSection* outputSection_ = nullptr;
    std::map<TranscriptionMode, QPushButton*> modeButtons_;
    SettingsRow* secondaryRow_ = nullptr;
    QComboBox* secondaryPicker_ = nullptr;
    std::vector<std::pair<QCheckBox*, bool DovrenaSettings::*>> toggles_;
    SettingsRow* modelRow_ = nullptr;
    QComboBox* modelMenu_ = nullptr;
    SegmentedControl* presetPicker_ = nullptr;
    std::map<WhisperModelPreset, QPushButton*> presetButtons_;
    StatusPill* modelPill_ = nullptr;
    QPushButton* reload_ = nullptr;
    QLabel* modelProblem_ = nullptr;
    PermissionRow* microphone_ = nullptr;
    PermissionRow* accessibility_ = nullptr;
    QLabel* permissionHelp_ = nullptr;
    // The offer to turn on the session's accessibility, while the bus cannot be reached.
    QWidget* accessibilityOffer_ = nullptr;
    std::vector<core::Subscription> subscriptions_;
};

}  // namespace dovren
