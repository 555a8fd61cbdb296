/*
 * Drives the transcription engine one pass at a time against a scripted recogniser and checks what
 * the recogniser is sent, what text is published and how the confirmed anchor moves. A typical
 * test queues an answer, appends 16 kHz audio to the engine's buffer and runs an intermediate or a
 * final pass. Queued answers are consumed in order, so a language-detection answer has to be
 * queued before the transcription one. To act in the middle of a pass, a test closes the
 * recogniser's gate, runs the scheduler until idle, interferes, then opens the gate and finishes
 * the task.
 */
#include "SpeechTestSupport.h"

namespace dovren::testing_support {
namespace {

using platform::RecognitionTask;

// Starts each test with a dictation running and a recogniser loaded. The table-driven tests call
// SetUp again for each case, which replaces the recogniser, so call counts and log counts are per
// case and not running totals.
class PassTest : public EngineTest {
  public:
    std::shared_ptr<FakeLoadedRecognizer> recognizer;

    void SetUp() override {
        EngineTest::SetUp();
        recognizer = startDictation();
    }
    // Returns a copy taken at the time of the call. A pass that runs later does not show up in a
    // copy already held, so the tests ask again after each pass.
    std::vector<fakes::FakeScriptedRecognizer::Call> calls() const {
        return recognizer->script->calls();
    }
};

TEST_F(PassTest, IntermediatePassesDecodeOnlyTheVoicedStretches) {
    // The expected clips are a flat list of start and end pairs in seconds, measured from the
    // start of the audio. An empty list with recognized set means the recogniser gets the whole
    // window; recognized false means the voice check ends the pass before any call.
    struct Case {
        const char* name;
        std::vector<float> audio;
        bool recognized;
        std::vector<float> clips;
    };
    // At 16'000 samples a second the gap of 3'200 is 0.2 s and is bridged, while 4'800, or 0.3 s,
    // splits the clip. A stretch needs 2'400 samples to be kept: after 6'400 samples of silence it
    // runs from 0.4 s to (6'400 + 2'400) / 16'000 = 0.55 s. When dropping short stretches leaves
    // nothing, the pass still recognises, without clips.
    const Case cases[] = {
        {"0.2 s apart: merged",
         concat({tone(3'200), silence(3'200), tone(3'200)}),
         true,
         {0.0f, 0.6f}},
        {"0.3 s apart: two clips",
         concat({tone(3'200), silence(4'800), tone(3'200)}),
         true,
         {0.0f, 0.2f, 0.5f, 0.7f}},
        {"2399 samples: dropped, whole window", concat({silence(6'400), tone(2'399)}), true, {}},
        {"2400 samples: kept", concat({silence(6'400), tone(2'400)}), true, {0.4f, 0.55f}},
        {"a short chunk dropped, a long one kept",
         concat({tone(1'600), silence(8'000), tone(3'200)}),
         true,
         {0.6f, 0.8f}},
        {"no voice: no recognition", silence(9'600), false, {}},
    };
    for (const auto& c : cases) {
        SetUp();
        append(c.audio);
        pass(false);
        ASSERT_EQ(calls().size(), c.recognized ? 1u : 0u) << c.name;
        EXPECT_FALSE(engine->isTranscribing()) << c.name;
        if (c.recognized) {
            // The copy needs a name because clips refers into it; a reference taken through the
            // temporary returned by calls() would dangle after this statement.
            const auto recorded = calls();
            const auto& clips = recorded[0].options.clipTimestamps;
            ASSERT_EQ(clips.size(), c.clips.size()) << c.name;
            for (std::size_t i = 0; i < clips.size(); ++i) {
                EXPECT_NEAR(clips[i], c.clips[i], 1e-6) << c.name << " #" << i;
            }
        }
    }
}

// The two kinds of pass share every option checked in the loop except the temperature fallbacks:
// none for an intermediate pass, three for the final one.
TEST_F(PassTest, OptionsFollowThePassKind) {
    append(tone(16'000));
    pass(false);
    append(tone(1'600));  // the speaker went on: there is something new to hear
    pass(true);
    const auto recorded = calls();
    ASSERT_EQ(recorded.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& options = recorded[i].options;
        EXPECT_EQ(options.temperatureFallbackCount, i == 0 ? 0 : 3);
        EXPECT_EQ(options.language, std::optional<std::string>("en"));
        EXPECT_EQ(options.sampleLength, 224);
        EXPECT_TRUE(options.usePrefillPrompt);
        EXPECT_FALSE(options.detectLanguage);
        EXPECT_TRUE(options.skipSpecialTokens);
        EXPECT_EQ(options.windowClipTime, 0.0f);
        EXPECT_EQ(options.compressionRatioThreshold, std::optional<float>(2.8f));
        EXPECT_EQ(options.logProbThreshold, std::optional<float>(-1.5f));
        EXPECT_EQ(options.firstTokenLogProbThreshold, std::optional<float>(-2.0f));
        EXPECT_EQ(options.noSpeechThreshold, std::optional<float>(0.6f));
        EXPECT_FALSE(options.promptTokens);
    }
    EXPECT_TRUE(recorded[1].options.clipTimestamps.empty()) << "the final pass skips VAD";
}

// In auto mode the language is asked for in a separate call once the buffer holds 80'000 samples,
// which is 5 s. Below that, or when detection fails, the pass goes on in English and stores
// nothing, so the session language stays open. An empty setting behaves as auto, and a fixed
// language makes no detection call.
TEST_F(PassTest, LanguageDetectionListensToTheWholeBuffer) {
    struct Case {
        const char* name;
        const char* language;
        std::size_t samples;
        bool detectionFails;
        std::size_t detectionSamples;  // 0: no detection call
        const char* used;
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {"fixed language", "fr", 100'000, false, 0, "fr", std::nullopt},
        {"auto under 5 s", "auto", 79'999, false, 0, "en", std::nullopt},
        {"auto at 5 s", "auto", 80'000, false, 80'000, "de", "de"},
        {"detection fails", "auto", 90'000, true, 90'000, "en", std::nullopt},
        {"empty means auto", "", 80'000, false, 80'000, "de", "de"},
    };
    for (const auto& c : cases) {
        SetUp();
        engine->setLanguage(c.language);
        append(tone(c.samples));
        // The detection answer goes in first because the engine asks for the language before it
        // transcribes. Queuing it for a case without detection would hand it to the transcription
        // instead.
        if (c.detectionSamples > 0) {
            if (c.detectionFails) {
                recognizer->script->queueError("decoder failed");
            } else {
                recognizer->script->queueText("", "de");
            }
        }
        // This answer is for the transcription, which takes place even after the queued detection
        // error.
        recognizer->script->queueText("hello world");
        pass(false);
        const auto all = calls();
        ASSERT_EQ(all.size(), c.detectionSamples > 0 ? 2u : 1u) << c.name;
        if (c.detectionSamples > 0) {
            EXPECT_EQ(all[0].sampleCount, c.detectionSamples) << c.name;
            EXPECT_TRUE(all[0].options.detectLanguage);
            EXPECT_EQ(all[0].options.sampleLength, 1);
            EXPECT_FALSE(all[0].options.language);
        }
        EXPECT_EQ(all.back().options.language, std::optional<std::string>(c.used)) << c.name;
        EXPECT_EQ(engine->detectedSessionLanguage(), c.stored) << c.name;
    }
}

// Buffer length, not window length, decides whether detection runs. The first pass leaves the
// anchor at 79'999 - 24'000 = 55'999, and the next window starts 32'000 samples before it, at
// 23'999. With 100'000 samples in the buffer that window is 76'001 long, under 5 s, yet detection
// runs and hears everything.
TEST_F(PassTest, DetectionRunsOnceTheBufferHoldsFiveSecondsEvenWhenTheWindowIsShorter) {
    engine->setLanguage("auto");
    append(tone(79'999));
    recognizer->script->queueText("first words");
    pass(false);
    EXPECT_EQ(engine->confirmedSampleCount(), 55'999);
    EXPECT_FALSE(engine->detectedSessionLanguage());

    append(tone(20'001));
    // Two answers for one pass: the detected language, then the text.
    recognizer->script->queueText("", "hi");
    recognizer->script->queueText("more words");
    pass(false);
    const auto all = calls();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].sampleCount, 100'000u) << "the whole buffer";
    EXPECT_EQ(all[2].sampleCount, 100'000u - 23'999u) << "the window";
    EXPECT_EQ(engine->detectedSessionLanguage(), std::optional<std::string>("hi"));

    // Later passes reuse the language without asking again.
    append(tone(1'600));
    recognizer->script->queueText("even more words");
    pass(false);
    EXPECT_EQ(calls().size(), 4u);
    EXPECT_EQ(calls().back().options.language, std::optional<std::string>("hi"));
}

// After a successful pass the anchor sits 24'000 samples (1.5 s) behind the end of the audio that
// pass saw, and the next window opens 32'000 samples (2 s) before the anchor. So 64'000 samples
// put the anchor at 40'000 and the next window at 8'000. Samples lost from the front of the buffer
// must be subtracted from the anchor as well, or it would point at later audio than it stands for.
TEST_F(PassTest, TheAnchorTrailsTheSnapshotAndAdjustsToOverflow) {
    append(tone(64'000));
    recognizer->script->queueText("four seconds of speech");
    pass(false);
    EXPECT_EQ(engine->confirmedSampleCount(), 40'000);
    EXPECT_EQ(engine->confirmedText(), "four seconds of speech");

    append(tone(16'000));
    recognizer->script->queueText("of speech and more");
    pass(false);
    EXPECT_EQ(calls().back().sampleCount, 80'000u - 8'000u) << "the window starts at 8000";
    EXPECT_EQ(engine->confirmedSampleCount(), 56'000);

    // Fill the buffer past 30 s: 16000 samples fall off the front.
    append(tone(480'000 - 80'000 + 16'000));
    // The buffer would hold 496'000 samples but is capped at 480'000, so the anchor drops from
    // 56'000 to 40'000 before the window is chosen, which again opens at 8'000. When the pass ends
    // the anchor moves to 480'000 - 24'000 = 456'000.
    recognizer->script->queueText("later words");
    pass(false);
    EXPECT_EQ(
        log.diag("Buffer overflow adjustment: confirmedSamples 56000 → 40000 (removed=16000)"), 1u);
    EXPECT_EQ(calls().back().sampleCount, 480'000u - 8'000u);
    EXPECT_EQ(engine->confirmedSampleCount(), 456'000);
}

// The boundary case: 40'000 + 456'000 samples overflow by 16'000, exactly the anchor's position.
// Equality already counts as reaching it, so anchor and confirmed text are both cleared and the
// window falls back to the whole buffer.
TEST_F(PassTest, OverflowReachingTheAnchorWipesIt) {
    append(tone(40'000));
    recognizer->script->queueText("short start");
    pass(false);
    EXPECT_EQ(engine->confirmedSampleCount(), 16'000);

    append(tone(456'000));
    recognizer->script->queueText("long stretch");
    // Holding the pass inside the recogniser exposes the wiped state. Once the pass finishes, the
    // anchor moves forward again and the zero could no longer be seen.
    recognizer->gate.close();
    auto task = engine->transcribeCurrentBuffer(false, session(), 8'000);
    scheduler.runUntilIdle();
    EXPECT_EQ(engine->confirmedSampleCount(), 0);
    EXPECT_EQ(engine->confirmedText(), "");
    EXPECT_EQ(log.diag("⚠️ Buffer overflow wiped confirmed audio anchor (removed=16000 >= "
                       "confirmed=16000)"),
              1u);
    recognizer->gate.open();
    finish(task);
    EXPECT_EQ(calls().back().sampleCount, 480'000u);
}

// A second pass started while the first is held must return at once without entering the
// recogniser. One queued answer is therefore enough, and it belongs to the first pass.
TEST_F(PassTest, OnlyOnePassHoldsTheRecognizer) {
    append(tone(16'000));
    recognizer->gate.close();
    recognizer->script->queueText("first");
    auto first = engine->transcribeCurrentBuffer(false, session(), 8'000);
    scheduler.runUntilIdle();
    ASSERT_TRUE(engine->isTranscribing());
    pass(false);
    EXPECT_EQ(log.diag("⚠️ SKIPPING transcription"), 1u);
    EXPECT_EQ(recognizer->entered, 1);
    recognizer->gate.open();
    finish(first);
    EXPECT_EQ(*engine->currentText, "first");
    EXPECT_FALSE(engine->isTranscribing());
}

// A pass checks again after the recogniser answers that its session is still current and its task
// not cancelled. Both interruptions happen while the gate is closed, so the answer arrives too
// late. The passes are final ones, which lets the empty brain.calls prove that the clean-up is
// skipped along with the text.
TEST_F(PassTest, AStalePassPublishesNothing) {
    struct Case {
        const char* name;
        std::function<void(PassTest&, core::Task<void>&)> interrupt;
        const char* line;
    };
    const Case cases[] = {
        {"dictation stopped", [](PassTest& t, core::Task<void>&) { t.engine->stopRecording(); },
         "session ID changed during transcribe (nil != "},
        {"task cancelled", [](PassTest&, core::Task<void>& task) { task.cancel(); },
         "Task cancelled during transcribe; discarding"},
    };
    for (const auto& c : cases) {
        SetUp();
        append(tone(16'000));
        recognizer->gate.close();
        recognizer->script->queueText("too late");
        auto task = engine->transcribeCurrentBuffer(true, session(), 8'000);
        scheduler.runUntilIdle();
        c.interrupt(*this, task);
        recognizer->gate.open();
        finish(task);
        EXPECT_EQ(*engine->currentText, "") << c.name;
        EXPECT_FALSE(engine->isTranscribing()) << c.name;
        EXPECT_EQ(log.diag(c.line), 1u) << c.name;
        EXPECT_TRUE(brain.calls.empty()) << c.name;
    }
    // A pass for another dictation does nothing at all.
    SetUp();
    append(tone(16'000));
    // A random id cannot match the running session, so this pass ends before the recogniser is
    // called and needs neither the gate nor a queued answer.
    auto other = engine->transcribeCurrentBuffer(false, core::Uuid::random(), 8'000);
    finish(other);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(log.diag("session ID changed before processing"), 1u);
}

// The recogniser's answer is converted according to the mode before it reaches currentText. The
// "[fr]" and "<en/hi>" marks show that a text went through the translation or code-switch step.
// Translation into English and translation between equal languages publish the answer without a
// mark.
TEST_F(PassTest, TheModeShapesThePublishedText) {
    struct Case {
        const char* name;
        std::function<void(DovrenaSettings&)> settings;
        const char* recognized;
        const char* published;
    };
    const Case cases[] = {
        {"native", [](auto&) {}, "plain words here", "plain words here"},
        {"native Hinglish", [](auto& s) { s.language = "hinglish"; }, "नमस्ते take high",
         "namaste theek hai"},
        {"translation to French",
         [](auto& s) {
             s.transcriptionMode = TranscriptionMode::translation;
             s.translationSourceLanguage = "en";
             s.translationTargetLanguage = "fr";
         },
         "good morning", "[fr] good morning"},
        {"translation to English by the recogniser",
         [](auto& s) {
             s.transcriptionMode = TranscriptionMode::translation;
             s.translationSourceLanguage = "hi";
             s.translationTargetLanguage = "en";
         },
         "good morning", "good morning"},
        {"translation between equal languages",
         [](auto& s) {
             s.transcriptionMode = TranscriptionMode::translation;
             s.translationSourceLanguage = "fr";
             s.translationTargetLanguage = "fr";
         },
         "bonjour", "bonjour"},
        {"code-switch",
         [](auto& s) {
             s.transcriptionMode = TranscriptionMode::codeSwitch;
             s.asItIsSpokenStyle = AsItIsSpokenStyle::hinglish;
         },
         "kal meeting hai", "<en/hi> kal meeting hai"},
    };
    for (const auto& c : cases) {
        SetUp();
        auto settings = host.current;
        c.settings(settings);
        engine->configureMode(settings);
        append(tone(16'000));
        recognizer->script->queueText(c.recognized);
        pass(false);
        EXPECT_EQ(*engine->currentText, c.published) << c.name;
    }
    // SetUp replaced the recogniser for each case, so this looks at the last one, code-switch,
    // whose first call must be a plain transcription.
    EXPECT_EQ(calls().at(0).options.task, RecognitionTask::transcribe);
}

// A final pass may reuse the text on screen when fewer than 8'000 samples follow the anchor. It
// needs text to reuse, so with nothing shown it recognises however little audio is new.
TEST_F(PassTest, FinalPassUsesTheIntermediateTextWhenNothingNewWasSaid) {
    struct Case {
        const char* name;
        std::size_t newSamples;
        const char* shown;
        bool recognized;
    };
    const Case cases[] = {
        {"little new audio, text shown", 7'999, "said before", false},
        {"little new audio, nothing shown", 7'999, "", true},
        {"enough new audio", 8'000, "said before", true},
    };
    for (const auto& c : cases) {
        SetUp();
        append(tone(64'000));
        recognizer->script->queueText("said before");
        pass(false);
        ASSERT_EQ(engine->confirmedSampleCount(), 40'000);
        engine->currentText.set(c.shown);
        // The anchor trails the buffer by 1.5 s after a pass; a buffer emptied under it (as
        // clearText does) is how little audio can follow it.
        engine->audioBuffer().clear();
        // Clearing the buffer left the anchor at 40'000, so the audio counted as new is what lies
        // beyond that: 47'999 - 40'000 = 7'999 in the first two cases, and exactly 8'000, enough
        // to recognise, in the last.
        append(tone(40'000 + c.newSamples));
        recognizer->script->queueText("the final words");
        pass(true);
        EXPECT_EQ(calls().size(), c.recognized ? 2u : 1u) << c.name;
        if (!c.recognized) {
            EXPECT_EQ(
                log.diag("Final pass: no new audio (7999 samples), using intermediate result"), 1u);
            ASSERT_EQ(brain.calls.size(), 1u) << "the final clean-up still runs";
            EXPECT_TRUE(brain.calls[0].isFinal);
            EXPECT_EQ(brain.calls[0].text, "said before");
        }
    }
}

// With 5'000 samples, under the minimum of 8'000, a final pass never enters the transcribing state
// but still sends the current text to the clean-up, so text already shown is not left untreated.
TEST_F(PassTest, ShortFinalPassSkipsTheRecognizerButCleansUp) {
    append(tone(5'000));
    engine->currentText.set("typed earlier");
    pass(true);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(log.diag("isTranscribing → true"), 0u);
    ASSERT_EQ(brain.calls.size(), 1u);
    EXPECT_EQ(brain.calls[0].text, "typed earlier");

    // An intermediate pass with too little audio just returns.
    pass(false);
    EXPECT_EQ(log.sys("Not enough samples (5000 < 8000), skipping"), 1u);
}

// An error is logged when its text differs from the last one told, and a success in between makes
// the same text new again. A failed pass does not mark the audio as heard, which is why the loop
// can retry the same 16'000 samples.
TEST_F(PassTest, ARepeatedRecognizerErrorIsToldOnce) {
    append(tone(16'000));
    for (const char* error : {"decoder crashed", "decoder crashed", "out of memory"}) {
        recognizer->script->queueError(error);
        pass(false);
    }
    EXPECT_EQ(log.sys("Transcription ERROR: decoder crashed"), 1u);
    EXPECT_EQ(log.sys("Transcription ERROR: out of memory"), 1u);

    recognizer->script->queueText("heard at last");
    pass(false);
    recognizer->script->queueError("decoder crashed");
    // After a success an unchanged buffer has nothing new to hear, so without this audio the pass
    // would not reach the queued error.
    append(tone(1'600));
    pass(false);
    EXPECT_EQ(log.sys("Transcription ERROR: decoder crashed"), 2u) << "after a success it is new";
}

// An error and an empty answer part ways after the recogniser: the error ends the final pass
// before the clean-up, while the empty answer goes on to it. Neither may overwrite the text
// already shown.
TEST_F(PassTest, RecognizerErrorsAndEmptyAnswersPublishNothing) {
    append(tone(16'000));
    engine->currentText.set("earlier text");
    recognizer->script->queueError("decoder crashed");
    pass(true);
    EXPECT_EQ(log.sys("TranscriptionEngine: Transcription ERROR: decoder crashed"), 1u);
    EXPECT_TRUE(brain.calls.empty()) << "no tail after an error";

    recognizer->script->queueResults({});
    pass(true);
    EXPECT_EQ(log.sys("No results returned"), 1u);
    EXPECT_EQ(brain.calls.size(), 1u) << "no result still reaches the tail";
    EXPECT_EQ(*engine->currentText, "earlier text");
    EXPECT_EQ(log.sys("earlier"), 0u) << "the system log never carries dictated text";
}

}  // namespace
}  // namespace dovren::testing_support
