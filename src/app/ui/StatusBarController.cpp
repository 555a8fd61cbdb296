#include "app/ui/StatusBarController.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/ui/AppWindows.h"
#include "app/ui/MenuInformationLine.h"
#include "app/ui/StatusSymbolIcon.h"

namespace dovren {

namespace names = platform::notification_names;

namespace {

// Calls back when the application's palette changes: the desktop switched between a light and a
// dark theme while the application runs.
class PaletteWatcher final : public QObject {
  public:
    PaletteWatcher(QObject* parent, std::function<void()> changed)
        : QObject(parent), changed_(std::move(changed)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() &&
            event->type() == QEvent::ApplicationPaletteChange) {
            changed_();
        }
        return false;
    }

  private:
    std::function<void()> changed_;
};

}  // namespace

StatusBarController::StatusBarController(platform::NotificationBus& notifications,
                                         StatusBarSources sources, StatusBarActions actions)
    : notifications_(notifications),
      sources_(sources),
      actions_(std::move(actions)),
      menu_(std::make_unique<QMenu>()) {
    menu_->setObjectName("statusmenu");
    // The status line and the enabled states are computed when the menu opens.
    QObject::connect(menu_.get(), &QMenu::aboutToShow, menu_.get(), [this] { updateMenu(); });
    // The plain symbol is drawn in the theme's colours.
    new PaletteWatcher(menu_.get(), [this] { setSymbol(symbol_); });
    updateVisibility();
    observeState();
}

StatusBarController::~StatusBarController() {
    cancellables_.clear();
    if (statusItem_) {
        statusItem_->hide();
    }
}

void StatusBarController::updateVisibility() {
    const bool wanted = sources_.settings.get().showMenuBarIcon;
    if (wanted && !statusItem_) {
        statusItem_ = std::make_unique<QSystemTrayIcon>();
        setSymbol(stateSymbol(sources_.isDictating.get()));
        QObject::connect(
            statusItem_.get(), &QSystemTrayIcon::activated, menu_.get(),
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::MiddleClick) {
                    showMenu();
                }
            });
        updateMenu();
        statusItem_->show();
    } else if (!wanted && statusItem_) {
        statusItem_->hide();
        statusItem_.reset();
    }
}

void StatusBarController::observeState() {
    cancellables_.clear();
    cancellables_.push_back(
        sources_.settings.subscribe([this](const DovrenaSettings&) { updateVisibility(); }));
    cancellables_.push_back(
        sources_.isDictating.subscribe([this](bool dictating) { updateIcon(dictating); }));
    cancellables_.push_back(sources_.modelState.subscribe([this](const ModelState& state) {
        updateMenu();
        updateIconForModelState(state);
    }));
    cancellables_.push_back(sources_.isModelLoading.subscribe([this](bool) { updateMenu(); }));
}

void StatusBarController::setSymbol(const StatusSymbol& symbol) {
    if (!statusItem_) {
        return;
    }
    symbol_ = symbol;
    statusItem_->setIcon(statusSymbolIcon(symbol));
    statusItem_->setToolTip(QString::fromStdString(symbol.description));
}

StatusSymbol StatusBarController::stateSymbol(bool isDictating) const {
    // Outside a dictation the symbol is the model's, as the menu's status line says (an attempt
    // that failed for want of a model leaves the error symbol up).
    return isDictating ? dictationStatusSymbol(true)
                       : modelStatusSymbol(sources_.modelState.get().kind);
}

void StatusBarController::updateIcon(bool isDictating) {
    setSymbol(stateSymbol(isDictating));
}

void StatusBarController::updateIconForModelState(const ModelState& state) {
    if (sources_.isDictating.get()) {
        return;  // the recording symbol stays for the whole dictation
    }
    setSymbol(modelStatusSymbol(state.kind));
}

std::string StatusBarController::keyHint() const {
    return dictationKeyHint(sources_.hotkeys ? sources_.hotkeys() : std::vector<HotkeyConfig>{});
}

std::string StatusBarController::getStatusText() const {
    return statusText(sources_.modelState.get(), sources_.loadingProgress.get(),
                      sources_.isDictating.get(), sources_.hasMicrophonePermission.get(),
                      sources_.hasAccessibilityPermission.get(), keyHint());
}

void StatusBarController::updateMenu() {
    menu_->clear();
    const bool ready = sources_.modelState.get().kind == ModelState::Kind::ready;
    for (const auto& item :
         statusMenuItems(getStatusText(), ready, keyHint(), sources_.hasUpdateFeed)) {
        if (item.separator) {
            menu_->addSeparator();
            continue;
        }
        const QString title = QString::fromStdString(item.title);
        // An entry that does nothing (the status line, the key hint) is there to be read.
        if (item.action == StatusMenuAction::none) {
            addInformationLine(*menu_, title);
            continue;
        }
        QAction* entry = menu_->addAction(title);
        entry->setEnabled(item.enabled);
        // Queued: the menu is rebuilt from inside some actions.
        QObject::connect(
            entry, &QAction::triggered, menu_.get(),
            [this, action = item.action] { perform(action); }, Qt::QueuedConnection);
    }
    if (statusItem_) {
        statusItem_->setContextMenu(menu_.get());
    }
}

void StatusBarController::showMenu() {
    updateMenu();
    if (!statusItem_) {
        return;
    }
    menu_->popup(QCursor::pos());
}

// The window each action opens comes to the front by itself, which brings the application
// forward; the update check brings it forward through its handler.
void StatusBarController::perform(StatusMenuAction action) {
    switch (action) {
        case StatusMenuAction::startDictation:
            notifications_.post(names::startDictation);
            break;
        case StatusMenuAction::showHistory:
            notifications_.post(names::showHistory);
            break;
        case StatusMenuAction::showCheatSheet:
            notifications_.post(names::showCheatSheet);
            break;
        case StatusMenuAction::checkForUpdates:
            notifications_.post(names::checkForUpdates);
            break;
        case StatusMenuAction::showAbout:
            if (actions_.showAbout) {
                actions_.showAbout();
            }
            break;
        case StatusMenuAction::openSettings:
            openSettings();
            break;
        case StatusMenuAction::quit:
            if (actions_.quit) {
                actions_.quit();
            }
            break;
        case StatusMenuAction::none:
            break;
    }
}

void StatusBarController::openSettings() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "settings" || window->windowTitle().contains("Settings")) {
            bringForward(*window);
            return;
        }
    }
    // The settings window has one route: the application's handler of this request.
    notifications_.post(names::showSettings);
}

}  // namespace dovren
