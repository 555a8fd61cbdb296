#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "services_child_process.h"

namespace dovren::testing_support {

// A home folder, runtime folder and D-Bus session bus of the test's own, set in this process's
// environment (so that GLib and libsecret use them) with DISPLAY removed, so nothing can show
// a prompt. The bus has no service activation: a service exists only when the test starts it.
class PrivateSession {
  public:
    PrivateSession() {
        root_ =
            std::filesystem::temp_directory_path() / ("dovren-session-" + std::to_string(getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        setenv("HOME", root_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        const auto config =
            std::filesystem::path(DOVREN_TESTS_DIR "/linux") / "services_session_bus.conf";
        bus_ = std::make_unique<ChildProcess>(std::vector<std::string>{
            "dbus-daemon", "--config-file=" + config.string(), "--print-address=1", "--nofork"});
        auto address = bus_->readLine(std::chrono::seconds(10));
        if (!address || address->empty()) {
            throw std::runtime_error("the test's session bus did not start");
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    }

    ~PrivateSession() {
        services_.clear();
        bus_.reset();
        std::filesystem::remove_all(root_);
    }

    const std::filesystem::path& root() const { return root_; }

    // Starts a service on the bus and waits (bounded) until it owns `busName`.
    void startService(const std::vector<std::string>& argv, const std::string& busName,
                      const std::optional<std::string>& input = std::nullopt) {
        services_.push_back(
            std::make_unique<ChildProcess>(argv, ChildProcess::Environment{}, input));
        if (runCommand({"gdbus", "wait", "--session", "--timeout", "10", busName}) != 0) {
            throw std::runtime_error(busName + " did not appear on the test's bus");
        }
    }

    void stopServices() { services_.clear(); }

  private:
    std::filesystem::path root_;
    std::unique_ptr<ChildProcess> bus_;
    std::vector<std::unique_ptr<ChildProcess>> services_;
};

}  // namespace dovren::testing_support
