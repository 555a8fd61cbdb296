/*
 * Carries out parsed voice commands on the application in front, by means of synthesized
 * keystrokes and the clipboard. A command passes through a context update and a terminal check,
 * then goes either to the AI rewrite or to an edit made with keys, and an Outcome reports how the
 * dictated text stands afterwards. Edits that erase or replace dictated text first select it again
 * and compare a copy, so they go ahead only if it still stands before the caret. The clipboard is
 * borrowed for copying and pasting, and the user's entries are put back afterwards. The last
 * successful command is remembered for a later undo.
 */
#include "commands/CommandExecutor.h"

#include <stdexcept>

#include "commands/CommandText.h"
#include "commands/DictationCuts.h"
#include "commands/LLMService.h"
#include "commands/LocalTextProcessor.h"
#include "core/Regex.h"
#include "core/RegexEscape.h"
#include "core/TextCase.h"
#include "core/TextGraphemes.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "platform/KeySynthesizer.h"
#include "platform/PrimarySelection.h"
#include "platform/SystemSounds.h"
#include "platform/Workspace.h"

namespace dovren {
namespace {

using commands::LogMessage;
using commands::UserText;
using enum VoiceCommandType;
namespace key = platform::key;
namespace modifier = platform::modifier;

// With the left arrow, the first extends the selection word by word and the second to the line's
// start.
constexpr platform::ModifierFlags kOptionShift = modifier::option | modifier::shift;
constexpr platform::ModifierFlags kCommandShift = modifier::command | modifier::shift;

// Empty until makeShared() fills it; shared() and makeShared() both reach the one instance through
// this reference.
std::unique_ptr<CommandExecutor>& sharedCommandExecutor() {
    static std::unique_ptr<CommandExecutor> instance;
    return instance;
}

// Also serves as the test for an AI command: a value sends the command to processWithAI(), nullopt
// leaves it to the keystroke cases in perform(). A translateTo without an argument gives
// "Translate this text to Spanish".
std::optional<std::string> instructionFor(VoiceCommandType type,
                                          const std::optional<std::string>& argument) {
    switch (type) {
        case summarize:
            return "Summarize this text concisely";
        case expandText:
            return "Expand and elaborate on this text with more detail";
        case improveGrammar:
            // A spoken request about the text's form that no other command makes.
            if (argument) {
                return std::string(LocalTextProcessor::kRequestInstruction) + *argument;
            }
            return "Fix grammar and improve the writing quality of this text";
        case makeFormal:
            return "Rewrite this text in a formal, professional tone";
        case makeCasual:
            return "Rewrite this text in a casual, friendly tone";
        case fixSpelling:
            return "Fix all spelling errors in this text";
        case translateTo:
            return "Translate this text to " + argument.value_or("Spanish");
        default:
            return std::nullopt;
    }
}

// What a terminal can take: a terminal offers no keyboard selection, and its undo and redo
// chords would reach the running job as Control-Z (suspend), so only line breaks are typed
// there.
bool worksInTerminal(VoiceCommandType type) {
    return type == newLine || type == newParagraph || type == insertBefore || type == insertAfter;
}

// The spoken word in the case of the written one it stands for: the parser hands over lower
// case, so "monday" replacing "Monday" is written "Tuesday".
std::string inCaseOf(const std::string& written, const std::string& spoken) {
    const bool capitalised = !written.empty() && !core::isAllLowercase(written.substr(0, 1));
    return capitalised ? core::capitalizeFirst(spoken) : spoken;
}

// Every whole-word occurrence of target (in any case) replaced; the number of occurrences.
std::pair<std::string, std::size_t> replaceWholeWords(const std::string& text,
                                                      const std::string& target,
                                                      const std::string& replacement) {
    // The case is chosen for each match separately: with "tuesday" as the replacement, "Monday or
    // monday" becomes "Tuesday or tuesday" and the count is 2. A count of 0 returns the text
    // unchanged, which replaceWord() takes as not found.
    const core::Regex word(core::wholeWordPattern(target), core::RegexFlags::caseInsensitive);
    const std::size_t count = word.countMatches(text);
    if (count == 0) {
        return {text, 0};
    }
    return {
        word.replaceAll(
            text, [&](const core::RegexMatch& match) { return inCaseOf(match.text, replacement); }),
        count};
}

// The last whole-word occurrence of target (in any case) taken out with one space beside it;
// the number of occurrences removed (0 or 1).
std::pair<std::string, std::size_t> removeLastWholeWord(const std::string& text,
                                                        const std::string& target) {
    const core::Regex word(core::wholeWordPattern(target), core::RegexFlags::caseInsensitive);
    const auto matches = word.findAll(text);
    if (matches.empty()) {
        return {text, 0};
    }
    // The space before the word goes first: in "the red car", "red" spans 4 to 7, begin drops to 3
    // and "the car" remains. The space after it is taken only when none stands before, so "red
    // car" becomes "car" and not " car".
    std::size_t begin = matches.back().range.begin;
    std::size_t end = matches.back().range.end;
    if (begin > 0 && text[begin - 1] == ' ') {
        --begin;
    } else if (end < text.size() && text[end] == ' ') {
        ++end;
    }
    return {text.substr(0, begin) + text.substr(end), 1};
}

}  // namespace

// primarySelection may be null; copySelection() then accepts whatever the application copied.
CommandExecutor::CommandExecutor(Collaborators collaborators)
    : scheduler_(collaborators.scheduler),
      keys_(collaborators.keys),
      pasteboard_(collaborators.pasteboard),
      workspace_(collaborators.workspace),
      sounds_(collaborators.sounds),
      actionHistory_(collaborators.actionHistory),
      llm_(collaborators.llm),
      showError_(std::move(collaborators.showError)),
      playSounds_(std::move(collaborators.playSounds)),
      log_(std::move(collaborators.log)),
      primarySelection_(collaborators.primarySelection) {}

CommandExecutor& CommandExecutor::shared() {
    auto& instance = sharedCommandExecutor();
    if (!instance) {
        throw std::logic_error("CommandExecutor::shared() used before makeShared()");
    }
    return *instance;
}

// The first call decides: a later one returns the existing executor and drops the collaborators it
// was given.
CommandExecutor& CommandExecutor::makeShared(Collaborators collaborators) {
    auto& instance = sharedCommandExecutor();
    if (!instance) {
        instance = std::make_unique<CommandExecutor>(std::move(collaborators));
    }
    return *instance;
}

void CommandExecutor::updateContext() {
    currentAppContext.set(AppContext::current(workspace_));
    const auto& context = *currentAppContext.get();
    cmdLog(
        LogMessage("Context updated: ", context.appName, " (", toString(context.appCategory), ")"));
}

// The argument can be left out, because it changes only an instruction's wording and not whether
// there is one.
bool CommandExecutor::worksOnDictationInField(VoiceCommandType type) {
    return !instructionFor(type, std::nullopt) && type != undo && type != redo &&
           type != insertBefore && type != insertAfter;
}

// Forgetting the last command makes undoCommandNamed() refuse, and a plain undo no longer moves
// the caret for a marked line. Both would otherwise rest on text that has since changed.
void CommandExecutor::textChangedElsewhere() {
    lastPerformed_.reset();
}

// The right arrow collapses a selection to its end. Without a selection it would move the caret
// one character on, so the copy has to show selected text first.
core::Task<void> CommandExecutor::deselect() {
    const auto selected = co_await copySelection();
    if (selected && !selected->empty()) {
        simulateKeyPress(key::rightArrow, 0);
    }
}

// For a caller that needs only success or failure; the news about the dictated text in the Outcome
// is dropped here.
core::Task<bool> CommandExecutor::execute(ParsedVoiceCommand command, std::string context) {
    const auto outcome = co_await run(std::move(command), std::move(context));
    co_return outcome.succeeded;
}

core::Task<CommandExecutor::Outcome> CommandExecutor::run(ParsedVoiceCommand command,
                                                          std::string context,
                                                          std::string contextInField) {
    isExecuting.set(true);
    updateContext();
    // A copy, because the command suspends while it runs and a later updateContext() may replace
    // the stored context.
    const AppContext app = *currentAppContext.get();
    cmdLog(LogMessage("Executing: ", displayName(command.type), " with context='",
                      UserText{context}, "' in app=", app.appName));
    Outcome outcome;
    const auto type = command.type;
    try {
        // outcome can be passed by reference, since it lives in this coroutine's frame, which
        // waits here until perform() has finished. A std::exception thrown on the way is logged
        // below, so that isExecuting is still reset.
        outcome.succeeded = co_await perform(std::move(command), std::move(context),
                                             std::move(contextInField), app, outcome);
    } catch (const std::exception& error) {
        cmdLog(LogMessage("Command failed: ", error.what()));
    }
    // Set only after perform(), whose undo case still needs the previous value. Failure and undo
    // both clear it: after "new line", an undo naming that command passes once, and a second one
    // is refused.
    lastPerformed_ = outcome.succeeded && type != undo ? std::optional(type) : std::nullopt;
    isExecuting.set(false);
    co_return outcome;
}

// The strings and the context are taken by value, so that they stay valid in the coroutine's frame
// across every suspension.
core::Task<bool> CommandExecutor::perform(ParsedVoiceCommand command, std::string context,
                                          std::string contextInField, AppContext app,
                                          Outcome& outcome) {
    // Tested before anything else, so that not even the copy chord of an AI command is sent to a
    // terminal.
    if (app.appCategory == AppCategory::terminal && !worksInTerminal(command.type)) {
        cmdLog(LogMessage("Refusing ", displayName(command.type), " in terminal ", app.appName));
        showError_(std::string(displayName(command.type)) + " isn't available in a terminal.");
        co_return false;
    }
    if (const auto instruction = instructionFor(command.type, command.argument)) {
        // True when the instruction contains words from the command's argument; processWithAI()
        // then logs it as user text. Only these two types build their instruction from the
        // argument.
        const bool spoken = (command.type == VoiceCommandType::translateTo ||
                             command.type == VoiceCommandType::improveGrammar) &&
                            command.argument.has_value();
        co_return co_await processWithAI(std::move(context), std::move(contextInField),
                                         *instruction, spoken, outcome);
    }
    switch (command.type) {
        case VoiceCommandType::eraseLastWords: {
            const auto count =
                command.argument ? commands::parseWholeInteger(*command.argument) : std::nullopt;
            // A missing or unreadable number counts as 1. Zero and negative numbers skip the
            // dictated text and go to eraseLastWords(), which treats 0 as done and refuses the
            // rest.
            if (!contextInField.empty() && count.value_or(1) > 0) {
                co_return co_await eraseDictatedWords(count.value_or(1),
                                                      commands::countsWords(command.rawText),
                                                      contextInField, outcome);
            }
            co_return co_await eraseLastWords(count.value_or(1));
        }
        case VoiceCommandType::eraseLastSentence:
            if (!contextInField.empty()) {
                co_return co_await eraseFromDictation(
                    contextInField, commands::keptBeforeLastSentence(contextInField), 0,
                    "last sentence", "Erase Last Sentence", outcome);
            }
            co_return co_await eraseLastSentence();
        case VoiceCommandType::eraseAll:
            if (eraseAll()) {
                // With the whole field erased, nothing of the dictated text is left in it.
                outcome.dictationInField = "";
                co_return true;
            }
            co_return false;
        case VoiceCommandType::replaceWord: {
            if (!command.argument) {
                co_return false;
            }
            // The argument has the form "target|replacement": "cat|dog" gives two parts, while
            // "cat" or "a|b|c" is refused.
            const auto parts = core::splitOn(*command.argument, "|", true);
            if (parts.size() != 2) {
                co_return false;
            }
            co_return co_await replaceWord(parts[0], parts[1], contextInField, outcome);
        }
        case VoiceCommandType::insertBefore:
        case VoiceCommandType::insertAfter:
            log_.console(LogMessage("Unknown command"));
            co_return false;
        case VoiceCommandType::undo: {
            const bool undone =
                command.argument ? undoCommandNamed(*command.argument) : simulateUndo();
            // Taking a line's mark back leaves the caret at the line's start: it goes back
            // after the text it followed.
            if (undone && lastPerformed_ == markedLine_.type && markedLine_.caretAfterMark > 0) {
                // One press for each character that stood between the line's start and the caret,
                // as counted by markLineStart().
                simulateKeyPress(key::rightArrow, 0, markedLine_.caretAfterMark);
            }
            co_return undone;
        }
        case VoiceCommandType::redo:
            co_return simulateKeyPress(key::z, kCommandShift);
        case VoiceCommandType::newLine:
        case VoiceCommandType::newParagraph: {
            const std::string breaks = command.type == newLine ? "\n" : "\n\n";
            if (!insertText(breaks, false, "Insert Text")) {
                co_return false;
            }
            if (!contextInField.empty()) {
                // The breaks now stand between the dictated text and the caret. They have to count
                // as part of it, or selectBeforeCaret() would no longer find the expected text.
                outcome.dictationInField = contextInField + breaks;
            }
            co_return true;
        }
        case VoiceCommandType::selectAll:
            // In the three selecting commands, selected says that the chord was sent, not that the
            // application selected anything.
            outcome.selected = simulateKeyPress(key::a, modifier::command);
            co_return outcome.selected;
        case VoiceCommandType::selectLastSentence:
            // The sentence's real bounds aren't looked up; fifteen word steps to the left stand in
            // for it.
            outcome.selected = simulateKeyPress(key::leftArrow, kOptionShift, 15);
            co_return outcome.selected;
        case VoiceCommandType::selectLastParagraph:
            outcome.selected = simulateKeyPress(key::leftArrow, kCommandShift);
            co_return outcome.selected;
        case VoiceCommandType::makeBold:
            co_return co_await formatDictation(key::b, std::move(contextInField));
        case VoiceCommandType::makeItalic:
            co_return co_await formatDictation(key::i, std::move(contextInField));
        case VoiceCommandType::makeHeading:
            co_return co_await markLineStart(makeHeading, "# ");
        case VoiceCommandType::makeBulletList:
            co_return co_await markLineStart(makeBulletList, "\u2022 ");
        default:
            co_return false;
    }
}

// Works without knowing the text: it selects count words to the left of the caret and deletes
// them. Zero succeeds without a keystroke, while a negative count or one above maxEraseWordCount
// is refused before any key is sent.
core::Task<bool> CommandExecutor::eraseLastWords(std::int64_t count) {
    if (count < 0) {
        cmdLog(LogMessage("Refusing to erase ", count, " words"));
        co_return false;
    }
    if (count == 0) {
        cmdLog(LogMessage("Nothing to erase (0 words)"));
        co_return true;
    }
    if (count > maxEraseWordCount) {
        cmdLog(LogMessage("Refusing to erase ", count, " words (at most ", maxEraseWordCount, ")"));
        showError_("Dovren erases at most " + std::to_string(maxEraseWordCount) +
                   " words at a time.");
        co_return false;
    }
    cmdLog(LogMessage("Erasing last ", count, " words (optimized)..."));
    cmdLog(LogMessage("  Batch selecting ", count, " words..."));
    if (!simulateKeyPress(key::leftArrow, kOptionShift, static_cast<int>(count))) {
        co_return false;
    }
    // Gives the application time to apply the selection; a delete handled too early would not find
    // all the words selected.
    co_await core::sleepFor(scheduler_, eraseDeletePause);
    cmdLog(LogMessage("  Deleting selection..."));
    if (!simulateKeyPress(key::deleteKey, 0)) {
        co_return false;
    }
    // The erased words were never read, so the history holds only their number, such as "3 words".
    record(ActionType::textDelete, std::to_string(count) + " words", "",
           "Erase " + std::to_string(count) + " word" + (count > 1 ? "s" : ""));
    // The time is worked out, not measured: 3 words give 8 * 3 + 25 = 49.
    cmdLog(LogMessage("Erase complete (took ~", 8 * count + 25, "ms)"));
    co_return true;
}

// Cuts whole words off the end of the dictated text and, when more were asked for than it holds,
// goes on into the text before it. A count over the limit is handed to eraseLastWords() just for
// its refusal and message.
core::Task<bool> CommandExecutor::eraseDictatedWords(std::int64_t count, bool countsWords,
                                                     std::string dictation, Outcome& outcome) {
    if (count > maxEraseWordCount) {
        co_return co_await eraseLastWords(count);
    }
    const auto name = "Erase " + std::to_string(count) + " word" + (count > 1 ? "s" : "");
    const auto words = static_cast<std::int64_t>(commands::dictatedWordCount(dictation));
    // An interjection takes back what was just said: "oops" its last word, "never mind" all of
    // it, never the text that was there before.
    const auto wordsCut = countsWords ? count : (count == 1 ? 1 : words);
    const auto kept = commands::keptBeforeLastWords(
        dictation, static_cast<std::size_t>(std::min(wordsCut, words)));
    // Asked for 6 counted words with 4 dictated, wordsCut is 6, all 4 are cut from the dictation
    // and beyond is 2. An uncounted phrase with a count above 1 makes wordsCut equal to words, so
    // beyond is 0.
    const auto beyond = wordsCut > words ? wordsCut - words : 0;
    co_return co_await eraseFromDictation(std::move(dictation), kept, beyond,
                                          std::to_string(count) + " words", name, outcome);
}

// kept is the byte offset where the cut starts: everything from there on is erased, together with
// wordsBefore words standing in front of the dictation. The caret must be right after the dictated
// text.
core::Task<bool> CommandExecutor::eraseFromDictation(std::string dictation, std::size_t kept,
                                                     std::int64_t wordsBefore,
                                                     std::string originalText,
                                                     std::string commandName, Outcome& outcome) {
    const std::string cut = dictation.substr(kept);
    cmdLog(LogMessage("Erasing the end of the dictated text (", UserText{cut}, ") and ",
                      wordsBefore, " word(s) before it..."));
    // No co_await inside && or ?: — GCC 12 mishandles such expressions.
    if (!cut.empty()) {
        if (!co_await selectBeforeCaret(cut)) {
            fail("The dictated text was no longer before the cursor, so nothing was erased.");
            co_return false;
        }
    }
    // selectBeforeCaret() leaves its selection standing, so these steps extend it further left and
    // a single delete removes both parts.
    if (wordsBefore > 0 &&
        !simulateKeyPress(key::leftArrow, kOptionShift, static_cast<int>(wordsBefore))) {
        co_return false;
    }
    co_await core::sleepFor(scheduler_, eraseDeletePause);
    if (!simulateKeyPress(key::deleteKey, 0)) {
        co_return false;
    }
    record(ActionType::textDelete, std::move(originalText), "", std::move(commandName));
    // Reached only once the delete was sent, so a failed erase doesn't report a shortened
    // dictation.
    outcome.dictationInField = dictation.substr(0, kept);
    co_return true;
}

core::Task<bool> CommandExecutor::formatDictation(platform::KeyCode key, std::string dictation) {
    // Said while dictating, the format is for what was said: it is selected for the chord and
    // the caret put back after it. Elsewhere the chord works on the selection or what is typed
    // next.
    bool selected = false;
    if (!dictation.empty()) {
        // Failing to find the dictation isn't an error here: selected stays false and the chord is
        // sent all the same.
        selected = co_await selectBeforeCaret(dictation);
    }
    // After formatting, the arrow collapses the selection to its end; text typed next would
    // otherwise replace what was just formatted.
    co_return simulateKeyPress(key, modifier::command) &&
        (!selected || simulateKeyPress(key::rightArrow, 0));
}

// Selects from the caret back to the line's start and copies that, only to learn how far the caret
// stands from it. Then it pastes the mark at the start and walks the caret back by the same
// distance.
core::Task<bool> CommandExecutor::markLineStart(VoiceCommandType type, std::string mark) {
    // The caret comes back past what stood between the line's start and it, so that what is
    // dictated next still follows the text it followed.
    if (!simulateKeyPress(key::leftArrow, kCommandShift)) {
        co_return false;
    }
    const auto toCaret = co_await copySelection();
    // Counted in graphemes, because an arrow press moves over one visible character. With the
    // caret after "Shopping", back is 8. If nothing was copied it is 0, and the caret stays behind
    // the mark.
    const auto back = static_cast<int>(toCaret ? core::graphemeCount(*toCaret) : 0);
    // Drops the selection before moving on. With back at 0 there is none, and the arrow would move
    // the caret away.
    if (back > 0 && !simulateKeyPress(key::rightArrow, 0)) {
        co_return false;
    }
    // The order matters: the paste leaves the caret just after the mark, so back presses lead to
    // the old place without counting the mark itself.
    const bool marked = simulateKeyPress(key::leftArrow, modifier::command) &&
                        insertText(mark, false, "Insert Text") &&
                        (back == 0 || simulateKeyPress(key::rightArrow, 0, back));
    // Stored even if a step failed, which does no harm: undo reads it only when lastPerformed_ has
    // the same type, and run() sets that only on success.
    markedLine_ = {type, back};
    co_return marked;
}

// Used when no dictated text is known to measure the sentence by; ten word steps to the left are
// selected and deleted instead.
core::Task<bool> CommandExecutor::eraseLastSentence() {
    cmdLog(LogMessage("Erasing last sentence (optimized)..."));
    if (!simulateKeyPress(key::leftArrow, kOptionShift, 10)) {
        co_return false;
    }
    co_await core::sleepFor(scheduler_, eraseDeletePause);
    if (!simulateKeyPress(key::deleteKey, 0)) {
        co_return false;
    }
    record(ActionType::textDelete, "last sentence", "", "Erase Last Sentence");
    co_return true;
}

bool CommandExecutor::eraseAll() {
    cmdLog(LogMessage("Erasing all text..."));
    if (!simulateKeyPress(key::a, modifier::command) || !simulateKeyPress(key::deleteKey, 0)) {
        return false;
    }
    // The text was not read before it was deleted, so the history entry can't hold it.
    record(ActionType::textDelete, "all text", "", "Erase All");
    return true;
}

// Tries the dictated text first and turns to the whole field only if the target isn't there. The
// field is then selected, copied, edited as a string and pasted back over itself. An empty
// replacement removes the last occurrence. Only the first way updates the dictation in outcome.
core::Task<bool> CommandExecutor::replaceWord(std::string target, std::string replacement,
                                              std::string dictation, Outcome& outcome) {
    cmdLog(LogMessage("Replacing '", UserText{target}, "' with '", UserText{replacement}, "'..."));
    if (target.empty()) {
        co_return false;
    }
    // The word is looked for in what was just dictated first, and replaced only there.
    auto [edited, found] = replacement.empty() ? removeLastWholeWord(dictation, target)
                                               : replaceWholeWords(dictation, target, replacement);
    if (found > 0) {
        if (!co_await selectBeforeCaret(dictation)) {
            fail("The dictated text was no longer before the cursor, so nothing was replaced.");
            co_return false;
        }
        // Removing the only dictated word leaves nothing to paste, so the selected text is deleted
        // with a key instead.
        const bool sent = edited.empty() ? simulateKeyPress(key::deleteKey, 0)
                                         : insertText(edited, false, "Insert Text");
        if (!sent) {
            co_return false;
        }
        recordReplacement(target, replacement);
        outcome.dictationInField = std::move(edited);
        co_return true;
    }
    // Compared again after the pause, since keystrokes go to whichever application is in front at
    // that moment.
    const auto front = frontmostProcess();
    // The clipboard is cleared first, so that only text copied now can be edited.
    auto userClipboard = pasteboard_.entries();
    pasteboard_.clearContents();
    // Read after the clear, so that a different count later means that something was copied in
    // between.
    const auto cleared = pasteboard_.changeCount();
    if (!simulateKeyPress(key::a, modifier::command) ||
        !simulateKeyPress(key::c, modifier::command)) {
        restorePasteboard(userClipboard);
        co_return false;
    }
    co_await core::sleepFor(scheduler_, copyPause);

    // An unchanged count means that the copy chord brought nothing, and copied stays nullopt.
    const auto copied = pasteboard_.changeCount() != cleared ? pasteboard_.string() : std::nullopt;
    // The way out while the whole field is still selected. It uses userClipboard by reference, so
    // it must not be called once that has been moved into paste() below.
    auto giveUp = [&](const std::string& message, bool mentionsUserText = false) {
        restorePasteboard(userClipboard);
        // Nothing is pasted, so the text must not stay selected: the next keystroke or
        // insertion would replace all of it.
        if (frontmostProcess() == front) {
            simulateKeyPress(key::rightArrow, 0);
        }
        fail(message, mentionsUserText);
    };
    if (!copied || copied->empty()) {
        giveUp("Nothing could be copied from the application, so nothing was replaced.");
        co_return false;
    }
    // An empty replacement removes the word where it was said last.
    auto [replaced, occurrences] = replacement.empty()
                                       ? removeLastWholeWord(*copied, target)
                                       : replaceWholeWords(*copied, target, replacement);
    if (occurrences == 0) {
        // The message quotes the spoken word, so the flag makes fail() log it as user text.
        giveUp("\"" + target + "\" was not found, so nothing was replaced.", true);
        co_return false;
    }
    // A paste now would land in another application. The selection in the first one stays, as
    // keystrokes no longer reach it.
    if (frontmostProcess() != front) {
        restorePasteboard(userClipboard);
        fail("The application in front changed, so nothing was replaced.");
        co_return false;
    }
    // The field is still selected, so the paste replaces all of it. The entries saved at the start
    // are passed on, because the clipboard itself now holds the field's text.
    if (!paste(replaced, std::move(userClipboard))) {
        co_return false;
    }
    cmdLog(LogMessage("Replaced ", occurrences, " occurrence(s)"));
    recordReplacement(target, replacement);
    co_return true;
}

void CommandExecutor::recordReplacement(const std::string& target, const std::string& replacement) {
    record(ActionType::textReplace, target, replacement,
           replacement.empty() ? "Remove '" + target + "'"
                               : "Replace '" + target + "' with '" + replacement + "'");
}

// text is what gets rewritten when nothing is selected; textInField is what stands before the
// caret for it, such as an earlier rewrite. A result that can't be placed goes to the clipboard,
// so that it isn't lost.
core::Task<bool> CommandExecutor::processWithAI(std::string text, std::string textInField,
                                                std::string instruction,
                                                bool instructionHasUserText, Outcome& outcome) {
    cmdLog(instructionHasUserText
               ? LogMessage("processWithAI - instruction: '", UserText{instruction}, "'")
               : LogMessage("processWithAI - instruction: '", instruction, "'"));
    cmdLog(LogMessage("processWithAI - text to process: '", UserText{text}, "'"));
    // Taken before the copy and the AI call, so that a change of application during either is
    // noticed before anything is pasted.
    const auto front = frontmostProcess();

    // A selection is rewritten in place; without one, the dictated text is rewritten and the
    // result goes in at the caret. Nothing else in the field is touched.
    const auto selection = co_await copySelection();
    const bool rewritesSelection = selection && !selection->empty();
    const std::string source = rewritesSelection ? *selection : std::move(text);
    if (source.empty()) {
        cmdLog(LogMessage("ERROR: No text to process!"));
        showError_("No text available to process. Please dictate some text first.");
        co_return false;
    }
    cmdLog(LogMessage(
        rewritesSelection ? "Rewriting the selected text (" : "Rewriting the dictated text (",
        UserText{source}, ")"));
    playSound("Morse");

    cmdLog(LogMessage("Calling LLMService..."));
    const LLMResult result = co_await llm_.process(source, instruction);
    if (!result.text) {
        cmdLog(LogMessage("ERROR: LLMService returned nil"));
        if (result.providerError) {
            fail("The AI provider failed (" + *result.providerError +
                 "). Please check your AI settings or try again.");
        } else if (result.fromLocalProcessor()) {
            showError_(
                "This request needs an AI provider: the rewrite on this computer can't do it. "
                "Set up a provider on the AI & Commands page of the settings.");
        } else {
            showError_("AI processing failed. Please check your AI settings or try again.");
        }
        co_return false;
    }
    // Text and provider error can come together. The local rewrite is then inserted as usual, but
    // the method still returns false at the end.
    if (result.providerError) {
        fail("The AI provider failed (" + *result.providerError +
             "). The local rewrite was used instead.");
    }
    cmdLog(LogMessage("AI result: '", UserText{*result.text}, "'",
                      result.fromLocalProcessor() ? " (local rewrite)" : ""));
    // Pasting a blank result over a selection would wipe out the user's text.
    if (core::trimWhitespaceAndNewlines(*result.text).empty()) {
        fail("The AI rewrite came back empty, so the text was left unchanged.");
        co_return false;
    }
    if (frontmostProcess() != front) {
        pasteboard_.clearContents();
        // Written as ordinary clipboard content with no restore scheduled, unlike in paste(),
        // because the user is meant to paste it.
        pasteboard_.setString(*result.text);
        fail(
            "The application in front changed during the AI rewrite. The result was copied to "
            "the clipboard.");
        co_return false;
    }
    // An earlier rewrite of the dictation stands before the caret: this one takes its place.
    bool inPlace = true;
    // With a selection, or with no dictated text in the field, there is nothing to select again
    // and inPlace stays true.
    if (!rewritesSelection && !textInField.empty()) {
        inPlace = co_await selectBeforeCaret(textInField);
    }
    if (!inPlace) {
        pasteboard_.clearContents();
        pasteboard_.setString(*result.text);
        fail(
            "The earlier rewrite was no longer before the cursor, so this one was copied to the "
            "clipboard.");
        co_return false;
    }
    // The paste replaces whatever is selected now, be it the user's selection or the earlier
    // rewrite, and otherwise goes in at the caret. It makes no history entry of its own, since the
    // one recorded below holds both source and result.
    if (!insertText(*result.text, false, "Insert Text")) {
        co_return false;
    }
    // Rewriting a selection leaves the dictated text as it was, so only a rewrite of the dictation
    // is reported.
    if (!rewritesSelection) {
        outcome.rewroteContext = true;
        outcome.rewrite = *result.text;
    }
    record(ActionType::aiTransform, source, *result.text, instruction);
    cmdLog(LogMessage("Text replaced successfully"));
    // The local rewrite stood in for a provider that failed: the command still failed, and the
    // caller must not sound success beside the failure message.
    co_return !result.providerError;
}

// Extends the selection left by as many characters as expected has, then copies it and compares.
// For "naïve" that is 5 presses, although the text has 6 bytes in UTF-8. On success the text stays
// selected for the caller to delete, replace or format. Callers pass text that isn't empty.
core::Task<bool> CommandExecutor::selectBeforeCaret(const std::string& expected) {
    if (!simulateKeyPress(key::leftArrow, modifier::shift,
                          static_cast<int>(core::graphemeCount(expected)))) {
        co_return false;
    }
    // The plain copy is enough here: a line copied without a selection, or no copy at all, differs
    // from expected and fails the comparison.
    const auto selected = co_await copyFromApplication();
    if (selected != expected) {
        // The caret moved since: leave the text there as it was, unselected.
        simulateKeyPress(key::rightArrow, 0);
        co_return false;
    }
    co_return true;
}

bool CommandExecutor::undoCommandNamed(const std::string& rawName) {
    const auto named = voiceCommandTypeFromRawValue(rawName);
    // The separate test for an unknown name is needed: with no last command both optionals are
    // empty and would compare equal, so the undo would go through.
    if (!named || named != lastPerformed_) {
        const std::string what = named ? std::string(displayName(*named)) : rawName;
        fail("Nothing was undone: the last command was not " + what + ".");
        return false;
    }
    return simulateUndo();
}

// The application decides what its undo chord takes back; the history supplies only the log text.
// Its last entry is removed after the chord was sent, so a failed undo keeps it.
bool CommandExecutor::simulateUndo() {
    cmdLog(LogMessage("Executing undo..."));
    if (const auto last = actionHistory_.getLastAction()) {
        cmdLog(
            LogMessage("Undoing: ", UserText{last->commandName}, " (", toString(last->type), ")"));
    }
    if (!simulateKeyPress(key::z, modifier::command)) {
        return false;
    }
    playSound("Pop");
    actionHistory_.removeLastAction();
    return true;
}

// Replaces the current selection or inserts at the caret, and has the clipboard's present entries
// restored afterwards. A true result means that the paste chord was sent.
bool CommandExecutor::insertText(const std::string& text, bool recordInHistory,
                                 const std::string& commandName) {
    if (!paste(text, pasteboard_.entries())) {
        return false;
    }
    if (recordInHistory) {
        record(ActionType::textInsert, "", text, commandName);
    }
    return true;
}

core::Task<std::optional<std::string>> CommandExecutor::getSelectedText() {
    cmdLog(LogMessage("Getting selected text..."));
    auto copied = co_await copySelection();
    // An empty copy and a missing one are both reported as no selection.
    if (!copied || copied->empty()) {
        cmdLog(LogMessage("No text selected"));
        co_return std::nullopt;
    }
    cmdLog(LogMessage("Selected text: '", UserText{*copied}, "'"));
    co_return copied;
}

core::Task<std::optional<std::string>> CommandExecutor::copySelection() {
    auto copied = co_await copyFromApplication();
    // Without a selection, code editors copy the caret's whole line with its line break; an
    // application claims the primary selection only for what the user selected. A copy of that
    // form that is not the primary selection is no selection.
    if (copied && copied->ends_with('\n') && primarySelection_ != nullptr) {
        // With the caret in the line "int x;" and nothing selected, an editor may copy "int x;\n"
        // while the primary selection still holds "x": they differ, so the copy is dropped. If no
        // primary selection can be read, the copy is kept.
        if (const auto selected = primarySelection_->selectedText();
            selected && *selected != *copied) {
            cmdLog(
                LogMessage("The application copied a line without a selection; nothing is "
                           "selected"));
            co_return std::nullopt;
        }
    }
    co_return copied;
}

// Borrows the clipboard for one copy chord. The result is nullopt when the chord couldn't be sent
// or nothing arrived within copyPause, and the user's entries are put back either way.
core::Task<std::optional<std::string>> CommandExecutor::copyFromApplication() {
    const auto userClipboard = pasteboard_.entries();
    pasteboard_.clearContents();
    const auto cleared = pasteboard_.changeCount();
    std::optional<std::string> copied;
    if (simulateKeyPress(key::c, modifier::command)) {
        co_await core::sleepFor(scheduler_, copyPause);
        if (pasteboard_.changeCount() != cleared) {
            copied = pasteboard_.string();
        }
    }
    // Must come after the copied string was read, because it overwrites what the application put
    // there.
    restorePasteboard(userClipboard);
    co_return copied;
}

// Puts the text on the clipboard and sends the paste chord. The user's entries come back only
// after a delay, because the application reads the clipboard when it handles the chord, which may
// be after this returns.
bool CommandExecutor::paste(const std::string& text,
                            std::vector<platform::PasteboardEntry> restore) {
    pasteboard_.clearContents();
    pasteboard_.writeEntries(platform::Pasteboard::transientText(text));
    // Marks the clipboard as holding this text; another count at restore time means that something
    // else was written since.
    const auto ours = pasteboard_.changeCount();
    const bool sent = simulateKeyPress(key::v, modifier::command);
    // Scheduled even when the chord failed, so the user's clipboard returns in that case too. The
    // weak pointer to alive_ guards against the executor being gone when the callback runs.
    scheduler_.postAfter(pasteboardRestoreDelay,
                         [this, alive = std::weak_ptr(alive_), ours, restore = std::move(restore)] {
                             // Something copied meanwhile is the user's and stays.
                             if (alive.lock() && pasteboard_.changeCount() == ours) {
                                 restorePasteboard(restore);
                             }
                         });
    return sent;
}

void CommandExecutor::restorePasteboard(const std::vector<platform::PasteboardEntry>& entries) {
    // No entries means that the clipboard was empty before; it has to be cleared, or this class's
    // own text would stay on it.
    if (entries.empty()) {
        pasteboard_.clearContents();
    } else {
        pasteboard_.writeEntries(entries);
    }
}

// The keystrokes of this class go through here, and a failure is shown to the user here, so
// callers just stop and return false. Success means that the keys were sent, not that the
// application acted on them.
bool CommandExecutor::simulateKeyPress(platform::KeyCode key, platform::ModifierFlags flags,
                                       int count) {
    const bool sent =
        count == 1 ? keys_.postKeyPress(key, flags) : keys_.postKeyPresses(key, flags, count);
    if (!sent) {
        fail("Dovren couldn't send the command's keystrokes to the application.");
    }
    return sent;
}

// Callers compare two of these results. If no application is in front either time, both are
// nullopt and count as unchanged.
std::optional<std::int32_t> CommandExecutor::frontmostProcess() const {
    const auto application = workspace_.frontmostApplication();
    return application ? std::optional(application->processIdentifier) : std::nullopt;
}

void CommandExecutor::record(ActionType type, std::string originalText, std::string newText,
                             std::string commandName) {
    actionHistory_.recordAction(ActionRecord::make(type, std::move(originalText),
                                                   std::move(newText), std::move(commandName),
                                                   scheduler_.wallNow()));
}

// The user sees the full message either way; mentionsUserText only decides whether the log treats
// it as user text.
void CommandExecutor::fail(const std::string& message, bool mentionsUserText) {
    cmdLog(mentionsUserText ? LogMessage("ERROR: ", UserText{message})
                            : LogMessage("ERROR: ", message));
    showError_(message);
}

// Posted to the scheduler, so the caller doesn't wait for the sound. The sound setting is read
// when the callback runs, and only if the executor still exists.
void CommandExecutor::playSound(std::string name) {
    scheduler_.post([this, alive = std::weak_ptr(alive_), name = std::move(name)] {
        if (alive.lock() && playSounds_()) {
            sounds_.play(name);
        }
    });
}

}  // namespace dovren
