/*
 * Appends time-stamped lines to a log file shared by several writers and echoes some of them to
 * output streams. write() formats the line, takes one copy of the path, rotates the file if it has
 * grown too large, then opens, checks, appends and closes. No descriptor is kept between lines, so
 * a rotation or a new path takes effect at the next line. Separate mutexes guard the path, the
 * rotation and the echo streams, and none is held while another is taken.
 */
#include "core/DiagnosticLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

#include "core/Paths.h"
#include "core/TextGraphemes.h"

namespace dovren::core {

namespace {

// Why the open descriptor must not be written to: nullopt for a regular file of this user.
std::optional<std::string> refusalOf(int fd) {
    // The check is made on the open descriptor, not the path, so it describes the very file that
    // will be written even if the path is swapped meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return "it is not a regular file";
    }
    if (info.st_uid != ::geteuid()) {
        return "it belongs to another user";
    }
    return std::nullopt;
}

// Turns the errno of a failed open into a reason. ELOOP comes from O_NOFOLLOW, and ENXIO from
// opening a FIFO without a reader under O_NONBLOCK; a FIFO that has a reader opens and is refused
// by refusalOf() instead.
std::string openFailure(int error) {
    switch (error) {
        case ELOOP:
            return "it is a symbolic link";
        case EISDIR:
        case ENXIO:  // a FIFO
            return "it is not a regular file";
        default:
            return std::strerror(error);
    }
}

std::filesystem::path rotatedPathOf(const std::filesystem::path& file) {
    return file.string() + ".old";
}

std::atomic<bool>& userTextShown() {
    // The environment is read once, on the first call from any thread. A later setShowsUserText()
    // also passes through here first, so its value replaces the one from the environment and is
    // not overwritten by it.
    static std::atomic<bool> shown = [] {
        const char* value = std::getenv("DOVREN_LOG_TEXT");
        return value != nullptr && std::string_view(value) == "1";
    }();
    return shown;
}

}  // namespace

std::filesystem::path DiagnosticLog::defaultFile() {
    const auto folder = Paths::stateDirectory();
    return folder ? *folder / "dovrena_debug.log" : std::filesystem::path();
}

std::string DiagnosticLog::userText(std::string_view text) {
    if (showsUserText()) {
        return std::string(text);
    }
    return textLength(text);
}

std::string DiagnosticLog::textLength(std::string_view text) {
    return "<" + std::to_string(graphemeCount(text)) + " characters>";
}

bool DiagnosticLog::showsUserText() {
    return userTextShown();
}

void DiagnosticLog::setShowsUserText(bool shown) {
    userTextShown() = shown;
}

DiagnosticLog::DiagnosticLog(std::filesystem::path file)
    : DiagnosticLog(std::move(file), std::cout, std::cerr) {}

// The streams are held by reference and must outlive the log.
DiagnosticLog::DiagnosticLog(std::filesystem::path file, std::ostream& out, std::ostream& err)
    : file_(std::move(file)), out_(out), err_(err) {}

DiagnosticLog& DiagnosticLog::shared() {
    static DiagnosticLog log;
    return log;
}

void DiagnosticLog::setFile(std::filesystem::path file) {
    std::lock_guard lock(fileMutex_);
    file_ = std::move(file);
    // A new path gets its own single report, even if the previous one had already failed.
    unwritableReported_ = false;
}

// Returns a copy, so a writer keeps one path through rotation and append while another thread
// calls setFile().
std::filesystem::path DiagnosticLog::file() const {
    std::lock_guard lock(fileMutex_);
    return file_;
}

std::filesystem::path DiagnosticLog::rotatedFile() const {
    return rotatedPathOf(file());
}

std::string DiagnosticLog::formatLine(WallTime time, std::string_view prefix,
                                      std::string_view message) {
    const auto sinceEpoch = time.time_since_epoch();
    // floor rounds down even for times before 1970, which keeps the milliseconds within 0 to 999:
    // -0.25 s becomes second -1 and 750 ms.
    auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds);
    const std::time_t whole = seconds.count();
    std::tm local{};
    ::localtime_r(&whole, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d.%03d] ", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(millis.count()));
    std::string line;
    // The stamp, such as "[09:05:07.045] ", takes 15 characters and the newline one more.
    line.reserve(16 + prefix.size() + message.size());
    line.append(stamp).append(prefix).append(message).push_back('\n');
    return line;
}

