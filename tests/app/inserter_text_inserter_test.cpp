/*
 * Runs the text inserter against a fake desktop, with a clock that moves only when a test moves
 * it. An insertion first needs its target in front, then tries the focused element through
 * accessibility, then a paste through the clipboard, then typing; each test blocks some of these
 * ways and looks at what reached the fakes. After a paste the user's clipboard contents are owed
 * back, and that debt outlives the insertion, so many tests advance the clock past the end of the
 * insertion to see when it is paid.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/InsertionTracker.h"
#include "app/TextInserter.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeAccessibility.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeWorkspace.h"

using namespace std::chrono_literals;
using dovren::TextInserter;
using dovren::fakes::FakeKeySynthesizer;
using dovren::fakes::kEditor;
using dovren::fakes::kOwnWindow;
using dovren::fakes::kTerminal;
using dovren::platform::PasteboardEntry;
using dovren::platform::RunningApplication;
using dovren::platform::TextRange;
namespace key = dovren::platform::key;
namespace modifier = dovren::platform::modifier;

namespace {

constexpr auto kText = dovren::platform::Pasteboard::plainTextType;

// Keeps the texts handed over for tracking. Tests run the scheduler before they read the list, so
// that a tracking task still waiting to run cannot be missed.
class RecordingTracker final : public dovren::InsertionTracker {
  public:
    std::vector<std::string> tracked;
    dovren::core::Task<void> trackInsertion(std::string text) override {
        tracked.push_back(std::move(text));
        co_return;
    }
};

// Sends no chords but types.
class TypingOnlyKeys final : public dovren::platform::KeySynthesizer {
  public:
    std::vector<std::string> typed;
    // Agreeing here and failing in postKeyPress leads the inserter into a paste attempt that goes
    // wrong, unlike a refused chord, for which the clipboard is not even written.
    bool canPostKeyPress(dovren::platform::KeyCode, dovren::platform::ModifierFlags) override {
        return true;  // and then fails to
    }
    bool postKeyPress(dovren::platform::KeyCode, dovren::platform::ModifierFlags) override {
        return false;
    }
    bool postKeyPresses(dovren::platform::KeyCode, dovren::platform::ModifierFlags, int) override {
        return false;
    }
    dovren::core::Task<bool> typeText(std::string text) override {
        typed.push_back(std::move(text));
        co_return true;
    }
};

// Holds the fakes and one inserter that lives across several insert calls, so a restore still
// pending from one insertion is seen by the next.
class TextInserterTest : public ::testing::Test {
  protected:
    // By default the editor is in front and its focused element holds an empty text, so
    // accessibility insertion works. An empty string means a field without characters; a reset
    // optional means an element that holds no text at all.
    TextInserterTest() {
        workspace.running = {kEditor, kTerminal};
        workspace.frontmost = kEditor;
        element->text = "";
        accessibility.element = element;
    }

    // Replaces any inserter made before, together with the restore it may still owe. The learning
    // setting is handed over as a function that reads the field, so a test can flip autoLearning
    // without making a new inserter.
    TextInserter& inserter(dovren::platform::KeySynthesizer& keys) {
        inserter_.emplace(TextInserter::Collaborators{scheduler, workspace, accessibility,
                                                      pasteboard, keys, &tracker,
                                                      [this] { return autoLearning; }});
        return *inserter_;
    }
    // Makes the inserter on first use and then returns the same one. A test that wants another key
    // synthesizer must therefore call the overload above before its first insert.
    TextInserter& inserter() { return inserter_ ? *inserter_ : inserter(keys); }

    // Runs the insertion to its end under virtual time, moving the clock only when it waits for
    // the target to come to the front.
    bool insert(const std::string& text,
                std::optional<std::int32_t> target = kEditor.processIdentifier) {
        // Work that is ready runs without moving the clock, so a restore scheduled by a paste is
        // still pending when this returns. A task that is not done by then can only be waiting for
        // reactivation in these tests, and gets exactly that wait.
        auto task = inserter().insertText(text, target);
        scheduler.runUntilIdle();
        if (!task.isDone()) {
            scheduler.advanceBy(TextInserter::kReactivationWait);  // the target's reactivation
        }
        EXPECT_TRUE(task.isDone());
        // A task that is still unfinished yields false here; its result is not asked for.
        return task.isDone() && task.result();
    }

    // An element that cannot take text, so that the clipboard is used.
    void withoutAccessibleText() { element->text.reset(); }

    std::vector<PasteboardEntry> pasteboardEntries() const { return pasteboard.entries(); }

    dovren::core::ManualScheduler scheduler;
    dovren::fakes::FakeWorkspace workspace;
    dovren::fakes::FakeAccessibility accessibility;
    std::shared_ptr<dovren::fakes::FakeAccessibleElement> element =
        std::make_shared<dovren::fakes::FakeAccessibleElement>();
    dovren::fakes::FakePasteboard pasteboard;
    FakeKeySynthesizer keys;
    RecordingTracker tracker;
    bool autoLearning = true;
    // Declared last, so it is destroyed first: its destruction may put the user's contents back,
    // which needs the pasteboard above to be alive still.
    std::optional<TextInserter> inserter_;
};

// The chord for ordinary applications. Terminals get the same key with shift added.
const FakeKeySynthesizer::KeyPress kPaste{key::v, modifier::command};

}  // namespace

TEST_F(TextInserterTest, EmptyTextIsRefusedWithoutTouchingAnything) {
    EXPECT_FALSE(insert(""));
    EXPECT_TRUE(keys.keyPresses.empty());
    EXPECT_EQ(pasteboard.changeCount(), 0);
    // Gives a tracking task the chance to run, so that the empty list below means none was
    // started.
    scheduler.runUntilIdle();
    EXPECT_TRUE(tracker.tracked.empty());
}

TEST_F(TextInserterTest, AccessibilityReplacesOnlyTheSelection) {
    struct Case {
        const char* what;
        std::string value;
        std::optional<TextRange> selection;
        std::string inserted;
        std::string expected;
    };
    // Ranges are a location and a length in UTF-16 units. In "hello world" {6, 5} covers "world".
    // In the emoji row é is one unit and 👋 two, so "wörld" starts at 9, whereas its byte offset in
    // UTF-8 would be 12. With notFound as location the length 3 is disregarded and the text goes
    // to the end.
    const std::vector<Case> cases = {
        {"selected last word", "hello world", TextRange{6, 5}, "there", "hello there"},
        {"caret in the middle", "hello world", TextRange{5, 0}, ",", "hello, world"},
        {"selection unreadable: at the end", "hello", std::nullopt, " there", "hello there"},
        {"no position known: at the end", "hello", TextRange{TextRange::notFound, 3}, " there",
         "hello there"},
        {"UTF-16 offsets after an emoji", "héllo 👋 wörld", TextRange{9, 5}, "there",
         "héllo 👋 there"},
        {"empty field", "", TextRange{0, 0}, "नमस्ते", "नमस्ते"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        element->text = c.value;
        element->selection = c.selection;
        EXPECT_TRUE(insert(c.inserted));
        EXPECT_EQ(element->text, c.expected);
        EXPECT_TRUE(element->valuesSet.empty()) << "the field is never replaced as a whole";
    }
    EXPECT_TRUE(keys.keyPresses.empty());
    EXPECT_EQ(pasteboard.changeCount(), 0);
}

TEST_F(TextInserterTest, UnusableAccessibilityFallsBackToTheClipboard) {
    struct Case {
        const char* what;
        std::optional<std::string> value;
        std::optional<TextRange> selection;
        bool editable;
    };
    // A range is checked against the text before anything is changed: {3, 5} would end at 8 in a
    // text of 5 units, and {2, 0} in "a👋b" points between the two halves of the emoji, which fill
    // units 1 and 2. The read-only row has a valid range, so it is the editable flag alone that
    // turns it away.
    const std::vector<Case> cases = {
        {"value not text (a checkbox)", std::nullopt, std::nullopt, true},
        {"range past the end", "hello", TextRange{3, 5}, true},
        {"negative location", "hello", TextRange{-2, 0}, true},
        {"range inside a surrogate pair", "a👋b", TextRange{2, 0}, true},
        {"read-only field", "hello", TextRange{5, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        keys.keyPresses.clear();
        element->text = c.value;
        element->selection = c.selection;
        element->editable = c.editable;
        EXPECT_TRUE(insert("new"));
        EXPECT_EQ(element->text, c.value) << "the field is left as it was";
        EXPECT_EQ(keys.keyPresses, std::vector{kPaste});
        // Lets this case's clipboard restore happen now, so that it does not run into the next
        // case.
        scheduler.runAll();
    }

    // No focused element at all takes the same way as an unusable one.
    accessibility.element.reset();
    keys.keyPresses.clear();
    EXPECT_TRUE(insert("new"));
    EXPECT_EQ(keys.keyPresses, std::vector{kPaste});
}

TEST_F(TextInserterTest, PasteChordFollowsTheTargetsCategory) {
    withoutAccessibleText();
    EXPECT_TRUE(insert("ls -la"));
    // The terminal has to be in front as well as being the target, otherwise the insertion is
    // refused before a chord is chosen.
    workspace.frontmost = kTerminal;
    EXPECT_TRUE(insert("ls -la", kTerminal.processIdentifier));
    EXPECT_EQ(keys.keyPresses, (std::vector<FakeKeySynthesizer::KeyPress>{
                                   kPaste, {key::v, modifier::command | modifier::shift}}));
}

TEST_F(TextInserterTest, ClipboardIsRestoredOnceTheTargetHadTimeToPaste) {
    withoutAccessibleText();
    // Two separate items, to show what becomes of the item boundaries after the restore.
    pasteboard.items = {{{"image/png", "PNG"}}, {{kText, "earlier"}}};
    std::vector<PasteboardEntry> pasted;
    // Takes its copy at the moment of the key press, which is when a target would read the
    // clipboard. Looking after the insertion would not prove that the text was there in time.
    keys.onKeyPress = [&](const auto&) { pasted = pasteboard.entries(); };

    EXPECT_TRUE(insert("dictated"));
    EXPECT_EQ(pasted, dovren::platform::Pasteboard::transientText("dictated"))
        << "clipboard managers that honour the mark keep no copy of the dictated text";
    EXPECT_EQ(pasted.back(), (PasteboardEntry{"x-kde-passwordManagerHint", "secret"}));
    // One millisecond before the delay ends the dictated text must still be there, and at the
    // delay it must be gone; together the two steps pin the exact moment.
    scheduler.advanceBy(TextInserter::kPasteboardRestoreDelay - 1ms);
    EXPECT_EQ(pasteboard.string(), "dictated") << "a slow target still pastes the dictated text";
    scheduler.advanceBy(1ms);
    ASSERT_EQ(pasteboard.items.size(), 1u) << "the old contents come back as one item";
    EXPECT_EQ(pasteboardEntries(),
              (std::vector<PasteboardEntry>{{"image/png", "PNG"}, {kText, "earlier"}}));
}

// Quitting before the restore was due: the user's contents are back before the process ends,
// so that a clipboard manager keeps theirs and not the dictated text.
TEST_F(TextInserterTest, QuittingSoonAfterAPasteGivesTheClipboardBack) {
    withoutAccessibleText();
    pasteboard.items = {{{kText, "the user's"}}};
    EXPECT_TRUE(insert("dictated"));
    scheduler.advanceBy(100ms);
    // Destroying the inserter pays the debt at once, without the clock moving to the due time.
    inserter_.reset();
    EXPECT_EQ(pasteboard.string(), "the user's");
}

// Asked to quit right after a paste, the application waits for the restore: the target keeps
// the time it has to read the paste, also across a second paste, and then the user's contents
// are back.
TEST_F(TextInserterTest, QuittingWaitsUntilThePastedTextHadItsTimeToBeRead) {
    withoutAccessibleText();
    int quits = 0;
    inserter().whenClipboardRestored([&] { ++quits; });
    // With nothing to restore the callback runs inside the call itself, so the count starts at 1
    // for the checks below.
    EXPECT_EQ(quits, 1) << "nothing pending: at once";

    pasteboard.items = {{{kText, "the user's"}}};
    EXPECT_TRUE(insert("first"));
    inserter().whenClipboardRestored([&] { ++quits; });
    scheduler.advanceBy(200ms);
    // The second paste comes 200 ms after the first and starts the full delay again, even though a
    // quit is already waiting. The callback registered before it runs once, after the restore that
    // belongs to the second paste.
    EXPECT_TRUE(insert("second"));
    scheduler.advanceBy(TextInserter::kPasteboardRestoreDelay - 1ms);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(pasteboard.string(), "second");
    scheduler.advanceBy(1ms);
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(pasteboard.string(), "the user's");
}

// Quitting gives a paste at most kQuittingRestoreWait more to be read, never more than the
// restore's own time: the user's contents are back soon after the quit.
TEST_F(TextInserterTest, QuittingWaitsForThePasteAtMostABit) {
    withoutAccessibleText();
    struct Case {
        std::chrono::milliseconds quitAfterThePaste;
        std::chrono::milliseconds restoredAfterTheQuit;
    };
    // The wait is the shorter of 500 ms and what is left of the restore delay. Quitting 400 ms
    // after the paste restores at 900 ms; quitting after 1200 ms leaves 300 ms, because the delay
    // ends at 1500 ms anyway.
    for (const auto& c : {Case{0ms, 500ms}, Case{400ms, 500ms}, Case{1200ms, 300ms}}) {
        SCOPED_TRACE(c.quitAfterThePaste.count());
        pasteboard.items = {{{kText, "the user's"}}};
        EXPECT_TRUE(insert("dictated"));
        scheduler.advanceBy(c.quitAfterThePaste);
        bool quit = false;
        inserter().whenClipboardRestored([&] { quit = true; });
        scheduler.advanceBy(c.restoredAfterTheQuit - 1ms);
        EXPECT_FALSE(quit);
        EXPECT_EQ(pasteboard.string(), "dictated");
        scheduler.advanceBy(1ms);
        EXPECT_TRUE(quit);
        EXPECT_EQ(pasteboard.string(), "the user's");
    }
}

// A command that borrows the clipboard right after a paste waits until the user's contents are
// back, so that it gives back theirs and not the dictation.
TEST_F(TextInserterTest, TheClipboardIsGivenBackBeforeACommandBorrowsIt) {
    withoutAccessibleText();
    auto nothingPending = inserter().clipboardGivenBack();
    scheduler.runUntilIdle();
    EXPECT_TRUE(nothingPending.isDone()) << "at once";
    pasteboard.items = {{{kText, "the user's"}}};
    EXPECT_TRUE(insert("dictated"));
    auto givenBack = inserter().clipboardGivenBack();
    // Stops 25 ms short of the limit, so the test fixes the end of the wait but leaves open where
    // in the last 25 ms the task finishes.
    scheduler.advanceBy(TextInserter::kQuittingRestoreWait - 25ms);
    EXPECT_FALSE(givenBack.isDone());
    EXPECT_EQ(pasteboard.string(), "dictated");
    scheduler.advanceBy(25ms);
    EXPECT_TRUE(givenBack.isDone());
    EXPECT_EQ(pasteboard.string(), "the user's");
}

// What another program put on the clipboard after the paste stays, unless it is a copy of the
// pasted text: a clipboard manager that took the clipboard over with it, with the mark or without.
TEST_F(TextInserterTest, ClipboardRestoreKeepsWhatTheUserCopiedMeanwhile) {
    withoutAccessibleText();
    using Item = dovren::fakes::FakePasteboard::Item;
    struct Case {
        Item writtenElsewhere;
        // What the clipboard's plain text must be in the end; no value where the other program
        // left an image and no text.
        std::optional<std::string> afterTheRestore;
    };
    // Only an identical text counts as a copy of the paste: "dictated!" differs by one character
    // and stays as the user's own, while "dictated", marked or not, gives way to "earlier".
    for (const auto& [writtenElsewhere, afterTheRestore] :
         {Case{{{kText, "copied by the user"}}, "copied by the user"},
          Case{{{kText, "dictated!"}}, "dictated!"}, Case{{{"image/png", "PNG"}}, std::nullopt},
          Case{dovren::platform::Pasteboard::transientText("dictated"), "earlier"},
          Case{{{kText, "dictated"}}, "earlier"}}) {
        SCOPED_TRACE(writtenElsewhere.front().data);
        // With a second paste the inserter has to decide before writing whether the clipboard now
        // holds the user's contents or a copy of its own text. Either way the final contents must
        // be the same as after one paste.
        for (const bool secondPaste : {false, true}) {
            pasteboard.items = {{{kText, "earlier"}}};
            EXPECT_TRUE(insert("dictated"));
            pasteboard.copyFromElsewhere({writtenElsewhere});
            if (secondPaste) {
                EXPECT_TRUE(insert("second"));
            }
            scheduler.runAll();
            EXPECT_EQ(pasteboard.string(), afterTheRestore)
                << "after a second paste: " << secondPaste;
        }
    }
}

TEST_F(TextInserterTest, EmptyClipboardIsEmptyAgain) {
    withoutAccessibleText();
    EXPECT_TRUE(insert("dictated"));
    scheduler.runAll();
    // No items at all, as opposed to an item with an empty text.
    EXPECT_TRUE(pasteboard.items.empty());
}

TEST_F(TextInserterTest, BackToBackPastesRestoreTheUsersClipboard) {
    withoutAccessibleText();
    pasteboard.items = {{{kText, "the user's"}}};
    EXPECT_TRUE(insert("first"));
    scheduler.advanceBy(200ms);
    // At this moment the clipboard holds "first". Saving that as the user's contents would bring
    // the first dictation back instead of theirs.
    EXPECT_TRUE(insert("second"));
    scheduler.runAll();
    EXPECT_EQ(pasteboard.string(), "the user's");
}

TEST_F(TextInserterTest, FailedPasteRestoresAtOnceAndTypes) {
    withoutAccessibleText();
    pasteboard.items = {{{kText, "earlier"}}};
    TypingOnlyKeys typingOnly;
    // Must come before insert, which would otherwise make an inserter with the default keys.
    inserter(typingOnly);
    EXPECT_TRUE(insert("typed"));
    // The clock has not moved since the insertion, so the restore did not wait for the usual
    // delay: no target is going to read the text.
    EXPECT_EQ(pasteboard.string(), "earlier");
    EXPECT_EQ(typingOnly.typed, std::vector<std::string>{"typed"});
}

// A terminal without a paste chord that works (xterm) gets the text typed, and the clipboard is
// never written: the user's contents stay with the program they came from.
TEST_F(TextInserterTest, ATerminalWithoutAPasteChordKeepsTheClipboardUntouched) {
    withoutAccessibleText();
    workspace.frontmost = kTerminal;
    keys.refusedChords = {{key::v, modifier::command | modifier::shift}};
    // Filling the items directly does not count as a change, so the change count below covers what
    // the inserter wrote.
    pasteboard.items = {{{kText, "the user's"}}};
    EXPECT_TRUE(insert("ls -la", kTerminal.processIdentifier));
    scheduler.runAll();
    EXPECT_EQ(keys.typedTexts, std::vector<std::string>{"ls -la"});
    EXPECT_TRUE(keys.keyPresses.empty());
    EXPECT_EQ(pasteboard.changeCount(), 0) << "the clipboard was never written";
    EXPECT_EQ(pasteboard.string(), "the user's");
}

// Each insertion says once how the text went in and into what kind of application, never the
// text itself.
TEST_F(TextInserterTest, EachInsertionNamesItsWayAndTheApplicationsKind) {
    struct Case {
        const char* what;
        bool accessibleText;
        bool terminalWithoutPaste;
        std::string line;
    };
    // The part in brackets gives the reason direct insertion was passed over, so it is absent when
    // accessibility worked. "secret words" must not appear in a line, and comparing the whole
    // output also rules out a second line.
    const std::vector<Case> cases = {
        {"accessibility", true, false,
         "TextInserter: Text inserted by accessibility into an application of the kind "
         "wordProcessor\n"},
        {"paste", false, false,
         "TextInserter: Text inserted by paste into an application of the kind wordProcessor "
         "(direct insertion: the focused element holds no text)\n"},
        {"typing", false, true,
         "TextInserter: Text inserted by typing into an application of the kind terminal "
         "(direct insertion: the focused element holds no text)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        element->text = c.accessibleText ? std::optional<std::string>("") : std::nullopt;
        const auto target = c.terminalWithoutPaste ? kTerminal : kEditor;
        workspace.frontmost = target;
        keys.refusedChords.clear();
        if (c.terminalWithoutPaste) {
            keys.refusedChords = {{key::v, modifier::command | modifier::shift}};
        }
        // The capture encloses the insertion alone, so output from the later restore does not get
        // into the comparison.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(insert("secret words", target.processIdentifier));
        const auto printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, c.line);
        scheduler.runAll();
    }
}

TEST_F(TextInserterTest, ReportsFailureWhenNoMethodDelivers) {
    withoutAccessibleText();
    pasteboard.items = {{{kText, "earlier"}}};
    // Neither the chord nor typing works now, so the insertion reports false; the user's clipboard
    // still has to be intact.
    keys.failing = true;
    EXPECT_FALSE(insert("lost"));
    EXPECT_EQ(pasteboard.string(), "earlier");
}

TEST_F(TextInserterTest, TargetMustBeFrontmost) {
    // Another application took the front: nothing is inserted anywhere.
    workspace.frontmost = kTerminal;
    EXPECT_FALSE(insert("text", kEditor.processIdentifier));
    // The target is brought back only when this application's own window took the front. Taking
    // the front away from a third application is not even requested.
    EXPECT_TRUE(workspace.activationRequests.empty());
    EXPECT_EQ(element->text, "");

    // No target: whatever is in front.
    EXPECT_TRUE(insert("text", std::nullopt));
    EXPECT_EQ(element->text, "text");
}

TEST_F(TextInserterTest, TargetIsReactivatedWhenThisApplicationTookTheFront) {
    workspace.frontmost = kOwnWindow;
    // Calls the inserter directly, because the helper would advance the whole wait in one step and
    // hide the moment at which the insertion goes on.
    auto task = inserter().insertText("text", kEditor.processIdentifier);
    scheduler.advanceBy(TextInserter::kReactivationWait - 1ms);
    EXPECT_FALSE(task.isDone());
    scheduler.advanceBy(1ms);
    ASSERT_TRUE(task.isDone());
    EXPECT_TRUE(task.result());
    EXPECT_EQ(workspace.activationRequests, std::vector<std::int32_t>{kEditor.processIdentifier});
    EXPECT_EQ(element->text, "text");

    // The target does not come to the front, or is gone.
    workspace.frontmost = kOwnWindow;
    workspace.activationSucceeds = false;
    EXPECT_FALSE(insert("more", kEditor.processIdentifier));
    // No running application in the fake workspace has this process identifier.
    EXPECT_FALSE(insert("more", 999));
    EXPECT_EQ(element->text, "text");
}

TEST_F(TextInserterTest, TracksInsertionsOnlyWithAutoLearning) {
    EXPECT_TRUE(insert("learn this"));
    autoLearning = false;
    // Same inserter as before: the setting is read again for this insertion.
    EXPECT_TRUE(insert(" not this"));
    scheduler.runAll();
    EXPECT_EQ(tracker.tracked, std::vector<std::string>{"learn this"});
}
