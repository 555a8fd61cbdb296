#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/ui/StatusBarLogic.h"
#include "core/Published.h"
#include "platform/NotificationBus.h"
#include "records/DovrenaSettings.h"

class QMenu;
class QSystemTrayIcon;

namespace dovren {

// The published values the item follows.
struct StatusBarSources {
    core::Published<DovrenaSettings>& settings;
    core::Published<bool>& isDictating;
    core::Published<bool>& hasMicrophonePermission;
    core::Published<bool>& hasAccessibilityPermission;
    core::Published<ModelState>& modelState;
    core::Published<bool>& isModelLoading;
    core::Published<double>& loadingProgress;
    // The live hotkey list, for the dictation key the menu names.
    std::function<std::vector<HotkeyConfig>()> hotkeys;
    // Whether this build names an update feed; without one the menu offers no update check.
    bool hasUpdateFeed = true;
};

// What the menu's actions reach outside the notifications.
struct StatusBarActions {
    std::function<void()> showAbout;
    std::function<void()> quit;
};

// The application's tray item: its symbol follows the dictation and the speech model, and a
// click shows the menu of the application's main actions. Main thread only.
class StatusBarController {
  public:
    StatusBarController(platform::NotificationBus& notifications, StatusBarSources sources,
                        StatusBarActions actions);
    ~StatusBarController();
    StatusBarController(const StatusBarController&) = delete;
    StatusBarController& operator=(const StatusBarController&) = delete;

    // Shows or removes the item as the showMenuBarIcon setting says.
    void updateVisibility();
    // (Re)makes the four subscriptions; each delivers the current value first.
    void observeState();
    void updateIcon(bool isDictating);
    void updateIconForModelState(const ModelState& state);
    // Rebuilds the menu and attaches it to the item.
    void updateMenu();
    // Rebuilds the menu and pops it up at the pointer.
    void showMenu();
    std::string getStatusText() const;

    // The menu's action, as the item's menu entries run it.
    void perform(StatusMenuAction action);

    // Absent while the item is hidden.
    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
    QMenu& menu() const { return *menu_; }
    // The symbol last set on the item.
    const StatusSymbol& currentSymbol() const { return symbol_; }

  private:
    std::string keyHint() const;
    // The symbol for the dictation as given and the model as it is now.
    StatusSymbol stateSymbol(bool isDictating) const;
    void setSymbol(const StatusSymbol& symbol);
    void openSettings();

    platform::NotificationBus& notifications_;
    StatusBarSources sources_;
    StatusBarActions actions_;
    std::unique_ptr<QSystemTrayIcon> statusItem_;
    std::unique_ptr<QMenu> menu_;
    StatusSymbol symbol_;
    std::vector<core::Subscription> cancellables_;
};

}  // namespace dovren
