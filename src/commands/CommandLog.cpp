/*
 * Builds each log message in two forms, one with the user's words as the diagnostic log shows them
 * and one with only their length, then sends the first to that log and the second to the console.
 * The choice is made while the message is put together, so the writer only picks a form for each
 * sink.
 */
#include "commands/CommandLog.h"

#include <ostream>

#include "core/DiagnosticLog.h"

namespace dovren::commands {

void LogMessage::append(std::string_view plain) {
    full_.append(plain);
    redacted_.append(plain);
}

void LogMessage::append(UserText text) {
    full_.append(core::DiagnosticLog::userText(text.text));
    redacted_.append(core::DiagnosticLog::textLength(text.text));
}

CommandLog::CommandLog(core::DiagnosticLog* log, core::LogWriter writer, std::string consolePrefix,
                       std::ostream* console)
    : log_(log), writer_(writer), consolePrefix_(std::move(consolePrefix)), console_(console) {}

CommandLog CommandLog::parser(core::DiagnosticLog* log, std::ostream* console) {
    auto writer = core::DiagnosticLog::commandParser;
    // The log writer's own echo is off because console() prints the line, in its redacted form.
    writer.echo = core::LogEcho::none;
    return CommandLog(log, writer, "", console);
}

CommandLog CommandLog::executor(core::DiagnosticLog* log, std::ostream* console) {
    auto writer = core::DiagnosticLog::commandExecutor;
    writer.echo = core::LogEcho::none;
    // The console line opens with the same prefix as the log entry.
    return CommandLog(log, writer, std::string(writer.prefix), console);
}

CommandLog CommandLog::silent() {
    return CommandLog(nullptr, {}, "", nullptr);
}

void CommandLog::write(const LogMessage& message) const {
    if (log_ != nullptr) {
        log_->write(writer_, message.full());
    }
    console(message);
}

void CommandLog::console(const LogMessage& message) const {
    if (console_ != nullptr) {
        *console_ << consolePrefix_ << message.redacted() << '\n' << std::flush;
    }
}

}  // namespace dovren::commands
