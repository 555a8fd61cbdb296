#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandLog.h"
#include "commands/ParsedVoiceCommand.h"
#include "core/Published.h"
#include "core/Scheduler.h"
#include "core/Task.h"
#include "platform/KeyCodes.h"
#include "platform/Pasteboard.h"
#include "records/ActionHistory.h"
#include "records/AppContext.h"

namespace dovren::platform {
class KeySynthesizer;
class PrimarySelection;
class SystemSounds;
class Workspace;
}  // namespace dovren::platform

namespace dovren {

class LLMService;

// Performs one recognised voice command in the application in front, from outside it: with
// synthetic key chords (in the project's key space: the desktop layer sends Command chords with
// Control) and the clipboard. Records the undoable actions, runs AI rewrites through the LLM
// service and reports user-facing failures. Main thread only.
//
// Nothing here destroys text the user did not ask about: AI rewrites replace only the text they
// rewrote, a replacement only edits text it has just copied, every borrowed clipboard is given
// back, and a terminal never receives a chord that could interrupt or suspend its job.
class CommandExecutor {
  public:
    static constexpr std::int64_t maxEraseWordCount = 100;
    static constexpr core::Duration eraseDeletePause = std::chrono::milliseconds(25);
    static constexpr core::Duration copyPause = std::chrono::milliseconds(100);
    static constexpr core::Duration pasteboardRestoreDelay = std::chrono::milliseconds(200);

    struct Collaborators {
        core::Scheduler& scheduler;
        platform::KeySynthesizer& keys;
        platform::Pasteboard& pasteboard;
        platform::Workspace& workspace;
        platform::SystemSounds& sounds;
        ActionHistory& actionHistory;
        LLMService& llm;
        // Shows a message to the user (the application state's showError).
        std::function<void(const std::string&)> showError;
        // The playSounds setting, read each time a sound is due.
        std::function<bool()> playSounds;
        commands::CommandLog log;
        // Tells a selection from the line a code editor copies without one; none: every copy
        // is taken for a selection.
        platform::PrimarySelection* primarySelection = nullptr;
    };

    explicit CommandExecutor(Collaborators collaborators);
    CommandExecutor(const CommandExecutor&) = delete;
    CommandExecutor& operator=(const CommandExecutor&) = delete;

    // The process-wide executor; makeShared must have run first. Creating it uses nothing but
    // its collaborators, so the application state may be created with a reference to it.
    static CommandExecutor& shared();
    static CommandExecutor& makeShared(Collaborators collaborators);

    // True from the start of execute until it returns.
    core::Published<bool> isExecuting{false};
    // The application in front as the latest command found it.
    core::Published<std::optional<AppContext>> currentAppContext;

    // Reads the application in front into currentAppContext.
    void updateContext();
    struct Outcome {
        // The command was carried out; false also when the AI provider failed and the local
        // rewrite was put in instead.
        bool succeeded = false;
        // An AI rewrite of `context` (nothing was selected) went in at the caret: the dictated
        // text must not be inserted as well.
        bool rewroteContext = false;
        // That rewrite, as it went in.
        std::string rewrite;
        // What the command left of the dictated text standing before the caret
        // (`contextInField`), when it changed it or put a line break after it.
        std::optional<std::string> dictationInField;
        // The command selected text in the field: what goes in next replaces it.
        bool selected = false;
    };

    // Whether the command works on the dictated text as it stands in the field, so that what
    // was said before it must be there first: all but the AI rewrites (which rewrite the
    // dictation wherever it is), undo and redo.
    static bool worksOnDictationInField(VoiceCommandType type);
    // Text went into the field by other means (a dictation): the last command is no longer the
    // field's latest change, and no undo may take it back by name.
    void textChangedElsewhere();
    // Puts the caret at the end of the selection of the application in front, if it has one.
    core::Task<void> deselect();

    // Performs the command (its type and argument); `context` is the dictated text that the AI
    // rewrites work on when nothing is selected. `contextInField` is the opening of `context`
    // that already stands in the field just before the caret (the dictation, or an earlier
    // rewrite of it): a rewrite of `context` takes its place there, an erase takes its words
    // first and a replacement looks in it first. An undo whose argument names a command (its
    // raw name) takes back only that command, when it is still the field's latest change.
    core::Task<Outcome> run(ParsedVoiceCommand command, std::string context,
                            std::string contextInField = "");
    // run, answering only whether the command was carried out.
    core::Task<bool> execute(ParsedVoiceCommand command, std::string context);
    // The selection of the application in front, copied through the clipboard, which is given
    // back afterwards; nothing when nothing is selected.
    core::Task<std::optional<std::string>> getSelectedText();

