#include "app/ui/AppDelegate.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QWidget>

#include "app/AlertPresenter.h"
#include "app/AppState.h"
#include "app/DictationController.h"
#include "app/DictationEngine.h"
#include "app/FinalTextProcessor.h"
#include "app/HotkeyManager.h"
#include "app/SpokenCommands.h"
#include "app/TextInsertion.h"
#include "app/UpdateManager.h"
#include "app/ui/DictationBarWindow.h"
#include "app/ui/QtTestApp.h"
#include "app/ui/RecordingErrorDisplay.h"
#include "app/ui/StatusBarController.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/DiagnosticLog.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeAccessibility.h"
#include "fakes/FakeHardwareInfo.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakeKeyboardMonitor.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeSystemSounds.h"
#include "fakes/FakeUpdater.h"
#include "fakes/FakeWorkspace.h"
#include "platform/AudioCapture.h"
#include "records/ActionHistory.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;

// The controller's collaborators that these tests never reach.
class IdleEngine final : public DictationEngine {
  public:
    std::string modelStateDescription() const override { return "ready"; }
    // Success here is what lets startDictation reach the dictating state that the insertion test
    // waits for.
    bool startRecording() override { return true; }
    void stopRecording() override {}
    core::Task<void> finalizeTranscription() override { co_return; }
    core::Task<void> forceTranscribeNow() override { co_return; }
    core::Task<void> saveBufferState() override { co_return; }
    core::Task<void> restoreBufferState() override { co_return; }
    // Clearing and setting do nothing, so a transcript put into `text` before startDictation is
    // still there when the dictation stops.
    void clearText() override {}
    std::string currentText() const override { return text; }
    void setCurrentText(std::string) override {}

    std::string text;
};
// One object fills five roles, which is why the controller below is handed `parts` five times.
class IdleParts final : public TextInsertion,
                        public FinalTextProcessor,
                        public SpokenCommandParser,
                        public SpokenCommandExecutor,
                        public AlertPresenter {
  public:
    // A false answer makes the controller report kInsertionFailedMessage, which is how a test
    // brings up a real error banner text.
    core::Task<bool> insertText(std::string, std::optional<std::int32_t>) override {
        co_return insertionSucceeds;
    }
    core::Task<std::string> processText(std::string text) override { co_return text; }
    // No text is ever taken for a spoken command, so what was dictated goes on to insertText.
    std::optional<SpokenCommand> parse(const std::string&) override { return std::nullopt; }
    core::Task<SpokenCommandOutcome> execute(const SpokenCommand&, std::string,
                                             std::string) override {
        co_return SpokenCommandOutcome{true};
    }
    std::size_t runWarning(const AlertContent&) override { return 0; }

    bool insertionSucceeds = true;
};

// The window that has the keyboard once the window system has handled what is pending.
QWidget* activeWindow() {
    // Activation arrives as window system events; without handling them first, the answer would be
    // the window that was active before the last activateWindow or show.
    QCoreApplication::processEvents();
    return QApplication::activeWindow();
}

// The user turns to another program: the application has no active window any more.
void leaveTheApplication() {
    // This window takes the activation away from the delegate's windows and is then destroyed on
    // return, which leaves none active. The events have to be processed while it still exists, or
    // the activation would not have moved yet.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QCoreApplication::processEvents();
}

// Content of a fixed size, as the cheat sheet and the onboarding tour are.
QWidget* fixedContent(AppWindowKind kind) {
    // The widget has no parent, so it belongs to whoever called the factory. Kinds other than the
    // two below get no size here; the sizes tested for them (820x640 for the settings, 600x600 for
    // the history) come from the delegate.
    auto* content = new QWidget;
    if (kind == AppWindowKind::cheatSheet) {
        content->setFixedSize(550, 500);
    } else if (kind == AppWindowKind::onboarding) {
        content->setFixedSize(500, 450);
    }
    return content;
}

