/*
 * Runs the command executor against fakes of the desktop and compares what it sends with what
 * becomes of the text. The fake key synthesizer records each press and passes it to a fake text
 * field, which edits its text and uses the same fake clipboard as the executor. Time is virtual:
 * run() carries a command to its end, and tests that care about the clipboard's return advance the
 * clock themselves. Beside the keys and the text, the tests look at the action history, the
 * messages to the user, the sounds and the log. Rewrites go through the real LLMService, which
 * gets either scripted HTTP answers or the local text processor.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CommandTestLog.h"
#include "FakeTextField.h"
#include "RecordingTextEnhancer.h"
#include "commands/CommandExecutor.h"
#include "commands/LLMService.h"
#include "commands/LocalTextProcessor.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FakeSpellChecker.h"
#include "fakes/FakeSystemSounds.h"
#include "fakes/FakeWorkspace.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
using enum VoiceCommandType;
using KeyPress = fakes::FakeKeySynthesizer::KeyPress;
namespace key = platform::key;
namespace modifier = platform::modifier;

constexpr platform::ModifierFlags kOptionShift = modifier::option | modifier::shift;
constexpr platform::ModifierFlags kCommandShift = modifier::command | modifier::shift;

// The executor treats these differently: the tests below see gedit logged as a word processor,
// Firefox classed as a browser, and editing chords refused in the terminal.
const platform::RunningApplication kEditor{100, "org.gnome.gedit", "gedit"};
const platform::RunningApplication kTerminal{200, "org.gnome.Terminal", "Terminal"};
const platform::RunningApplication kBrowser{300, "firefox", "Firefox"};

// Compared in full by two tests, so a change of the program's wording has to be made here too.
const std::string kNeedsAIProvider =
    "This request needs an AI provider: the rewrite on this computer can't do it. Set up a "
    "provider on the AI & Commands page of the settings.";

std::vector<KeyPress> repeated(KeyPress press, int count) {
    return std::vector<KeyPress>(count, press);
}

class CommandExecutorTest : public testing::Test {
  protected:
    CommandExecutorTest() {
        // A command is judged by the application in front, so tests start in an editor, where
        // editing is allowed, and switch only when they need to.
        workspace.frontmost = kEditor;
        // Without this the presses would be recorded but nothing would answer them: a copy chord
        // would put nothing on the clipboard and no text would change.
        field.attach(keys);
    }

    // Runs the command to its end (virtual time passes; the clipboard restore is still due).
    bool run(VoiceCommandType type, std::optional<std::string> argument = std::nullopt,
             std::string context = "") {
        auto task = executor.execute({type, std::move(argument), "", CommandConfidence::high},
                                     std::move(context));
        // At most 100 steps of 10 ms, so a command that hangs fails after 1 s of virtual time
        // instead of blocking the test. Stopping at the first step that finds it done keeps the
        // clock short of the clipboard restore.
        for (int i = 0; i < 100 && !task.isDone(); ++i) {
            scheduler.advanceBy(10ms);
        }
        EXPECT_TRUE(task.isDone());
        scheduler.runUntilIdle();
        // The result is read only from a finished task; one that never finished counts as failed.
        return task.isDone() && task.result();
    }
    void userClipboard(const std::string& text) {
        // Two formats, so that a restore bringing back only the plain text would be noticed.
        // clipboardOf() has to build the same entries.
        pasteboard.copyFromElsewhere(
            {{{platform::Pasteboard::plainTextType, text}, {"text/html", "<b>" + text + "</b>"}}});
    }
    std::vector<platform::PasteboardEntry> clipboardOf(const std::string& text) const {
        return {{platform::Pasteboard::plainTextType, text}, {"text/html", "<b>" + text + "</b>"}};
    }
    std::vector<ActionRecord> actions() const { return history.actions().get(); }

    // The order of these members is their order of construction: the local processor needs the
    // enhancer and the spell checker, the service needs the processor, and the executor needs the
    // service, the log and most of the fakes, so each comes after what it is built from.
    core::ManualScheduler scheduler;
    fakes::FakeKeySynthesizer keys;
    fakes::FakePasteboard pasteboard;
    fakes::FakeWorkspace workspace;
    fakes::FakeSystemSounds sounds;
    ActionHistory history;
    testing_support::RecordingTextEnhancer enhancer;
    fakes::FakeSpellChecker spelling;
    LocalTextProcessor local{enhancer, spelling};
    fakes::FakeHttpClient http;
    fakes::FakeSecretStore secrets;
    core::DefaultsStoreInMemory defaults;
    LLMService llm{{http, secrets, defaults, local}};
    std::vector<std::string> errors;
    // The executor gets a callback that reads this member, so a test can switch the sounds off
    // between two commands.
    bool playSounds = true;
    testing_support::CommandTestLog testLog;
    CommandExecutor executor{{scheduler, keys, pasteboard, workspace, sounds, history, llm,
                              [this](const std::string& message) { errors.push_back(message); },
                              [this] { return playSounds; },
                              commands::CommandLog::executor(&testLog.log(), &testLog.console())}};
    testing_support::FakeTextField field{pasteboard};
};

TEST_F(CommandExecutorTest, ErasesWordsThenDeletesAfterAPause) {
    field.setWithCaretAtEnd("one two three four");
    auto task = executor.execute({eraseLastWords, "3", "", CommandConfidence::high}, "");
    // Runs what is due without moving the clock: the three selections go out at once, while the
    // Delete waits for the pause.
    scheduler.runUntilIdle();
    EXPECT_EQ(keys.keyPresses, repeated({key::leftArrow, kOptionShift}, 3));
    EXPECT_FALSE(task.isDone());
    scheduler.advanceBy(25ms);
    ASSERT_TRUE(task.isDone());
    EXPECT_TRUE(task.result());
    EXPECT_EQ(keys.keyPresses.back(), (KeyPress{key::deleteKey, 0}));
    // From the end at 18 the selection's start moves to 14, 8 and 4. Deleting from 4 on keeps the
    // space after "one".
    EXPECT_EQ(field.text, "one ");
    ASSERT_EQ(actions().size(), 1u);
    EXPECT_EQ(actions()[0].type, ActionType::textDelete);
    EXPECT_EQ(actions()[0].originalText, "3 words");
    EXPECT_EQ(actions()[0].newText, "");
    EXPECT_EQ(actions()[0].commandName, "Erase 3 words");
    EXPECT_NE(testLog.fileText().find("CommandExecutor: Erase complete (took ~49ms)\n"),
              std::string::npos);
}

TEST_F(CommandExecutorTest, EraseCountsAreReadStrictlyAndBounded) {
    struct Row {
        std::optional<std::string> argument;
        bool result;
        int presses;  // Left-arrow selections
        bool deletes;
        std::optional<std::string> commandName;
    };
    // An argument that is not wholly a number counts as one word, so "3 words" erases 1 and not 3.
    // Zero succeeds without doing anything, and a negative count fails. The limit itself, 100, is
    // still carried out, while 101 and the largest signed 64-bit number are refused.
    const Row rows[] = {
        {std::nullopt, true, 1, true, "Erase 1 word"},
        {"three", true, 1, true, "Erase 1 word"},
        {"3 words", true, 1, true, "Erase 1 word"},
        {"+2", true, 2, true, "Erase 2 words"},
        {"100", true, 100, true, "Erase 100 words"},
        // Nothing to erase: no keystroke at all (a bare Delete would remove a selection).
        {"0", true, 0, false, std::nullopt},
        {"-2", false, 0, false, std::nullopt},
        {"101", false, 0, false, std::nullopt},
        {"9223372036854775807", false, 0, false, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argument.value_or("<absent>"));
        // The rows share one fixture, so keys, history and messages are emptied before each.
        keys.keyPresses.clear();
        history.actions().set({});
        errors.clear();
        EXPECT_EQ(run(eraseLastWords, row.argument), row.result);
        auto expected = repeated({key::leftArrow, kOptionShift}, row.presses);
        if (row.deletes) {
            expected.push_back({key::deleteKey, 0});
        }
        EXPECT_EQ(keys.keyPresses, expected);
        EXPECT_EQ(actions().empty(), !row.commandName.has_value());
        if (row.commandName) {
            EXPECT_EQ(actions()[0].commandName, *row.commandName);
        }
        // Only a count above the limit is explained to the user; the negative one fails without a
        // message.
        EXPECT_EQ(errors.size(),
                  row.argument == "101" || row.argument == "9223372036854775807" ? 1u : 0u);
    }
    // The list was emptied at the start of the last row, so this is that row's message alone.
    EXPECT_EQ(errors, std::vector<std::string>{"Dovren erases at most 100 words at a time."});
}

TEST_F(CommandExecutorTest, KeystrokeCommands) {
    struct Row {
        VoiceCommandType type;
        std::vector<KeyPress> presses;
        std::optional<std::string> record;  // originalText of the recorded action
    };
    // The sentence commands send a fixed number of word selections, 10 to erase and 15 to select.
    // No copy chord is among the presses, so the sentence's real start plays no part.
    const Row rows[] = {
        {eraseLastSentence,
         [] {
             auto presses = repeated({key::leftArrow, kOptionShift}, 10);
             presses.push_back({key::deleteKey, 0});
             return presses;
         }(),
         "last sentence"},
        {eraseAll, {{key::a, modifier::command}, {key::deleteKey, 0}}, "all text"},
        {redo, {{key::z, kCommandShift}}, std::nullopt},
        {selectAll, {{key::a, modifier::command}}, std::nullopt},
        {selectLastSentence, repeated({key::leftArrow, kOptionShift}, 15), std::nullopt},
        {selectLastParagraph, {{key::leftArrow, kCommandShift}}, std::nullopt},
        {makeBold, {{key::b, modifier::command}}, std::nullopt},
        {makeItalic, {{key::i, modifier::command}}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(displayName(row.type)));
        keys.keyPresses.clear();
        history.actions().set({});
        EXPECT_TRUE(run(row.type));
        EXPECT_EQ(keys.keyPresses, row.presses);
        // Of these commands only the two that erase leave a record; redo, selecting and formatting
        // leave none.
        EXPECT_EQ(actions().size(), row.record ? 1u : 0u);
        if (row.record) {
            EXPECT_EQ(actions()[0].originalText, *row.record);
            EXPECT_EQ(actions()[0].type, ActionType::textDelete);
        }
    }
}

TEST_F(CommandExecutorTest, InsertionsPasteAndGiveTheClipboardBack) {
    struct Row {
        VoiceCommandType type;
        std::string inserted;
        bool movesToLineStart;
    };
    const Row rows[] = {{newLine, "\n", false},
                        {newParagraph, "\n\n", false},
                        {makeHeading, "# ", true},
                        {makeBulletList, "\u2022 ", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(displayName(row.type)));
        keys.keyPresses.clear();
        userClipboard("mine");
        field.setWithCaretAtEnd("text");
        EXPECT_TRUE(run(row.type));
        // A mark at the line's start leaves the caret after the text it followed.
        std::vector<KeyPress> expected;
        if (row.movesToLineStart) {
            // Selects from the line's start to the caret and copies it to learn its length, drops
            // the selection to the right, and goes to the line's start, where the mark is pasted.
            expected = {{key::leftArrow, kCommandShift},
                        {key::c, modifier::command},
                        {key::rightArrow, 0},
                        {key::leftArrow, modifier::command}};
        }
        expected.push_back({key::v, modifier::command});
        if (row.movesToLineStart) {
            // One step to the right for each of the 4 characters of "text" brings the caret back
            // behind them.
            expected.insert(expected.end(), 4, {key::rightArrow, 0});
        }
        EXPECT_EQ(keys.keyPresses, expected);
        EXPECT_EQ(field.text, row.movesToLineStart ? row.inserted + "text" : "text" + row.inserted);
        // The field counts bytes: the bullet takes 3 and its space 1, so the caret stands at 4
        // after the paste and at 8, the text's size, after the four steps.
        EXPECT_EQ(field.selectionEnd, field.text.size());
        // run() returns before the restore, so the pasted text is still on the clipboard here and
        // its marking can be checked.
        EXPECT_EQ(pasteboard.entries(), platform::Pasteboard::transientText(row.inserted))
            << "marked as there only for the paste";
        scheduler.advanceBy(200ms);
        EXPECT_EQ(pasteboard.entries(), clipboardOf("mine"));
    }
    // The history is not emptied between the rows, so this covers all four insertions.
    EXPECT_TRUE(actions().empty());
}

TEST_F(CommandExecutorTest, ClipboardCopiedMeanwhileIsNotOverwritten) {
    userClipboard("mine");
    EXPECT_TRUE(run(newLine));
    // Copied after the paste but before the restore is due. The second that follows is longer than
    // the 200 ms that bring a clipboard back in the other tests, so a restore that ignored the new
    // content would show.
    userClipboard("copied just now");
    scheduler.advanceBy(1s);
    EXPECT_EQ(pasteboard.string(), "copied just now");
}

TEST_F(CommandExecutorTest, ReplaceEditsWholeWordsOfTheCopiedText) {
    userClipboard("mine");
    field.setWithCaretAtEnd("teh cat sat in tehran, teh end");
    EXPECT_TRUE(run(replaceWord, "teh|the"));
    // The whole text is selected, copied, edited outside the field and pasted over itself, which
    // is why one paste changes both places. "tehran" stays, since "teh" is only a part of it.
    EXPECT_EQ(keys.keyPresses, (std::vector<KeyPress>{{key::a, modifier::command},
                                                      {key::c, modifier::command},
                                                      {key::v, modifier::command}}));
    EXPECT_EQ(field.text, "the cat sat in tehran, the end");
    ASSERT_EQ(actions().size(), 1u);
    EXPECT_EQ(actions()[0].type, ActionType::textReplace);
    EXPECT_EQ(actions()[0].originalText, "teh");
    EXPECT_EQ(actions()[0].newText, "the");
    EXPECT_EQ(actions()[0].commandName, "Replace 'teh' with 'the'");
    scheduler.advanceBy(200ms);
    EXPECT_EQ(pasteboard.entries(), clipboardOf("mine"));
}

TEST_F(CommandExecutorTest, ReplaceMatchesAnyCaseAndKeepsTheCapital) {
    field.setWithCaretAtEnd("Monday, then monday again");
    EXPECT_TRUE(run(replaceWord, "monday|tuesday"));
    // Both occurrences match a target in lower case, and each replacement takes the capital or
    // small first letter of the word it stands for.
    EXPECT_EQ(field.text, "Tuesday, then tuesday again");
}

// "remove the word very" takes out the very that was said last, not the last word.
TEST_F(CommandExecutorTest, RemovingAWordTakesOutItsLastOccurrence) {
    // One space goes with the word: the one before it, or the one after it when the word opens the
    // text. "everyvery" stays because only whole words match, and the comma moves up to it.
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"a very good and very nice day", "a very good and nice day"},
        {"Very good", "good"},
        {"that was very", "that was"},
        {"everyvery very, ok", "everyvery, ok"},
    };
    for (const auto& [before, after] : rows) {
        history.actions().set({});
        field.setWithCaretAtEnd(std::string(before));
        // Nothing after the bar means removal. Unlike a replacement, which changes each match, it
        // takes out a single one.
        EXPECT_TRUE(run(replaceWord, "very|")) << before;
        EXPECT_EQ(field.text, after);
        ASSERT_EQ(actions().size(), 1u);
        EXPECT_EQ(actions()[0].commandName, "Remove 'very'");
    }
    field.setWithCaretAtEnd("nothing here");
    // A word that is not there fails the command, so the user is not told that something was
    // removed.
    EXPECT_FALSE(run(replaceWord, "very|"));
    EXPECT_EQ(field.text, "nothing here");
}

TEST_F(CommandExecutorTest, ReplaceNeverEditsAStaleClipboard) {
    struct Row {
        std::string name;
        std::string fieldText;
        bool fieldCopies;
        std::string error;
    };
    // A field that refuses to copy and an empty one get the same message, because in both cases
    // nothing new reaches the clipboard. In the last row the copy works, but its text lacks the
    // word.
    const Row rows[] = {
        {"nothing copied", "teh cat", false,
         "Nothing could be copied from the application, so nothing was replaced."},
        {"empty field", "", true,
         "Nothing could be copied from the application, so nothing was replaced."},
        {"word not there", "a cat", true, "\"teh\" was not found, so nothing was replaced."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        keys.keyPresses.clear();
        errors.clear();
        // The clipboard holds the target word from before: it must not be pasted back.
        userClipboard("teh teh");
        field.copies = row.fieldCopies;
        field.setWithCaretAtEnd(row.fieldText);
        EXPECT_FALSE(run(replaceWord, "teh|the"));
        EXPECT_EQ(field.text, row.fieldText);
        EXPECT_EQ(keys.keyPresses.back(), (KeyPress{key::rightArrow, 0}));  // selection dropped
        EXPECT_EQ(field.selectionStart, field.selectionEnd);
        // The user's clipboard is back as soon as run() returns, without the 200 ms that the tests
        // of a successful paste let pass first.
        EXPECT_EQ(pasteboard.entries(), clipboardOf("teh teh"));
        EXPECT_EQ(errors, std::vector<std::string>{row.error});
        EXPECT_TRUE(actions().empty());
    }
}

TEST_F(CommandExecutorTest, ReplaceRefusesMalformedArguments) {
    // The argument needs exactly one bar with a word before it. No argument, no bar, two bars and
    // an empty target are refused before any key is sent, so not even the selection in the field
    // changes.
    for (const std::optional<std::string>& argument :
         {std::optional<std::string>{}, std::optional<std::string>{"teh"},
          std::optional<std::string>{"a|b|c"}, std::optional<std::string>{"|b"}}) {
        EXPECT_FALSE(run(replaceWord, argument));
    }
    EXPECT_TRUE(keys.keyPresses.empty());
}

TEST_F(CommandExecutorTest, UndoSendsTheChordAndDropsTheNewestRecord) {
    // With an empty history the chord is still sent, since the application may have something to
    // undo, but the log names no command.
    EXPECT_TRUE(run(undo));
    EXPECT_EQ(keys.keyPresses, (std::vector<KeyPress>{{key::z, modifier::command}}));
    EXPECT_EQ(sounds.names(), std::vector<std::string>{"Pop"});
    EXPECT_EQ(testLog.fileText().find("Undoing:"), std::string::npos);

    history.recordAction(ActionRecord::make(ActionType::textDelete, "1 words", "", "Erase 1 word",
                                            scheduler.wallNow()));
    // Recorded last, so this is the record that undo drops; the nine characters of "Erase All" are
    // the length in the log line below.
    history.recordAction(ActionRecord::make(ActionType::textDelete, "all text", "", "Erase All",
                                            scheduler.wallNow()));
    playSounds = false;
    EXPECT_TRUE(run(undo));
    ASSERT_EQ(actions().size(), 1u);
    EXPECT_EQ(actions()[0].commandName, "Erase 1 word");
    // The command's name may be the user's own words: the log gives its length.
    EXPECT_NE(testLog.fileText().find("CommandExecutor: Undoing: <9 characters> (text_delete)\n"),
              std::string::npos);
    // Still the one sound of the first undo: the second ran with sounds switched off.
    EXPECT_EQ(sounds.names(), std::vector<std::string>{"Pop"});
}

// "Remove the heading" takes the heading back only when it was the last command carried out;
// otherwise nothing is sent and the user reads why.
TEST_F(CommandExecutorTest, AnUndoNamingACommandTakesBackOnlyThatCommand) {
    EXPECT_TRUE(run(makeHeading));
    keys.keyPresses.clear();
    // The argument names the command to take back. The last one was a heading, so a request for
    // bold must not send the chord, which would undo the heading instead.
    EXPECT_FALSE(run(undo, "make_bold"));
    EXPECT_TRUE(keys.keyPresses.empty());
    EXPECT_EQ(errors,
              std::vector<std::string>{"Nothing was undone: the last command was not Make Bold."});

    errors.clear();
    EXPECT_TRUE(run(makeHeading));
    keys.keyPresses.clear();
    EXPECT_TRUE(run(undo, "make_heading"));
    // An assertion, because front() on an empty vector is undefined and the test has to stop here
    // if nothing was sent.
    ASSERT_FALSE(keys.keyPresses.empty());
    EXPECT_EQ(keys.keyPresses.front(), (KeyPress{key::z, modifier::command}));
    // Taken back once: the same request again finds no heading to take back.
    EXPECT_FALSE(run(undo, "make_heading"));
    // The messages were emptied before the heading was made again, so this one comes from the
    // second request and the successful undo added none.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CommandExecutorTest, TerminalsGetNoJobControlChordsAndHearWhyNot) {
    workspace.frontmost = kTerminal;
    for (auto type : {undo, redo, eraseLastWords, eraseAll, replaceWord, selectAll, makeBold,
                      summarize, makeFormal}) {
        SCOPED_TRACE(std::string(displayName(type)));
        errors.clear();
        // The replacement gets a well-formed argument and the rewrites get dictated text, so the
        // terminal is the only reason left for a refusal.
        EXPECT_FALSE(
            run(type, type == replaceWord ? "a|b" : std::optional<std::string>{}, "dictated"));
        EXPECT_EQ(errors, std::vector<std::string>{std::string(displayName(type)) +
                                                   " isn't available in a terminal."});
    }
    // Neither list is emptied in the loop, so these two checks cover all nine commands: no chord
    // was sent and no text left for a provider.
    EXPECT_TRUE(keys.keyPresses.empty());
    EXPECT_TRUE(http.requests.empty());
    // A line break is typed like anywhere else (the desktop layer pastes with Control-Shift-V).
    EXPECT_TRUE(run(newLine));
    EXPECT_EQ(keys.keyPresses, (std::vector<KeyPress>{{key::v, modifier::command}}));
}

TEST_F(CommandExecutorTest, InsertBeforeAndAfterAreNotCommands) {
    // fileText() gives an empty string for a missing file as well. With the file in place, the
    // last check really reads a log that lacks the line.
    testLog.createFile();
    EXPECT_FALSE(run(insertBefore, "x"));
    EXPECT_FALSE(run(insertAfter, "x"));
    EXPECT_TRUE(keys.keyPresses.empty());
    EXPECT_NE(testLog.console().str().find("CommandExecutor: Unknown command\n"),
              std::string::npos);
    EXPECT_EQ(testLog.fileText().find("Unknown command"), std::string::npos);
}

TEST_F(CommandExecutorTest, AIRewriteOfTheDictatedTextGoesInAtTheCaret) {
    userClipboard("mine");
    field.setWithCaretAtEnd("Dear team, ");
    EXPECT_TRUE(run(makeFormal, std::nullopt, "gonna be late"));
    // The enhancer gets the words as dictated. "going to" and the full stop behind the marker in
    // the result below are therefore put in after it.
    EXPECT_EQ(enhancer.received, std::vector<std::string>{"gonna be late"});
    EXPECT_EQ(field.text, "Dear team, going to be late [enhanced].");
    ASSERT_EQ(actions().size(), 1u);
    EXPECT_EQ(actions()[0].type, ActionType::aiTransform);
    // The record keeps the text from before and after the rewrite, and the instruction serves as
    // its name.
    EXPECT_EQ(actions()[0].originalText, "gonna be late");
    EXPECT_EQ(actions()[0].newText, "going to be late [enhanced].");
    EXPECT_EQ(actions()[0].commandName, "Rewrite this text in a formal, professional tone");
    // One sound for a rewrite that has text to work on; the test of the failures below shows that
    // none plays without text.
    EXPECT_EQ(sounds.names(), std::vector<std::string>{"Morse"});
    EXPECT_TRUE(errors.empty());
    scheduler.advanceBy(200ms);
    EXPECT_EQ(pasteboard.entries(), clipboardOf("mine"));
}

// A request about the text's form that no command makes ("change tense to present") is the
// rewrite's instruction, in the user's words.
TEST_F(CommandExecutorTest, ASpokenRewriteRequestIsTheInstruction) {
    // This provider is reached over HTTP, here the fake client. It is not the rewrite by
    // LocalTextProcessor, which steps in when no provider is set up or when it fails.
    llm.configure(LLMProvider::local, std::nullopt, std::nullopt, std::nullopt);
    http.queueResponse(200, R"({"message":{"content":"we go home"}})");
    field.setWithCaretAtEnd("");
    EXPECT_TRUE(run(improveGrammar, "change tense to present", "we went home"));
    ASSERT_EQ(http.requests.size(), 1u);
    // With an argument the command asks for what the user said, not for better grammar, and the
    // history below shows the same sentence.
    EXPECT_NE(http.requests[0].body.find("Rewrite this text as asked: change tense to present"),
              std::string::npos);
    ASSERT_EQ(actions().size(), 1u);
    EXPECT_EQ(actions()[0].commandName, "Rewrite this text as asked: change tense to present");
    EXPECT_EQ(field.text, "we go home");
}

// Without a provider, what the rewrite on this computer cannot do is reported as such, and the
// text stays as it was.
TEST_F(CommandExecutorTest, WhatOnlyAnAIProviderCanDoFailsWithoutOne) {
    struct Row {
        VoiceCommandType type;
        std::optional<std::string> argument;
    };
    // No provider is configured in this test, so each request falls to the local rewrite. Two rows
    // carry a free instruction, one asks for longer text and one for a translation, and it can do
    // none of them.
    const Row rows[] = {
        {improveGrammar, "turn this into a tweet"},
        {improveGrammar, "put it in the future tense"},
        {expandText, std::nullopt},
        {translateTo, "Hinglish"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argument.value_or(std::string(displayName(row.type))));
        errors.clear();
        field.setWithCaretAtEnd("Before. ");
        EXPECT_FALSE(run(row.type, row.argument, "we went home"));
        EXPECT_EQ(field.text, "Before. ");
        EXPECT_EQ(errors, std::vector<std::string>{kNeedsAIProvider});
        EXPECT_TRUE(actions().empty());
    }
}

TEST_F(CommandExecutorTest, AIRewriteOfASelectionReplacesOnlyTheSelection) {
    userClipboard("mine");
    // "Keep this. " takes 11 characters and the selected sentence 15, so the selection runs from
    // 11 to 26, without the space that follows it.
    field.set("Keep this. gonna fix that. Keep that too.", 11, 26);
    EXPECT_TRUE(run(makeCasual, std::nullopt, "dictated words"));
    // A selection goes before the dictated text, which is passed along here but not used.
    EXPECT_EQ(enhancer.received, std::vector<std::string>{"gonna fix that."});
    EXPECT_EQ(field.text, "Keep this. gonna fix that. [enhanced] Keep that too.");
    EXPECT_EQ(actions()[0].originalText, "gonna fix that.");
    scheduler.advanceBy(200ms);
    EXPECT_EQ(pasteboard.entries(), clipboardOf("mine"));
}

TEST_F(CommandExecutorTest, AIRewriteFailuresLeaveTheFieldAlone) {
    struct Row {
        std::string name;
        VoiceCommandType type;
        std::string context;
        std::string enhancerSuffix;
        std::string error;
    };
    // The first row has neither a selection nor dictated text. The second asks for a translation,
    // which the local rewrite cannot make. In the third, two spaces count as text to work on, but
    // the result is blank and is refused, since pasting it would gain nothing.
    const Row rows[] = {
        {"no text", summarize, "", "",
         "No text available to process. Please dictate some text first."},
        {"no answer", translateTo, "hola", "", kNeedsAIProvider},
        {"empty answer", improveGrammar, "  ", "",
         "The AI rewrite came back empty, so the text was left unchanged."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        errors.clear();
        // The marker is taken away, because it would make the blank result of the last row look
        // like text.
        enhancer.suffix = row.enhancerSuffix;
        field.setWithCaretAtEnd("Everything the user wrote.");
        EXPECT_FALSE(run(row.type, std::nullopt, row.context));
        EXPECT_EQ(field.text, "Everything the user wrote.");
        EXPECT_EQ(errors, std::vector<std::string>{row.error});
        EXPECT_TRUE(actions().empty());
    }
    EXPECT_EQ(sounds.names(), (std::vector<std::string>{"Morse", "Morse"}));  // not for no text
}

TEST_F(CommandExecutorTest, AIResultForAnotherApplicationGoesToTheClipboard) {
    llm.configure(LLMProvider::local, std::nullopt, std::nullopt, std::nullopt);
    // Runs while the command waits for its answer, so the switch falls between the choice of the
    // target and the paste.
    http.responder = [this](const platform::HttpRequest&) -> fakes::FakeHttpClient::Reply {
        workspace.frontmost = kBrowser;  // the user switched while the model was working
        return platform::HttpResponse{200, {}, R"({"message":{"content":"Formal text."}})"};
    };
    field.setWithCaretAtEnd("Untouched.");
    EXPECT_FALSE(run(makeFormal, std::nullopt, "casual text"));
    EXPECT_EQ(field.text, "Untouched.");
    // A paste now would land in the browser. The text stays on the clipboard instead, where the
    // user can still get at it, and the command counts as failed.
    EXPECT_EQ(pasteboard.string(), "Formal text.");
    EXPECT_EQ(errors, std::vector<std::string>{"The application in front changed during the AI "
                                               "rewrite. The result was copied to the clipboard."});
    EXPECT_TRUE(actions().empty());
}

// The local rewrite goes in, but the command reports failure, so that no success sound plays
// beside the message that the provider failed.
TEST_F(CommandExecutorTest, ProviderFailureIsReportedAndTheLocalRewriteUsed) {
    llm.configure(LLMProvider::local, std::nullopt, std::nullopt, std::nullopt);
    // A status of 500 is what the message below calls requestFailed; the body of the answer is not
    // shown to the user.
    http.queueResponse(500, "overloaded");
    field.setWithCaretAtEnd("");
    // The local summary of this one short sentence is the sentence itself. The marker of the
    // enhancer is missing, so this path does not go through it.
    EXPECT_FALSE(run(summarize, std::nullopt, "Short."));
    EXPECT_EQ(field.text, "Short.");
    EXPECT_EQ(errors, std::vector<std::string>{
                          "The AI provider failed (requestFailed). The local rewrite was used "
                          "instead."});
}

// A request the local rewrite cannot do fails with the provider's failure, said once.
TEST_F(CommandExecutorTest, ProviderFailureWithoutALocalRewriteIsToldOnce) {
    llm.configure(LLMProvider::local, std::nullopt, std::nullopt, std::nullopt);
    // Neither command has a local rewrite to fall back on, so the field stays empty, unlike in the
    // test above.
    for (auto type : {translateTo, expandText}) {
        SCOPED_TRACE(std::string(displayName(type)));
        errors.clear();
        // One failing answer for each round, since each command sends its own request.
        http.queueResponse(500, "overloaded");
        field.setWithCaretAtEnd("");
        EXPECT_FALSE(run(type, std::nullopt, "Short."));
        EXPECT_EQ(field.text, "");
        // Comparing the whole list shows that the missing local rewrite adds no second message to
        // the provider's failure.
        EXPECT_EQ(errors, std::vector<std::string>{"The AI provider failed (requestFailed). Please "
                                                   "check your AI settings or try again."});
    }
}

TEST_F(CommandExecutorTest, AProviderAnswerSucceeds) {
    llm.configure(LLMProvider::local, std::nullopt, std::nullopt, std::nullopt);
    http.queueResponse(200, R"({"message":{"content":"Brief."}})");
    field.setWithCaretAtEnd("");
    EXPECT_TRUE(run(summarize, std::nullopt, "A long text."));
    EXPECT_EQ(field.text, "Brief.");
    // With an answer from the provider there is no message about a local rewrite, and the command
    // reports success.
    EXPECT_TRUE(errors.empty());
}

TEST_F(CommandExecutorTest, TranslateWithoutLanguageAsksForSpanish) {
    llm.configure(LLMProvider::local, std::nullopt, std::nullopt, std::nullopt);
    http.queueResponse(200, R"({"message":{"content":"Hola."}})");
    field.setWithCaretAtEnd("");
    EXPECT_TRUE(run(translateTo, std::nullopt, "Hello."));
    ASSERT_EQ(http.requests.size(), 1u);
    // The doubled backslashes match the two characters of an escaped line break, as the JSON body
    // of the request holds them.
    EXPECT_NE(http.requests[0].body.find("Translate this text to Spanish:\\n\\nHello."),
              std::string::npos);
    EXPECT_EQ(field.text, "Hola.");
}

TEST_F(CommandExecutorTest, GetSelectedTextBorrowsTheClipboard) {
    userClipboard("same words");
    // The selection from 4 to 14 is "same words", the very text on the clipboard. Comparing the
    // contents before and after could not tell this copy from one that never happened.
    field.set("the same words here", 4, 14);
    auto selected = executor.getSelectedText();
    // Runs the timers to the end, so the user's clipboard is back when it is compared below.
    scheduler.runAll();
    ASSERT_TRUE(selected.isDone());
    // A selection equal to what the clipboard held before still counts.
    EXPECT_EQ(selected.result(), "same words");
    EXPECT_EQ(pasteboard.entries(), clipboardOf("same words"));

    // Start and end are equal, so the field has nothing to copy. The result is then absent, not
    // the old content of the clipboard.
    field.set("nothing selected", 3, 3);
    auto none = executor.getSelectedText();
    scheduler.runAll();
    EXPECT_EQ(none.result(), std::nullopt);
    EXPECT_EQ(pasteboard.entries(), clipboardOf("same words"));
    EXPECT_NE(testLog.fileText().find("CommandExecutor: No text selected\n"), std::string::npos);
}

TEST_F(CommandExecutorTest, PublishesExecutionAndTheFrontmostApplication) {
    std::vector<bool> states;
    auto subscription =
        executor.isExecuting.subscribe([&](bool value) { states.push_back(value); });
    workspace.frontmost = kBrowser;
    EXPECT_FALSE(run(replaceWord, std::nullopt));
    EXPECT_TRUE(run(eraseLastWords, "2"));
    // The first false is the state at the moment of subscribing. Each command then adds true and
    // false, also the first one, which fails for want of an argument: a failure must not leave the
    // executor marked as busy.
    EXPECT_EQ(states, (std::vector<bool>{false, true, false, true, false}));
    ASSERT_TRUE(executor.currentAppContext.get());
    EXPECT_EQ(executor.currentAppContext.get()->appCategory, AppCategory::browser);
}

TEST_F(CommandExecutorTest, KeystrokesThatCannotBeSentFailTheCommand) {
    keys.failing = true;
    EXPECT_FALSE(run(eraseLastWords, "2"));
    EXPECT_FALSE(run(undo));
    // An edit that never reached the application must not be recorded, or a later undo would take
    // back something else.
    EXPECT_TRUE(actions().empty());
    // One message from each of the two commands.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(CommandExecutorTest, LogKeepsTheTextOnlyWhenAskedAndNeverForTheConsole) {
    field.setWithCaretAtEnd("");
    EXPECT_TRUE(run(summarize, std::nullopt, "Secret plans."));
    // By default the file gets only the length: "Secret plans." has 13 characters.
    EXPECT_EQ(testLog.fileText().find("Secret"), std::string::npos);
    EXPECT_NE(testLog.fileText().find("Summarize with context='<13 characters>'"),
              std::string::npos);

    // The switch is static and so outlives this fixture. It is turned off again right after the
    // command, so that later tests start from the default.
    dovren::core::DiagnosticLog::setShowsUserText(true);
    field.setWithCaretAtEnd("");
    EXPECT_TRUE(run(summarize, std::nullopt, "Secret plans."));
    dovren::core::DiagnosticLog::setShowsUserText(false);
    // The file now holds the lines of both runs, the first with the length and the second with the
    // text.
    const std::string file = testLog.fileText();
    EXPECT_NE(file.find("] CommandExecutor: Executing: Summarize with context='Secret plans.' in "
                        "app=gedit\n"),
              std::string::npos);
    EXPECT_NE(file.find("CommandExecutor: AI result: 'Secret plans.' (local rewrite)"),
              std::string::npos);
    // The console saw both runs as well, so the missing word shows that the switch does not reach
    // it.
    const std::string console = testLog.console().str();
    EXPECT_EQ(console.find("Secret"), std::string::npos);
    EXPECT_NE(console.find("CommandExecutor: Executing: Summarize with context='<13 characters>'"),
              std::string::npos);
}

TEST_F(CommandExecutorTest, RotatesAnOversizedLogAndStartsANewOne) {
    // 5'242'881 bytes are one more than 5 MiB (5 * 1024 * 1024 = 5'242'880).
    testLog.createFile(5'242'881);
    EXPECT_TRUE(run(selectAll));
    // The same size under the new name shows that the old log was moved whole, with nothing added
    // or cut.
    EXPECT_EQ(std::filesystem::file_size(testLog.file().string() + ".old"), 5'242'881u);
    // The filler consists of the letter x, so an opening bracket can only come from a newly
    // started file.
    EXPECT_TRUE(testLog.fileText().starts_with("["));
    EXPECT_NE(
        testLog.fileText().find("] CommandExecutor: Context updated: gedit (wordProcessor)\n"),
        std::string::npos);
}

}  // namespace
}  // namespace dovren
