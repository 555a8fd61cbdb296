#pragma once

#include <QWidget>
#include <functional>
#include <map>

#include "core/Published.h"
#include "windows/SettingsContext.h"
#include "windows/SettingsDestination.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dovren {

class SettingsSidebarItem;

// Builds the pages that other parts of the window code own (AI & Commands, Hotkeys). A factory
// that returns null leaves the page empty.
using SettingsPageFactory = std::function<QWidget*(SettingsDestination)>;

// The settings window's content: a sidebar with the logo, the simple / power mode switch, the
// pages the mode lists and a footer; and the selected page, built anew whenever it is selected.
class SettingsWindow final : public QWidget {
  public:
    static constexpr int kWidth = 820;
    static constexpr int kHeight = 640;

    SettingsWindow(SettingsContext& context, SettingsDestination initial,
                   SettingsPageFactory otherPages = {}, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    SettingsDestination selectedDestination() const { return selected_; }
    void select(SettingsDestination destination);
    QWidget* currentPage() const { return page_; }
    std::vector<SettingsDestination> listedDestinations() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* makeSidebar();
    void rebuildSidebarRows();
    void refreshMode();
    void showSelectedPage();
    QWidget* makePage(SettingsDestination destination);
    void normalizeDestinationForCurrentMode();

    SettingsContext& context_;
    SettingsPageFactory otherPages_;
    SettingsDestination selected_;
    UIComplexity shownMode_;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::map<SettingsDestination, SettingsSidebarItem*> rows_;
    QPushButton* simpleButton_ = nullptr;
    QPushButton* powerButton_ = nullptr;
    QLabel* footer_ = nullptr;
    QVBoxLayout* detailLayout_ = nullptr;
    QWidget* page_ = nullptr;
    core::Subscription settingsSubscription_;
};

// The key used in object names: "overview", "dictation", "aiCommands", ...
std::string_view destinationKey(SettingsDestination destination);

}  // namespace dovren
