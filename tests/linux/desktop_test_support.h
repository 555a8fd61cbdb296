#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// What the desktop layer's X11 tests share: helper programs, a scratch home, a window manager
// and a private accessibility bus. Every wait is bounded.
namespace dovren::desktoptest {

using namespace std::chrono_literals;

// Polls the condition every few milliseconds, running pump (event loops) in between, until it
// holds or the time is up. For waiting on other processes, never on our own timing.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                      const std::function<void()>& pump = {}) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (pump) {
            pump();
        }
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
}

inline std::string fromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

inline std::string toHex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::filesystem::path testProgram() {
    char self[PATH_MAX] = {};
    const auto length = readlink("/proc/self/exe", self, sizeof self - 1);
    return std::filesystem::path(std::string(self, length > 0 ? std::size_t(length) : 0));
}

// The helper programs next to the tests' sources, and those built next to the test binary.
inline std::filesystem::path fixtureSource(const std::string& name) {
    const auto relative = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
    if (relative.is_absolute()) {
        return relative;
    }
    // A compiler cache with a base folder names sources relative to the build folder, which is
    // one of the folders this program lies in.
    for (auto folder = testProgram().parent_path(); folder != folder.parent_path();
         folder = folder.parent_path()) {
        if (std::filesystem::exists(folder / relative)) {
            return folder / relative;
        }
    }
    return relative;
}

inline std::filesystem::path builtFixture(const std::string& name) {
    return testProgram().parent_path() / "fixtures" / name;
}

// A program started by the test, with its standard output read line by line. It is ended with
// the test (also when the test dies).
class Child {
  public:
    explicit Child(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& environment = {}) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry) {
            const std::string line = *entry;
            if (!environment.contains(line.substr(0, line.find('=')))) {
                env.push_back(line);
            }
        }
        for (const auto& [name, value] : environment) {
            env.push_back(name + "=" + value);
        }
        std::vector<char*> args;
        for (const auto& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(127);
            }
            dup2(out[1], 1);
            // Helpers that outlive their parent (daemons) must not hold the test's output open.
            if (!getenv("DOVREN_TEST_CHILD_STDERR")) {
                const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
                dup2(null, 2);
            }
            execvpe(args[0], args.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        output_ = out[0];
        if (pid_ < 0) {
            throw std::runtime_error("cannot start " + argv.at(0));
        }
    }

    ~Child() {
        stop();
        close(output_);
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    // The next line of output, or none when none came within the time (or the program ended).
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (true) {
            if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
                auto line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return std::nullopt;
            }
            pollfd fd{output_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            char chunk[4096];
            const auto n = read(output_, chunk, sizeof chunk);
            if (n <= 0) {
                return std::nullopt;
            }
            buffer_.append(chunk, std::size_t(n));
        }
    }

    // Reads lines until one starts with the prefix and gives the rest of it, running pump while
    // waiting (so that this process can answer the program meanwhile).
    std::optional<std::string> waitForLine(const std::string& prefix,
                                           std::chrono::milliseconds timeout,
                                           const std::function<void()>& pump = {}) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (pump) {
                pump();
            }
            if (auto line = readLine(pump ? 5ms : timeout)) {
                if (line->rfind(prefix, 0) == 0) {
                    return line->substr(prefix.size());
                }
            }
        }
        return std::nullopt;
    }

    bool running() {
        if (pid_ <= 0) {
            return false;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }

    // Waits for the program to end by itself and gives its exit status.
    std::optional<int> wait(std::chrono::milliseconds timeout) {
        int status = 0;
        const bool ended = waitUntil(
            [&] {
                const auto result = waitpid(pid_, &status, WNOHANG);
                return result == pid_;
            },
            timeout);
        if (!ended) {
            return std::nullopt;
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void stop() {
        if (pid_ <= 0) {
            return;
        }
        kill(-pid_, SIGTERM);
        int status = 0;
        if (!waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 2000ms)) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        // Whatever the program started in its group goes too.
        kill(-pid_, SIGKILL);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffer_;
};

// Keys sent from a connection of the test's own, as the user's keyboard or another program
// would send them.
class TestKeyboard {
  public:
    TestKeyboard() : display_(XOpenDisplay(nullptr)) {}
    ~TestKeyboard() { XCloseDisplay(display_); }
    TestKeyboard(const TestKeyboard&) = delete;
    TestKeyboard& operator=(const TestKeyboard&) = delete;

    void send(KeySym keysym, bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), down, CurrentTime);
        XSync(display_, False);
    }
    void press(KeySym keysym) { send(keysym, true); }
    void release(KeySym keysym) { send(keysym, false); }
    void tap(KeySym keysym) {
        press(keysym);
        release(keysym);
    }

  private:
    Display* display_;
};

// A scratch home and runtime folder for this test process and the programs it starts.
class PrivateHome {
  public:
    PrivateHome() {
        root_ =
            std::filesystem::temp_directory_path() / ("dovren-desktop-" + std::to_string(getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        setenv("HOME", root_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    }
    ~PrivateHome() { std::filesystem::remove_all(root_); }

    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

// Removes a property of the root window (left behind by a program of an earlier test).
inline void deleteRootProperty(const char* name) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return;
    }
    XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False));
    XCloseDisplay(display);
}