// Members are constructed in the order they are declared, and many take references to earlier
// ones: the state takes the scheduler and the defaults, the controller takes the state, the engine
// and the parts. Moving one up would hand its constructor objects that do not exist yet.
class AppDelegateTest : public ::testing::Test {
  protected:
    // Qt needs its application before the first widget, and SetUp runs only after the members are
    // constructed. So no widget may be a member by value; they come into being from make() on.
    void SetUp() override { testing_support::qtTestApp(); }
    // This body runs before the members are destroyed, so the path can still be used. Removing a
    // file that was not written is no error.
    ~AppDelegateTest() override { std::filesystem::remove(logFile); }

    // Builds the delegate from the fixture's members. The lambdas capture `this` and read the
    // fields when called, so a field changed later in a test counts without another make(). A
    // second call constructs the new delegate before the old one is destroyed, and the reference
    // returned by the first is dead from then on.
    AppDelegate& make() {
        delegate = std::make_unique<AppDelegate>(AppDelegate::Collaborators{
            scheduler,
            notifications,
            workspace,
            state,
            controller,
            hotkeys,
            [this]() -> UpdateManager& { return updates; },
            [] { return nullptr; },
            [] { return nullptr; },
            [this] { return microphoneRequest(); },
            [this] { return accessibility.trusted; },
            [this](const std::string& language) { languages.push_back(language); },
            [this]() -> core::Task<void> {
                ++modelLoads;
                co_return;
            },
            [this] {
                // The display belongs to the delegate but writes into a vector of the fixture, so
                // the record outlives the display. Errors and notices have a vector each, which
                // lets a test tell on which of the two a message came up.
                return std::make_unique<testing_support::RecordingErrorDisplay>(errorDisplayCalls);
            },
            [this] {
                return std::make_unique<testing_support::RecordingErrorDisplay>(noticeDisplayCalls);
            },
            fixedContent,
            out,
            systemLog,
            [this] { return accessibility.requestTrust(); },
            [this] { return soundServerPresent; },
        });
        return *delegate;
    }
    // A permission request that answers `microphoneAnswer` after `microphoneDelay`.
    core::Task<bool> microphoneRequest() {
        // Counted at the start of the request, while the answer is read only after the wait. A
        // request begun with a refusal pending therefore returns true if the test sets
        // microphoneAnswer to true before the delay is over.
        ++microphoneRequests;
        co_await core::sleepFor(scheduler, microphoneDelay);
        co_return microphoneAnswer;
    }
    void setSettings(const std::function<void(DovrenaSettings&)>& change) {
        // Works on a copy and puts it back whole with set(), which is what the delegate reacts to;
        // one call is one change, however many fields it touches.
        auto settings = state.settings.get();
        change(settings);
        state.settings.set(settings);
    }

    // Whether the sound server can be found, asked apart from the microphone requests: looking at
    // it does not raise microphoneRequests.
    bool soundServerPresent = true;
    // runUntilIdle finishes what is due now but does not move on to later timers: with the
    // microphone refused, the launch leaves the count at one request, and the second comes only
    // after advanceBy(3s).
    core::ManualScheduler scheduler;
    platform::NotificationBus notifications{scheduler};
    // Kept for the whole test, so a delegate made later in the same test finds what an earlier one
    // stored.
    core::DefaultsStoreInMemory defaults;
    fakes::FakeHardwareInfo hardware;
    ActionHistory actionHistory;
    AppState state{AppState::Collaborators{scheduler, defaults, hardware, nullptr, nullptr, nullptr,
                                           actionHistory}};
    fakes::FakeWorkspace workspace;
    fakes::FakeKeyboardMonitor keyboard;
    fakes::FakeAccessibility accessibility;
    fakes::FakeKeySynthesizer keys;
    fakes::FakePasteboard pasteboard;
    fakes::FakeSystemSounds sounds;
    // The process id keeps test programs running at the same time from sharing a log file. Tests
    // within one program run one after another and use the same name again.
    std::filesystem::path logFile = std::filesystem::temp_directory_path() /
                                    ("app-delegate-" + std::to_string(::getpid()) + ".log");
    std::ostringstream out;
    // Handed to the delegate alone, unlike `out`, which the diagnostic log and the controller
    // write to as well. Lines found here are the delegate's own.
    std::ostringstream systemLog;
    core::DiagnosticLog log{logFile, out, out};
    IdleEngine engine;
    IdleParts parts;
    // The controller and the delegate share microphoneRequest, so microphoneRequests counts the
    // requests of both.
    DictationController controller{DictationController::Collaborators{
        scheduler, state, engine, parts, parts, parts, parts, workspace, pasteboard, sounds, parts,
        log, [this] { return microphoneRequest(); }, [](std::int32_t) { return true; }, out}};
    HotkeyManager hotkeys{{scheduler, defaults, keyboard, keys, log}};
    // `updates` below takes ownership; this pointer stays behind so that tests can read the
    // counts. It must be declared before `updates`, whose initialiser uses it, and it is valid for
    // as long as `updates` lives.
    fakes::FakeUpdater* updater = new fakes::FakeUpdater;
    // A build with an update feed (never fetched: the updater is a fake).
    UpdateManager updates{scheduler,
                          std::unique_ptr<platform::Updater>(updater),
                          {{UpdateManager::kFeedURLKey, "http://127.0.0.1:9/feed.json"}}};

