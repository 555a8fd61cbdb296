#pragma once

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/AppWindows.h"
#include "app/ui/RecentWindows.h"
#include "core/Published.h"
#include "core/Scheduler.h"
#include "core/Task.h"
#include "platform/Accessibility.h"
#include "platform/NotificationBus.h"
#include "platform/Workspace.h"

namespace dovren {

class AppState;
class DictationBarWindow;
class DictationController;
class ErrorDisplay;
class ErrorNotice;
class NoticeNotifications;
class HotkeyManager;
class StatusBarController;
class UpdateManager;

// The application shell: runs the launch sequence, asks for the permissions, follows the
// "show in the task bar" setting, answers the in-process requests of the menu and the windows,
// tracks the frontmost application, opens the windows on demand and tidies up at the end.
// Main thread only.
class AppDelegate {
  public:
    static constexpr core::Duration kMicrophonePollInterval = std::chrono::seconds(3);
    // How often the accessibility bus is looked for, for as long as the application runs: it
    // can appear and go at any time.
    static constexpr core::Duration kAccessibilityPollInterval = std::chrono::seconds(2);
    // What the user is offered while the accessibility bus cannot be reached.
    static constexpr const char* kAccessibilityOffer =
        "Dovren cannot reach the desktop's accessibility service, so it pastes text instead of "
        "inserting it directly. To turn accessibility on for this session, choose Turn On "
        "Accessibility on the Dictation page of Dovren's settings.";

    struct Collaborators {
        core::Scheduler& scheduler;
        platform::NotificationBus& notifications;
        platform::Workspace& workspace;
        AppState& state;
        DictationController& controller;
        HotkeyManager& hotkeys;
        // Touching the manager starts the updater.
        std::function<UpdateManager&()> updates;
        std::function<std::unique_ptr<StatusBarController>()> makeStatusBar;
        std::function<std::unique_ptr<DictationBarWindow>()> makeDictationBar;
        std::function<core::Task<bool>()> requestMicrophonePermission;
        std::function<bool()> isAccessibilityTrusted;
        // The speech engine's language and model loading.
        std::function<void(const std::string&)> setRecognitionLanguage;
        std::function<core::Task<void>()> loadModel;
        // Where the application state's errors are shown; null: nowhere.
        std::function<std::unique_ptr<ErrorDisplay>()> makeErrorDisplay;
        // Makes the display of one of the state's notices; null: they are not shown.
        std::function<std::unique_ptr<ErrorDisplay>()> makeNoticeDisplay;
        AppWindowContentFactory windowContent;
        std::ostream& out = std::cout;
        std::ostream& systemLog = std::cerr;
        // Turns on the session's accessibility switch and tells what came of it. Null: there is
        // none to turn on.
        std::function<core::Task<platform::AccessibilityRequest>()> requestAccessibility = {};
        // Whether the sound server that recording goes through is still there (a cheap check
        // that opens nothing). Null: nothing is watched between dictations.
        std::function<bool()> soundServerPresent = {};
    };

    explicit AppDelegate(Collaborators collaborators);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void applicationDidFinishLaunching();
    // A second launch of the application: the settings window.
    void applicationShouldHandleReopen();
    void applicationWillTerminate();

    void showSettingsWindow(int initialTab);
    void showOnboardingWindow();
    void closeOnboardingWindow();
    void showCheatSheetWindow();
    void showHistoryWindow();
    void checkForUpdates();
    // Brings the application forward: its most recently used open window, or the settings
    // window when none is open.
    void activateApplication();

    QWidget* window(AppWindowKind kind) const;
    std::optional<std::int32_t> lastExternalFrontmostPID() const { return lastExternalFrontmost_; }
    bool isPollingMicrophone() const { return micPermissionTimer_.isValid(); }
    bool isPollingAccessibility() const { return accessibilityTimer_.isValid(); }
    bool showsInTaskbar() const { return showInTaskbar_.value_or(false); }

  private:
    static core::Task<void> requestPermissions(AppDelegate* self, std::weak_ptr<bool> alive);
    static core::Task<void> startModel(AppDelegate* self);
    static core::Task<void> pollMicrophoneOnce(AppDelegate* self, std::weak_ptr<bool> alive);
    void setupHotkeys();
    void applyTaskbarRule(bool show);
    void setupNotificationObservers();
    void observeFrontmostApp();
    void noteFrontmost(const platform::RunningApplication& application);
    void startMicrophonePermissionPolling();
    // Between dictations, looks every few seconds whether the sound server has gone.
    void watchMicrophone();
    void startAccessibilityPolling();
    // Takes a new answer about the accessibility bus: the flag, a log line and the offer.
    void noteAccessibility(bool trusted);
    // Turns accessibility on as the user asked and tells them what came of it.
    static core::Task<void> turnOnAccessibility(AppDelegate* self, std::weak_ptr<bool> alive);
    void stopMicrophonePermissionPolling();
    void startDictation();
    AppWindowSlot& slot(AppWindowKind kind);
    void showWindow(AppWindowKind kind);

    Collaborators c_;
    std::unique_ptr<StatusBarController> statusBarController_;
    std::unique_ptr<DictationBarWindow> dictationBarWindow_;
    std::unique_ptr<ErrorDisplay> errorDisplay_;
    std::unique_ptr<ErrorNotice> errorNotice_;
    std::unique_ptr<NoticeNotifications> noticeNotifications_;
    std::vector<std::unique_ptr<AppWindowSlot>> windows_;
    RecentWindows recentWindows_;
    std::vector<core::Subscription> cancellables_;
    std::vector<core::Subscription> requestObservers_;
    core::Subscription workspaceObserver_;
    core::TimerHandle micPermissionTimer_;
    core::TimerHandle microphoneWatch_;
    core::TimerHandle accessibilityTimer_;
    bool micRequestInFlight_ = false;
    // The microphone flag as last seen, to tell a lost microphone from a refusal.
    bool microphoneGranted_ = false;
    // As last applied; absent before the first settings value.
    std::optional<bool> showInTaskbar_;
    std::optional<std::int32_t> lastExternalFrontmost_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dovren