void DiagnosticLog::write(const LogWriter& writer, std::string_view message) {
    const std::string line = formatLine(std::chrono::system_clock::now(), writer.prefix, message);
    if (writer.echo == LogEcho::systemLogFirst) {
        echoLine(err_, std::string(writer.prefix).append(message));
    }
    const auto path = file();
    rotateIfNeeded(path);
    // exchange runs only after a refusal, and just one of several failing threads gets false back,
    // so one report appears until setFile() resets the flag.
    if (const auto refusal = append(path, line, writer.createsFile);
        refusal && !unwritableReported_.exchange(true)) {
        echoLine(err_, "DiagnosticLog: not writing the log " + path.string() + ": " + *refusal);
    }
    if (writer.echo == LogEcho::messageToStdout) {
        echoLine(out_, message);
    } else if (writer.echo == LogEcho::prefixedMessageToStdout) {
        echoLine(out_, std::string(writer.prefix).append(message));
    }
}

// The size is checked before a line is added, so the file may pass the threshold by that line:
// 5,242,870 bytes plus 100 gives 5,242,970, and the next write moves it.
void DiagnosticLog::rotateIfNeeded(const std::filesystem::path& file) {
    // One rotation at a time in this process, so that two writers cannot both decide to rotate
    // and have the second move the first one's fresh file over the saved copy.
    std::lock_guard lock(rotationMutex_);
    struct stat info {};
    // lstat: a symbolic link is never followed (and never counts as oversized).
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        static_cast<std::uintmax_t>(info.st_size) <= rotationThreshold) {
        return;
    }
    // rename replaces an older copy in one step (the link itself, should one be there).
    ::rename(file.c_str(), rotatedPathOf(file).c_str());
}

std::optional<std::string> DiagnosticLog::append(const std::filesystem::path& file,
                                                 std::string_view line, bool create) {
    if (file.empty()) {
        return "there is no home folder to keep it in";
    }
    // O_NONBLOCK keeps a FIFO planted at the path from blocking the open; it is refused below.
    constexpr int appendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // The existing file is tried first, without O_CREAT, so a writer that may not create the file
    // shares this path.
    int fd = ::open(file.c_str(), appendFlags);
    if (fd < 0 && errno == ENOENT && create) {
        // O_EXCL makes creation fail if anything already has the name, a symbolic link included,
        // so mode 0600 is applied only to a file made here.
        fd = ::open(file.c_str(), appendFlags | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno == EEXIST) {
            fd = ::open(file.c_str(), appendFlags);  // another writer created it meanwhile
        }
    }
    if (fd < 0) {
        // No file is no failure for such a writer: its line is left out of the log and nothing is
        // reported.
        if (errno == ENOENT && !create) {
            return std::nullopt;
        }
        return openFailure(errno);
    }
    auto refusal = refusalOf(fd);
    // One write per line: appends from other threads and processes cannot split it.
    if (!refusal && ::write(fd, line.data(), line.size()) < 0) {
        // errno is turned into text before close(), which could change it.
        refusal = std::strerror(errno);
    }
    ::close(fd);
    return refusal;
}

// The newline is added before the lock is taken, and the line goes out in one call, so echoes from
// different threads do not mix.
void DiagnosticLog::echoLine(std::ostream& stream, std::string_view text) {
    std::string line(text);
    line.push_back('\n');
    std::lock_guard lock(echoMutex_);
    stream.write(line.data(), static_cast<std::streamsize>(line.size()));
    stream.flush();
}

}  // namespace dovren::core

namespace dovren {

void debugLog(const std::string& message) {
    core::DiagnosticLog::shared().write(core::DiagnosticLog::controller, message);
}

}  // namespace dovren
