// The composition root: builds the real platform layer and the process-wide instances once, then
// hands the Qt event loop to the application shell.
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "ApplicationAdapters.h"
#include "AutoLearningTracker.h"
#include "BuildInfo.h"
#include "CleanupServices.h"
#include "TestRecognizerProviders.h"
#include "app/AppState.h"
#include "app/DictationController.h"
#include "app/HotkeyDisplayName.h"
#include "app/HotkeyManager.h"
#include "app/ProcessProbe.h"
#include "app/TextInserter.h"
#include "app/UpdateManager.h"
#include "app/ui/AppDelegate.h"
#include "app/ui/DesktopNotifications.h"
#include "app/ui/DictationBarWindow.h"
#include "app/ui/DovrenaLogo.h"
#include "app/ui/ErrorBanner.h"
#include "app/ui/FeedUpdater.h"
#include "app/ui/ModelLoadNotice.h"
#include "app/ui/NoticeNotifications.h"
#include "app/ui/QtAlertPresenter.h"
#include "app/ui/QuitSignals.h"
#include "app/ui/Screenshots.h"
#include "app/ui/SingleInstance.h"
#include "app/ui/StatusBarController.h"
#include "app/ui/UpdateWindow.h"
#include "commands/CommandExecutor.h"
#include "commands/CommandLog.h"
#include "commands/LLMService.h"
#include "commands/LocalTextProcessor.h"
#include "commands/TextEnhancer.h"
#include "commands/VoiceCommandParser.h"
#include "commands/VoiceCommandType.h"
#include "core/DefaultsStore.h"
#include "core/DiagnosticLog.h"
#include "language/SpeakerProfile.h"
#include "linux/AtspiAccessibility.h"
#include "linux/CanberraSystemSounds.h"
#include "linux/ClipboardHandOver.h"
#include "linux/ClipboardPasteboard.h"
#include "linux/CurlHttpClient.h"
#include "linux/EwmhWorkspace.h"
#include "linux/HardwareInfoLinux.h"
#include "linux/HunspellSpellChecker.h"
#include "linux/NaturalLanguageAnalyzer.h"
#include "linux/PortAudioCapture.h"
#include "linux/QtPrimarySelection.h"
#include "linux/QtScheduler.h"
#include "linux/SecretServiceStore.h"
#include "linux/X11KeySynthesizer.h"
#include "linux/X11KeyboardMonitor.h"
#include "linux/X11Session.h"
#include "pipeline/SmartTextEnhancer.h"
#include "records/ActionHistory.h"
#include "records/AppContext.h"
#include "speech/AudioEngine.h"
#include "speech/ModelRecognizerProvider.h"
#include "speech/ModelStore.h"
#include "speech/TranscriptionEngine.h"
#include "whisper/Recognizer.h"
#include "windows/OnboardingManager.h"
#include "windows/ReadableStyle.h"
#include "windows/SpeechModelControl.h"
#include "windows/WindowFactory.h"

namespace dovren {
namespace {

// The clean-up pipeline's enhancer as the local text processor of the AI commands uses it.
class SmartEnhancerForCommands final : public TextEnhancer {
  public:
    // Only a reference is kept, so the enhancer must outlive this adapter. In run() it belongs to
    // the clean-up services, which are declared earlier and therefore destroyed later.
    explicit SmartEnhancerForCommands(SmartTextEnhancer& enhancer) : enhancer_(enhancer) {}
    core::Task<std::string> enhance(std::string text) override {
        co_return co_await enhancer_.enhance(std::move(text), false);
    }