inline bool rootHasProperty(const char* name) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 1,
                       False, AnyPropertyType, &type, &format, &count, &remaining, &data);
    if (data) {
        XFree(data);
    }
    XCloseDisplay(display);
    return type != None;
}

// openbox on the test's X server, for as long as the object lives.
class WindowManager {
  public:
    WindowManager() {
        // The window manager of the test before may still be on its way out: take over from it,
        // and try again while it holds on.
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            forgetWindowManager();
            openbox_ = std::make_unique<Child>(
                std::vector<std::string>{"openbox", "--sm-disable", "--replace"});
            // openbox announces itself first and sets the work area once it manages windows.
            const auto ready = [] {
                return rootHasProperty("_NET_SUPPORTING_WM_CHECK") &&
                       rootHasProperty("_NET_WORKAREA");
            };
            if (waitUntil([&] { return ready() || !openbox_->running(); }, 5s) &&
                openbox_->running()) {
                return;
            }
            std::this_thread::sleep_for(100ms);
        }
        throw std::runtime_error("openbox did not start");
    }
    ~WindowManager() {
        openbox_.reset();
        forgetWindowManager();
    }

  private:
    static void forgetWindowManager() {
        for (const char* property :
             {"_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA", "_NET_ACTIVE_WINDOW"}) {
            deleteRootProperty(property);
        }
    }

    std::unique_ptr<Child> openbox_;
};

// A session bus of the test's own with the accessibility bus launched on it, set in this
// process's environment.
class AccessibilityBus {
  public:
    AccessibilityBus() {
        // A bus launcher of an earlier test may have left its address on the root window.
        deleteRootProperty("AT_SPI_BUS");
        unsetenv("AT_SPI_BUS_ADDRESS");
        bus_ = std::make_unique<Child>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"});
        const auto address = bus_->readLine(10s);
        if (!address || address->empty()) {
            throw std::runtime_error("the session bus did not start");
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
        launcher_ = std::make_unique<Child>(
            std::vector<std::string>{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"});
        Child waiter({"gdbus", "wait", "--session", "--timeout", "10", "org.a11y.Bus"});
        if (waiter.wait(15s) != 0) {
            throw std::runtime_error("the accessibility bus did not start");
        }
    }
    ~AccessibilityBus() {
        launcher_.reset();
        bus_.reset();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        deleteRootProperty("AT_SPI_BUS");
    }

  private:
    std::unique_ptr<Child> bus_;
    std::unique_ptr<Child> launcher_;
};

// A window with one text field in a process of its own. The helper prints "READY <pid>" once
// it is the active window with the field focused, and "TEXT <hex>" on every change.
class TextWindow {
  public:
    TextWindow(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& environment = {})
        : child_(argv, environment) {
        if (!child_.waitForLine("READY ", 20s)) {
            throw std::runtime_error("the text window did not come up");
        }
    }

    pid_t pid() const { return child_.pid(); }

    // Waits until the field holds the text; gives what it last held. changes counts the
    // reports seen on the way.
    std::string waitForText(const std::string& expected, std::chrono::milliseconds timeout = 5s,
                            const std::function<void()>& pump = {}) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (text_ != expected && std::chrono::steady_clock::now() < end) {
            if (auto hex = child_.waitForLine("TEXT ", 50ms, pump)) {
                text_ = fromHex(*hex);
                ++changes;
            }
        }
        return text_;
    }

    int changes = 0;

  private:
    Child child_;
    std::string text_;
};

// A GTK 3 entry (Python fixture); the selection is in characters.
class GtkTextWindow : public TextWindow {
  public:
    explicit GtkTextWindow(const std::string& name, const std::string& text = "",
                           std::optional<std::pair<int, int>> selection = std::nullopt)
        : TextWindow(arguments(name, text, selection)) {}

  private:
    static std::vector<std::string> arguments(const std::string& name, const std::string& text,
                                              std::optional<std::pair<int, int>> selection) {
        std::vector<std::string> argv{
            "/usr/bin/python3", fixtureSource("desktop_gtk_text.py").string(),
            "--name",           name,
            "--text-hex",       toHex(text)};
        if (selection) {
            argv.insert(argv.end(), {"--select", std::to_string(selection->first),
                                     std::to_string(selection->second)});
        }
        return argv;
    }
};

// A Qt 6 line edit (built fixture), reachable over AT-SPI; the selection is in UTF-16 units.
class QtTextWindow : public TextWindow {
  public:
    explicit QtTextWindow(const std::string& text,
                          std::optional<std::pair<int, int>> selection = std::nullopt)
        : TextWindow(arguments(text, selection),
                     {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}, {"QT_QPA_PLATFORM", "xcb"}}) {}

  private:
    static std::vector<std::string> arguments(const std::string& text,
                                              std::optional<std::pair<int, int>> selection) {
        std::vector<std::string> argv{builtFixture("desktop_qt_text").string(), "--text-hex",
                                      toHex(text)};
        if (selection) {
            argv.insert(argv.end(), {"--select", std::to_string(selection->first),
                                     std::to_string(selection->second)});
        }
        return argv;
    }
};

}  // namespace dovren::desktoptest
