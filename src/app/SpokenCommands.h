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
    // How the command stands in the field's undo history.
    enum class Step {
        none,  // it changed nothing there (a selection, a failure)
        edit,  // it is the newest step
        undo,  // it took the newest step back
        redo,  // it put the step last taken back in again
    };

    // The executor reports its own failures to the user.
    bool succeeded = false;
    // The dictated text (the context) was rewritten and the rewrite put in its place: the
    // dictation up to the command is not to be inserted.
    bool replacedDictation = false;
    Step step = Step::none;
    // The rewrite that took the dictation's place, as it went in.
    std::string rewrite;
    // What the command left of the dictation standing before the caret, when it changed it.
    std::optional<std::string> dictationInField;
    // The command selected text in the field, the dictation with it: what is said next
    // replaces the selection.
    bool selected = false;
};

// The command executor. Main thread.
class SpokenCommandExecutor {
  public:
    virtual ~SpokenCommandExecutor() = default;
    // Performs the command in the frontmost application. `context` is what AI rewrites transform
    // when nothing is selected: the dictation up to the command, or the rewrite standing in its
    // place followed by what was dictated since. `contextInField` is what of the dictation (or
    // of that rewrite) stands just before the caret, which a new rewrite replaces and the
    // editing commands work on first; empty when the dictation is not in the field.
    virtual core::Task<SpokenCommandOutcome> execute(const SpokenCommand& command,
                                                     std::string context,
                                                     std::string contextInField) = 0;
    // Whether the command works on the dictation as it stands in the field, so that what was
    // said before it must be inserted first.
    virtual bool worksOnDictationInField(const SpokenCommand&) const { return false; }
    // Text went into the field by other means than a command (a dictation was inserted).
    virtual void textInsertedElsewhere() {}
    // Puts the caret at the end of the field's selection, if it has one: an undo may leave the
    // text it gave back selected, and what is dictated next must not replace it.
    virtual core::Task<void> deselect() { co_return; }
};

}  // namespace dovren