  private:
    SmartTextEnhancer& enhancer_;
};

// How long a notice stays in the window that stands in for a missing notification service.
constexpr auto kNoticeBannerTime = std::chrono::seconds(20);

// The feed key is left out altogether when the build names no update feed. Readers must test for
// the key before reading it, as run() does when it fills in the running release.
nlohmann::json bundleInformation() {
    nlohmann::json info = {{UpdateManager::kVersionKey, build_info::version},
                           {UpdateManager::kBuildKey, build_info::build}};
    if (std::strlen(build_info::updateFeedURL) > 0) {
        info[UpdateManager::kFeedURLKey] = build_info::updateFeedURL;
    }
    return info;
}

void showAbout() {
    QMessageBox box;
    box.setWindowTitle("About Dovren");
    // The logo is drawn for the box's own palette, so it suits a light or a dark desktop. The box
    // must therefore exist before the picture is rendered.
    box.setIconPixmap(QPixmap::fromImage(DovrenaLogo::render(64, colorSchemeOf(box.palette()),
                                                             box.palette().color(QPalette::Base))));
    box.setText("<b>Dovren</b>");
    box.setInformativeText(QString("Version %1 (%2)\nDictation on your own machine.")
                               .arg(build_info::version, build_info::build));
    // exec() runs an event loop of its own and returns once the box is closed, so the box can live
    // on the stack.
    box.exec();
}

// Work a worker still does when the loop ends (a microphone check, say) finishes, and the task
// waiting for it continues, so that no task is left suspended as the application's objects go.
// A worker that hangs does not hold the quit for more than a moment.
void finishWorkUnderWay() {
    constexpr int kRounds = 3;
    constexpr int kWorkerWaitMs = 1000;
    // A task continued in one round may hand new work to the pool, which the next round waits for.
    // Three rounds that each finish just within the limit take about three seconds, while a worker
    // that hangs ends the wait after the first second.
    for (int round = 0; round < kRounds; ++round) {
        const bool idle = QThreadPool::globalInstance()->waitForDone(kWorkerWaitMs);
        // The main loop has ended by now, so events already posted to this thread are delivered
        // only if asked for here. This happens even when the wait timed out, so that workers that
        // did finish still have their results taken up.
        QCoreApplication::sendPostedEvents();
        if (!idle) {
            return;
        }
    }
}

// Builds everything as locals in order of dependency, runs the event loop and gives the exit
// status. Locals are destroyed in reverse order, so an object must be declared after those it
// holds references to. Moving a declaration can leave a reference dangling at exit even when
// start-up still works.
int run(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Dovren");
    QApplication::setApplicationVersion(build_info::version);
    QApplication::setDesktopFileName("dovren");
    // Closing the last window must not end the program, which stays in the tray. Quitting takes an
    // explicit call to quit().
    QApplication::setQuitOnLastWindowClosed(false);
    // A QPixmap may only be made once the application object exists, so the icon cannot be set up
    // any earlier.
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(DovrenaLogo::render(256, ColorScheme::light, Qt::black))));
    useReadableWidgetStyle();

    // `dovren --screenshots DIR` draws the bar in each mode, the tray menu and the error notice,
    // and ends.
    if (argc == 3 && std::strcmp(argv[1], "--screenshots") == 0) {
        // This comes before the single-instance check, so pictures can be drawn while another
        // Dovren is running, and none of the platform objects below are made for them.
        return writeScreenshots(QString::fromLocal8Bit(argv[2]));
    }

    SingleInstance instance;
    // A second start ends here with success, before it has made a keyboard monitor, a clipboard
    // object or anything else that could compete with the running instance.
    if (instance.handOverToRunningInstance()) {
        return 0;
    }

    // Nearly everything below keeps a reference to the scheduler, so it is made first and goes
    // last.
    desktop::QtScheduler scheduler;
    auto& defaults = core::DefaultsStore::standard();
    auto& log = core::DiagnosticLog::shared();

    // The platform layer.
    desktop::EwmhWorkspace workspace(scheduler);
    desktop::X11KeyboardMonitor keyboard(scheduler);
    // Keys without a code of their own are named from the current keyboard mapping. The lookup
    // asks the monitor on every call, so a changed layout shows up in the names.
    setUnnamedKeyNames(
        [&keyboard](platform::KeyCode code) { return keyboard.unnamedKeyName(code); });
    // The synthesizer asks the workspace which application is in front, because a chord can differ
    // for a terminal.
    desktop::X11KeySynthesizer keys(scheduler, workspace);
    desktop::AtspiAccessibility accessibility(scheduler, workspace);
    desktop::ClipboardPasteboard pasteboard;
    desktop::QtPrimarySelection primarySelection;
    desktop::CanberraSystemSounds sounds;
    desktop::CurlHttpClient http(scheduler);
    desktop::HardwareInfoLinux hardware;
    desktop::NaturalLanguageAnalyzer naturalLanguage;
    desktop::SecretServiceStore secrets(scheduler);
    desktop::HunspellSpellChecker spellChecker;
    desktop::PortAudioCapture capture(scheduler);
    platform::NotificationBus notifications(scheduler);

