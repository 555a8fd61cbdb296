#include "linux/SoundLibraryStart.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <vector>

#include "core/TextTokenizer.h"

namespace dovren::desktop {

namespace {

// What the sound libraries said while PortAudio probed them, and whether they are being
// probed now. Outside a probe, their lines go to standard error as they would without us.
struct ProbeMessages {
    std::mutex mutex;
    bool probing = false;
    std::vector<std::string> lines;
    // ALSA's own words of its first message in the probe, without its source position.
    std::string firstAlsaText;
};

ProbeMessages& probeMessages() {
    static ProbeMessages messages;
    return messages;
}

void keepOrPrint(std::string line) {
    auto& messages = probeMessages();
    std::lock_guard lock(messages.mutex);
    if (messages.probing) {
        messages.lines.push_back(std::move(line));
    } else {
        std::cerr << line + '\n' << std::flush;
    }
}

void onAlsaMessage(const char* file, int line, const char* function, int error, const char* format,
                   ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::ostringstream out;
    out << "ALSA lib " << file << ':' << line << ":(" << function << ") " << text;
    if (error != 0) {
        out << ": " << snd_strerror(error);
    }
    {
        auto& messages = probeMessages();
        std::lock_guard lock(messages.mutex);
        if (messages.probing && messages.firstAlsaText.empty()) {
            messages.firstAlsaText = text;
        }
    }
    keepOrPrint(out.str());
}

void onJackMessage(const char* message) {
    keepOrPrint(message);
}

void installMessageHandlers() {
    static std::once_flag handlersInstalled;
    std::call_once(handlersInstalled, [] {
        snd_lib_error_set_handler(&onAlsaMessage);
        jack_set_error_function(&onJackMessage);
        jack_set_info_function(&onJackMessage);
    });
}

// While it lives, the sound libraries' messages are kept instead of printed.
class Probe {
  public:
    Probe() {
        installMessageHandlers();
        auto& messages = probeMessages();
        std::lock_guard lock(messages.mutex);
        messages.probing = true;
        messages.lines.clear();
        messages.firstAlsaText.clear();
    }
    ~Probe() {
        auto& messages = probeMessages();
        std::lock_guard lock(messages.mutex);
        messages.probing = false;
        messages.lines.clear();
        messages.firstAlsaText.clear();
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    std::vector<std::string> lines() const {
        auto& messages = probeMessages();
        std::lock_guard lock(messages.mutex);
        return messages.lines;
    }
    std::string firstAlsaText() const {
        auto& messages = probeMessages();
        std::lock_guard lock(messages.mutex);
        return messages.firstAlsaText;
    }
};

// Every file ALSA reads its configuration from, in order.
std::vector<std::string> alsaConfigurationFiles() {
    const char* named = std::getenv("ALSA_CONFIG_PATH");
    std::string list =
        named && *named ? std::string(named) : std::string(snd_config_topdir()) + "/alsa.conf";
    // The list is separated by colons or blanks.
    std::replace(list.begin(), list.end(), ' ', ':');
    return core::splitOn(list, ":", false);
}

}  // namespace

std::optional<std::string> alsaConfigurationProblem() {
    // ALSA prints why a file does not load; that goes into the answer, which its caller tells
    // once, instead of onto standard error at every check.
    const Probe probe;
    // Loaded into a tree of our own: the process's global configuration stays as it is.
    for (const auto& file : alsaConfigurationFiles()) {
        // A folder opens and reads as an empty file, which leaves ALSA without a configuration.
        if (std::error_code error; std::filesystem::is_directory(file, error)) {
            return "the ALSA configuration " + file + " is a folder, not a file";
        }
        snd_input_t* input = nullptr;
        if (const int error = snd_input_stdio_open(&input, file.c_str(), "r"); error < 0) {
            return "the ALSA configuration " + file + " cannot be read (" + snd_strerror(error) +
                   ")";
        }
        snd_config_t* tree = nullptr;
        int error = snd_config_top(&tree);
        if (error >= 0) {
            error = snd_config_load(tree, input);
            snd_config_delete(tree);
        }
        snd_input_close(input);
        if (error < 0) {
            const auto detail = probe.firstAlsaText();
            return "the ALSA configuration " + file + " cannot be loaded (" + snd_strerror(error) +
                   (detail.empty() ? "" : ": " + detail) + ")";
        }
    }
    return std::nullopt;
}

bool startPortAudioQuietly(bool restart) {
    const Probe probe;
    if (restart) {
        Pa_Terminate();
    }
    const PaError error = Pa_Initialize();
    if (error != paNoError) {
        std::string report;
        for (const auto& line : probe.lines()) {
            report += line + '\n';
        }
        report += "PortAudioSystem: the sound library did not start: ";
        report += Pa_GetErrorText(error);
        std::cerr << report << std::endl;
    }
    return error == paNoError;
}

}  // namespace dovren::desktop
