/*
 * Drives the end of a dictation on a simulated clock: the final pass, the wait for a pass already
 * in the recogniser, command mode's readiness wait, and the parking of the dictation buffer. The
 * fixture leaves the engine recording with a scripted recogniser; tests add audio, queue the texts
 * that the coming decodes return, then move the scheduler by exact steps. The recogniser's gate
 * holds a decode open, and its entry count tells whether a pass reached it at all. Log lines show
 * which path was taken where the published text alone cannot.
 */
#include "SpeechTestSupport.h"

namespace dovren::testing_support {
namespace {

using namespace std::chrono_literals;

class FinalizeTest : public EngineTest {
  public:
    // The fake that the current engine decodes with. SetUp() replaces it, so a reference kept
    // across a table row would point at the previous engine's recogniser.
    std::shared_ptr<FakeLoadedRecognizer> recognizer;

    // The base fixture has to come first, because startDictation() works on the engine it
    // prepares. Table tests call this again for each row, which gives the row an entry count
    // starting at zero.
    void SetUp() override {
        EngineTest::SetUp();
        recognizer = startDictation();
    }

    // An intermediate pass held inside the recogniser (below the loop's 8000 samples, so the
    // streaming loop stays out of the way).
    core::Task<void> holdPassInRecognizer(const char* text) {
        // 7,000 samples also exceed the 1,600 minimum given to the pass below, so the pass is not
        // turned away as too short.
        append(tone(7'000));
        // Closed before the pass starts; with an open gate runUntilIdle() would carry the decode
        // to its end and nothing would be in flight.
        recognizer->gate.close();
        recognizer->script->queueText(text);
        auto task = engine->transcribeCurrentBuffer(false, session(), 1'600);
        scheduler.runUntilIdle();
        EXPECT_TRUE(engine->isTranscribing());
        return task;
    }
};

TEST_F(FinalizeTest, RunsTheFinalPassAtOnceAndLogsTheEnd) {
    append(tone(16'000));
    recognizer->script->queueText("the whole dictation");
    auto finalize = engine->finalizeTranscription();
    scheduler.runUntilIdle();
    EXPECT_EQ(*engine->currentText, "the whole dictation");
    EXPECT_EQ(log.diag("waiting for in-flight"), 0u);
    EXPECT_FALSE(engine->isRecording());
    EXPECT_FALSE(*engine->isProcessing);
    EXPECT_EQ(log.diag("State: isRecording=false, isProcessing=false, isTranscribing=false"), 1u);
    EXPECT_FALSE(finalize.isDone());
    // 49 ms and then 1 ms pin the delay to the millisecond: the line must be absent at 49 and
    // present at 50.
    scheduler.advanceBy(49ms);
    EXPECT_EQ(log.sys("Final text"), 0u);
    scheduler.advanceBy(1ms);
    EXPECT_TRUE(finalize.isDone()) << "the last line comes 50 ms after the state line";
    // "the whole dictation" is 3 + 1 + 5 + 1 + 9 = 19 characters. The log gets the length only,
    // and the next check proves that the words stay out of it.
    EXPECT_EQ(log.sys("TranscriptionEngine: Final text has 19 characters"), 1u);
    EXPECT_EQ(log.sys("whole dictation"), 0u);
}

TEST_F(FinalizeTest, AMicrophoneLostMidDictationKeepsWhatWasHeardAndTellsTheUserOnce) {
    // Sent through the capture fake rather than append(), since it is this device that fails next.
    capture.pushSamples(tone(16'000));
    scheduler.runUntilIdle();
    ASSERT_TRUE(capture.failDevice("The microphone stopped delivering audio."));
    scheduler.runUntilIdle();
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].topic, UserNotice::kMicrophoneTopic);
    EXPECT_NE(host.notices[0].text.find("What you said until then is kept: it is inserted when "
                                        "the dictation ends and saved in the history"),
              std::string::npos);
    EXPECT_TRUE(host.errors.empty()) << "told once, as a notice";
    EXPECT_EQ(host.microphoneLosses, 1) << "the application stops calling the microphone ready";

    // The user still holds the key; the dictation ends as usual with what was heard.
    EXPECT_TRUE(engine->isRecording());
    recognizer->script->queueText("the words before the loss");
    auto finalize = engine->finalizeTranscription();
    scheduler.runAll(100);
    EXPECT_TRUE(finalize.isDone());
    EXPECT_EQ(*engine->currentText, "the words before the loss");
    EXPECT_FALSE(engine->isRecording());
    EXPECT_EQ(host.notices.size(), 1u);

    // The next dictation that records takes the notice back.
    host.withdrawn.clear();
    // Notices are withdrawn by topic. The list was emptied just before, so the one entry expected
    // here can only come from this start.
    ASSERT_TRUE(engine->startRecording());
    EXPECT_EQ(host.withdrawn, std::vector<std::string>{UserNotice::kMicrophoneTopic});
}

TEST_F(FinalizeTest, GivesUpOnAPassStillInTheRecognizerAfterFiveSeconds) {
    // A text of its own, different from the queued "late words", shows whether the timeout or the
    // late pass overwrites it.
    engine->currentText.set("shown so far");
    auto held = holdPassInRecognizer("late words");
    auto finalize = engine->finalizeTranscription();
    scheduler.advanceBy(4999ms);
    EXPECT_FALSE(finalize.isDone());
    scheduler.advanceBy(1ms);
    ASSERT_TRUE(finalize.isDone());
    EXPECT_EQ(log.diag("finalizeTranscription: timed out after 5s"), 1u);
    EXPECT_FALSE(engine->isRecording());
    EXPECT_FALSE(*engine->isProcessing);
    EXPECT_EQ(*engine->currentText, "shown so far");
    EXPECT_EQ(recognizer->entered, 1) << "the recogniser is not entered again";

    // The abandoned pass now returns "late words" to a dictation that is already over; its result
    // must be dropped rather than published.
    recognizer->gate.open();
    finish(held);
    EXPECT_EQ(*engine->currentText, "shown so far") << "the dictation ended";
}

TEST_F(FinalizeTest, WaitsForThePassInFlightThenRunsTheFinalPass) {
    auto held = holdPassInRecognizer("words in flight");
    // Texts are served in queue order: the held pass already took the first one, so this one
    // belongs to the final pass.
    recognizer->script->queueText("words in flight and the rest");
    auto finalize = engine->finalizeTranscription();
    // Arrives while finalization waits and takes the buffer from 7,000 to 16,000 samples, so the
    // final pass has sound the held pass did not get.
    append(tone(9'000));
    scheduler.advanceBy(1s);
    EXPECT_FALSE(finalize.isDone());
    recognizer->gate.open();
    scheduler.runUntilIdle();
    // The logged time is the wait on the simulated clock, exactly the one second advanced above.
    EXPECT_EQ(log.diag("finalizeTranscription: in-flight transcription finished OK (1000ms)"), 1u);
    scheduler.advanceBy(50ms);
    ASSERT_TRUE(finalize.isDone());
    EXPECT_EQ(recognizer->entered, 2);
    EXPECT_EQ(*engine->currentText, "words in flight and the rest");
}

TEST_F(FinalizeTest, ACancelledFinalizationWaitsWithoutSpinning) {
    auto held = holdPassInRecognizer("words in flight");
    auto finalize = engine->finalizeTranscription();
    scheduler.runUntilIdle();
    finalize.cancel();
    // advanceBy() returns the number of jobs it ran. If sleeps returned at once after the
    // cancellation, the wait would turn into a busy loop and this count would soar.
    const auto jobs = scheduler.advanceBy(1s);
    EXPECT_LT(jobs, 10u) << "a cancelled wait must not poll in a loop";
    EXPECT_FALSE(finalize.isDone()) << "cancellation does not cut the wait short";

    recognizer->gate.open();
    scheduler.runUntilIdle();
    ASSERT_TRUE(finalize.isDone());
    // Cancellation takes effect only after the pass in flight has ended: the final pass is
    // skipped, so the entry count stays at 1, but recording and processing are still switched off.
    EXPECT_EQ(log.diag("finalizeTranscription CANCELLED before transcription"), 1u);
    EXPECT_EQ(recognizer->entered, 1);
    EXPECT_FALSE(engine->isRecording());
    EXPECT_FALSE(*engine->isProcessing);
}

TEST_F(FinalizeTest, KeepsTheShownTextWhenTheFinalPassHasNothing) {
    struct Case {
        const char* name;
        const char* recognized;
        const char* shown;
        const char* result;
        bool fallbackLine;
    };
    const Case cases[] = {
        {"silence", "[BLANK_AUDIO]", "said before", "said before", false},
        // What a spoken correction erased is not brought back.
        {"inline erase", "I want pizza scratch that", "I want pizza", "", false},
        {"erase keeps the words after it", "I want pizza scratch that I want pasta", "I want pizza",
         "I want pasta", false},
    };
    for (const auto& c : cases) {
        SetUp();
        engine->currentText.set(c.shown);
        append(tone(16'000));
        recognizer->script->queueText(c.recognized);
        auto finalize = engine->finalizeTranscription();
        scheduler.advanceBy(50ms);
        ASSERT_TRUE(finalize.isDone()) << c.name;
        EXPECT_EQ(*engine->currentText, c.result) << c.name;
        EXPECT_EQ(log.diag("Final pass empty"), c.fallbackLine ? 1u : 0u) << c.name;
    }
}

TEST_F(FinalizeTest, WithoutADictationTheFinalPassPublishesNothing) {
    // Audio and a queued text are both provided below, so only the stopped recording can keep the
    // recogniser from being entered.
    engine->stopRecording();
    engine->currentText.set("left over");
    append(tone(16'000));
    recognizer->script->queueText("should not appear");
    auto finalize = engine->finalizeTranscription();
    scheduler.advanceBy(50ms);
    ASSERT_TRUE(finalize.isDone());
    EXPECT_EQ(*engine->currentText, "left over");
    EXPECT_EQ(recognizer->entered, 0);
}

TEST_F(FinalizeTest, CommandModeWaitsForAudibleAudio) {
    struct Case {
        const char* name;
        std::vector<float> audio;
        // Clock time that must pass before the recogniser is entered; zero means the buffer counts
        // as ready at the first look.
        std::chrono::milliseconds passAfter;
    };
    // The silent row stops one sample short of 8,000, which keeps the streaming loop from running
    // a pass of its own during the wait.
    const Case cases[] = {
        {"speech is ready at once", tone(8'000), 0ms},
        // The user lets go of the key a moment after the last word.
        {"speech then quiet is ready at once", concat({tone(8'000), silence(4'800)}), 0ms},
        {"silence waits 1.5 s", silence(7'999), 1500ms},
    };
    for (const auto& c : cases) {
        SetUp();
        append(c.audio);
        recognizer->script->queueText("select all");
        auto command = engine->forceTranscribeNow();
        if (c.passAfter > 0ms) {
            // For the silent row this is 1,450 ms without a pass, then 50 ms more to reach the
            // 1,500 ms limit.
            scheduler.advanceBy(c.passAfter - 50ms);
            EXPECT_EQ(recognizer->entered, 0) << c.name;
            scheduler.advanceBy(50ms);
        }
        scheduler.runUntilIdle();
        ASSERT_TRUE(command.isDone()) << c.name;
        EXPECT_EQ(recognizer->entered, 1) << c.name;
        EXPECT_EQ(*engine->currentText, "select all") << c.name;
        EXPECT_TRUE(engine->isRecording()) << "command mode keeps recording";
    }
    // The pass over silence ran because the wait ran out, not because the buffer became ready.
    EXPECT_EQ(log.diag("forceTranscribeNow: buffer ready"), 0u);
}

// New audible sound, not a longer buffer, lets a pass into the recogniser. Without it the earlier
// text stands, also as the result of a command.
TEST_F(FinalizeTest, NoPassOnAudioTheRecognizerHasHeard) {
    append(tone(16'000));
    recognizer->script->queueText("make it bold");
    pass(false);
    ASSERT_EQ(recognizer->entered, 1);
    pass(false);
    EXPECT_EQ(recognizer->entered, 1) << "the same buffer again";
    append(silence(3'200));
    pass(false);
    EXPECT_EQ(recognizer->entered, 1) << "only quiet since";

    auto command = engine->forceTranscribeNow();
    scheduler.runUntilIdle();
    ASSERT_TRUE(command.isDone()) << "speech is in the buffer, so no readiness wait";
    EXPECT_EQ(recognizer->entered, 1) << "the final pass has nothing new to hear";
    EXPECT_EQ(*engine->currentText, "make it bold");
    EXPECT_EQ(log.diag("Final pass: nothing new to hear since the last pass"), 1u);

    // 0.2 s of tone at 16 kHz is enough to count as new speech.
    append(tone(3'200));
    recognizer->script->queueText("make it bold and italic");
    auto again = engine->forceTranscribeNow();
    scheduler.runUntilIdle();
    ASSERT_TRUE(again.isDone());
    EXPECT_EQ(recognizer->entered, 2) << "new speech is heard";
    EXPECT_EQ(*engine->currentText, "make it bold and italic");
}

TEST_F(FinalizeTest, TheFinalPassDecodesTheWholeWindowAfterQuietLastSamples) {
    // Speech, then a second of quiet while the key is still held, as the microphone gives it.
    recognizer->script->setDecoder([](std::span<const float>, const platform::RecognitionOptions&) {
        // One answer for all calls, because the number of streaming passes is not fixed in advance
        // and texts could not be queued to match.
        return std::vector{fakes::FakeScriptedRecognizer::result("send the report today")};
    });
    // A block of 1,600 samples is 0.1 s at 16 kHz, and the clock moves 100 ms after it, so sound
    // and time advance together as with a live microphone.
    const auto speak = [&](int blocks, const std::vector<float>& block) {
        for (int i = 0; i < blocks; ++i) {
            capture.pushSamples(block);
            scheduler.advanceBy(100ms);
        }
    };
    speak(20, tone(1'600));
    // The first quiet poll may still hear the last words.
    speak(5, silence(1'600));
    // Taken only after half a second of quiet, when the last words have been heard; later counts
    // are compared with it.
    const auto heardWhileSpeaking = recognizer->entered;
    ASSERT_GE(heardWhileSpeaking, 1);
    speak(10, silence(1'600));
    EXPECT_EQ(recognizer->entered, heardWhileSpeaking)
        << "no pass while only quiet came since the last one";
    EXPECT_EQ(log.diag("Loop #"), std::size_t(heardWhileSpeaking)) << "nor a line";

    auto finalize = engine->finalizeTranscription();
    scheduler.advanceBy(100ms);
    ASSERT_TRUE(finalize.isDone());
    ASSERT_EQ(recognizer->entered, heardWhileSpeaking + 1) << "the final pass decodes once";
    const auto last = recognizer->script->calls().back();
    EXPECT_TRUE(last.options.clipTimestamps.empty()) << "the whole window, no voiced clips";
    EXPECT_EQ(last.options.temperatureFallbackCount, 3);
    EXPECT_EQ(*engine->currentText, "send the report today");
}

TEST_F(FinalizeTest, AnRmsOfExactlyOneHundredthIsNotReady) {
    // A constant signal has an RMS equal to its level, here 0.01. The length is sufficient, as
    // 8,000 samples of tone are ready at once, so only the level holds the command back.
    append(std::vector<float>(8'000, 0.01f));
    auto command = engine->forceTranscribeNow();
    // Well below the 1.5 s limit, so an unfinished command means it is still waiting.
    scheduler.advanceBy(700ms);
    EXPECT_EQ(log.diag("forceTranscribeNow: buffer ready"), 0u);
    EXPECT_FALSE(command.isDone());
}

TEST_F(FinalizeTest, CommandModeParksAndRestoresTheDictation) {
    append(tone(160'000));
    recognizer->script->queueText("ten seconds of dictation");
    pass(false);
    // The confirmed position trails the end of the buffer by 24,000 samples, or 1.5 s: 160,000 -
    // 24,000 = 136,000.
    ASSERT_EQ(engine->confirmedSampleCount(), 136'000);

    auto save = engine->saveBufferState();
    finish(save);
    // Saving must reset the anchor and the confirmed text along with the samples; an anchor left
    // at 136,000 would lie beyond the whole 20,000-sample command.
    EXPECT_EQ(engine->audioBuffer().count(), 0u);
    EXPECT_EQ(engine->confirmedSampleCount(), 0);
    EXPECT_EQ(engine->confirmedText(), "");
    EXPECT_EQ(log.diag("Buffer state saved (160000 samples), buffer cleared for command mode"), 1u);

    append(tone(20'000));
    recognizer->script->queueText("make it bold");
    pass(true, TranscriptionEngine::kCommandPassMinSamples);
    EXPECT_EQ(recognizer->script->calls().back().sampleCount, 20'000u)
        << "the command is decoded from its first sample";
    EXPECT_EQ(*engine->currentText, "make it bold");

    auto restore = engine->restoreBufferState();
    finish(restore);
    EXPECT_EQ(engine->audioBuffer().count(), 160'000u);
    EXPECT_EQ(engine->confirmedSampleCount(), 136'000);
    EXPECT_EQ(engine->confirmedText(), "ten seconds of dictation");
    EXPECT_FALSE(engine->hasSavedDictationBuffer());

    // The first restore used up the save, so these 100 samples are discarded and nothing comes
    // back.
    append(tone(100));
    auto again = engine->restoreBufferState();
    finish(again);
    EXPECT_EQ(engine->audioBuffer().count(), 0u) << "without a save it only empties the buffer";
}

TEST_F(FinalizeTest, ClearTextLeavesTheAnchorForTheNextRecording) {
    append(tone(64'000));
    recognizer->script->queueText("some words");
    pass(false);
    engine->clearText();
    EXPECT_EQ(*engine->currentText, "");
    EXPECT_FALSE(*engine->isProcessing);
    // The text empties at once, but the samples go in a scheduled job, so the buffer is checked
    // only after this.
    scheduler.runUntilIdle();
    EXPECT_EQ(engine->audioBuffer().count(), 0u);
    // 64,000 - 24,000 = 40,000, unchanged by clearText(); startRecording() is what resets it.
    EXPECT_EQ(engine->confirmedSampleCount(), 40'000);
    EXPECT_EQ(engine->confirmedText(), "some words");

    ASSERT_TRUE(engine->startRecording());
    EXPECT_EQ(engine->confirmedSampleCount(), 0);
    EXPECT_EQ(engine->confirmedText(), "");
}

}  // namespace
}  // namespace dovren::testing_support