    // The application state's error report, for components made before the state.
    AppState* state = nullptr;
    // The lambdas capture the pointer variable itself, not its value, so they see the state as
    // soon as it is assigned. Until then a message is dropped here, and the clean-up services work
    // with default settings.
    const auto showError = [&state](const std::string& message) {
        if (state) {
            state->showError(message);
        }
    };

    // The clean-up pipeline and the language subsystem.
    CleanupServices cleanup({scheduler, naturalLanguage, hardware, spellChecker, log,
                             [&state] { return state ? *state->settings : DovrenaSettings{}; },
                             showError,
                             [&workspace] { return AppContext::current(workspace).appCategory; }});

    // The commands subsystem.
    SmartEnhancerForCommands commandEnhancer(cleanup.smartEnhancer());
    LocalTextProcessor localProcessor(
        commandEnhancer, spellChecker, [&state]() -> core::Task<std::vector<std::string>> {
            // The user's words are copied into the coroutine before it suspends, and the profile's
            // words are appended afterwards. Nothing is merged: two dictionary words and one
            // profile word give three entries, even if one of them is a repeat.
            auto words = state ? state->settings->customDictionary : std::vector<std::string>{};
            const auto profile = co_await SpeakerProfile::shared().getProfile();
            words.insert(words.end(), profile.customVocabulary.begin(),
                         profile.customVocabulary.end());
            co_return words;
        });
    auto& llm =
        LLMService::makeShared({http, secrets, defaults, localProcessor, &std::cout, &std::cerr});
    auto& actionHistory = ActionHistory::shared();
    // The executor gets the language model service by reference, so that service is made first.
    // Sounds count as switched on while there is no application state to ask.
    auto& commandExecutor = CommandExecutor::makeShared(
        {scheduler, keys, pasteboard, workspace, sounds, actionHistory, llm, showError,
         [&state] { return !state || state->settings->playSounds; },
         commands::CommandLog::executor(&log, &std::cout), &primarySelection});
    // The context is fetched through a function, so each request sees the application in front at
    // that moment and not the one at start-up.
    auto& commandParser =
        VoiceCommandParser::makeShared([&workspace] { return AppContext::current(workspace); },
                                       commands::CommandLog::parser(&log, &std::cout));

    // The speech engine.
    ModelStore::Options storeOptions;
    // Without a default folder the models go to "models", a relative path that depends on the
    // directory Dovren was started from.
    storeOptions.modelsFolder = ModelStore::defaultFolder().value_or("models");
    ModelStore modelStore(http, scheduler, storeOptions);
    whisper::RecognizerFactory recognizerFactory;
    ModelRecognizerProvider storeRecognizers(modelStore, recognizerFactory, scheduler);
    const auto testRecognizers = testRecognizerProvider(recognizerFactory, scheduler);
    // Test recognizers, when there are any, take the place of those from the model store. The
    // object holding them stays a local of run(), because the engine is given only a reference to
    // the chosen provider.
    RecognizerProvider& recognizers = testRecognizers ? *testRecognizers : storeRecognizers;
    AppStateEngineHost engineHost(state, workspace);

    // The state makes its engines through the factories given here. They capture locals by
    // reference, so whatever they use, such as the capture device, the recognizers and the
    // clean-up services, has to be declared above.
    state = &AppState::makeShared({
        scheduler,
        defaults,
        hardware,
        [&capture](AppState&) { return std::make_shared<AudioEngine>(capture); },
        [&](AppState& made) {
            // makeShared has not returned yet, so the outer assignment has not happened. Setting
            // the pointer here lets the lambdas above reach the state while the transcription
            // engine is being built.
            state = &made;
            return std::make_shared<TranscriptionEngine>(TranscriptionEngine::Dependencies{
                scheduler, capture, recognizers, engineHost, cleanup.speechServices()});
        },
        &commandExecutor,
        actionHistory,
    });
    auto& transcription = state->transcriptionEngine();
    auto& audio = state->audioEngine();
    // The notice is a named local so that it lasts as long as run() does.
    const ModelLoadNotice modelNotice(*state, transcription.modelState);

