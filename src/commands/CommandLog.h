#pragma once

#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/DiagnosticLog.h"

namespace dovren::commands {

// A piece of a log message that the user spoke or selected: the user's own diagnostic log keeps
// it, the console (which the desktop session's journal collects) gets only its length.
struct UserText {
    std::string_view text;
};

// A log message in two forms: for the diagnostic log, with user text as
// core::DiagnosticLog::userText shows it, and for the console, with user text replaced by its
// length.
class LogMessage {
  public:
    template <class... Parts>
    explicit LogMessage(const Parts&... parts) {
        (append(parts), ...);
    }

    const std::string& full() const { return full_; }
    const std::string& redacted() const { return redacted_; }

  private:
    void append(std::string_view plain);
    void append(const std::string& plain) { append(std::string_view(plain)); }
    void append(const char* plain) { append(std::string_view(plain)); }
    void append(UserText text);
    template <std::integral Number>
    requires(!std::same_as<Number, bool> &&
             !std::same_as<Number, char>) void append(Number number) {
        append(std::string_view(std::to_string(number)));
    }

    std::string full_;
    std::string redacted_;
};

// One component's writer: the whole message to the shared diagnostic log (through `writer`'s
// prefix, rotation and creation rules), then the redacted message to the console after
// `consolePrefix`. Either sink may be absent.
class CommandLog {
  public:
    CommandLog(core::DiagnosticLog* log, core::LogWriter writer, std::string consolePrefix,
               std::ostream* console);

    // The command parser's writer: no prefix, rotates, never creates the file.
    static CommandLog parser(core::DiagnosticLog* log, std::ostream* console);
    // The command executor's writer: "CommandExecutor: ", rotates, creates the file.
    static CommandLog executor(core::DiagnosticLog* log, std::ostream* console);
    // Writes to nowhere.
    static CommandLog silent();

    void write(const LogMessage& message) const;
    // The console alone.
    void console(const LogMessage& message) const;

  private:
    core::DiagnosticLog* log_;
    core::LogWriter writer_;
    std::string consolePrefix_;
    std::ostream* console_;
};

}  // namespace dovren::commands
