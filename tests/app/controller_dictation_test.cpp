/*
 * Drives a dictation controller through start, stop, cancel, command mode, rewriting and session
 * end, and checks what reaches the text field, the clipboard, the history, the sounds and the log.
 * A test plays the speaker by writing the transcript into the engine after a start, and sets how
 * long the final pass takes and what clean-up returns. Stopping only begins the delivery: final
 * pass, clean-up, a short pause and insertion run as steps on a scheduler whose clock the test
 * moves by hand, so checks before and after a step see different states. Rewrite tests add an
 * editable field and an enhancer, where a command can change text that was dictated but not yet
 * inserted.
 */
#include "app/DictationControllerFixture.h"

TEST_F(DictationControllerTest, OneDictationFromIdleToIdle) {
    start();
    EXPECT_TRUE(state.isDictating.get());
    EXPECT_FALSE(controller.isFinalizing());
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(controller.dictationTargetPID(), kEditor.processIdentifier);
    EXPECT_EQ(sounds.names(), Strings{"Blow"});

    // The three texts differ so that the inserted one shows which stage it came from: "hello wrld"
    // is the running transcript, "hello world" the result of the final pass, and "Hello world."
    // what clean-up makes of that.
    engine.text = "hello wrld";
    engine.finalText = "hello world";
    engine.finalPassDuration = 300ms;
    textProcessor.results["hello world"] = "Hello world.";
    controller.stopDictationAndInsert();
    // Recording ends within the stop call itself, before the scheduler moves: the flags change
    // over and the stop sound plays while the 300 ms final pass is still ahead.
    EXPECT_FALSE(state.isDictating.get());
    EXPECT_TRUE(controller.isFinalizing());
    EXPECT_EQ(sounds.names(), (Strings{"Blow", "Pop"}));

    // The final pass ends at 300 ms and the text goes in at 350 ms, so a check at exactly 300 ms
    // must still find nothing inserted.
    scheduler.advanceBy(300ms);
    EXPECT_TRUE(inserter.insertions.empty()) << "the 50 ms pause comes first";
    scheduler.advanceBy(DictationController::kPauseBeforeInsertion);
    EXPECT_EQ(inserter.insertions,
              (std::vector<FakeInserter::Insertion>{{"Hello world.", kEditor.processIdentifier}}));
    EXPECT_EQ(history(), Strings{"Hello world."});
    // Delivery ends by clearing the transcript, hiding the bar and dropping the target, so that
    // nothing of this dictation carries over into the next one.
    EXPECT_EQ(engine.text, "");
    EXPECT_FALSE(bar.visible);
    EXPECT_FALSE(controller.isFinalizing());
    EXPECT_EQ(controller.dictationTargetPID(), std::nullopt);
    EXPECT_TRUE(logged("Dictation stop complete"));
    // A successful insertion leaves the clipboard alone; it is written only when the insertion is
    // refused.
    EXPECT_EQ(pasteboard.changeCount(), 0);
}

