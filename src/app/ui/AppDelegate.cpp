/*
 * Runs the application shell from launch to quit. Launching builds the bars and displays, connects
 * the hotkeys, and starts coroutines for the permissions and the speech model that may still be
 * waiting when it returns. After that, work arrives through repeating timers, state subscriptions
 * and bus notifications, and ends in the shared state, the dictation controller or a window slot.
 * The alive_ token tells hotkey callbacks and the permission coroutines that the delegate is gone,
 * while the other callbacks rely on their timers and subscriptions ending with it.
 */
#include "app/ui/AppDelegate.h"

#include "app/AppState.h"
#include "app/DictationController.h"
#include "app/HotkeyManager.h"
#include "app/UpdateManager.h"
#include "app/ui/DictationBarWindow.h"
#include "app/ui/ErrorNotice.h"
#include "app/ui/NoticeNotifications.h"
#include "app/ui/StatusBarController.h"
#include "core/DefaultsStore.h"
#include "platform/Accessibility.h"

namespace dovren {

namespace names = platform::notification_names;

AppDelegate::AppDelegate(Collaborators collaborators) : c_(std::move(collaborators)) {
    // The order must match the numeric values of AppWindowKind, because slot() and window() use
    // the kind as an index without a range check. A new kind needs its entry here too.
    for (const auto kind : {AppWindowKind::settings, AppWindowKind::history,
                            AppWindowKind::onboarding, AppWindowKind::cheatSheet}) {
        windows_.push_back(std::make_unique<AppWindowSlot>(kind, c_.windowContent));
    }
}

AppDelegate::~AppDelegate() {
    // Must come first: the token has this one owner, so every weak copy expires here, and a
    // callback that runs during the teardown or later leaves the delegate alone.
    alive_.reset();
    applicationWillTerminate();
}

AppWindowSlot& AppDelegate::slot(AppWindowKind kind) {
    return *windows_[static_cast<std::size_t>(kind)];
}

QWidget* AppDelegate::window(AppWindowKind kind) const {
    return windows_[static_cast<std::size_t>(kind)]->window();
}

void AppDelegate::applicationDidFinishLaunching() {
    c_.out << "Dovren started" << std::endl;
    statusBarController_ = c_.makeStatusBar();
    // Called for its effect alone: the first use creates the manager, which starts the updater.
    c_.updates();
    dictationBarWindow_ = c_.makeDictationBar();
    // The controller gets a plain pointer; the delegate keeps ownership of the bar.
    c_.controller.setDictationBar(dictationBarWindow_.get());
    if (c_.makeErrorDisplay) {
        errorDisplay_ = c_.makeErrorDisplay();
        // The notice refers to the display, so errorDisplay_ is declared before errorNotice_ and
        // outlives it on destruction.
        errorNotice_ = std::make_unique<ErrorNotice>(c_.state, *errorDisplay_, c_.scheduler);
    }
    if (c_.makeNoticeDisplay) {
        noticeNotifications_ =
            std::make_unique<NoticeNotifications>(c_.state, c_.makeNoticeDisplay);
    }
    setupHotkeys();
    requestPermissions(this, alive_);
    cancellables_.push_back(c_.state.settings.subscribe(
        [this](const DovrenaSettings& settings) { applyTaskbarRule(settings.showDockIcon); }));
    // A microphone lost later (its device or the sound server gone, during a dictation, at its
    // start or between dictations) is looked for again.
    microphoneGranted_ = c_.state.hasMicrophonePermission.get();
    cancellables_.push_back(c_.state.hasMicrophonePermission.onChange([this](bool granted) {
        // A loss is a change from granted to refused. A refusal at launch never was granted, so it
        // does not count here; requestPermissions starts the polling for it.
        const bool lost = microphoneGranted_ && !granted;
        microphoneGranted_ = granted;
        // With polling already running or a request still waiting for its answer, a second start
        // would gain nothing.
        if (lost && !micPermissionTimer_.isValid() && !micRequestInFlight_) {
            c_.systemLog << "Dovren: ⚠️ The microphone is no longer available. Polling..."
                         << std::endl;
            startMicrophonePermissionPolling();
        }
    }));
    watchMicrophone();
    setupNotificationObservers();
    observeFrontmostApp();
    startModel(this);
}

void AppDelegate::setupHotkeys() {
    auto& hotkeys = c_.hotkeys;
    const std::weak_ptr<bool> alive = alive_;
    // Wraps a controller operation in a callback that checks the token first. The hotkey manager
    // is not owned here and keeps these callbacks after monitoring stops, so they can outlive the
    // delegate.
    const auto bind = [this, alive](void (DictationController::*operation)()) {
        return [this, alive, operation] {
            if (!alive.expired()) {
                (c_.controller.*operation)();
            }
        };
    };
    hotkeys.onHotkeyPressed = [this, alive] {
        if (!alive.expired()) {
            startDictation();
        }
    };
    hotkeys.onHotkeyReleased = bind(&DictationController::stopDictationAndInsert);
    hotkeys.onEscapePressed = bind(&DictationController::cancelDictation);
    hotkeys.onHandsFreeToggle = bind(&DictationController::toggleHandsFreeMode);
    hotkeys.onCommandModePressed = bind(&DictationController::enterCommandMode);
    hotkeys.onCommandModeReleased = bind(&DictationController::exitCommandMode);
    // Comes last so that no key event arrives before its callback is set.
    hotkeys.startMonitoring();
}

void AppDelegate::startDictation() {
    // The controller keeps its own tasks; this one needs no handle.
    c_.controller.startDictation();
}

void AppDelegate::applyTaskbarRule(bool show) {
    // The optional is empty before the first value and then equals neither true nor false, so even
    // an initial false is applied to the windows.
    if (showInTaskbar_ == show) {
        return;
    }
    // Stored before the activation below, since that may open the settings window, and showWindow
    // reads this value through showsInTaskbar.
    showInTaskbar_ = show;
    for (const auto& window : windows_) {
        window->setShownInTaskbar(show);
    }
    if (show) {
        activateApplication();
    }
}

// Static, with the token passed by value, so that the token lives in the coroutine's own frame.
// After the wait, self may dangle and must not be touched until the token has been checked.
core::Task<void> AppDelegate::requestPermissions(AppDelegate* self, std::weak_ptr<bool> alive) {
    const bool granted = co_await self->c_.requestMicrophonePermission();
    if (alive.expired()) {
        co_return;
    }
    self->c_.state.hasMicrophonePermission.set(granted);
    if (!granted) {
        self->c_.systemLog << "Dovren: ⚠️ Microphone permission not yet granted. Polling..."
                           << std::endl;
        self->startMicrophonePermissionPolling();
    }
    const bool trusted = self->c_.isAccessibilityTrusted();
    // Set before the polling starts, so that the first tick compares against this answer and does
    // not post the same offer again.
    self->c_.state.hasAccessibilityPermission.set(trusted);
    if (!trusted) {
        self->c_.systemLog << "Dovren: ⚠️ " << platform::kNoAccessibilityBusMessage
                           << std::endl;
        self->c_.state.postNotice({UserNotice::kAccessibilityTopic, kAccessibilityOffer});
    }
    self->startAccessibilityPolling();
}

void AppDelegate::startAccessibilityPolling() {
    accessibilityTimer_.cancel();
    accessibilityTimer_ = c_.scheduler.repeat(kAccessibilityPollInterval, [this] {
        const bool trusted = c_.isAccessibilityTrusted();
        // Acts on a change alone; otherwise the log line and the notice would repeat every two
        // seconds.
        if (trusted != c_.state.hasAccessibilityPermission.get()) {
            noteAccessibility(trusted);
        }
    });
}

void AppDelegate::noteAccessibility(bool trusted) {
    c_.state.hasAccessibilityPermission.set(trusted);
    if (trusted) {
        c_.systemLog << "Dovren: ✅ Accessibility bus reachable: text is inserted directly"
                     << std::endl;
        c_.state.withdrawNotice(UserNotice::kAccessibilityTopic);
    } else {
        c_.systemLog << "Dovren: ⚠️ " << platform::kNoAccessibilityBusMessage << std::endl;
        c_.state.postNotice({UserNotice::kAccessibilityTopic, kAccessibilityOffer});
    }
}

// Asks for the accessibility switch and reports the outcome in the log and as a notice. Without a
// requestAccessibility collaborator it ends silently.
core::Task<void> AppDelegate::turnOnAccessibility(AppDelegate* self, std::weak_ptr<bool> alive) {
    if (!self->c_.requestAccessibility) {
        co_return;
    }
    self->c_.systemLog << "Dovren: Turning on accessibility for this session, as asked"
                       << std::endl;
    const auto request = co_await self->c_.requestAccessibility();
    if (alive.expired()) {
        co_return;
    }
    // The repeating poll may have seen the change during the wait and noted it already; the
    // comparison avoids noting it twice.
    if (request.trusted != self->c_.state.hasAccessibilityPermission.get()) {
        self->noteAccessibility(request.trusted);
    }
    std::string told;
    if (request.trusted) {
        told = "Accessibility is on for this session: Dovren inserts text directly.";
        if (!request.needRestart.empty()) {
            told +=
                " These applications were open before and do not show their text to it yet; "
                "restart them so that text goes into them directly (until then it is "
                "pasted): ";
            for (std::size_t i = 0; i < request.needRestart.size(); ++i) {
                // The separator goes before every name but the first, so the names A and B end the
                // message as "A, B.".
                told += (i ? ", " : "") + request.needRestart[i];
            }
            told += ".";
        }
    } else {
        told = "Accessibility could not be turned on: " + request.problem +
               ". Dovren goes on pasting text instead of inserting it directly.";
    }
    self->c_.systemLog << "Dovren: " << told << std::endl;
    // Posted after noteAccessibility, which withdraws notices of this same topic when the bus is
    // reachable; in the other order that would take this message away.
    self->c_.state.postNotice({UserNotice::kAccessibilityTopic, told});
}

void AppDelegate::startMicrophonePermissionPolling() {
    micPermissionTimer_.cancel();
    micPermissionTimer_ = c_.scheduler.repeat(kMicrophonePollInterval, [this] {
        // A tick while the previous request still waits for its answer asks nothing new.
        if (!micRequestInFlight_) {
            pollMicrophoneOnce(this, alive_);
        }
    });
}

// Setting the flag to false is all this does about a loss: the change handler from the launch
// sequence then logs it and starts the polling that looks for the microphone again.
void AppDelegate::watchMicrophone() {
    if (!c_.soundServerPresent) {
        return;
    }
    // During a dictation the capture itself tells a loss.
    microphoneWatch_ = c_.scheduler.repeat(kMicrophonePollInterval, [this] {
        // The sound server is queried last, and so not at all while the flag is already false or a
        // dictation is running.
        if (c_.state.hasMicrophonePermission.get() && !c_.state.isDictating.get() &&
            !c_.soundServerPresent()) {
            c_.state.hasMicrophonePermission.set(false);
        }
    });
}

void AppDelegate::stopMicrophonePermissionPolling() {
    micPermissionTimer_.cancel();
    // An empty handle makes isValid() false, which the loss handler checks before it starts
    // polling again and pollMicrophoneOnce checks before it uses an answer.
    micPermissionTimer_ = {};
}

// Makes one request and leaves the timer running after a refusal, so the next tick asks again. The
// in-flight flag keeps slow answers from piling up requests.
core::Task<void> AppDelegate::pollMicrophoneOnce(AppDelegate* self, std::weak_ptr<bool> alive) {
    self->micRequestInFlight_ = true;
    const bool granted = co_await self->c_.requestMicrophonePermission();
    if (alive.expired()) {
        co_return;
    }
    self->micRequestInFlight_ = false;
    // Polling may have been stopped during the wait, for instance by termination; a late grant is
    // then dropped.
    if (granted && self->micPermissionTimer_.isValid()) {
        self->c_.systemLog << "Dovren: ✅ Microphone permission now granted!" << std::endl;
        self->c_.state.hasMicrophonePermission.set(true);
        self->stopMicrophonePermissionPolling();
    }
}

core::Task<void> AppDelegate::startModel(AppDelegate* self) {
    auto settings = self->c_.state.settings.get();
    self->c_.systemLog << "Dovren: Startup - language='" << settings.language << "', model='"
                       << settings.whisperModel << "'" << std::endl;
    // An English-only model cannot serve another language: with the language "de", "base.en"
    // becomes "base". The changed settings go into the state and the stored defaults, so the next
    // launch starts from the new name.
    if (settings.language != "en" && settings.whisperModel.ends_with(".en")) {
        std::string multilingual = settings.whisperModel;
        // Erasing keeps the position, so the search resumes where the removed part stood:
        // "a.en.en" becomes "a.en" and then "a".
        for (auto at = multilingual.find(".en"); at != std::string::npos;
             at = multilingual.find(".en", at)) {
            multilingual.erase(at, 3);
        }
        self->c_.systemLog << "Dovren: ⚠️ Switching from English-only '"
                           << settings.whisperModel << "' to multilingual '" << multilingual
                           << "' for language '" << settings.language << "'" << std::endl;
        settings.whisperModel = multilingual;
        self->c_.state.settings.set(settings);
        settings.save(self->c_.state.defaults());
    }
    // Read from the state again to include the switch above, and handed over before the model load
    // begins.
    self->c_.setRecognitionLanguage(self->c_.state.settings.get().language);
    // Nothing of the delegate is touched after this wait.
    co_await self->c_.loadModel();
}

void AppDelegate::setupNotificationObservers() {
    // The handlers capture the delegate without the token, so they depend on requestObservers_
    // being cleared before it goes away. The notification's content is ignored.
    const auto on = [this](std::string_view name, std::function<void()> handler) {
        requestObservers_.push_back(c_.notifications.observe(
            name, [handler = std::move(handler)](const platform::Notification&) { handler(); }));
    };
    on(names::showSettings, [this] { showSettingsWindow(0); });
    on(names::showOnboarding, [this] { showOnboardingWindow(); });
    on(names::closeOnboarding, [this] { closeOnboardingWindow(); });
    on(names::showCheatSheet, [this] { showCheatSheetWindow(); });
    on(names::showHistory, [this] { showHistoryWindow(); });
    on(names::checkForUpdates, [this] { checkForUpdates(); });
    on(names::startDictation, [this] { startDictation(); });
    on(names::turnOnAccessibility, [this] { turnOnAccessibility(this, alive_); });
}

void AppDelegate::observeFrontmostApp() {
    // The callback reports later activations; the application already in front has to be noted
    // separately.
    if (const auto front = c_.workspace.frontmostApplication()) {
        noteFrontmost(*front);
    }
    workspaceObserver_ = c_.workspace.onApplicationActivated(
        [this](const platform::RunningApplication& application) { noteFrontmost(application); });
}

void AppDelegate::noteFrontmost(const platform::RunningApplication& application) {
    // Skips this application itself, so the last target survives a visit to its windows: if
    // process 200 was in front and then this one, 100, comes forward, 200 stays recorded.
    if (application.processIdentifier == c_.workspace.currentProcessIdentifier()) {
        return;
    }
    lastExternalFrontmost_ = application.processIdentifier;
    c_.controller.setLastExternalFrontmostApplication(application);
}

void AppDelegate::applicationShouldHandleReopen() {
    showSettingsWindow(0);
}

// Each window brings the application forward by coming to the front itself.
void AppDelegate::showSettingsWindow(int) {
    // Every caller opens the Dictation page, the window's first.
    showWindow(AppWindowKind::settings);
}

void AppDelegate::showOnboardingWindow() {
    // Opening the window marks onboarding as not yet seen; closing it here does not change that
    // mark.
    c_.state.defaults().set("DovrenaHasSeenOnboarding", false);
    showWindow(AppWindowKind::onboarding);
}

void AppDelegate::closeOnboardingWindow() {
    slot(AppWindowKind::onboarding).close();
}

void AppDelegate::showCheatSheetWindow() {
    showWindow(AppWindowKind::cheatSheet);
}

void AppDelegate::showHistoryWindow() {
    showWindow(AppWindowKind::history);
}

void AppDelegate::showWindow(AppWindowKind kind) {
    // Recording the shown window lets activateApplication find the most recently used one later.
    recentWindows_.note(&slot(kind).show(showsInTaskbar()));
}

void AppDelegate::checkForUpdates() {
    // With no window visible this opens the settings window, so the application is in front before
    // the check starts.
    activateApplication();
    c_.updates().checkForUpdates();
}

void AppDelegate::activateApplication() {
    if (QWidget* window = recentWindows_.mostRecentVisible()) {
        bringForward(*window);
    } else {
        showSettingsWindow(0);
    }
}

// Stops the sources of new calls: hotkeys, workspace and request observers, and the three timers.
// The windows, bars and state subscriptions stay until the delegate is destroyed. The destructor
// runs this too, so it must tolerate a second call.
void AppDelegate::applicationWillTerminate() {
    c_.hotkeys.stopMonitoring();
    workspaceObserver_.cancel();
    requestObservers_.clear();
    stopMicrophonePermissionPolling();
    microphoneWatch_.cancel();
    microphoneWatch_ = {};
    accessibilityTimer_.cancel();
    accessibilityTimer_ = {};
}

}  // namespace dovren