    bool microphoneAnswer = true;
    core::Duration microphoneDelay = 0ns;
    int microphoneRequests = 0;
    std::vector<std::string> languages;
    int modelLoads = 0;
    std::vector<std::string> errorDisplayCalls;
    std::vector<std::string> noticeDisplayCalls;
    // Declared last so that it is destroyed first: the delegate holds references to nearly
    // everything above and must be gone before they are.
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, LaunchRunsTheSequence) {
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    // With a start position of 0, rfind can match only at the very beginning, so this asks whether
    // the output starts with the line and does not search the rest.
    EXPECT_EQ(out.str().rfind("Dovren started\n", 0), 0u);
    EXPECT_TRUE(state.hasMicrophonePermission.get());
    EXPECT_TRUE(state.hasAccessibilityPermission.get());
    // The first request was granted, so there is nothing to poll for.
    EXPECT_FALSE(delegate->isPollingMicrophone());
    EXPECT_EQ(updater->startCount, 1);
    EXPECT_FALSE(delegate->showsInTaskbar());
    EXPECT_EQ(languages, std::vector<std::string>{"auto"});
    EXPECT_EQ(modelLoads, 1);
    EXPECT_TRUE(hotkeys.onHotkeyPressed && hotkeys.onCommandModeReleased);
}

TEST_F(AppDelegateTest, NoticesFoundBeforeLaunchAndLaterOnesAreShown) {
    // Posted before a delegate exists, so nobody is listening yet; the launch has to pick it up
    // from the state.
    state.postNotice({UserNotice::kSettingsFileTopic, "the settings file is a folder"});
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    // No scheduler run follows: the notice has to reach the display within this call.
    state.postNotice({UserNotice::kMicrophoneTopic, "the microphone stopped"});
    EXPECT_EQ(noticeDisplayCalls, (std::vector<std::string>{"the settings file is a folder",
                                                            "the microphone stopped"}));
    EXPECT_TRUE(errorDisplayCalls.empty());
}

TEST_F(AppDelegateTest, EnglishOnlyModelIsSwitchedForOtherLanguages) {
    struct Case {
        std::string language, model, expected;
    };
    // The ".en" ending is dropped unless the language is "en" itself. "auto" counts as another
    // language, so "base.en" becomes "base"; with "en" it stays, and "large-v3-turbo" has no such
    // ending to drop.
    const Case cases[] = {{"auto", "base.en", "base"},
                          {"hi", "small.en", "small"},
                          {"en", "base.en", "base.en"},
                          {"auto", "large-v3-turbo", "large-v3-turbo"}};
    for (const auto& c : cases) {
        setSettings([&](DovrenaSettings& s) {
            s.language = c.language;
            s.whisperModel = c.model;
        });
        // Each pass launches a new delegate, since the model is checked at launch against the
        // settings just stored.
        make().applicationDidFinishLaunching();
        scheduler.runUntilIdle();
        EXPECT_EQ(state.settings->whisperModel, c.expected);
        const auto stored = DovrenaSettings::fromJson(*defaults.get("DovrenaSettings"));
        if (c.expected != c.model) {
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->whisperModel, c.expected);
            // The log is not cleared between passes. The model's name in the searched text keeps
            // the second pass, with "small.en", from being satisfied by the line the first wrote
            // for "base.en".
            EXPECT_NE(systemLog.str().find("Switching from English-only '" + c.model + "'"),
                      std::string::npos);
        }
        // The list grows with every pass, so only its last entry belongs to this one.
        EXPECT_EQ(languages.back(), c.language);
    }
}

