// The whole road in the real application: a key held and let go on a real X server, speech from
// a WAV file through a real sound server, the text typed into a text field of another process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

// After gtest, whose names Xlib's macros (None, Bool) would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "linux/desktop_test_support.h"
#include "linux/services_sound_server.h"

namespace dovren {
namespace {

using namespace desktoptest;
using namespace std::chrono_literals;

constexpr unsigned kLeftAlt = 64;

// The application under test, its standard output and error read as one stream of lines.
class Application {
  public:
    explicit Application(const std::map<std::string, std::string>& environment)
        : child_({"/bin/sh", "-c", std::string("exec '") + DOVREN_APP_BINARY + "' 2>&1"},
                 environment) {}

    // Reads lines until one contains `text`; false when the time is up.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!saw(text) && std::chrono::steady_clock::now() < end) {
            if (auto line = child_.readLine(50ms)) {
                lines_.push_back(*line);
            }
        }
        return saw(text);
    }
    bool saw(const std::string& text) const {
        return std::ranges::any_of(
            lines_, [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::string output() const {
        std::string all;
        for (const auto& line : lines_) {
            all += line + "\n";
        }
        return all;
    }
    // Sends SIGTERM as the session does at logout; true when the process ended within `timeout`.
    bool terminate(std::chrono::milliseconds timeout) { return quit(SIGTERM, timeout); }
    bool quit(int signal, std::chrono::milliseconds timeout) {
        kill(child_.pid(), signal);
        return waitUntil([&] { return !child_.running(); }, timeout);
    }

  private:
    Child child_;
    std::vector<std::string> lines_;
};

// The class of the active window (WM_CLASS's class), or "" when there is none.
std::string activeWindowClass(Display* display) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (count == 1) {
            active = *reinterpret_cast<Window*>(data);
        }
        XFree(data);
    }
    XClassHint hint{};
    if (active == 0 || !XGetClassHint(display, active, &hint)) {
        return "";
    }
    const std::string name = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

// What another program gets when it pastes now; absent when it gets no text.
std::optional<std::string> pastedElsewhere() {
    Child reader({"/usr/bin/python3", fixtureSource("desktop_gtk_clipboard.py").string(), "get"});
    auto line = reader.waitForLine("CLIP ", 10s);
    if (!line || *line == "NONE") {
        return std::nullopt;
    }
    return fromHex(*line);
}

// Another program that holds the clipboard with the user's text, as after a copy.
class ClipboardOwner {
  public:
    explicit ClipboardOwner(const std::string& text)
        : child_({"/usr/bin/python3", fixtureSource("desktop_gtk_clipboard.py").string(), "set",
                  toHex(text)}) {
        if (!child_.waitForLine("READY", 10s)) {
            throw std::runtime_error("the clipboard's owner did not start");
        }
    }

  private:
    Child child_;
};

// Whether a top-level window with this title is mapped and viewable.
bool windowViewable(Display* display, const std::string& title) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    bool viewable = false;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) {
        return false;
    }
    for (unsigned i = 0; i < count && !viewable; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            XWindowAttributes attributes;
            viewable = title == name && XGetWindowAttributes(display, children[i], &attributes) &&
                       attributes.map_state == IsViewable;
            XFree(name);
        }
    }
    if (children) {
        XFree(children);
    }
    return viewable;
}

class EndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "needs an X server";
        sound_ = std::make_unique<testing_support::SoundServer>();
        home_ = std::make_unique<PrivateHome>();
        windowManager_ = std::make_unique<WindowManager>();
        accessibility_ = std::make_unique<AccessibilityBus>();
        speech_ = home_->root() / "speech.raw";
        const auto wav = home_->root() / "speech.wav";
        ASSERT_EQ(
            Child({"espeak-ng", "-w", wav.string(), "hello from the end to end test"}).wait(30s),
            0);
        ASSERT_EQ(Child({"sox", wav.string(), "-t", "raw", "-r", "22050", "-e", "signed", "-b",
                         "16", "-c", "1", speech_.string(), "pad", "0.3", "0.5"})
                      .wait(30s),
                  0);
    }
    void TearDown() override {
        if (display_ == nullptr) {
            return;  // SetUp found no X server and said so
        }
        XTestFakeKeyEvent(display_, kLeftAlt, False, CurrentTime);
        XFlush(display_);
        XCloseDisplay(display_);
    }

    void key(bool down) {
        XTestFakeKeyEvent(display_, kLeftAlt, down ? True : False, CurrentTime);
        XFlush(display_);
    }
    // The microphone's source delivers what is written once a recorder reads it.
    bool recorderRunning() {
        Child list({"pactl", "list", "source-outputs"});
        std::string all;
        while (auto line = list.readLine(2s)) {
            all += *line + "\n";
        }
        return all.find("Corked: no") != std::string::npos;
    }
    void speak() {
        std::ifstream in(speech_, std::ios::binary);
        const std::string samples((std::istreambuf_iterator<char>(in)), {});
        const int fifo = open(sound_->micFifo().c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fifo, 0);
        ASSERT_EQ(write(fifo, samples.data(), samples.size()),
                  static_cast<ssize_t>(samples.size()));
        close(fifo);
    }
    std::vector<std::string> history() const {
        std::ifstream in(home_->root() / "config/dovrena/defaults.json");
        std::vector<std::string> texts;
        const auto document = nlohmann::json::parse(in, nullptr, false);
        if (document.is_object() && document.contains("DovrenaHistory")) {
            for (const auto& entry : document["DovrenaHistory"]) {
                texts.push_back(entry.value("text", ""));
            }
        }
        return texts;
    }
    // The user's own diagnostic log, in their state folder.
    std::filesystem::path diagnosticLogFile() const {
        return home_->root() / "state/Dovrena/dovrena_debug.log";
    }
    std::string diagnosticLog() const {
        std::ifstream in(diagnosticLogFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Whether a recognition pass has given a result (passes are told in the diagnostic log only).
    // A pass's result in the diagnostic log past `from` (the log lasts across the
    // applications a test starts in one home).
    bool speechRecognised(std::size_t from = 0) const {
        return waitUntil(
            [&] {
                return diagnosticLog().find("TranscriptionEngine: RESULT:", from) !=
                       std::string::npos;
            },
            30s);
    }

    // Dictates once, once the application is ready: holds the dictation key, speaks, lets go.
    void dictate(Application& app) {
        ASSERT_TRUE(app.waitForOutput("loaded successfully", 120s)) << app.output();
        ASSERT_TRUE(app.waitForOutput("Microphone Permission Granted: true", 30s)) << app.output();
        const auto logBefore = diagnosticLog().size();
        key(true);
        ASSERT_TRUE(app.waitForOutput("startDictation() completed", 20s)) << app.output();
        EXPECT_TRUE(
            waitUntil([&] { return windowViewable(display_, "Dovren Dictation Bar"); }, 5s));
        ASSERT_TRUE(waitUntil([&] { return recorderRunning(); }, 10s));
        speak();
        // Let go once the engine has recognised some of the speech.
        ASSERT_TRUE(speechRecognised(logBefore)) << app.output();
        key(false);
        ASSERT_TRUE(app.waitForOutput("Dictation stop complete", 60s)) << app.output();
    }

    Display* display_ = nullptr;
    std::unique_ptr<testing_support::SoundServer> sound_;
    std::unique_ptr<PrivateHome> home_;
    std::unique_ptr<WindowManager> windowManager_;
    std::unique_ptr<AccessibilityBus> accessibility_;
    std::filesystem::path speech_;
};

TEST_F(EndToEndTest, DictationReachesTheTextFieldOfAnotherApplication) {
    GtkTextWindow target("dovren-e2e-target");
    Application app({{"DOVREN_TEST_TRANSCRIPT", "Hello from the end to end test."},
                     {"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(app.waitForOutput("Dovren started", 30s)) << app.output();

    dictate(app);
    EXPECT_EQ(target.waitForText("Hello from the end to end test.", 10s),
              "Hello from the end to end test.")
        << app.output();
    EXPECT_TRUE(waitUntil([&] { return !windowViewable(display_, "Dovren Dictation Bar"); }, 5s));
    EXPECT_EQ(history(), std::vector<std::string>{"Hello from the end to end test."});
    // The inserted text reached the auto-learning dictionary (whose log line has its length).
    EXPECT_TRUE(app.waitForOutput(
        "AutoLearningDictionary: Tracking insertion of 31 characters (7 words)", 10s))
        << app.output();
    const auto log = diagnosticLog();
    for (const char* line :
         {"startDictation() called", "Showing dictation bar...", "stopDictationAndInsert() called",
          "Text inserted", "Dictation stop complete",
          "TextInserter: Text inserted by accessibility into an application of the kind"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    // Nothing but what matters reaches the output: no probing of sound libraries, no refused
    // chords, no reload of hotkeys that did not change.
    for (const char* noise :
         {"ALSA lib", "jack server", "JackShm", "Cannot connect to server", "chord refused",
          "Hotkey configuration reloaded", "Could not get focused application"}) {
        EXPECT_FALSE(app.saw(noise)) << noise << "\n" << app.output();
        EXPECT_EQ(log.find(noise), std::string::npos) << noise << "\n" << log;
    }
    // The log is the user's own and holds what happened, never what was said.
    EXPECT_EQ(log.find("end to end test"), std::string::npos) << log;
    struct stat file {};
    struct stat folder {};
    ASSERT_EQ(stat(diagnosticLogFile().c_str(), &file), 0);
    ASSERT_EQ(stat(diagnosticLogFile().parent_path().c_str(), &folder), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

// A terminal that takes typed text leaves the clipboard alone: what the user copied in another
// program is still there to paste after Dovren has quit.
TEST_F(EndToEndTest, TypingIntoATerminalLeavesTheUsersClipboardAlone) {
    ClipboardOwner owner("copied by the user ✓");
    const auto received = home_->root() / "received.txt";
    Child xterm({"xterm", "-u8", "-e", "sh", "-c", "cat > '" + received.string() + "'"},
                {{"LC_ALL", "C.UTF-8"}});
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(received); }, 20s));
    ASSERT_TRUE(waitUntil([&] { return activeWindowClass(display_) == "XTerm"; }, 10s));
    Application app(
        {{"DOVREN_TEST_TRANSCRIPT", "Typed into the terminal."}, {"QT_QPA_PLATFORM", "xcb"}});

    dictate(app);
    // The terminal's program reads the line once it is ended.
    const auto enter = XKeysymToKeycode(display_, XK_Return);
    XTestFakeKeyEvent(display_, enter, True, CurrentTime);
    XTestFakeKeyEvent(display_, enter, False, CurrentTime);
    XFlush(display_);
    ASSERT_TRUE(waitUntil(
        [&] {
            std::ifstream in(received);
            // The terminal's category shapes the text; the words arrive as said.
            return std::string(std::istreambuf_iterator<char>(in), {}).find("into the terminal") !=
                   std::string::npos;
        },
        10s))
        << app.output();
    EXPECT_TRUE(
        app.waitForOutput("Text inserted by typing into an application of the kind terminal", 5s))
        << app.output();
    // No paste was tried: no chord the terminal cannot take was asked for.
    EXPECT_FALSE(app.saw("paste keys")) << app.output();
    EXPECT_FALSE(app.saw("chord refused")) << app.output();
    EXPECT_TRUE(app.terminate(10s)) << app.output();
    EXPECT_EQ(pastedElsewhere(), "copied by the user ✓");
}

// Without an accessibility bus the text is pasted, marked as there only for a moment, so that a
// clipboard manager keeps no copy of it. Quitting at once, by each way a session or a user quits,
// ends within a second with the user's clipboard back and there after Dovren has gone, with a
// clipboard manager and without one, also after the program the text was copied from has gone
// (it lost the clipboard to the paste), and with a manager that takes every new clipboard over
// (the paste too).
TEST_F(EndToEndTest, PastingLeavesTheUsersClipboardAfterQuitting) {
    // No session bus at all, for Dovren and for the target (which would otherwise start one).
    accessibility_.reset();
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home_->root() / "no-bus").string()).c_str(),
           1);
    deleteRootProperty("AT_SPI_BUS");
    struct Case {
        const char* name;
        int signal;
        std::vector<std::string> manager;
    };
    const std::vector<std::string> keeping{DOVREN_CLIPBOARD_MANAGER};
    const std::vector<std::string> takingOver{DOVREN_CLIPBOARD_MANAGER, "--take-over"};
    for (const auto& [name, signal, managerCommand] :
         {Case{"SIGTERM, manager", SIGTERM, keeping}, Case{"SIGINT, manager", SIGINT, keeping},
          Case{"SIGTERM, no manager", SIGTERM, {}}, Case{"SIGINT, no manager", SIGINT, {}},
          Case{"SIGTERM, manager taking over", SIGTERM, takingOver}}) {
        SCOPED_TRACE(name);
        std::optional<Child> manager;
        if (!managerCommand.empty()) {
            manager.emplace(managerCommand);
            ASSERT_TRUE(manager->waitForLine("READY", 10s));
        }
        GtkTextWindow target("dovren-e2e-paste");
        std::optional<ClipboardOwner> owner(std::in_place, "copied by the user ✓");
        Application app(
            {{"DOVREN_TEST_TRANSCRIPT", "Pasted without the bus."}, {"QT_QPA_PLATFORM", "xcb"}});

        dictate(app);
        owner.reset();
        const auto quitting = std::chrono::steady_clock::now();
        EXPECT_TRUE(app.quit(signal, 10s)) << app.output();
        // About a second (half of it the paste's time to be read), with room for a loaded
        // machine under the sanitizers; waiting out the keeper's whole time would take longer.
        EXPECT_LT(std::chrono::steady_clock::now() - quitting, 2s) << app.output();
        EXPECT_EQ(pastedElsewhere(), "copied by the user ✓") << app.output();
        EXPECT_EQ(target.waitForText("Pasted without the bus.", 10s), "Pasted without the bus.")
            << app.output();
        EXPECT_TRUE(app.saw("Text inserted by paste")) << app.output();
        if (manager) {
            // What the manager took into its history while Dovren ran and after it.
            bool skipped = false;
            while (const auto line = manager->readLine(500ms)) {
                skipped = skipped || *line == "SKIPPED";
                EXPECT_NE(*line, "RECORDED " + toHex("Pasted without the bus."));
            }
            EXPECT_TRUE(skipped) << "the manager saw the dictated text's mark";
        }
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// An ALSA configuration that cannot be read used to abort the process inside the sound library
// while it listed the devices: Dovren starts without a microphone instead and says why.
TEST_F(EndToEndTest, AnUnreadableSoundConfigurationStartsWithoutAMicrophone) {
    for (const auto& unreadable :
         {home_->root() / "missing-asound.conf", home_->root() / "a-folder"}) {
        SCOPED_TRACE(unreadable.string());
        std::filesystem::create_directories(home_->root() / "a-folder");
        Application app({{"DOVREN_TEST_TRANSCRIPT", "Never recorded."},
                         {"QT_QPA_PLATFORM", "xcb"},
                         {"ALSA_CONFIG_PATH", unreadable.string()}});
        ASSERT_TRUE(app.waitForOutput("Dovren started", 30s)) << app.output();
        EXPECT_TRUE(app.waitForOutput("Microphone Permission Granted: false", 30s)) << app.output();
        EXPECT_TRUE(
            app.saw("starting without a microphone: the ALSA configuration " + unreadable.string()))
            << app.output();
        EXPECT_FALSE(app.saw("Assertion")) << app.output();
        EXPECT_TRUE(app.terminate(10s)) << app.output();
    }
}

TEST_F(EndToEndTest, SigtermDuringADictationKeepsItInTheHistoryWithoutTyping) {
    GtkTextWindow target("dovren-e2e-sigterm");
    Application app(
        {{"DOVREN_TEST_TRANSCRIPT", "Kept when the session ends."}, {"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(app.waitForOutput("loaded successfully", 120s)) << app.output();
    ASSERT_TRUE(app.waitForOutput("Microphone Permission Granted: true", 30s)) << app.output();
    key(true);
    ASSERT_TRUE(app.waitForOutput("startDictation() completed", 20s)) << app.output();
    ASSERT_TRUE(waitUntil([&] { return recorderRunning(); }, 10s));
    speak();
    ASSERT_TRUE(speechRecognised()) << app.output();

    // The key is still held: the session ends in the middle of the dictation.
    EXPECT_TRUE(app.terminate(10s)) << app.output();
    EXPECT_EQ(history(), std::vector<std::string>{"Kept when the session ends."});
    EXPECT_EQ(target.waitForText("Kept when the session ends.", 1s), "");
    EXPECT_NE(diagnosticLog().find("Session ending while dictating"), std::string::npos);
}

// The sound server going away between dictations takes the microphone away at once: the
// application looks for it again, and a key press is told that there is none instead of
// failing to start the capture.
TEST_F(EndToEndTest, ASoundServerGoneBetweenDictationsTakesTheMicrophoneAway) {
    Application app({{"DOVREN_TEST_TRANSCRIPT", "Never recorded."}, {"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(app.waitForOutput("loaded successfully", 120s)) << app.output();
    ASSERT_TRUE(app.waitForOutput("Microphone Permission Granted: true", 30s)) << app.output();

    sound_->stop();
    EXPECT_TRUE(app.waitForOutput("The microphone is no longer available. Polling...", 15s))
        << app.output();
    EXPECT_TRUE(app.waitForOutput("Microphone Permission Granted: false", 15s)) << app.output();
    key(true);
    EXPECT_TRUE(app.waitForOutput("ERROR - No microphone permission!", 10s)) << app.output();
    key(false);
    EXPECT_FALSE(app.saw("Could not start microphone capture")) << app.output();
    EXPECT_TRUE(app.terminate(10s)) << app.output();
}

// A dictation whose passes keep finding the text already confirmed writes that once, with the
// count at its end, not at every pass.
TEST_F(EndToEndTest, PassesRepeatingTheConfirmedTextAreLoggedOncePerDictation) {
    Application app({{"DOVREN_TEST_TRANSCRIPT", "Extraordinarily wonderful circumstances."},
                     {"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(app.waitForOutput("loaded successfully", 120s)) << app.output();
    ASSERT_TRUE(app.waitForOutput("Microphone Permission Granted: true", 30s)) << app.output();
    const auto passes = [this] {
        const auto log = diagnosticLog();
        std::size_t count = 0;
        for (auto at = log.find("RESULT:"); at != std::string::npos;
             at = log.find("RESULT:", at + 1)) {
            ++count;
        }
        return count;
    };
    key(true);
    ASSERT_TRUE(app.waitForOutput("startDictation() completed", 20s)) << app.output();
    ASSERT_TRUE(waitUntil([&] { return recorderRunning(); }, 10s));
    // Each time the speech is heard again a pass gives the same text: the first confirms it,
    // the next ones repeat it.
    for (int i = 0; i < 6 && passes() < 3; ++i) {
        const auto before = passes();
        speak();
        waitUntil([&] { return passes() > before; }, 15s);
    }
    ASSERT_GE(passes(), 3u) << app.output() << diagnosticLog();
    key(false);
    ASSERT_TRUE(app.waitForOutput("Dictation stop complete", 60s)) << app.output();
    ASSERT_TRUE(app.waitForOutput("Final text has", 30s)) << app.output();

    for (const std::string line : {"Hallucination detected (identical to confirmed text)",
                                   "Skipping hallucinated text (40 characters)"}) {
        std::istringstream lines(app.output());
        int written = 0;
        int counted = 0;
        for (std::string each; std::getline(lines, each);) {
            written += each.ends_with(line);
            counted += each.find(line + ": ") != std::string::npos &&
                       each.ends_with(" times in this dictation");
        }
        EXPECT_EQ(written, 1) << line << "\n" << app.output();
        EXPECT_EQ(counted, 1) << line << "\n" << app.output();
    }
}

TEST_F(EndToEndTest, TheWhisperEngineRunsTheRoad) {
    const auto model = home_->root() / "tiny-random.bin";
    ASSERT_EQ(Child({"/usr/bin/python3", DOVREN_WHISPER_FIXTURE_SCRIPT, "model", model.string()})
                  .wait(120s),
              0);
    GtkTextWindow target("dovren-e2e-whisper");
    Application app({{"DOVREN_TEST_MODEL_FILE", model.string()}, {"QT_QPA_PLATFORM", "xcb"}});

    dictate(app);
    // Random weights recognise nothing in particular: the road must run without an error.
    EXPECT_TRUE(app.saw("isFinal=1")) << app.output();
    EXPECT_TRUE(app.saw("Final text has")) << app.output();
    EXPECT_FALSE(app.saw("ERROR")) << app.output();
    EXPECT_FALSE(app.saw("rror loading model")) << app.output();
}

}  // namespace
}  // namespace dovren