  private:
    core::Task<bool> perform(ParsedVoiceCommand command, std::string context,
                             std::string contextInField, AppContext app, Outcome& outcome);
    core::Task<bool> eraseLastWords(std::int64_t count);
    // Erases words from the end of the dictated text standing before the caret; a count of
    // words larger than it reaches into the text before it.
    core::Task<bool> eraseDictatedWords(std::int64_t count, bool countsWords, std::string dictation,
                                        Outcome& outcome);
    // Erases the dictated text after its first `kept` bytes, and `wordsBefore` words before it.
    core::Task<bool> eraseFromDictation(std::string dictation, std::size_t kept,
                                        std::int64_t wordsBefore, std::string originalText,
                                        std::string commandName, Outcome& outcome);
    // Puts the mark (a heading's or a bullet's) at the start of the caret's line, the caret
    // staying after the text it followed.
    core::Task<bool> markLineStart(VoiceCommandType type, std::string mark);
    // The bold or italic chord, on the dictated text standing before the caret when there is
    // one.
    core::Task<bool> formatDictation(platform::KeyCode key, std::string dictation);
    core::Task<bool> eraseLastSentence();
    bool eraseAll();
    // Replaces the word in the dictated text standing before the caret when it is there, else
    // in the whole field.
    core::Task<bool> replaceWord(std::string target, std::string replacement, std::string dictation,
                                 Outcome& outcome);
    void recordReplacement(const std::string& target, const std::string& replacement);
    core::Task<bool> processWithAI(std::string text, std::string textInField,
                                   std::string instruction, bool instructionHasUserText,
                                   Outcome& outcome);
    // Selects the text just before the caret when it is `expected`; false (nothing selected)
    // when the text there is another.
    core::Task<bool> selectBeforeCaret(const std::string& expected);
    // The undo of the named command (a raw name), refused unless it was the last one performed.
    bool undoCommandNamed(const std::string& rawName);
    bool simulateUndo();
    bool insertText(const std::string& text, bool recordInHistory, const std::string& commandName);

    // Puts the text on the clipboard, pastes it, and gives the clipboard `restore` back a moment
    // later unless something else was copied meanwhile.
    bool paste(const std::string& text, std::vector<platform::PasteboardEntry> restore);
    void restorePasteboard(const std::vector<platform::PasteboardEntry>& entries);
    // The selection, copied; nothing when nothing is selected.
    core::Task<std::optional<std::string>> copySelection();
    // What the application copies into a cleared clipboard, which is given back afterwards.
    core::Task<std::optional<std::string>> copyFromApplication();
    bool simulateKeyPress(platform::KeyCode key, platform::ModifierFlags flags, int count = 1);
    std::optional<std::int32_t> frontmostProcess() const;
    void record(ActionType type, std::string originalText, std::string newText,
                std::string commandName);
    // Logs the message and shows it to the user.
    void fail(const std::string& message, bool mentionsUserText = false);
    void playSound(std::string name);
    void cmdLog(const commands::LogMessage& message) const { log_.write(message); }

    core::Scheduler& scheduler_;
    platform::KeySynthesizer& keys_;
    platform::Pasteboard& pasteboard_;
    platform::Workspace& workspace_;
    platform::SystemSounds& sounds_;
    ActionHistory& actionHistory_;
    LLMService& llm_;
    std::function<void(const std::string&)> showError_;
    std::function<bool()> playSounds_;
    commands::CommandLog log_;
    platform::PrimarySelection* primarySelection_;
    // The last command carried out, which a removal request may take back.
    std::optional<VoiceCommandType> lastPerformed_;
    // The last mark put at a line's start, and how far the caret then stood after it.
    struct MarkedLine {
        std::optional<VoiceCommandType> type;
        int caretAfterMark = 0;
    };
    MarkedLine markedLine_;
    // Deferred work (sounds, clipboard restores) checks that the executor still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dovren