TEST_F(AppDelegateTest, AccessibilityFollowsTheBusAndIsTurnedOnOnlyWhenAsked) {
    accessibility.trusted = false;
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    EXPECT_FALSE(state.hasAccessibilityPermission.get());
    // Counts the notices present now, not those ever posted. Expecting exactly 1 after several
    // posts also checks that a new notice on the topic replaces the old one.
    const auto offered = [this] {
        return std::ranges::count_if(*state.notices, [](const UserNotice& notice) {
            return notice.topic == UserNotice::kAccessibilityTopic;
        });
    };
    ASSERT_EQ(offered(), 1) << "the user is told what to do";
    EXPECT_NE(state.notices->front().text.find("Turn On Accessibility"), std::string::npos);
    scheduler.advanceBy(10s);
    EXPECT_EQ(accessibility.trustRequests, 0) << "never switched on unasked";

    // The bus appears (another program started it), then goes.
    accessibility.trusted = true;
    // Nothing is posted to announce the change; the delegate finds it by its own regular check,
    // which has to come round within these two seconds.
    scheduler.advanceBy(2s);
    EXPECT_TRUE(state.hasAccessibilityPermission.get());
    EXPECT_EQ(offered(), 0);
    accessibility.trusted = false;
    scheduler.advanceBy(2s);
    EXPECT_FALSE(state.hasAccessibilityPermission.get());
    EXPECT_EQ(offered(), 1);
    const auto lines = systemLog.str();
    scheduler.advanceBy(10s);
    EXPECT_EQ(systemLog.str(), lines) << "a line when the state changes, not at every check";

    // The user asks for it on the Dictation page and is told what came of it: why it could not
    // be turned on, or which open applications need a restart.
    const auto told = [this] {
        return state.notices->empty() ? std::string() : state.notices->front().text;
    };
    // The request is made but fails, as the fake does not grant it yet, so the permission stays
    // off and the notice now gives the reason instead of the offer.
    notifications.post("TurnOnAccessibility");
    scheduler.runUntilIdle();
    EXPECT_EQ(accessibility.trustRequests, 1);
    EXPECT_FALSE(state.hasAccessibilityPermission.get());
    EXPECT_EQ(offered(), 1);
    EXPECT_EQ(told(),
              "Accessibility could not be turned on: the session bus could not start the "
              "accessibility service. Dovren goes on pasting text instead of inserting it "
              "directly.");

    accessibility.grantsOnRequest = true;
    // Applications that were already running when accessibility came on; the notice has to end
    // with their names, in this order.
    accessibility.needRestart = {"Gedit", "XTerm"};
    notifications.post("TurnOnAccessibility");
    scheduler.runUntilIdle();
    EXPECT_EQ(accessibility.trustRequests, 2);
    EXPECT_TRUE(state.hasAccessibilityPermission.get());
    EXPECT_EQ(offered(), 1);
    EXPECT_THAT(told(), ::testing::StartsWith("Accessibility is on for this session"));
    EXPECT_THAT(told(), ::testing::EndsWith("restart them so that text goes into them directly "
                                            "(until then it is pasted): Gedit, XTerm."));
    // Dismissed, it stays away while nothing changes.
    state.withdrawNotice(UserNotice::kAccessibilityTopic);
    scheduler.advanceBy(10s);
    EXPECT_EQ(offered(), 0);
}

