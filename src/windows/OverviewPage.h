#pragma once

#include <QPixmap>
#include <QWidget>
#include <vector>

#include "core/Published.h"
#include "windows/SettingsContext.h"
#include "windows/SymbolName.h"

class QLabel;
class QPushButton;

namespace dovren {

class MetricTile;
class StackingRow;
class SettingsSection;

// A read-only summary: output mode, language and model; permissions and model readiness; the
// update status with a button that starts a check.
class OverviewPage final : public QWidget {
  public:
    explicit OverviewPage(SettingsContext& context, QWidget* parent = nullptr);

  private:
    struct StatusTile {
        QLabel* symbol;
        QLabel* detail;
        QPixmap ok;
        QPixmap attention;
    };
    StatusTile addStatusTile(StackingRow* row, const QString& title, SymbolName icon,
                             const char* name);
    void refresh();
    static void setStatus(StatusTile& tile, bool isOK, const QString& detail);

    SettingsContext& context_;
    MetricTile* modeTile_;
    MetricTile* languageTile_;
    MetricTile* modelTile_;
    StatusTile microphone_;
    StatusTile accessibility_;
    StatusTile model_;
    SettingsSection* updatesSection_;
    QLabel* statusMessage_;
    std::vector<core::Subscription> subscriptions_;
};

}  // namespace dovren
