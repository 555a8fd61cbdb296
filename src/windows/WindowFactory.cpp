/*
 * Creates the content widget for a requested window kind and passes it the collaborators it needs.
 * Settings and history share one lazily built settings context, and the settings window calls back
 * into the factory for some of its pages. The factory must therefore outlive the windows it fills.
 */
#include "windows/WindowFactory.h"

#include <QPointer>

#include "windows/AIProviderStore.h"
#include "windows/AISettingsPage.h"
#include "windows/CheatSheetView.h"
#include "windows/HistoryWindow.h"
#include "windows/HotkeySettingsPage.h"
#include "windows/OnboardingView.h"
#include "windows/SettingsWindow.h"

namespace dovren {

// The collaborators are mostly references, so the objects behind them must outlive the factory.
WindowFactory::WindowFactory(Collaborators collaborators) : c_(std::move(collaborators)) {}

SettingsContext& WindowFactory::settingsContext() {
    if (!settingsContext_) {
        // c_.updates() runs here and not in the constructor, because asking for the manager starts
        // the updater. The first settings or history window triggers it, once.
        settingsContext_.emplace(SettingsContext{c_.state, c_.modelControl, c_.updates(),
                                                 c_.workspace, c_.notifications, c_.pasteboard,
                                                 c_.scheduler});
    }
    return *settingsContext_;
}

QWidget* WindowFactory::makeSettingsPage(SettingsDestination destination) {
    switch (destination) {
        case SettingsDestination::aiCommands:
            return new AICommandsSettingsView(c_.state, AIProviderStore(c_.defaults, c_.secrets),
                                              c_.llm);
        case SettingsDestination::hotkeys:
            return new HotkeySettingsView(c_.defaults, c_.keyboard);
        default:
            // Null tells the caller that this factory has no page for the destination.
            return nullptr;
    }
}

QWidget* WindowFactory::makeContent(AppWindowKind kind) {
    switch (kind) {
        case AppWindowKind::settings:
            return new SettingsWindow(
                settingsContext(), legacyTab(0),
                [this](SettingsDestination destination) { return makeSettingsPage(destination); });
        case AppWindowKind::history:
            return new HistoryView(settingsContext());
        case AppWindowKind::onboarding:
            return new OnboardingView(c_.onboarding, c_.notifications, c_.hotkeys());
        case AppWindowKind::cheatSheet: {
            // The view's dismiss action closes the window that hosts it.
            auto host = std::make_shared<QPointer<QWidget>>();
            // The callback has to exist before the view it closes, so both share a pointer that is
            // filled in just below. QPointer turns null once the view is destroyed, which makes a
            // late dismiss do nothing.
            auto* view = new CommandCheatSheetView(c_.hotkeys(), [host] {
                if (*host) {
                    (*host)->window()->close();
                }
            });
            *host = view;
            return view;
        }
    }
    return nullptr;
}

}  // namespace dovren