TEST_F(AppDelegateTest, ALostMicrophoneIsLookedForAgainUntilItIsBack) {
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    ASSERT_TRUE(state.hasMicrophonePermission.get());
    ASSERT_FALSE(delegate->isPollingMicrophone());

    // The sound server went away during a dictation.
    microphoneAnswer = false;
    // The delegate watches this flag, so the polling has begun by the time set() returns.
    state.hasMicrophonePermission.set(false);
    EXPECT_TRUE(delegate->isPollingMicrophone());
    EXPECT_NE(systemLog.str().find("The microphone is no longer available. Polling..."),
              std::string::npos);
    const int before = microphoneRequests;
    // The poll interval is three seconds: ticks at 3 s and 6 s make two requests, both refused.
    // The tick at 9 s, in the next step, is the first to be granted.
    scheduler.advanceBy(6s);
    EXPECT_EQ(microphoneRequests, before + 2);
    EXPECT_FALSE(state.hasMicrophonePermission.get());

    microphoneAnswer = true;
    scheduler.advanceBy(3s);
    EXPECT_TRUE(state.hasMicrophonePermission.get());
    EXPECT_FALSE(delegate->isPollingMicrophone());
}

// The sound server going away between dictations is seen within the poll interval, as a loss
// during a dictation is; during a dictation the capture tells it instead.
TEST_F(AppDelegateTest, ASoundServerGoneBetweenDictationsIsSeenAndLookedForAgain) {
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    ASSERT_TRUE(state.hasMicrophonePermission.get());

    soundServerPresent = false;
    state.isDictating.set(true);
    // Two poll intervals pass with the server gone, and the permission still holds because a
    // dictation is running.
    scheduler.advanceBy(6s);
    EXPECT_TRUE(state.hasMicrophonePermission.get());
    EXPECT_FALSE(delegate->isPollingMicrophone());

    state.isDictating.set(false);
    // Refused from here on, so that requests made after the loss is noticed cannot bring the
    // permission straight back.
    microphoneAnswer = false;
    scheduler.advanceBy(3s);
    EXPECT_FALSE(state.hasMicrophonePermission.get());
    EXPECT_TRUE(delegate->isPollingMicrophone());
    EXPECT_NE(systemLog.str().find("The microphone is no longer available. Polling..."),
              std::string::npos);

    soundServerPresent = true;
    microphoneAnswer = true;
    scheduler.advanceBy(3s);
    EXPECT_TRUE(state.hasMicrophonePermission.get());
    EXPECT_FALSE(delegate->isPollingMicrophone());
}

TEST_F(AppDelegateTest, RefusedMicrophoneIsPolledWithOneRequestAtATime) {
    microphoneAnswer = false;
    accessibility.trusted = false;
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    EXPECT_FALSE(state.hasMicrophonePermission.get());
    EXPECT_FALSE(state.hasAccessibilityPermission.get());
    EXPECT_TRUE(delegate->isPollingMicrophone());
    EXPECT_NE(systemLog.str().find("Microphone permission not yet granted. Polling..."),
              std::string::npos);
    EXPECT_NE(
        systemLog.str().find("Accessibility bus not found: text is pasted instead of inserted "
                             "directly"),
        std::string::npos);

    scheduler.advanceBy(3s);
    EXPECT_EQ(microphoneRequests, 2);
    // A request that takes longer than the poll interval: later ticks do not pile up requests.
    microphoneDelay = 7s;
    // Counted from the launch, this tick at 6 s starts the third request, which takes until 13 s.
    // The ticks at 9 s and 12 s find it still running and start none, so the count stays at 3.
    scheduler.advanceBy(3s);
    EXPECT_EQ(microphoneRequests, 3);
    scheduler.advanceBy(6s);
    EXPECT_EQ(microphoneRequests, 3);

    microphoneAnswer = true;
    // Holds for later requests only; the one under way keeps the seven seconds it started with,
    // but will return the new answer.
    microphoneDelay = 0ns;
    scheduler.advanceBy(3s);  // the slow request comes back with the grant
    scheduler.advanceBy(3s);
    EXPECT_TRUE(state.hasMicrophonePermission.get());
    EXPECT_FALSE(delegate->isPollingMicrophone());
    EXPECT_NE(systemLog.str().find("Microphone permission now granted!"), std::string::npos);
    const int requests = microphoneRequests;
    // Ten poll intervals without a request show that the polling has really ended, not just that
    // its flag is off.
    scheduler.advanceBy(30s);
    EXPECT_EQ(microphoneRequests, requests);
}

