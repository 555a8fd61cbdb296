#pragma once

#include <any>
#include <optional>
#include <string>

#include "core/Task.h"

namespace dovren {

// A command recognised in command mode, as the dictation controller sees it. The parser's own
// record travels in `parsed` and reaches the executor unchanged.
struct SpokenCommand {
    // The user-visible title of the command's type ("Erase Last Words", ...).
    std::string displayName;
    std::optional<std::string> argument;
    std::any parsed;
};

// The command-mode parser. Main thread.
class SpokenCommandParser {
  public:
    virtual ~SpokenCommandParser() = default;
    // Nothing when no command is recognised. The parser looks at the frontmost application
    // itself.
    virtual std::optional<SpokenCommand> parse(const std::string& text) = 0;
};

// What carrying out a command did.
struct SpokenCommandOutcome {
    // The executor reports its own failures to the user.
    bool succeeded = false;
    // The dictated text (the context) was rewritten and the rewrite put in its place: the
    // dictation up to the command is not to be inserted.
    bool replacedDictation = false;
};

// The command executor. Main thread.
class SpokenCommandExecutor {
  public:
    virtual ~SpokenCommandExecutor() = default;
    // Performs the command in the frontmost application; `context` is the transcript at the
    // moment command mode was entered (what AI rewrites transform when nothing is selected).
    virtual core::Task<SpokenCommandOutcome> execute(const SpokenCommand& command,
                                                     std::string context) = 0;
};

}  // namespace dovren
