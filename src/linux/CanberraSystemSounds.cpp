#include "linux/CanberraSystemSounds.h"

#include <canberra.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dovren::desktop {

namespace {

// The application's sound names and the freedesktop theme events that stand in for them.
const std::unordered_map<std::string_view, const char*>& themeEvents() {
    static const std::unordered_map<std::string_view, const char*> events = {
        {"Blow", "message-new-instant"},  // dictation started
        {"Pop", "audio-volume-change"},   // dictation stopped, undo, leaving command mode
        {"Basso", "dialog-error"},        // cancel, error
        {"Morse", "window-attention"},    // command mode, needs confirmation
        {"Glass", "complete"},            // command succeeded
        {"Tink", "message"},              // entering command mode
        {"Purr", "dialog-information"},   // command being carried out
        {"Funk", "dialog-warning"},       // command cancelled
    };
    return events;
}

std::vector<std::filesystem::path> dataDirectories() {
    std::vector<std::filesystem::path> directories;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) {
        directories.emplace_back(home);
    } else if (const char* user = std::getenv("HOME"); user && *user) {
        directories.push_back(std::filesystem::path(user) / ".local/share");
    }
    std::string_view system = "/usr/local/share:/usr/share";
    if (const char* dirs = std::getenv("XDG_DATA_DIRS"); dirs && *dirs) {
        system = dirs;
    }
    while (!system.empty()) {
        const auto colon = system.find(':');
        directories.emplace_back(system.substr(0, colon));
        system = colon == std::string_view::npos ? std::string_view{} : system.substr(colon + 1);
    }
    return directories;
}

// The theme events whose sound file is installed (freedesktop theme, stereo).
std::set<std::string> installedEvents() {
    std::set<std::string> installed;
    for (const auto& directory : dataDirectories()) {
        for (const auto& [name, event] : themeEvents()) {
            for (const char* extension : {".oga", ".ogg", ".wav"}) {
                std::error_code error;
                if (std::filesystem::exists(
                        directory / "sounds/freedesktop/stereo" / (std::string(event) + extension),
                        error)) {
                    installed.insert(event);
                }
            }
        }
    }
    return installed;
}

std::string decibels(float volume) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, 20.0 * std::log10(double(volume)),
                                      std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

}  // namespace

// One libcanberra context for the process, never destroyed: destroying it unloads its output
// driver while the driver's threads may still be finishing a sound, which crashes.
struct CanberraSystemSounds::Context {
    std::mutex mutex;
    ca_context* context = nullptr;
    std::set<std::string> installed = installedEvents();

    static Context& shared() {
        static auto* context = new Context();
        return *context;
    }

  private:
    Context() {
        if (ca_context_create(&context) == CA_SUCCESS) {
            ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Dovren", nullptr);
        } else {
            context = nullptr;
        }
    }
};

CanberraSystemSounds::CanberraSystemSounds() : context_(Context::shared()) {}

std::string CanberraSystemSounds::themeEventFor(const std::string& name) {
    auto found = themeEvents().find(name);
    return found == themeEvents().end() ? std::string() : found->second;
}

bool CanberraSystemSounds::hasSound(const std::string& name) const {
    const auto event = themeEventFor(name);
    return !event.empty() && context_.installed.contains(event);
}

void CanberraSystemSounds::play(const std::string& name, float volume) {
    playAccepted(name, volume);
}

bool CanberraSystemSounds::playAccepted(const std::string& name, float volume) {
    if (!hasSound(name) || !(volume > 0.0f)) {
        return false;
    }
    const auto event = themeEventFor(name);
    const auto gain = decibels(std::min(volume, 1.0f));
    std::lock_guard lock(context_.mutex);
    if (!context_.context) {
        return false;
    }
    // Fails with CA_ERROR_NOTAVAILABLE when no sound server runs: the sound is then silent.
    return ca_context_play(context_.context, 0, CA_PROP_EVENT_ID, event.c_str(),
                           CA_PROP_CANBERRA_VOLUME, gain.c_str(), CA_PROP_CANBERRA_CACHE_CONTROL,
                           "permanent", nullptr) == CA_SUCCESS;
}

}  // namespace dovren::desktop