TEST_F(AppDelegateTest, WindowsOpenOnceAndAnewAfterClosing) {
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    notifications.post("ShowSettings");
    notifications.post("ShowSettings");
    scheduler.runUntilIdle();
    QWidget* settings = delegate->window(AppWindowKind::settings);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->objectName(), "settings");
    EXPECT_EQ(settings->windowTitle(), "Dovren Settings");
    EXPECT_EQ(settings->size(), QSize(820, 640));
    EXPECT_FALSE(settings->windowFlags() & Qt::WindowMaximizeButtonHint);
    int settingsWindows = 0;
    // Looks through all of the application's top-level windows, hidden ones too, because
    // delegate->window() would not reveal a second settings window that the delegate had lost
    // track of.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        settingsWindows += window->objectName() == "settings";
    }
    EXPECT_EQ(settingsWindows, 1);

    settings->close();
    // A window that is deleted later goes only when its DeferredDelete event is delivered. No
    // event loop is running in the test, and processEvents would leave such events waiting, so
    // they are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(delegate->window(AppWindowKind::settings), nullptr);
    // With no window open, reopening the application brings up the settings.
    delegate->applicationShouldHandleReopen();
    ASSERT_NE(delegate->window(AppWindowKind::settings), nullptr);
    EXPECT_TRUE(delegate->window(AppWindowKind::settings)->isVisible());

    struct Case {
        const char* request;
        AppWindowKind kind;
        const char* title;
        QSize size;
    };
    for (const auto& c :
         {Case{"ShowHistory", AppWindowKind::history, "Dovren History", {600, 600}},
          // These two take the size of their content.
          Case{"ShowCheatSheet", AppWindowKind::cheatSheet, "Command Reference", {550, 500}},
          Case{"ShowOnboarding", AppWindowKind::onboarding, "Welcome to Dovren", {500, 450}}}) {
        notifications.post(c.request);
        scheduler.runUntilIdle();
        ASSERT_NE(delegate->window(c.kind), nullptr) << c.request;
        EXPECT_EQ(delegate->window(c.kind)->windowTitle(), c.title);
        EXPECT_EQ(delegate->window(c.kind)->size(), c.size);
        // One size: no maximise button.
        EXPECT_EQ(delegate->window(c.kind)->minimumSize(), delegate->window(c.kind)->maximumSize());
        EXPECT_FALSE(delegate->window(c.kind)->windowFlags() & Qt::WindowMaximizeButtonHint);
    }
}

TEST_F(AppDelegateTest, OnboardingResetsItsFlagAndClosesOnRequest) {
    defaults.set("DovrenaHasSeenOnboarding", true);
    make().applicationDidFinishLaunching();
    notifications.post("ShowOnboarding");
    scheduler.runUntilIdle();
    // The flag has to be stored as false: a missing value does not compare equal to false, so
    // erasing the key would fail here.
    EXPECT_EQ(defaults.get("DovrenaHasSeenOnboarding"), false);
    // Set back to true so that the second reset can be seen; otherwise the false left by the first
    // would pass.
    defaults.set("DovrenaHasSeenOnboarding", true);
    notifications.post("ShowOnboarding");  // already open: fronted, and the flag reset again
    scheduler.runUntilIdle();
    EXPECT_EQ(defaults.get("DovrenaHasSeenOnboarding"), false);
    notifications.post("CloseOnboarding");
    scheduler.runUntilIdle();
    EXPECT_EQ(delegate->window(AppWindowKind::onboarding), nullptr);
}

