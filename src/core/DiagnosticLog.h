#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/Scheduler.h"

namespace dovren::core {

// Where a writer copies its line besides the log file.
enum class LogEcho {
    none,
    messageToStdout,          // the message alone, after the file write
    prefixedMessageToStdout,  // prefix + message, after the file write
    systemLogFirst,           // prefix + message to the system log (standard error), before it
};

// One component's writer of the shared diagnostic log.
struct LogWriter {
    std::string_view prefix;  // after "] ", may be empty
    bool createsFile = true;  // false: only appends to a file that exists
    LogEcho echo = LogEcho::none;
};

// The shared diagnostic log: lines "[HH:mm:ss.SSS] " + prefix + message + "\n" in local time,
// appended by several components from any thread. Each line is one write() on a descriptor opened
// for appending just for it, so lines from different threads stay whole. The file is created
// mode 0600 and written only while it is a regular file owned by this user; a symbolic link or
// anything else planted at the path is never followed. Nothing is reported to the caller; the
// first line that cannot be written says once on the system log why.
class DiagnosticLog {
  public:
    // A file larger than this moves to ".old" before any writer's line; this size stays.
    static constexpr std::uintmax_t rotationThreshold = 5'242'880;

    // The six writers.
    static constexpr LogWriter controller{"", true, LogEcho::messageToStdout};
    static constexpr LogWriter hotkeyManager{"HotkeyManager: ", true, LogEcho::none};
    static constexpr LogWriter transcriptionEngine{"TranscriptionEngine: ", true, LogEcho::none};
    static constexpr LogWriter offlineBrain{"OfflineBrain: ", true, LogEcho::systemLogFirst};
    static constexpr LogWriter commandExecutor{"CommandExecutor: ", true,
                                               LogEcho::prefixedMessageToStdout};
    static constexpr LogWriter commandParser{"", false, LogEcho::messageToStdout};

    // "dovrena_debug.log" in the user's state folder (Paths::stateDirectory(), mode 0700), with
    // its rotated copy beside it; empty without a home folder, and nothing goes to a file then.
    static std::filesystem::path defaultFile();

    // Dictated, selected or generated text as log lines show it: only its length,
    // "<12 characters>", as on standard output, unless the user asked for the words themselves
    // to debug a dictation, with DOVREN_LOG_TEXT=1 in the environment.
    static std::string userText(std::string_view text);
    // The text's length as standard output shows it, "<12 characters>".
    static std::string textLength(std::string_view text);
    // Whether userText() gives the text itself; read from the environment at first use.
    static bool showsUserText();
    static void setShowsUserText(bool shown);

    // out and err stand for standard output and the system log.
    explicit DiagnosticLog(std::filesystem::path file = defaultFile());
    DiagnosticLog(std::filesystem::path file, std::ostream& out, std::ostream& err);

    // The process-wide log at defaultFile(), chosen at first use.
    static DiagnosticLog& shared();

    // Writes one line with the writer's prefix, rotation, creation and echo.
    void write(const LogWriter& writer, std::string_view message);

    // Points the log at another file (tests).
    void setFile(std::filesystem::path file);
    std::filesystem::path file() const;
    // The rotated copy: the file's path + ".old".
    std::filesystem::path rotatedFile() const;

    // "[HH:mm:ss.SSS] " + prefix + message + "\n", the time in local time, milliseconds cut off.
    static std::string formatLine(WallTime time, std::string_view prefix, std::string_view message);

  private:
    void rotateIfNeeded(const std::filesystem::path& file);
    // Why the line was not written; nullopt when it was, or when a writer that does not create
    // the file found none.
    static std::optional<std::string> append(const std::filesystem::path& file,
                                             std::string_view line, bool create);
    void echoLine(std::ostream& stream, std::string_view text);

    mutable std::mutex fileMutex_;
    std::filesystem::path file_;
    std::mutex rotationMutex_;
    std::mutex echoMutex_;
    std::atomic<bool> unwritableReported_{false};
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace dovren::core

namespace dovren {

// The dictation controller's writer, for the whole application: the shared log's line without
// a prefix, then the message on standard output.
void debugLog(const std::string& message);

}  // namespace dovren
