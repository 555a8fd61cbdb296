#pragma once

#include <QWidget>
#include <vector>

#include "core/Published.h"
#include "windows/SettingsBlocks.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace dovren {

class UpdateManager;

// The updater's card: version, last check, the check button, the two automatic-update switches
// (kept by the updater itself), the status message and the feed address.
class UpdatesSettingsCard final : public SettingsCard {
  public:
    explicit UpdatesSettingsCard(UpdateManager& updateManager, QWidget* parent = nullptr);
    // Reads the updater's state again.
    void refresh();

  private:
    UpdateManager& updateManager_;
    QLabel* lastChecked_;
    QPushButton* check_;
    QCheckBox* automaticChecks_;
    QCheckBox* automaticDownloads_;
    QLabel* status_;
    std::vector<core::Subscription> subscriptions_;
};

class UpdatesPage final : public QWidget {
  public:
    explicit UpdatesPage(UpdateManager& updateManager, QWidget* parent = nullptr);
};

}  // namespace dovren
