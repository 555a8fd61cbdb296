#pragma once

#include <functional>
#include <string>

namespace dovren {

// Where the speech engine's lines go: `diagnostic` is the engine's writer of the shared
// diagnostic log (it adds the time and the "TranscriptionEngine: " prefix), `system` the system
// log (standard error). Lines for the system log never carry dictated text, only its length.
// Both sinks may be called from the capture thread as well as the main thread.
struct SpeechLog {
    std::function<void(const std::string&)> diagnostic;
    std::function<void(const std::string&)> system;

    // The shared diagnostic log and standard error.
    static SpeechLog standard();
    // Drops every line.
    static SpeechLog silent();

    // The engine's writer of the diagnostic log.
    void txLog(const std::string& message) const {
        if (diagnostic) {
            diagnostic(message);
        }
    }
    void sys(const std::string& message) const {
        if (system) {
            system(message);
        }
    }
};

// printf-style formatting into a string.
[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...);

inline const char* yesNo(bool value) {
    return value ? "true" : "false";
}

}  // namespace dovren
