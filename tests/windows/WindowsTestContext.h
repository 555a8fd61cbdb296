#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "app/UpdateManager.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeHardwareInfo.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeUpdater.h"
#include "fakes/FakeWorkspace.h"
#include "platform/NotificationBus.h"
#include "records/ActionHistory.h"
#include "windows/ReadableStyle.h"
#include "windows/SettingsContext.h"
#include "windows/SpeechModelControl.h"

namespace dovren::testing_support {

// The one QApplication of a test program, on the offscreen platform. It is never destroyed:
// Qt's clean-up routines at exit would run after the static caches they touch are gone.
inline QApplication& windowsTestApp() {
    static int argc = 1;
    static char name[] = "dovren-windows-test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        QApplication::setStyle(QStringLiteral("Fusion"));
        useReadableWidgetStyle();
        return made;
    }();
    return *app;
}

// A speech engine whose model state the test sets; records configurations and reloads. A
// reload runs until the test finishes it.
class FakeModelControl final : public SpeechModelControl {
  public:
    bool isModelLoading() const override { return loading; }
    bool isModelReady() const override { return ready; }
    bool isReloadRunning() const override { return reloadRunning; }
    std::string modelProblem() const override { return problem; }
    core::Subscription onModelChange(std::function<void()> handler) override {
        return changes.onChange([handler = std::move(handler)](int) { handler(); });
    }
    void configureMode(const DovrenaSettings& settings) override { configured.push_back(settings); }
    core::Task<void> reloadModel(bool preferANE) override {
        ++reloadRequests;
        preferredANE = preferANE;
        reloadRunning = true;
        announce();
        return core::Task<void>();
    }

    void setState(bool isLoading, bool isReady) {
        loading = isLoading;
        ready = isReady;
        problem.clear();
        announce();
    }
    void fail(std::string reason) {
        loading = false;
        ready = false;
        problem = std::move(reason);
        announce();
    }
    void finishReload() {
        reloadRunning = false;
        announce();
    }
    void announce() { changes.set(*changes + 1); }

    bool loading = false;
    bool ready = false;
    bool reloadRunning = false;
    std::string problem;
    bool preferredANE = false;
    int reloadRequests = 0;
    std::vector<DovrenaSettings> configured;
    core::Published<int> changes{0};
};

// Everything the windows work with, made of test doubles, with the stored settings counted.
struct WindowsTestContext {
    // The bundle has an update feed unless `withUpdateFeed` is false; it is never fetched.
    explicit WindowsTestContext(DovrenaSettings initial = {}, bool withUpdateFeed = true) {
        windowsTestApp();
        auto updaterOwned = std::make_unique<fakes::FakeUpdater>();
        updater = updaterOwned.get();
        nlohmann::json bundle{{"CFBundleShortVersionString", "1.4"}, {"CFBundleVersion", "27"}};
        if (withUpdateFeed) {
            bundle[UpdateManager::kFeedURLKey] = "http://127.0.0.1:9/feed.json";
        }
        updates = std::make_unique<UpdateManager>(scheduler, std::move(updaterOwned), bundle);
        appState = std::make_unique<AppState>(AppState::Collaborators{
            scheduler, defaults, hardware, nullptr, nullptr, nullptr, actionHistory});
        // Exactly the settings the test asks for, without the mending done when they load.
        appState->settings.set(initial);
        initial.save(defaults);
        context_ = std::make_unique<SettingsContext>(SettingsContext{
            *appState, model, *updates, workspace, notifications, pasteboard, scheduler});
        writes = defaults.onChange([this](const std::string& key) { ++writeCount[key]; });
        notificationSubscriptions.push_back(notifications.observe(
            "ShowOnboarding",
            [this](const platform::Notification& n) { posted.push_back(n.name); }));
        notificationSubscriptions.push_back(notifications.observe(
            "ShowCheatSheet",
            [this](const platform::Notification& n) { posted.push_back(n.name); }));
    }

    SettingsContext& context() { return *context_; }
    const DovrenaSettings& settings() const { return appState->settings.get(); }
    DovrenaSettings stored() const {
        return DovrenaSettings::fromJson(*defaults.get(DovrenaSettings::kStorageKey)).value();
    }
    int settingsWrites() { return writeCount[DovrenaSettings::kStorageKey]; }

    core::ManualScheduler scheduler;
    core::DefaultsStoreInMemory defaults;
    fakes::FakeHardwareInfo hardware;
    ActionHistory actionHistory;
    fakes::FakeUpdater* updater = nullptr;
    std::unique_ptr<UpdateManager> updates;
    std::unique_ptr<AppState> appState;
    FakeModelControl model;
    fakes::FakeWorkspace workspace;
    platform::NotificationBus notifications{scheduler};
    fakes::FakePasteboard pasteboard;
    std::map<std::string, int> writeCount;
    core::Subscription writes;
    std::vector<core::Subscription> notificationSubscriptions;
    std::vector<std::string> posted;

  private:
    std::unique_ptr<SettingsContext> context_ = nullptr;
};

// The descendant with the object name, of type T (most window classes have no meta-object of
// their own, so the type is checked with dynamic_cast).
template <class T = QWidget>
T* child(QObject* root, const char* name) {
    for (auto* candidate : root->findChildren<QObject*>(QString::fromLatin1(name))) {
        if (auto* found = dynamic_cast<T*>(candidate)) {
            return found;
        }
    }
    ADD_FAILURE() << "no child named " << name;
    return nullptr;
}

inline void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Default settings in that interface mode.
inline DovrenaSettings inMode(UIComplexity mode) {
    DovrenaSettings settings;
    settings.uiComplexity = mode;
    return settings;
}

}  // namespace dovren::testing_support
