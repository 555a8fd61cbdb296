// The whole road in the real application: a key held and let go on a real X server, speech from
// a WAV file through a real sound server, the text typed into a text field of another process.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

// After gtest, whose names Xlib's macros (None, Bool) would replace.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "linux/desktop_test_support.h"
#include "linux/services_sound_server.h"

namespace dovren {
namespace {

using namespace desktoptest;
using namespace std::chrono_literals;

constexpr unsigned kLeftAlt = 64;
constexpr const char* kDiagnosticLog = "/tmp/dovrena_debug.log";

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
    bool terminate(std::chrono::milliseconds timeout) {
        kill(child_.pid(), SIGTERM);
        return waitUntil([&] { return !child_.running(); }, timeout);
    }

  private:
    Child child_;
    std::vector<std::string> lines_;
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
        std::filesystem::remove(kDiagnosticLog);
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
    std::string diagnosticLog() const {
        std::ifstream in(kDiagnosticLog);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Dictates once, once the application is ready: holds the dictation key, speaks, lets go.
    void dictate(Application& app) {
        ASSERT_TRUE(app.waitForOutput("loaded successfully", 120s)) << app.output();
        ASSERT_TRUE(app.waitForOutput("Microphone Permission Granted: true", 30s)) << app.output();
        key(true);
        ASSERT_TRUE(app.waitForOutput("startDictation() completed", 20s)) << app.output();
        EXPECT_TRUE(
            waitUntil([&] { return windowViewable(display_, "Dovren Dictation Bar"); }, 5s));
        ASSERT_TRUE(waitUntil([&] { return recorderRunning(); }, 10s));
        speak();
        // Let go once the engine has recognised some of the speech.
        ASSERT_TRUE(app.waitForOutput("isFinal=0", 30s)) << app.output();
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
          "Text inserted", "Dictation stop complete"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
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
    ASSERT_TRUE(app.waitForOutput("isFinal=0", 30s)) << app.output();

    // The key is still held: the session ends in the middle of the dictation.
    EXPECT_TRUE(app.terminate(10s)) << app.output();
    EXPECT_EQ(history(), std::vector<std::string>{"Kept when the session ends."});
    EXPECT_EQ(target.waitForText("Kept when the session ends.", 1s), "");
    EXPECT_NE(diagnosticLog().find("Session ending while dictating"), std::string::npos);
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
