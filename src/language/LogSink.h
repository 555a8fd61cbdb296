#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "core/Scheduler.h"

namespace dovren {

// Where a component of the language subsystem writes its diagnostic lines. Tests pass a sink
// that collects them.
using LogSink = std::function<void(std::string_view line)>;

// The system log: one line on standard error (the session journal collects it).
LogSink systemLogSink();
// One line on standard output.
LogSink standardOutputSink();

// The calendar clock that stamps records; tests pass a fixed or stepping clock.
using WallClock = std::function<core::WallTime()>;

inline WallClock systemWallClock() {
    return [] { return std::chrono::system_clock::now(); };
}

}  // namespace dovren