    // The application core.
    AutoLearningTracker insertionTracker(AutoLearningDictionary::shared());
    // From here on the state exists, so lambdas use the pointer without the null check that the
    // earlier ones need.
    TextInserter inserter({scheduler, workspace, accessibility, pasteboard, keys, &insertionTracker,
                           [&state] { return state->settings->autoLearningEnabled; }, &log});
    TranscriptionDictationEngine dictationEngine(transcription);
    TextProcessorFinalText finalText(cleanup.textProcessor());
    VoiceCommandParserAdapter spokenParser(commandParser);
    CommandExecutorAdapter spokenExecutor(commandExecutor);
    QtAlertPresenter alerts;
    DictationController controller(
        {scheduler, *state, dictationEngine, inserter, finalText, spokenParser, spokenExecutor,
         workspace, pasteboard, sounds, alerts, log,
         [&audio, &state] { return checkMicrophone(audio, *state); }, isProcessRunning});
    // Every way of quitting leaves a text just pasted a moment to be read, then hands what the
    // clipboard holds of ours (the user's contents, given back) to the keeper, so that it
    // outlives Dovren with or without a clipboard manager.
    desktop::ClipboardHandOver clipboardHandOver(desktop::ClipboardHandOver::besideApplication());
    // Each step starts the next from its callback, and quit() comes last, so the event loop keeps
    // running until the clipboard is dealt with. The tray menu and the termination signals both
    // use this path; calling QApplication::quit() directly would skip the hand-over.
    const auto quitKeepingClipboard = [&inserter, &clipboardHandOver] {
        inserter.whenClipboardRestored(
            [&clipboardHandOver] { clipboardHandOver.handOver([] { QApplication::quit(); }); });
    };
    auto& hotkeys = HotkeyManager::makeShared({scheduler, defaults, keyboard, keys, log});

    UpdateWindow updateWindow;
    FeedUpdater::Release running{std::nullopt, build_info::version, build_info::build};
    const auto bundle = bundleInformation();
    if (bundle.contains(UpdateManager::kFeedURLKey)) {
        // The feed address stays absent when the build has none. It must be filled in before
        // makeUpdates is first called, since that lambda reads the release by reference.
        running.feedURL = bundle[UpdateManager::kFeedURLKey].get<std::string>();
    }
    // The update manager is built when the windows or the delegate ask for it, not at this point.
    // Everything captured here has to stay alive until then.
    auto makeUpdates = [&]() -> UpdateManager& {
        return UpdateManager::makeShared(
            scheduler,
            std::make_unique<FeedUpdater>(scheduler, http, defaults, updateWindow, running),
            bundle);
    };

    const auto liveHotkeys = [&hotkeys] { return hotkeys.hotkeys(); };
    const auto modelControl = makeEngineModelControl(transcription);
    // The factory receives the model control as a plain reference, so the object that owns it is
    // declared just before and outlives the windows.
    WindowFactory windows({*state, makeUpdates, *modelControl, llm, liveHotkeys,
                           OnboardingManager::shared(), defaults, scheduler, workspace,
                           notifications, pasteboard, secrets, keyboard});