// What was said stays out of the console and the log file; the file has it only while the
// user asks for it to debug a dictation.
TEST_F(DictationControllerTest, DictatedTextStaysOutOfTheConsoleAndTheLog) {
    // The log gives the length in place of the words: "my secret words" has 2 + 1 + 6 + 1 + 5 = 15
    // characters.
    dictate("my secret words");
    EXPECT_TRUE(logged("Got transcribed text: '<15 characters>'"));
    // Searching each line for the single word "secret" also catches a line that leaks only part of
    // the sentence.
    for (const auto& line : logLines()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
    EXPECT_EQ(console.str().find("my secret words"), std::string::npos);
    EXPECT_NE(console.str().find("Got transcribed text: '<15 characters>'"), std::string::npos);

    // The switch is not tied to this fixture's objects, so it is turned off again before the
    // checks; left on, it would let later tests log spoken text. It affects the log file only, and
    // the console stays masked even while it is on.
    dovren::core::DiagnosticLog::setShowsUserText(true);
    dictate("my secret words");
    dovren::core::DiagnosticLog::setShowsUserText(false);
    EXPECT_TRUE(logged("Got transcribed text: 'my secret words'"));
    EXPECT_EQ(console.str().find("my secret words"), std::string::npos);
}

// A stop while idle must not reach the engine or play the stop sound, because a key release can
// arrive without a running dictation. Running the scheduler dry shows that no delayed step was
// queued either.
TEST_F(DictationControllerTest, StopWithoutDictationOnlyLogs) {
    controller.stopDictationAndInsert();
    scheduler.runAll();
    EXPECT_TRUE(logged("stopDictationAndInsert called but not dictating, ignoring"));
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(DictationControllerTest, EngineRefusingToRecordLeavesIdle) {
    engine.startSucceeds = false;
    start();
    EXPECT_FALSE(state.isDictating.get());
    EXPECT_FALSE(bar.visible);
    // The bar was shown once and hidden again: it appears before the engine has agreed to record,
    // so a refusal has to take it back along with the target. The start sound comes after the
    // engine's agreement and is therefore not heard.
    EXPECT_EQ(bar.shown, 1);
    EXPECT_EQ(controller.dictationTargetPID(), std::nullopt);
    EXPECT_TRUE(sounds.played.empty());
}

// When the state holds a specific microphone problem, that text is reported unchanged in place of
// the general "No microphone or sound server is available." used when no cause is known.
TEST_F(DictationControllerTest, AMissingMicrophoneIsToldWithItsCause) {
    state.hasMicrophonePermission.set(false);
    state.setMicrophoneProblem(
        "No microphone or sound server is available: the ALSA configuration /etc/asound.conf "
        "cannot be loaded (Invalid argument).");
    start();
    EXPECT_EQ(state.errorMessage.get(),
              "No microphone or sound server is available: the ALSA configuration "
              "/etc/asound.conf cannot be loaded (Invalid argument).");
}

TEST_F(DictationControllerTest, MissingMicrophonePermission) {
    state.hasMicrophonePermission.set(false);
    start();
    EXPECT_EQ(state.errorMessage.get(), "No microphone or sound server is available.");
    // The missing permission is requested on the press itself, and the refusal stops the start
    // before the engine is called.
    EXPECT_EQ(microphoneRequests, 1);
    EXPECT_TRUE(engine.calls.empty());
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, "No Microphone Available");
    EXPECT_EQ(alerts.shown[0].buttons, (Strings{"Open Sound Settings", "Later"}));
    EXPECT_TRUE(workspace.openedPanes.empty()) << "\"Later\" does nothing";

    // The answer is an index into the buttons, so 0 picks "Open Sound Settings", and the press
    // opens the microphone pane.
    alerts.answer = 0;
    start();
    EXPECT_EQ(workspace.openedPanes, std::vector<dovren::platform::SettingsPane>{
                                         dovren::platform::SettingsPane::microphone});

    // A grant updates the flag but starts nothing; the next press does.
    microphoneGranted = true;
    start();
    EXPECT_TRUE(state.hasMicrophonePermission.get());
    EXPECT_FALSE(state.isDictating.get());
    // The two alerts belong to the two refused presses; the press that was granted access adds
    // none.
    EXPECT_EQ(alerts.shown.size(), 2u);
    start();
    EXPECT_TRUE(state.isDictating.get());
}

// The application in front at the start wins unless it is this application itself. Then the last
// other application seen in front is used, provided its process still runs; otherwise there is no
// target. The choice is fixed at the start and is not made again at insertion.
TEST_F(DictationControllerTest, TargetIsChosenAtStart) {
    struct Case {
        const char* what;
        std::optional<RunningApplication> frontmost;
        std::optional<RunningApplication> lastExternal;
        bool lastExternalRuns;
        std::optional<std::int32_t> target;
    };
    // The row with nothing cached has to stay first: one controller serves the whole table, and
    // the loop can set the cached application but not clear it, so a later row would still see
    // kEditor.
    const std::vector<Case> cases = {
        {"nothing in front, nothing cached", std::nullopt, std::nullopt, true, std::nullopt},
        {"another application in front", kBrowser, kEditor, true, kBrowser.processIdentifier},
        {"this application in front", kOwnWindow, kEditor, true, kEditor.processIdentifier},
        {"cached application gone", kOwnWindow, kEditor, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        workspace.frontmost = c.frontmost;
        if (c.lastExternal) {
            controller.setLastExternalFrontmostApplication(*c.lastExternal);
        }
        runningProcesses = c.lastExternalRuns ? std::set<std::int32_t>{kEditor.processIdentifier}
                                              : std::set<std::int32_t>{};
        start();
        EXPECT_EQ(controller.dictationTargetPID(), c.target);
        // Dictated while another application came to the front: the start-time target gets it.
        workspace.frontmost = kBrowser;
        inserter.insertions.clear();
        engine.text = "text";
        stopAndFinish();
        // A dictation without a target is still inserted, once, with std::nullopt passed on. The
        // assertion ends the test on a wrong count, before the next line could index an empty
        // vector.
        ASSERT_EQ(inserter.insertions.size(), 1u);
        EXPECT_EQ(inserter.insertions[0].target, c.target);
    }
}

// A second start while recording has no effect: the engine gets no second startRecording, the
// transcript is not cleared and no sound plays. Restarting here would lose the words already
// spoken.
TEST_F(DictationControllerTest, StartWhileRecordingKeepsTheRecording) {
    start();
    engine.text = "half a sentence";
    start();  // the menu's "StartDictation" or a second hotkey press
    EXPECT_EQ(engine.calls, Strings{"startRecording"});
    EXPECT_TRUE(state.isDictating.get());
    EXPECT_EQ(engine.text, "half a sentence");
    EXPECT_EQ(sounds.names(), Strings{"Blow"});
    stopAndFinish();
    EXPECT_EQ(history(), Strings{"half a sentence"});
}

// A start during finalization has to wait for the earlier text, but not for the full 2 s final
// pass. At 500 ms it hurries the pass, which gives up, so the running transcript "first
// intermediate" is delivered instead of "first final".
TEST_F(DictationControllerTest, StartDuringFinalizationStillDeliversThePreviousText) {
    start();
    engine.text = "first intermediate";
    engine.finalText = "first final";
    engine.finalPassDuration = 2s;
    controller.stopDictationAndInsert();
    scheduler.advanceBy(500ms);

    // The returned task is kept because it completes only after the earlier dictation is delivered
    // and the new recording has begun.
    auto second = controller.startDictation();
    scheduler.runUntilIdle();
    scheduler.advanceBy(DictationController::kPauseBeforeInsertion);
    ASSERT_TRUE(second.isDone());
    // The hurried final pass gave up; the text transcribed so far still arrives and is kept.
    EXPECT_FALSE(engine.finalPassCompleted);
    EXPECT_EQ(inserter.insertions.size(), 1u);
    EXPECT_EQ(inserter.insertions[0].text, "first intermediate");
    EXPECT_EQ(history(), Strings{"first intermediate"});
    // Then the new dictation records.
    EXPECT_TRUE(state.isDictating.get());
    EXPECT_TRUE(bar.visible);
    EXPECT_FALSE(controller.isFinalizing());
    // The order matters: "clear" belongs to the first dictation and must come before the second
    // "startRecording", or it would wipe words of the new one.
    EXPECT_EQ(engine.calls,
              (Strings{"startRecording", "finalize", "finalized", "clear", "startRecording"}));
}

TEST_F(DictationControllerTest, StartDuringThePauseBeforeInsertion) {
    start();
    engine.text = "first";
    controller.stopDictationAndInsert();
    scheduler.runUntilIdle();  // finalised, cleaned, now in the 50 ms pause
    scheduler.advanceBy(20ms);
    // This start comes 20 ms into the 50 ms pause, and the test does not step through the
    // remaining 30 ms. The first text still has to be inserted exactly once before the new
    // recording begins.
    controller.startDictation();
    scheduler.runUntilIdle();
    EXPECT_EQ(history(), Strings{"first"});
    EXPECT_EQ(inserter.insertions.size(), 1u);
    EXPECT_TRUE(state.isDictating.get());
}

// A stop that arrives while a start is still waiting withdraws that start. Without this the
// recording would begin after the key was released, and the microphone would stay on with nobody
// holding the key.
TEST_F(DictationControllerTest, QuickTapDuringAFinalizationLeavesTheMicrophoneOff) {
    start();
    engine.text = "first";
    engine.finalPassDuration = 2s;
    controller.stopDictationAndInsert();
    scheduler.advanceBy(100ms);

    // Press and release while the start still waits for the previous dictation.
    controller.startDictation();
    EXPECT_TRUE(controller.isStarting());
    controller.stopDictationAndInsert();
    scheduler.runAll();
    EXPECT_FALSE(state.isDictating.get());
    EXPECT_FALSE(engine.recording);
    // The single startRecording is that of the first dictation, whose text is still delivered as
    // usual.
    EXPECT_EQ(std::count(engine.calls.begin(), engine.calls.end(), "startRecording"), 1);
    EXPECT_EQ(history(), Strings{"first"});
    EXPECT_FALSE(bar.visible);
    EXPECT_FALSE(controller.isStarting());
}

// When the inserter refuses, the words survive in two places, the clipboard and the history, and
// the user gets an error message. The bar is hidden as after a success.
TEST_F(DictationControllerTest, RefusedInsertionGoesToTheClipboardAndHistory) {
    inserter.succeeds = false;
    start();
    engine.text = "keep me";
    controller.stopDictationAndInsert();
    scheduler.advanceBy(1s);
    EXPECT_EQ(pasteboard.string(), "keep me");
    EXPECT_EQ(state.errorMessage.get(), DictationController::kInsertionFailedMessage);
    EXPECT_TRUE(state.showingError.get());
    EXPECT_EQ(history(), Strings{"keep me"});
    EXPECT_FALSE(bar.visible);
}

// Emptiness is checked twice, before clean-up and after it, each with its own log line. Either way
// the controller returns to idle without an insertion, a history entry, a clipboard change or an
// error.
TEST_F(DictationControllerTest, NothingToInsert) {
    // Empty transcription.
    dictate("");
    EXPECT_TRUE(logged("No text to insert (empty transcription)"));
    // Everything removed by the clean-up: no insertion, clipboard untouched, no "copied" claim.
    textProcessor.results["um uh"] = "";
    dictate("um uh");
    EXPECT_TRUE(logged("No text to insert (empty after clean-up)"));

    EXPECT_TRUE(inserter.insertions.empty());
    EXPECT_TRUE(history().empty());
    EXPECT_EQ(pasteboard.changeCount(), 0);
    EXPECT_EQ(state.errorMessage.get(), std::nullopt);
    EXPECT_FALSE(bar.visible);
    EXPECT_FALSE(controller.isFinalizing());
}

TEST_F(DictationControllerTest, Cancel) {
    // Cancelling while idle is silent; "Basso" is played only for a dictation that was really
    // dropped.
    controller.cancelDictation();
    EXPECT_TRUE(sounds.played.empty());

    start();
    engine.text = "never mind";
    // No scheduler step follows, so cancelling does its whole work within the call. The words are
    // kept in the history with " (cancelled)" appended, but are never inserted.
    controller.cancelDictation();
    EXPECT_FALSE(state.isDictating.get());
    EXPECT_FALSE(engine.recording);
    EXPECT_EQ(history(), Strings{"never mind (cancelled)"});
    EXPECT_EQ(engine.text, "");
    EXPECT_FALSE(bar.visible);
    EXPECT_EQ(sounds.names(), (Strings{"Blow", "Basso"}));

    start();
    controller.cancelDictation();
    EXPECT_EQ(history().size(), 1u) << "an empty transcript leaves no entry";
    // Running the scheduler dry shows that neither cancelled dictation left a delayed insertion
    // behind.
    scheduler.runAll();
    EXPECT_TRUE(inserter.insertions.empty());
}

TEST_F(DictationControllerTest, HandsFreeToggle) {
    // The first toggle sets the flag and starts a dictation, and the second clears it and stops
    // with insertion. The scheduler has to run after each, since the start and the delivery are
    // not finished when the call returns.
    controller.toggleHandsFreeMode();
    scheduler.runUntilIdle();
    EXPECT_TRUE(state.isHandsFreeMode.get());
    EXPECT_TRUE(state.isDictating.get());
    engine.text = "hands free";
    controller.toggleHandsFreeMode();
    scheduler.runAll();
    EXPECT_FALSE(state.isHandsFreeMode.get());
    EXPECT_EQ(history(), Strings{"hands free"});

    // After a cancelled hands-free dictation the flag stays: the next toggle only turns it off.
    controller.toggleHandsFreeMode();
    scheduler.runUntilIdle();
    controller.cancelDictation();
    EXPECT_TRUE(state.isHandsFreeMode.get());
    controller.toggleHandsFreeMode();
    scheduler.runAll();
    EXPECT_FALSE(state.isHandsFreeMode.get());
    EXPECT_FALSE(state.isDictating.get());
    controller.toggleHandsFreeMode();
    scheduler.runUntilIdle();
    EXPECT_TRUE(state.isDictating.get());
}

// Entering command mode remembers the transcript so far, and leaving it forces a new
// transcription. What follows the remembered text is the command, so "hello world delete that"
// less "hello world" gives "delete that". Recording goes on throughout, which is why the calls
// contain no "finalize".
TEST_F(DictationControllerTest, CommandModeRunsTheSpokenCommand) {
    start();
    engine.text = "hello world";
    controller.enterCommandMode();
    EXPECT_EQ(controller.commandModeStartText(), "hello world");
    EXPECT_EQ(state.dictationMode.get(), DictationMode::command);
    EXPECT_TRUE(state.isCommandModeActive.get());
    EXPECT_EQ(sounds.names(), (Strings{"Blow", "Morse"}));

    engine.forcedTexts = {"hello world delete that"};
    controller.exitCommandMode();
    EXPECT_FALSE(state.isCommandModeActive.get());
    scheduler.runAll();
    EXPECT_EQ(commands.parsed, Strings{"delete that"});
    ASSERT_EQ(commands.executed.size(), 1u);
    // The command is executed together with the text from before it, which is what it is meant to
    // act on.
    EXPECT_EQ(commands.executed[0],
              (std::pair<std::string, std::string>{"delete that", "hello world"}));
    EXPECT_EQ(engine.text, "hello world") << "the transcript is put back";
    EXPECT_EQ(engine.calls, (Strings{"startRecording", "save", "force", "restore"}));
    EXPECT_EQ(sounds.names(), (Strings{"Blow", "Morse", "Glass"}));
    EXPECT_EQ(state.dictationMode.get(), DictationMode::normal);
    EXPECT_TRUE(logged("Parsed command: Erase Last Words, argument: nil"));
    EXPECT_TRUE(state.isDictating.get());
}

// A forced transcription equal to the remembered text holds no command yet, as the last words may
// not have been transcribed. The controller tries at 0 ms, after 500 ms and after another 800 ms,
// that is at 1300 ms, then gives up with "Basso" and returns to normal mode without calling the
// parser.
TEST_F(DictationControllerTest, CommandModeRetriesAfter500And800Milliseconds) {
    start();
    engine.text = "hello world";
    controller.enterCommandMode();
    engine.forcedTexts = {"hello world", "hello world", "hello world"};
    controller.exitCommandMode();
    scheduler.runAll();
    EXPECT_EQ(engine.forcedAt, (std::vector<Duration>{0ms, 500ms, 1300ms}));
    EXPECT_TRUE(logged("No command text yet, waiting 500ms (attempt 1)..."));
    EXPECT_TRUE(logged("No command text yet, waiting 800ms (attempt 2)..."));
    EXPECT_TRUE(logged("ERROR: No command text detected after 3 attempts!"));
    EXPECT_TRUE(commands.parsed.empty());
    EXPECT_EQ(sounds.names().back(), "Basso");
    EXPECT_EQ(state.dictationMode.get(), DictationMode::normal);
}

TEST_F(DictationControllerTest, CommandFoundOnALaterAttempt) {
    start();
    engine.text = "hello world";
    controller.enterCommandMode();
    // The first attempt yields nothing and counts as no command. The second does not begin with
    // "hello world", so the whole text is taken as the command; "make it formal" has the 14
    // characters that the log reports.
    engine.forcedTexts = {"", "make it formal"};
    controller.exitCommandMode();
    scheduler.runAll();
    EXPECT_EQ(engine.forcedAt, (std::vector<Duration>{0ms, 500ms}));
    EXPECT_TRUE(logged("Got command text (fresh buffer) on attempt 2: '<14 characters>'"));
    EXPECT_EQ(commands.parsed, Strings{"make it formal"});
}

TEST_F(DictationControllerTest, CommandsThatFail) {
    struct Case {
        const char* what;
        std::string spoken;
        bool executionSucceeds;
        std::size_t executions;
    };
    const std::vector<Case> cases = {
        {"not recognised", "sing a song", true, 0},
        {"execution fails", "delete that", false, 1},
    };
    // An unrecognised command is never executed, while a recognised one that fails is executed
    // once and not retried. Both end with "Basso" and normal mode.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        commands.executed.clear();
        commands.executionSucceeds = c.executionSucceeds;
        start();
        controller.enterCommandMode();
        engine.forcedTexts = {c.spoken};
        controller.exitCommandMode();
        scheduler.runAll();
        EXPECT_EQ(commands.executed.size(), c.executions);
        // The cancel that ends a row plays "Basso" too, but the next row's start and command mode
        // sounds follow it, so the last sound here is that of the failed command.
        EXPECT_EQ(sounds.names().back(), "Basso");
        EXPECT_EQ(state.dictationMode.get(), DictationMode::normal);
        // Each row needs an idle controller, because a start during a recording is ignored.
        controller.cancelDictation();
    }
}

TEST_F(DictationControllerTest, StopInCommandModeNeverInsertsTheCommand) {
    start();
    engine.text = "hello world";
    engine.finalPassDuration = 100ms;
    controller.enterCommandMode();
    engine.forcedTexts = {"", "delete that"};
    // Stopping in command mode first finishes the command, retry included, then puts the saved
    // transcript back and only then finalizes. With "restore" after "finalize", the spoken "delete
    // that" could end up in the inserted text.
    controller.stopDictationAndInsert();
    EXPECT_FALSE(state.isCommandModeActive.get());
    scheduler.runAll();
    EXPECT_EQ(commands.parsed, Strings{"delete that"});
    ASSERT_EQ(inserter.insertions.size(), 1u);
    EXPECT_EQ(inserter.insertions[0].text, "hello world");
    EXPECT_EQ(engine.calls, (Strings{"startRecording", "save", "force", "force", "restore",
                                     "finalize", "finalized", "clear"}));
}

TEST_F(DictationControllerRewriteTest, ARewriteOfTheDictationTakesItsPlace) {
    field.setWithCaretAtEnd("Dear team, ");
    // The field gets its rewrite from the command, not from the inserter. The dictated words then
    // count as delivered, so the stop has nothing left to insert.
    dictateThenMakeItFormal();
    controller.stopDictationAndInsert();
    scheduler.runAll();
    EXPECT_EQ(enhancer.received, Strings{"gonna be late"});
    EXPECT_EQ(field.text, "Dear team, going to be late [enhanced].");
    // The streamed message is evaluated only if the check fails, so indexing the vector does no
    // harm when it is empty.
    EXPECT_TRUE(inserter.insertions.empty()) << inserter.insertions[0].text;
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(engine.text, "");
    EXPECT_FALSE(controller.isFinalizing());
}

TEST_F(DictationControllerRewriteTest, WhatIsDictatedAfterTheRewriteIsInsertedAlone) {
    field.setWithCaretAtEnd("Dear team, ");
    dictateThenMakeItFormal();
    controller.exitCommandMode();
    scheduler.runAll();
    EXPECT_EQ(field.text, "Dear team, going to be late [enhanced].");
    // The engine's transcript still begins with the original words, not with their rewrite. The
    // controller leaves out the part already replaced, "gonna be late", and inserts the rest with
    // its leading space.
    engine.text = "gonna be late see you soon";
    stopAndFinish();
    ASSERT_EQ(inserter.insertions.size(), 1u);
    EXPECT_EQ(inserter.insertions[0].text, " see you soon");
}

TEST_F(DictationControllerRewriteTest, ARewrittenSelectionLeavesTheDictationToBeInserted) {
    // Offsets 11 to 26 select "gonna fix that.": "Keep this. " takes 11 characters and the
    // selection 15. A selection takes precedence over the dictation as the text to rewrite, so the
    // dictated words are still pending and are inserted at the stop.
    field.set("Keep this. gonna fix that. Keep that too.", 11, 26);
    dictateThenMakeItFormal();
    controller.stopDictationAndInsert();
    scheduler.runAll();
    EXPECT_EQ(enhancer.received, Strings{"gonna fix that."});
    EXPECT_EQ(field.text, "Keep this. going to fix that. [Enhanced]. Keep that too.");
    ASSERT_EQ(inserter.insertions.size(), 1u);
    EXPECT_EQ(inserter.insertions[0].text, "gonna be late");
}

TEST_F(DictationControllerTest, SoundsFollowTheSetting) {
    // This is a copy, so the change takes effect only once it is set back into the state. The
    // dictation and the cancel that follow cover the start, stop and cancel sounds.
    auto settings = state.settings.get();
    settings.playSounds = false;
    state.settings.set(settings);
    dictate("quiet");
    start();
    controller.cancelDictation();
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(DictationControllerTest, NothingRunsOnceTheControllerIsGone) {
    // This controller is held by a pointer so that it can be destroyed while the scheduler and the
    // other collaborators live on.
    auto owned = std::make_unique<DictationController>(DictationController::Collaborators{
        scheduler, state, engine, inserter, textProcessor, commands, commands, workspace,
        pasteboard, sounds, alerts, log, [] { return answerWith(true); },
        [](std::int32_t) { return true; }, console});
    owned->startDictation();
    engine.text = "orphan";
    engine.finalPassDuration = 1s;
    owned->stopDictationAndInsert();
    owned.reset();
    // The 1 s final pass was still pending at the reset. Any step left on the scheduler would run
    // now, on a destroyed object, so destruction has to stop the delivery.
    scheduler.runAll();
    EXPECT_TRUE(inserter.insertions.empty());
    EXPECT_TRUE(history().empty());
}

// At session end the text goes to the history and is not inserted. If the final pass finishes in
// time, its cleaned result is kept; otherwise the running transcript is kept uncleaned when the
// bound expires.
TEST_F(DictationControllerTest, SessionEndKeepsTheDictationInTheHistoryWithinTheBound) {
    struct Case {
        const char* name;
        Duration finalPass;
        Strings history;
        Duration doneAt;
    };
    const Duration bound = DictationController::kShutdownBound;
    // The first row is done at exactly 200 ms: with no insertion to prepare, the 50 ms pause is
    // left out.
    const std::vector<Case> cases = {
        {"final pass in time", 200ms, {"Hello world."}, 200ms},
        {"final pass too slow", 10s, {"hello wrld"}, bound},
    };
    for (const auto& c : cases) {
        state.history.set({});
        inserter.insertions.clear();
        start();
        engine.text = "hello wrld";
        engine.finalText = "hello world";
        engine.finalPassDuration = c.finalPass;
        textProcessor.results["hello world"] = "Hello world.";
        // The scheduler's clock runs on from row to row, so the time taken is measured from here.
        const Duration startedAt = scheduler.elapsed();
        std::optional<Duration> doneAt;
        controller.finishForShutdown(bound, [&] { doneAt = scheduler.elapsed() - startedAt; });
        EXPECT_FALSE(state.isDictating.get()) << c.name;
        EXPECT_FALSE(bar.visible) << c.name;
        scheduler.advanceBy(bound + 1s);
        EXPECT_EQ(doneAt, c.doneAt) << c.name;
        EXPECT_EQ(history(), c.history) << c.name;
        EXPECT_TRUE(inserter.insertions.empty()) << c.name;
        EXPECT_EQ(engine.text, "") << c.name;
        // This drains whatever is left of the 10 s final pass; a late result must not add a second
        // entry or insert anything.
        scheduler.runAll();
        EXPECT_EQ(history(), c.history) << c.name << ": kept once";
        EXPECT_TRUE(inserter.insertions.empty()) << c.name;
    }
}

TEST_F(DictationControllerTest, SessionEndWhileIdleOrFinalizingOrInCommandMode) {
    int done = 0;
    controller.finishForShutdown(DictationController::kShutdownBound, [&] { ++done; });
    // With nothing under way the callback runs before finishForShutdown returns, without a
    // scheduler step.
    EXPECT_EQ(done, 1) << "nothing to wait for";
    EXPECT_TRUE(engine.calls.empty());

    // A finalisation already under way goes on and inserts, as the released key asked.
    start();
    engine.text = "released";
    engine.finalPassDuration = 100ms;
    controller.stopDictationAndInsert();
    controller.finishForShutdown(DictationController::kShutdownBound, [&] { ++done; });
    scheduler.runAll();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(inserter.insertions.size(), 1u);
    EXPECT_EQ(history(), Strings{"released"});

    // In command mode the dictation is the text from before the command.
    start();
    engine.text = "before the command";
    controller.enterCommandMode();
    // The transcript grows by the half-spoken "delete" after command mode was entered. The history
    // gets the text remembered on entry, so the command word is not kept as dictation.
    engine.text = "before the command delete";
    controller.finishForShutdown(DictationController::kShutdownBound, [&] { ++done; });
    scheduler.runAll();
    EXPECT_EQ(done, 3);
    // The history lists the newest entry first.
    EXPECT_EQ(history(), (Strings{"before the command", "released"}));
    EXPECT_FALSE(engine.recording);
    EXPECT_EQ(inserter.insertions.size(), 1u);
}

TEST_F(DictationControllerTest, InterruptedDictationIsSavedAtOnce) {
    controller.saveInterruptedDictation();
    EXPECT_TRUE(history().empty()) << "nothing under way";
    start();
    engine.text = "cut short";
    // The save is complete when the call returns, with no final pass and no scheduler step, so it
    // also works when the event loop will not run again. Clearing the transcript keeps a repeated
    // call from adding a second entry.
    controller.saveInterruptedDictation();
    EXPECT_EQ(history(), Strings{"cut short"});
    EXPECT_EQ(engine.text, "");
    controller.saveInterruptedDictation();
    EXPECT_EQ(history(), Strings{"cut short"});
}

TEST_F(DictationControllerTest, ExitFromInsideTheEventLoopKeepsTheDictation) {
    start();
    engine.text = "display gone";
    controller.saveInterruptedDictationAtExit();
    // std::exit does not unwind the stack, so a save that relied on local objects being destroyed
    // would not happen. EXPECT_EXIT runs the statement in a child process, whose history the
    // parent cannot see; the log file is what carries the evidence back.
    EXPECT_EXIT(std::exit(1), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(logged("Kept in the history as transcribed so far: '<12 characters>'"));
}

// Every sequence of dictation, commands and undo leaves the dictated words in the field once,
// as said or as their rewrite, and in the history. The inserter types into the field.
TEST_F(DictationControllerRewriteTest, TheDictationEndsInTheFieldOnceAndInTheHistory) {
    struct Case {
        const char* what;
        std::vector<std::string> commands;
        std::string field;
        Strings history;
    };
    // The enhancer turns "gonna be late" into "going to be late [enhanced]." and the grammar
    // command appends " [enhanced]" to that, so the number of marks shows how many rewrites stand.
    // In the row with "new line", the undo removes the line break and leaves the rewrite.
    const std::vector<Case> cases = {
        {"one rewrite",
         {"make it formal"},
         "Dear team, going to be late [enhanced].",
         {"going to be late [enhanced]."}},
        {"a second rewrite works on the first and takes its place",
         {"make it formal", "fix the grammar"},
         "Dear team, going to be late [enhanced]. [enhanced]",
         {"going to be late [enhanced]. [enhanced]"}},
        {"an undone rewrite gives the dictation back",
         {"make it formal", "undo"},
         "Dear team, gonna be late",
         {"gonna be late"}},
        {"an undone second rewrite leaves the first",
         {"make it formal", "fix the grammar", "undo"},
         "Dear team, going to be late [enhanced].",
         {"going to be late [enhanced]."}},
        {"a redone rewrite stands again",
         {"make it formal", "undo", "redo"},
         "Dear team, going to be late [enhanced].",
         {"going to be late [enhanced]."}},
        {"an undo takes back the newest step only",
         {"make it formal", "new line", "undo"},
         "Dear team, going to be late [enhanced].",
         {"going to be late [enhanced]."}},
        {"select all inside a sentence selects nothing",
         {"select all the applicants who speak Spanish"},
         "Dear team, gonna be late",
         {"gonna be late"}},
    };
    // Insertions now land in the same field that the commands edit, so a dictation both rewritten
    // and inserted would show up twice.
    inserter.field = &field;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.history.set({});
        field.setWithCaretAtEnd("Dear team, ");
        start();
        for (const auto& command : c.commands) {
            // The transcript passed in stays "gonna be late" for each command, since a rewrite
            // changes the field and not what the engine heard.
            sayCommand("gonna be late", command);
        }
        stopAndFinish();
        EXPECT_EQ(field.text, c.field);
        EXPECT_EQ(history(), c.history);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

TEST_F(DictationControllerRewriteTest, WhatIsDictatedAfterARewriteJoinsItInTheHistory) {
    field.setWithCaretAtEnd("Dear team, ");
    inserter.field = &field;
    start();
    sayCommand("gonna be late", "make it formal");
    // The field receives only " see you soon" at the stop, but the history entry joins the rewrite
    // and the new words, so it matches what the field shows after "Dear team, ".
    engine.text = "gonna be late see you soon";
    stopAndFinish();
    EXPECT_EQ(field.text, "Dear team, going to be late [enhanced]. see you soon");
    EXPECT_EQ(history(), Strings{"going to be late [enhanced]. see you soon"});
}

// A code editor copies the caret's line when nothing is selected: that line is no selection, so
// the dictation is rewritten in its place and the line is left alone.
TEST_F(DictationControllerRewriteTest, ALineCopiedWithoutASelectionIsNoSelection) {
    inserter.field = &field;
    field.copiesLineWithoutSelection = true;
    field.setWithCaretAtEnd("int total = 0;\n");
    start();
    sayCommand("gonna be late", "make it formal");
    stopAndFinish();
    // Had the copied line counted as a selection, the enhancer would have received "int total =
    // 0;" and the code would have been rewritten.
    EXPECT_EQ(enhancer.received, Strings{"gonna be late"});
    EXPECT_EQ(field.text, "int total = 0;\ngoing to be late [enhanced].");
    EXPECT_EQ(history(), Strings{"going to be late [enhanced]."});

    // A selection made earlier and gone is no selection either.
    state.history.set({});
    // Offsets 0 to 3 select "int", and placing the caret at the end drops that selection again.
    // The dictation has to be rewritten here, not the word selected before.
    field.set("int total = 0;\nreturn total;", 0, 3);
    field.setWithCaretAtEnd(field.text);
    start();
    sayCommand("gonna be late", "make it formal");
    stopAndFinish();
    EXPECT_EQ(field.text, "int total = 0;\nreturn total;going to be late [enhanced].");

    // A whole line selected with its line break is a selection.
    enhancer.received.clear();
    // Offsets 5 to 20 cover "gonna fix that" and its line break, 15 characters. A trailing line
    // break alone therefore does not mark a copied line: this real selection is rewritten, and the
    // dictation is inserted separately.
    field.set("keep\ngonna fix that\nkeep", 5, 20);
    start();
    sayCommand("gonna be late", "make it formal");
    stopAndFinish();
    EXPECT_EQ(enhancer.received, Strings{"gonna fix that\n"});
    EXPECT_EQ(inserter.insertions.back().text, "gonna be late");
}
