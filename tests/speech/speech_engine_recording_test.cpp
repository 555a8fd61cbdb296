/*
 * Checks how a dictation starts, fills its buffer, paces its passes and ends, using fakes for the
 * microphone, the model provider and the host. A start first passes guards that refuse before a
 * session exists, then opens a session, then the capture; a failure in that last step leaves the
 * session open. Captured blocks are converted into the engine's buffer, which a polling loop
 * watches to decide when to transcribe. Session notices and captured blocks are handled through
 * the scheduler, so the tests run it until idle before looking at the results.
 */
#include "SpeechTestSupport.h"

namespace dovren::testing_support {
namespace {

using Kind = TranscriptionEngine::ModelState::Kind;
using namespace std::chrono_literals;

class RecordingTest : public EngineTest {};

// Each case breaks one condition for starting and expects exactly one message. Because the refusal
// comes before the session is opened, there must be no session id, no session event and no opened
// input afterwards.
TEST_F(RecordingTest, GuardsRefuseWithTheReasonAndStartNothing) {
    struct Case {
        const char* name;
        std::function<void(RecordingTest&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"English-only model for Hindi",
         [](RecordingTest& t) {
             // A loaded model takes the other refusals out of play, leaving the clash between
             // Hindi and an English-only model.
             t.loadModel();
             t.host.current.language = "hi";
             t.host.current.whisperModel = "base.en";
         },
         "Please switch to a multilingual model (without .en) for non-English languages. Go to "
         "Settings > Whisper Model."},
        {"not loaded", [](RecordingTest&) {},
         "Speech model is not loaded yet. Please wait or check settings."},
        {"downloading",
         [](RecordingTest& t) {
             t.engine->modelState.set(TranscriptionEngine::ModelState::of(Kind::downloading));
         },
         "Dovren is still downloading the speech model. Please wait for it to finish, then try "
         "again."},
        {"loading",
         [](RecordingTest& t) {
             t.engine->modelState.set(TranscriptionEngine::ModelState::of(Kind::loading));
         },
         "Dovren is loading the speech model. Please try again in a moment."},
        {"failed",
         [](RecordingTest& t) {
             // The failure has to be queued before the load, and the scheduler must run for it to
             // reach the model state. The provider's own text then ends up in the message.
             t.provider.queueFailure("no space left");
             auto task = t.engine->loadModel("base", false);
             t.scheduler.runUntilIdle();
         },
         "Speech model failed to load: no space left"},
        {"ready without a recogniser",
         [](RecordingTest& t) {
             // The state alone says ready here while no recogniser was ever loaded, so the engine
             // has to check for both.
             t.engine->modelState.set(TranscriptionEngine::ModelState::of(Kind::ready));
         },
         "Speech model is not available yet. Please wait or restart Dovren."},
    };
    for (const auto& c : cases) {
        SetUp();
        c.arrange(*this);
        EXPECT_FALSE(engine->startRecording()) << c.name;
        scheduler.runUntilIdle();
        EXPECT_EQ(host.errors, std::vector<std::string>{c.message}) << c.name;
        EXPECT_FALSE(engine->isRecording());
        EXPECT_FALSE(engine->currentSessionId());
        EXPECT_TRUE(profile.events.empty()) << c.name;
        EXPECT_EQ(capture.inputsOpened, 0);
    }
}

// These failures come after the guards, when the session is already open. A missing device and a
// failed start count as a lost microphone and are reported to the host as such; a converter that
// cannot be made is not the microphone's fault and is not.
TEST_F(RecordingTest, CaptureFailuresAreReported) {
    struct Case {
        const char* name;
        std::function<void(fakes::FakeAudioCapture&)> arrange;
        const char* message;
        // Whether it is the microphone that failed (recording waits for a check to find one).
        bool lost;
    };
    const Case cases[] = {
        {"no input device",
         [](auto& c) {
             // A zero format is how the fake says that there is no input device.
             c.format = {0, 0};
         },
         "No microphone or sound server is available.", true},
        {"no input device, and the sound system says why",
         [](auto& c) {
             c.format = {0, 0};
             c.reason = "the ALSA configuration /etc/asound.conf cannot be loaded";
         },
         "No microphone or sound server is available: the ALSA configuration /etc/asound.conf "
         "cannot be loaded.",
         true},
        {"no converter", [](auto& c) { c.canMakeConverter = false; },
         "Could not start microphone capture. Please try again.", false},
        {"start fails", [](auto& c) { c.startFailure = "Device or resource busy"; },
         "Could not start microphone capture: Device or resource busy", true},
    };
    for (const auto& c : cases) {
        SetUp();
        loadModel();
        c.arrange(capture);
        EXPECT_FALSE(engine->startRecording()) << c.name;
        EXPECT_EQ(host.errors, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(host.microphoneLosses, c.lost ? 1 : 0) << c.name;
        EXPECT_FALSE(engine->isRecording());
        EXPECT_FALSE(capture.isCapturing());
        // The session opened before the capture stays until the next stop.
        ASSERT_TRUE(engine->currentSessionId()) << c.name;
        // The one event is the session's start. No end follows, since nothing has stopped the
        // dictation.
        scheduler.runUntilIdle();
        EXPECT_EQ(profile.events.size(), 1u);
        // Puts the fake back to its defaults, so that one case's failure settings do not leak into
        // the next.
        capture = fakes::FakeAudioCapture{};
    }
}

TEST_F(RecordingTest, RecordsIntoTheBufferAndClosesCleanly) {
    loadModel();
    ASSERT_TRUE(engine->startRecording());
    scheduler.runUntilIdle();
    const auto first = session();
    EXPECT_TRUE(engine->isRecording());
    EXPECT_TRUE(*engine->isProcessing);
    EXPECT_EQ(capture.lastFramesPerBlock(), 1024u);
    EXPECT_EQ(profile.events, std::vector<std::string>{"start " + first.toString()});
    EXPECT_EQ(contextEngine.events, std::vector<std::string>{"start " + first.toString()});

    capture.pushSamples(tone(1024));
    // The silent block comes second on purpose: the level must fall back to 0 after the tone and
    // not hold the peak.
    capture.pushSamples(silence(1024));
    scheduler.runUntilIdle();
    EXPECT_EQ(engine->audioBuffer().count(), 2048u);
    EXPECT_EQ(*engine->audioLevel, 0.0f) << "the level follows every block";

    // A block the converter fails on goes through the manual resampler; one that neither
    // can convert is counted as dropped.
    capture.failNextConversions = 2;
    // This block uses up the first of the two failures. The manual resampler rescues it, so 2'048
    // + 512 = 2'560 samples are in the buffer and the fallback count is 1.
    capture.pushSamples(tone(512));
    // The block claims 300 frames but carries no samples, so the manual resampler fails too. Its
    // frames are added to the dropped count, and both the buffer and the level stay as the tone
    // left them.
    platform::AudioBlock empty;
    empty.format = capture.format;
    empty.frameCount = 300;
    capture.pushBlock(empty);
    scheduler.runUntilIdle();
    EXPECT_EQ(engine->audioBuffer().count(), 2560u);
    EXPECT_EQ(*engine->fallbackResampleCount, 1);
    EXPECT_EQ(*engine->droppedConversionFrames, 300);
    EXPECT_EQ(*engine->audioLevel, 1.0f);

    // A second start closes the first dictation.
    ASSERT_TRUE(engine->startRecording());
    scheduler.runUntilIdle();
    const auto second = session();
    // The order matters: the first session has to end before the second one starts. The buffer is
    // emptied as well, so old audio cannot run into the new dictation.
    EXPECT_EQ(profile.events,
              (std::vector<std::string>{"start " + first.toString(), "end " + first.toString(),
                                        "start " + second.toString()}));
    EXPECT_EQ(engine->audioBuffer().count(), 0u);

    engine->stopRecording();
    scheduler.runUntilIdle();
    EXPECT_FALSE(engine->isRecording());
    EXPECT_FALSE(capture.isCapturing());
    EXPECT_EQ(*engine->audioLevel, 0.0f);
    EXPECT_EQ(contextEngine.events.back(), "end " + second.toString());
    EXPECT_FALSE(engine->currentSessionId());

    engine->stopRecording();
    scheduler.runUntilIdle();
    EXPECT_EQ(profile.events.size(), 4u) << "nothing more to end";
    // A start calls stopRecording itself, so the log also holds the stops made by both starts. The
    // second start and the first explicit stop found a recording running and do not match this
    // line.
    EXPECT_EQ(log.diag("stopRecording() called - isRecording=false, audioEngine=nil"), 2u)
        << "the first start and the last stop";
}

// The loop's waiting time depends on how much audio there is: 0.8 s for short buffers, 0.3 s at
// 48'000 samples, and no wait at 50'001. A silent tail brings a pass forward when the buffer holds
// more than 8'000 samples. Fewer than 8'000 never pass.
TEST_F(RecordingTest, TheStreamingLoopPacesItsPasses) {
    struct Case {
        const char* name;
        std::vector<float> buffer;
        std::chrono::milliseconds after;
        std::size_t passes;
        // Speech goes on: 10 ms more of it every 50 ms (a buffer that stays as it is has
        // nothing new to hear after its first pass).
        bool speaking = false;
    };
    // Ends the buffer in 0.1 s of silence. The total must be at least 1'600, since the unsigned
    // subtraction would wrap round below that.
    const auto silentTail = [](std::size_t total) {
        return concat({tone(total - 1'600), silence(1'600)});
    };
    const Case cases[] = {
        {"7999 samples never pass", tone(7'999), 2000ms, 0},
        {"12000 samples before 0.8 s", tone(12'000), 750ms, 0},
        {"12000 samples after 0.8 s", tone(12'000), 850ms, 1},
        {"20000 samples, three silent polls", silentTail(20'000), 100ms, 1},
        {"exactly 8000 samples and silence wait for the interval", silentTail(8'000), 750ms, 0},
        {"exactly 8000 samples pass at 0.8 s", silentTail(8'000), 850ms, 1},
        {"50001 samples pass at the next poll", tone(50'001), 50ms, 1},
        {"48000 samples pass every 0.3 s", tone(48'000), 650ms, 2, true},
        {"an unchanged buffer passes once", tone(48'000), 650ms, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        startDictation();
        append(c.buffer);
        if (c.speaking) {
            // The new audio comes after each step, so the poll at 650 ms sees 48'000 + 12 * 160 =
            // 49'920 samples. That stays below the size that passes at once, and the two passes
            // come from the 0.3 s interval.
            for (auto at = 0ms; at < c.after; at += 50ms) {
                scheduler.advanceBy(50ms);
                append(tone(160));
            }
        } else {
            scheduler.advanceBy(c.after);
        }
        EXPECT_EQ(log.diag("Loop #"), c.passes) << c.name;
        engine->stopRecording();
        // The loop notices the stop when it is next resumed, so the scheduler has to run on before
        // its closing line can be counted.
        scheduler.runAll();
        EXPECT_EQ(log.sys("Realtime transcription loop ended"), 1u) << c.name;
    }
}

}  // namespace
}  // namespace dovren::testing_support