    // The members are matched by position, and several neighbours have the same shape, such as the
    // two notification factories, so a swapped pair could still compile. The interface parts are
    // passed as factories, which lets the delegate decide when each is made.
    AppDelegate delegate({
        scheduler,
        notifications,
        workspace,
        *state,
        controller,
        hotkeys,
        makeUpdates,
        [&] {
            // The last source tells whether this build has an update feed at all.
            return std::make_unique<StatusBarController>(
                notifications,
                StatusBarSources{state->settings, state->isDictating,
                                 state->hasMicrophonePermission, state->hasAccessibilityPermission,
                                 transcription.modelState, transcription.isModelLoading,
                                 transcription.loadingProgress, liveHotkeys,
                                 running.feedURL.has_value()},
                StatusBarActions{showAbout, quitKeepingClipboard});
        },
        [&] {
            return std::make_unique<DictationBarWindow>(
                scheduler,
                DictationBarSources{
                    transcription.currentText, transcription.audioLevel, state->dictationMode,
                    state->commandBuffer, commandExecutor.isExecuting,
                    [&commandParser](std::string_view text) -> std::optional<std::string> {
                        // The bar only parses the text, to show the name of the command recognised
                        // so far; nothing is executed here. Text that is no command gives no name.
                        const auto parsed = commandParser.parse(text);
                        if (!parsed) {
                            return std::nullopt;
                        }
                        return std::string(displayName(parsed->type));
                    }});
        },
        [&audio, &state] { return checkMicrophone(audio, *state); },
        [&accessibility] { return accessibility.isProcessTrusted(); },
        [&transcription](const std::string& language) { transcription.setLanguage(language); },
        [&transcription] { return transcription.loadModel(true); },
        [] { return std::make_unique<DesktopNotifications>(std::make_unique<ErrorBanner>()); },
        [&scheduler] {
            // Unlike the factory before it, this one wraps the banner in a timed display, so a
            // notice goes away after twenty seconds.
            return std::make_unique<DesktopNotifications>(std::make_unique<TimedErrorDisplay>(
                scheduler, kNoticeBannerTime, std::make_unique<ErrorBanner>()));
        },
        [&windows](AppWindowKind kind) { return windows.makeContent(kind); },
        std::cout,
        std::cerr,
        [&accessibility] { return accessibility.requestTrust(); },
        [&capture] { return capture.soundServerPresent(); },
    });
    // The handler needs the delegate, so it can only be set once that exists.
    instance.onReopen = [&delegate] { delegate.applicationShouldHandleReopen(); };
    // The signal is sent while the event loop is ending, when the delegate and all it refers to
    // are still alive.
    QObject::connect(&app, &QApplication::aboutToQuit,
                     [&delegate] { delegate.applicationWillTerminate(); });
    // At logout or SIGTERM the dictation under way goes into the history before the loop ends.
    quitOnTerminationSignals([&controller, &quitKeepingClipboard] {
        // The quit routine is handed over as the follow-up step, so a shutdown by signal treats
        // the clipboard just as the tray's quit action does.
        controller.finishForShutdown(DictationController::kShutdownBound, quitKeepingClipboard);
    });
    controller.saveInterruptedDictationAtExit();
    // Launching is posted so that it runs from the event loop, after the reopen, quit and signal
    // handlers above are in place.
    scheduler.post([&delegate] { delegate.applicationDidFinishLaunching(); });
    const int status = app.exec();
    // Alerts are shut off first, because the tasks continued in the next step could otherwise ask
    // for one while the application is ending.
    alerts.refuseNewAlerts();
    // This has to happen before run() returns, while the locals that waiting tasks refer to still
    // exist.
    finishWorkUnderWay();
    return status;
}

// Writes the logo as the application's icon file (for the installation) and ends.
int writeIcon(const char* path) {
    // Drawing goes straight to a QImage, which needs no application object, so main() can call
    // this without creating one.
    const QImage icon = DovrenaLogo::render(256, ColorScheme::light, Qt::black);
    // The format is given explicitly, so the file is a PNG whatever its name ends in. A failed
    // save becomes exit code 1, which an installation script can test.
    return icon.save(path, "PNG") ? 0 : 1;
}

}  // namespace
}  // namespace dovren

// Chooses between writing the icon, drawing screenshots and running normally. The options are
// recognised only with exactly one argument after them; any other command line starts the
// application.
int main(int argc, char** argv) {
    // Log lines reach the session's journal (or a reading process) as they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // This is handled before the display check, so the icon can be written on a machine with no
    // desktop session.
    if (argc == 3 && std::strcmp(argv[1], "--write-icon") == 0) {
        return dovren::writeIcon(argv[2]);
    }
    // The screenshots draw off screen; everything else works on the X11 display.
    const bool screenshots = argc == 3 && std::strcmp(argv[1], "--screenshots") == 0;
    // The check comes before QApplication is made, because Qt ends the process itself when it
    // cannot connect to the display. For screenshots the check still runs, but its result is
    // ignored.
    if (const auto problem = dovren::desktop::x11SessionProblem();
        !screenshots && !problem.empty()) {
        std::cerr << problem << std::endl;
        return 1;
    }
    return dovren::run(argc, argv);
}
