#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "services_child_process.h"

namespace dovren::testing_support {

// A PulseAudio server of the test's own (no sound card needed): a null sink "spk" (48 kHz
// stereo) as default output and a pipe source "fifo_mic" (22.05 kHz mono, 16-bit) as default
// input, reached by PulseAudio clients and by ALSA (through the pulse plugin) from this
// process. Data written to micFifo() becomes microphone input.
class SoundServer {
  public:
    SoundServer() {
        root_ =
            std::filesystem::temp_directory_path() / ("dovren-sound-" + std::to_string(getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        {
            std::ofstream script(root_ / "test.pa");
            script << "load-module module-native-protocol-unix auth-anonymous=1\n"
                   << "load-module module-null-sink sink_name=spk rate=48000 channels=2\n"
                   << "load-module module-pipe-source source_name=fifo_mic file="
                   << micFifo().string() << " format=s16le rate=22050 channels=1\n"
                   << "set-default-sink spk\n"
                   << "set-default-source fifo_mic\n";
            std::ofstream alsa(root_ / "asound.conf");
            alsa << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
        }
        setenv("HOME", root_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + (root_ / "run/pulse/native").string()).c_str(), 1);
        setenv("ALSA_CONFIG_PATH", (root_ / "asound.conf").c_str(), 1);
        server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
            "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "-n", "-F",
            (root_ / "test.pa").string(), "--use-pid-file=no", "--realtime=no",
            "--high-priority=no", "--disallow-exit"});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (runCommand({"pactl", "info"}, {}, std::chrono::seconds(5)) != 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error("the test's sound server did not start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    ~SoundServer() {
        server_.reset();
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path micFifo() const { return root_ / "run/mic.fifo"; }
    const std::filesystem::path& root() const { return root_; }
    // Stops the server, as when the sound server goes away under a running client.
    void stop() { server_.reset(); }

  private:
    std::filesystem::path root_;
    std::unique_ptr<ChildProcess> server_;
};

// While it exists, this process's sound clients are pointed at a sound server that does not
// exist, with ALSA's default device going through it too, as on a desktop whose sound server
// is not running.
class MissingSoundServer {
  public:
    MissingSoundServer() {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "asound.conf")
            << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
        setenv("PULSE_SERVER", ("unix:" + (folder_ / "missing").string()).c_str(), 1);
        setenv("ALSA_CONFIG_PATH", (folder_ / "asound.conf").c_str(), 1);
    }
    ~MissingSoundServer() { std::filesystem::remove_all(folder_); }

  private:
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("dovren-no-sound-" + std::to_string(getpid()));
};

}  // namespace dovren::testing_support
