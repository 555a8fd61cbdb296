#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "WindowsTestContext.h"
#include "app/ui/AppWindows.h"
#include "commands/LLMService.h"
#include "commands/LocalTextProcessor.h"
#include "commands/RecordingTextEnhancer.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeKeyboardMonitor.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FakeSpellChecker.h"
#include "windows/OnboardingManager.h"
#include "windows/WindowFactory.h"

namespace dovren::testing_support {

// The application's window factory over test doubles, and the windows it fills as the
// application opens them.
struct AppWindowsTestContext {
    explicit AppWindowsTestContext(DovrenaSettings initial = {}, bool withUpdateFeed = true)
        : test(std::move(initial), withUpdateFeed) {}

    // Opens the window of that kind as the application does (not in the task bar).
    QWidget& open(AppWindowKind kind) {
        auto& slot = windowSlots.emplace_back(std::make_unique<AppWindowSlot>(
            kind, [this](AppWindowKind made) { return factory.makeContent(made); }));
        return slot->show(false);
    }

    WindowsTestContext test;
    testing_support::RecordingTextEnhancer enhancer;
    fakes::FakeSpellChecker spelling;
    LocalTextProcessor local{enhancer, spelling};
    fakes::FakeHttpClient http;
    fakes::FakeSecretStore secrets;
    LLMService llm{{http, secrets, test.defaults, local}};
    fakes::FakeKeyboardMonitor keyboard;
    OnboardingManager onboarding{test.defaults};
    std::vector<HotkeyConfig> hotkeys = HotkeyConfig::defaults();
    WindowFactory factory{{*test.appState, [this]() -> UpdateManager& { return *test.updates; },
                           test.model, llm, [this] { return hotkeys; }, onboarding, test.defaults,
                           test.scheduler, test.workspace, test.notifications, test.pasteboard,
                           secrets, keyboard}};
    std::vector<std::unique_ptr<AppWindowSlot>> windowSlots;
};

// The content of type T in a window the application opened.
template <class T>
T* contentOf(QWidget& window) {
    for (auto* candidate : window.findChildren<QWidget*>()) {
        if (auto* typed = dynamic_cast<T*>(candidate)) {
            return typed;
        }
    }
    ADD_FAILURE() << "no such content in " << window.objectName().toStdString();
    return nullptr;
}

}  // namespace dovren::testing_support