TEST_F(AppDelegateTest, TaskbarFollowsTheSetting) {
    make().applicationDidFinishLaunching();
    notifications.post("ShowHistory");
    scheduler.runUntilIdle();
    QWidget* history = delegate->window(AppWindowKind::history);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->windowType(), Qt::Tool);  // no task-bar entry by default

    setSettings([](DovrenaSettings& s) { s.showDockIcon = true; });
    EXPECT_TRUE(delegate->showsInTaskbar());
    // It is still the same widget, changed in place. Qt hides a widget when its window flags
    // change, so the delegate has to show it again, which the next check makes sure of.
    EXPECT_EQ(history->windowType(), Qt::Window);
    EXPECT_TRUE(history->isVisible());
    // Switching on activates the application: its open window comes forward, no other opens.
    EXPECT_EQ(activeWindow(), history);
    EXPECT_EQ(delegate->window(AppWindowKind::settings), nullptr);

    setSettings([](DovrenaSettings& s) { s.playSounds = false; });
    setSettings([](DovrenaSettings& s) { s.showDockIcon = false; });
    EXPECT_FALSE(delegate->showsInTaskbar());
    EXPECT_EQ(history->windowType(), Qt::Tool);
}

TEST_F(AppDelegateTest, ActivationFrontsTheMostRecentWindowOrOpensTheSettings) {
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    delegate->activateApplication();  // nothing open yet
    QWidget* settings = delegate->window(AppWindowKind::settings);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());

    notifications.post("ShowHistory");
    scheduler.runUntilIdle();
    QWidget* history = delegate->window(AppWindowKind::history);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(activeWindow(), history);
    // The history was opened later, but the settings are now the window used last. The checks that
    // follow show that use decides and not the order of opening.
    settings->activateWindow();  // the user goes back to the settings window
    EXPECT_EQ(activeWindow(), settings);
    leaveTheApplication();
    EXPECT_EQ(activeWindow(), nullptr);
    delegate->activateApplication();
    EXPECT_EQ(activeWindow(), settings);

    settings->close();
    // The closed window has to be gone before the next activation, which must then fall back to
    // the history, the one still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    leaveTheApplication();
    delegate->activateApplication();
    EXPECT_EQ(activeWindow(), history);
    EXPECT_EQ(delegate->window(AppWindowKind::settings), nullptr);  // one was open: none made

    notifications.post("CheckForUpdates");  // the update check activates the application too
    scheduler.runUntilIdle();
    EXPECT_EQ(activeWindow(), history);
    EXPECT_EQ(updater->checkCount, 1);
}

TEST_F(AppDelegateTest, TheStateErrorIsShownForAsLongAsItIsSet) {
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    state.showError("first");
    scheduler.advanceBy(1s);
    // The second error starts the time afresh: it goes at one second plus kErrorDisplayTime. The
    // first one's time runs out a second earlier and must hide nothing, so a single "(hidden)" is
    // expected.
    state.showError("second");
    EXPECT_EQ(errorDisplayCalls, (std::vector<std::string>{"first", "second"}));
    scheduler.advanceBy(AppState::kErrorDisplayTime - 1ms);
    EXPECT_EQ(errorDisplayCalls.size(), 2u);
    scheduler.advanceBy(1ms);
    EXPECT_EQ(errorDisplayCalls, (std::vector<std::string>{"first", "second", "(hidden)"}));
}

