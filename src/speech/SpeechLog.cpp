/*
 * Supplies the two ready-made sets of log sinks and the printf-style formatter for their messages.
 */
#include "speech/SpeechLog.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <mutex>

#include "core/DiagnosticLog.h"

namespace dovren {

SpeechLog SpeechLog::standard() {
    // One mutex serves every SpeechLog made here, so lines from different threads do not mix.
    static std::mutex systemMutex;
    return {
        [](const std::string& message) {
            core::DiagnosticLog::shared().write(core::DiagnosticLog::transcriptionEngine, message);
        },
        [](const std::string& message) {
            std::lock_guard lock(systemMutex);
            std::cerr << message << '\n';
        },
    };
}

SpeechLog SpeechLog::silent() {
    return {};
}

std::string formatted(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The first vsnprintf only measures and uses up its argument list, so the second needs
    // another.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        // The extra byte holds the terminating null, which is cut off afterwards.
        result.resize(std::size_t(length) + 1);
        std::vsnprintf(result.data(), result.size(), format, arguments);
        result.resize(std::size_t(length));
    }
    va_end(arguments);
    return result;
}

}  // namespace dovren