// A notice of four lines is not gone before it can be read; a short one keeps the state's time.
TEST_F(AppDelegateTest, ALongErrorStaysUpForTheTimeToReadIt) {
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    const std::string longMessage =
        "The AI provider rejected the request: the API key was not accepted. Open Settings > AI, "
        "enter the key again or choose another provider, then say the command once more. The "
        "text you selected was left as it was.";
    const auto readingTime = errorReadingTime(longMessage);
    // Makes sure the message is long enough for the steps below to mean something; the next line
    // checks that a short message gets no less than the state's usual time.
    EXPECT_GE(readingTime, 10s);
    EXPECT_EQ(errorReadingTime("Microphone permission is required."), AppState::kErrorDisplayTime);

    state.showError(longMessage);
    scheduler.advanceBy(AppState::kErrorDisplayTime);
    EXPECT_EQ(errorDisplayCalls, (std::vector<std::string>{longMessage}));
    // Together with the step before, this adds up to the reading time less one millisecond, the
    // last moment at which the message must still be up.
    scheduler.advanceBy(readingTime - AppState::kErrorDisplayTime - 1ms);
    EXPECT_EQ(errorDisplayCalls.size(), 1u);
    scheduler.advanceBy(1ms);
    EXPECT_EQ(errorDisplayCalls, (std::vector<std::string>{longMessage, "(hidden)"}));

    // A new error while the long one is still being read replaces it and keeps its own time.
    errorDisplayCalls.clear();
    state.showError(longMessage);
    // Past the usual time but within the reading time, so the long message is still up when the
    // short one replaces it. The short one then goes after kErrorDisplayTime, whatever was left of
    // the long one's time.
    scheduler.advanceBy(AppState::kErrorDisplayTime + 1s);
    state.showError("short");
    scheduler.advanceBy(AppState::kErrorDisplayTime);
    EXPECT_EQ(errorDisplayCalls, (std::vector<std::string>{longMessage, "short", "(hidden)"}));
}

TEST_F(AppDelegateTest, AFailedInsertionAndAMissingMicrophoneAreShown) {
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    engine.text = "hello there";
    parts.insertionSucceeds = false;
    controller.startDictation();
    scheduler.runUntilIdle();
    ASSERT_TRUE(state.isDictating.get());
    controller.stopDictationAndInsert();
    scheduler.advanceBy(1s);
    // Stops the test here if nothing was shown, since front() on an empty vector is undefined.
    ASSERT_FALSE(errorDisplayCalls.empty());
    EXPECT_EQ(errorDisplayCalls.front(), DictationController::kInsertionFailedMessage);
    // Two lines of text: up for the time to read them.
    scheduler.advanceBy(errorReadingTime(DictationController::kInsertionFailedMessage));
    EXPECT_EQ(errorDisplayCalls.back(), "(hidden)");

    errorDisplayCalls.clear();
    // microphoneAnswer is still true; the flag in the state is enough to refuse the start.
    state.hasMicrophonePermission.set(false);
    controller.startDictation();
    scheduler.runUntilIdle();
    EXPECT_EQ(errorDisplayCalls, std::vector<std::string>{platform::kNoAudioInputMessage});
    EXPECT_FALSE(state.isDictating.get());
}

TEST_F(AppDelegateTest, TracksTheLastOtherFrontmostApplication) {
    // Already in front before the launch, so no activation is reported for it; the delegate has to
    // ask for it when it starts.
    workspace.frontmost = platform::RunningApplication{100, "gedit", "Text Editor"};
    make().applicationDidFinishLaunching();
    scheduler.runUntilIdle();
    EXPECT_EQ(delegate->lastExternalFrontmostPID(), 100);
    // Dovren itself coming to the front does not count, so the last other application remains 100.
    workspace.activate({4242, "dovren", "Dovren"});
    scheduler.runUntilIdle();
    EXPECT_EQ(delegate->lastExternalFrontmostPID(), 100);
    workspace.activate({300, "firefox", "Firefox"});
    scheduler.runUntilIdle();
    EXPECT_EQ(delegate->lastExternalFrontmostPID(), 300);
}

TEST_F(AppDelegateTest, UpdateRequestChecksAndTerminationStopsListening) {
    make().applicationDidFinishLaunching();
    notifications.post("CheckForUpdates");
    scheduler.runUntilIdle();
    EXPECT_EQ(updater->checkCount, 1);
    EXPECT_EQ(updates.statusMessage.get(), "Checking for updates...");

    // The delegate object lives on until the fixture is destroyed, so it is this call, and not its
    // destructor, that has to end the listening: the workspace has no observer left, and the
    // second request leaves the count at 1.
    delegate->applicationWillTerminate();
    EXPECT_EQ(workspace.activationObserverCount(), 0u);
    notifications.post("CheckForUpdates");
    scheduler.runUntilIdle();
    EXPECT_EQ(updater->checkCount, 1);
}

}  // namespace
}  // namespace dovren
