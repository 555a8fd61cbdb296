/*
 * Exercises loading, reloading and replacing the speech model against a provider fake whose
 * outcomes are queued beforehand: a recogniser, a failed load, an unavailable file or a damaged
 * one. Load attempts leave their configuration at the provider, so the recorded list reveals
 * retries, model names and compute paths. Gates hold a load or a decode open, which lets two loads
 * overlap or a reload meet a running pass. The tests then check that the newest load decides the
 * engine's state and that a running pass keeps the recogniser it began with.
 */
#include "SpeechTestSupport.h"

namespace dovren::testing_support {
namespace {

using Kind = TranscriptionEngine::ModelState::Kind;
using platform::ComputeUnits;
using namespace std::chrono_literals;

class ModelLoadingTest : public EngineTest {};

// A second attempt is made only when the first one used the Neural Engine and the load itself
// failed. A CPU/GPU load has no other path to try, so its first failure is final.
TEST_F(ModelLoadingTest, PublishesProgressAndFallsBackToCpuOnce) {
    struct Case {
        const char* name;
        std::vector<const char*> failures;  // failing attempts before a success, if any
        bool modelUnavailable;              // the failures are the model file's, not the load's
        bool preferANE;
        // Expected number of configurations at the provider, the CPU/GPU retry included.
        std::size_t attempts;
        Kind state;
        // Checked only in rows that end ready; the value in the error rows has no effect.
        bool onNeuralEngine;
    };
    const Case cases[] = {
        {"first attempt works", {}, false, true, 1, Kind::ready, true},
        {"Neural Engine fails, CPU works",
         {"ANE compile failed"},
         false,
         true,
         2,
         Kind::ready,
         false},
        {"both fail", {"ANE compile failed", "disk full"}, false, true, 2, Kind::error, true},
        {"CPU only, fails", {"disk full"}, false, false, 1, Kind::error, true},
        {"CPU only, works", {}, false, false, 1, Kind::ready, false},
        // Another compute path cannot fetch a file the network did not deliver.
        {"download fails",
         {"Could not download the speech model: no network"},
         true,
         true,
         1,
         Kind::error,
         true},
    };
    for (const auto& c : cases) {
        SetUp();
        // Queued outcomes are used up in order, one per attempt, and with none left a load
        // succeeds. One failure with the Neural Engine preferred therefore gives two attempts and
        // a ready model.
        for (const char* failure : c.failures) {
            if (c.modelUnavailable) {
                provider.queueUnavailableModel(failure);
            } else {
                provider.queueFailure(failure);
            }
        }
        std::vector<std::string> messages;
        // Subscribed before the load starts, because the first two messages are checked by
        // position.
        auto subscription = engine->loadingMessage.onChange(
            [&](const std::string& message) { messages.push_back(message); });
        auto task = engine->loadModel("small", c.preferANE);
        finish(task);

        EXPECT_EQ(provider.configs.size(), c.attempts) << c.name;
        EXPECT_EQ(engine->modelState->kind, c.state) << c.name;
        EXPECT_FALSE(*engine->isModelLoading) << c.name;
        // Stops the test here if messages are missing, since the lines below index into the list.
        ASSERT_GE(messages.size(), 3u) << c.name;
        EXPECT_EQ(messages[0], "Initializing...");
        EXPECT_EQ(messages[1], "Downloading model (first time only)...");
        EXPECT_EQ(provider.configs[0].model, "openai_whisper-small");
        EXPECT_EQ(provider.configs[0].computeOptions.audioEncoderCompute,
                  c.preferANE ? ComputeUnits::cpuAndNeuralEngine : ComputeUnits::cpuAndGPU);
        // The retry must change the compute path; the first configuration still shows the
        // preferred one.
        if (c.attempts == 2) {
            EXPECT_EQ(provider.configs[1].computeOptions.audioEncoderCompute,
                      ComputeUnits::cpuAndGPU);
        }
        if (c.state == Kind::ready) {
            EXPECT_EQ(messages.back(), "Ready");
            EXPECT_EQ(*engine->loadingProgress, 1.0);
            EXPECT_EQ(engine->usingANECompute(), c.onNeuralEngine) << c.name;
            EXPECT_TRUE(engine->hasRecognizer());
        } else {
            // The last failure is the one reported: when both attempts fail, the user reads "disk
            // full" and not "ANE compile failed".
            const std::string description = c.failures.back();
            EXPECT_EQ(*engine->modelState, TranscriptionEngine::ModelState::error(description));
            EXPECT_EQ(messages.back(), "Error: " + description);
            EXPECT_EQ(*engine->loadingProgress, 0.0);
            EXPECT_FALSE(engine->hasRecognizer());
        }
    }
}

// For a language other than English the ".en" ending is dropped and the shortened name is stored,
// so "small.en" with "hi" loads and saves "small". "auto" and "hinglish" count as other languages
// too.
TEST_F(ModelLoadingTest, KeepsEnglishOnlyModelsAwayFromOtherLanguages) {
    struct Case {
        const char* language;
        const char* model;
        const char* stored;
        const char* variant;
    };
    const Case cases[] = {
        {"hi", "small.en", "small", "openai_whisper-small"},
        {"auto", "base.en", "base", "openai_whisper-base"},
        {"hinglish", "tiny.en", "tiny", "openai_whisper-tiny"},
        {"en", "base.en", "base.en", "openai_whisper-base.en"},
        {"fr", "medium", "medium", "openai_whisper-medium"},
    };
    for (const auto& c : cases) {
        SetUp();
        host.current.language = c.language;
        host.current.whisperModel = c.model;
        // This overload takes the model name from the host's settings, which is why they are
        // filled in first.
        auto task = engine->loadModel(true);
        finish(task);
        EXPECT_EQ(host.current.whisperModel, c.stored) << c.language;
        // One save when the name was changed, none when it could stay, as for "medium" with "fr".
        EXPECT_EQ(host.saves, std::string(c.model) == c.stored ? 0 : 1) << c.language;
        ASSERT_EQ(provider.configs.size(), 1u);
        EXPECT_EQ(provider.configs[0].model, c.variant) << c.language;
    }
}

// The name comes in as an argument and the language from the engine, so the shortened name applies
// to this load and the user's settings are left alone.
TEST_F(ModelLoadingTest, EngineLanguageStripsTheNameWithoutStoringIt) {
    engine->setLanguage("de");
    auto task = engine->loadModel("base.en", true);
    finish(task);
    EXPECT_EQ(provider.configs.at(0).model, "openai_whisper-base");
    EXPECT_EQ(host.saves, 0);
}

TEST_F(ModelLoadingTest, TheLatestOfOverlappingLoadsWins) {
    Gate slowGate(scheduler);
    slowGate.close();
    // Recognisers are handed out in queue order, so the first load gets the gated one and the
    // second overtakes it.
    auto slow = provider.queueRecognizer(&slowGate);
    auto fast = provider.queueRecognizer();
    auto first = engine->loadModel("small", true);
    auto second = engine->loadModel("tiny", true);
    scheduler.runUntilIdle();
    ASSERT_TRUE(second.isDone());
    EXPECT_EQ(engine->modelState->kind, Kind::ready);

    slowGate.open();
    // The older load now completes with a working recogniser of its own, which must be discarded.
    finish(first);
    EXPECT_EQ(engine->modelState->kind, Kind::ready);
    // The engine still uses the second load's recogniser.
    fast->script->queueText("from the tiny model");
    ASSERT_TRUE(engine->startRecording());
    append(tone(16'000));
    pass(true);
    EXPECT_EQ(fast->script->callCount(), 1u);
    EXPECT_EQ(slow->script->callCount(), 0u);
    EXPECT_EQ(*engine->currentText, "from the tiny model");
}

TEST_F(ModelLoadingTest, AFailedOlderLoadDoesNotOverwriteANewerSuccess) {
    Gate slowGate(scheduler);
    slowGate.close();
    // The first load takes this gated failure and the second the recogniser queued after it.
    provider.queueFailure("network down", &slowGate);
    provider.queueRecognizer();
    auto first = engine->loadModel("small", false);
    auto second = engine->loadModel("small", false);
    scheduler.runUntilIdle();
    // The failure arrives when the second load has already succeeded; it must not turn the ready
    // state into an error.
    slowGate.open();
    finish(first);
    EXPECT_EQ(engine->modelState->kind, Kind::ready);
    EXPECT_TRUE(engine->hasRecognizer());
    EXPECT_EQ(provider.configs.size(), 2u) << "the superseded load does not retry";
}

TEST_F(ModelLoadingTest, ReloadWaitsAtMostThreeSecondsAndThePassKeepsItsRecognizer) {
    auto recognizer = startDictation();
    // Below the streaming loop's 8000 samples, so only this pass runs while time moves.
    append(tone(7'999));
    recognizer->gate.close();
    recognizer->script->queueText("words in flight");
    auto inFlight = engine->transcribeCurrentBuffer(false, session(), 1'600);
    scheduler.runUntilIdle();
    ASSERT_TRUE(engine->isTranscribing());

    auto replacement = provider.queueRecognizer();
    auto reload = engine->reloadModel(true);
    scheduler.runUntilIdle();
    EXPECT_TRUE(engine->isReloadingModel());
    EXPECT_EQ(engine->modelState->kind, Kind::ready) << "still waiting for the pass";

    scheduler.advanceBy(2900ms);
    EXPECT_FALSE(reload.isDone());
    // 2,900 + 200 = 3,100 ms, just past the limit, while the pass is still held at its gate.
    scheduler.advanceBy(200ms);
    ASSERT_TRUE(reload.isDone()) << "gave up waiting after 3 s";
    EXPECT_FALSE(engine->isReloadingModel());
    EXPECT_EQ(engine->modelState->kind, Kind::ready);

    // The old pass still holds the old recogniser and finishes with it.
    std::weak_ptr<FakeLoadedRecognizer> old = recognizer;
    // Gives up the test's own reference, so that what keeps the recogniser alive from here on is
    // the engine's side, with the pass still inside it.
    recognizer.reset();
    ASSERT_FALSE(old.expired());
    // lock() yields a temporary owner that is gone at the end of the statement, so it cannot
    // distort the expiry check below.
    old.lock()->gate.open();
    scheduler.runUntilIdle();
    ASSERT_TRUE(inFlight.isDone());
    EXPECT_EQ(*engine->currentText, "words in flight");
    EXPECT_TRUE(old.expired()) << "released once the pass returned";
    EXPECT_EQ(replacement->script->callCount(), 0u);
}

// Passes that find the model reloading say so once per dictation, with their count at its end.
TEST_F(ModelLoadingTest, PassesDuringAReloadAreLoggedOncePerDictation) {
    auto recognizer = startDictation();
    append(tone(7'999));
    // The held pass keeps the reload waiting, which leaves the engine in the reloading state for
    // the passes tried below.
    recognizer->gate.close();
    recognizer->script->queueText("words in flight");
    auto inFlight = engine->transcribeCurrentBuffer(false, session(), 1'600);
    scheduler.runUntilIdle();
    provider.queueRecognizer();
    auto reload = engine->reloadModel(true);
    scheduler.runUntilIdle();
    ASSERT_TRUE(engine->isReloadingModel());

    const std::string skipped = "recognizer not loaded or model reloading, skipping";
    for (int i = 0; i < 3; ++i) {
        auto pass = engine->transcribeCurrentBuffer(false, session(), 1'600);
        scheduler.runUntilIdle();
        EXPECT_TRUE(pass.isDone());
    }
    EXPECT_EQ(log.sys(skipped), 1u);
    // Lets the held pass end, which is what the reload waits for; both tasks can then finish
    // without using up the 3 s.
    recognizer->gate.open();
    finish(reload);
    finish(inFlight);
    engine->stopRecording();
    EXPECT_EQ(log.sys(skipped + ": 3 times in this dictation"), 1u);
    // The summary line contains the same words as the first one, so the total is two: one at the
    // first skipped pass and one at the end.
    EXPECT_EQ(log.sys(skipped), 2u);
}

TEST_F(ModelLoadingTest, ADamagedModelFileIsAnErrorOfItsKindWithoutAnotherComputePath) {
    provider.queueDamagedModel(
        "The speech model \"ggml-small.bin\" cannot be used: the tensor x is missing.");
    // The Neural Engine is preferred here, so an ordinary load failure would have led to a second
    // attempt.
    auto task = engine->loadModel("small", true);
    finish(task);
    EXPECT_EQ(provider.configs.size(), 1u) << "the other compute path reads the same file";
    EXPECT_EQ(
        *engine->modelState,
        TranscriptionEngine::ModelState::error(
            "The speech model \"ggml-small.bin\" cannot be used: the tensor x is missing.", true));
}

TEST_F(ModelLoadingTest, ReloadWithoutAPassDoesNotWait) {
    loadModel();
    std::vector<Kind> states;
    // Subscribed after the first load, so only the states of the reload are recorded.
    auto subscription = engine->modelState.onChange(
        [&](const TranscriptionEngine::ModelState& state) { states.push_back(state.kind); });
    auto reload = engine->reloadModel(true);
    finish(reload);
    EXPECT_EQ(states, (std::vector<Kind>{Kind::notLoaded, Kind::downloading, Kind::ready}));
    EXPECT_EQ(log.sys("Waiting for in-flight transcription"), 0u);
}

// The second empty result triggers the reload. Blank audio makes the count 1, the hallucinated
// phrase leaves it there, and "..." makes it 2; a successful reload then sets it to 0, while
// without another compute path it stays at 2.
TEST_F(ModelLoadingTest, RepeatedEmptyResultsReloadOnCpuOnlyWhenThatDiffers) {
    for (bool alternate : {true, false}) {
        SetUp();
        // Set before startDictation(), so it already holds when the model is loaded.
        provider.alternateComputePath = alternate;
        auto recognizer = startDictation();
        append(tone(16'000));
        recognizer->script->queueText("[BLANK_AUDIO]");
        pass(false);
        EXPECT_EQ(engine->consecutiveEmptyResults(), 1);
        // Each pass hears more of the speaker.
        append(tone(1'600));
        recognizer->script->queueText("Thank you for watching");
        pass(false);
        EXPECT_EQ(engine->consecutiveEmptyResults(), 1)
            << "a hallucination neither counts nor resets";
        append(tone(1'600));
        recognizer->script->queueText("...");
        pass(false);
        // The reload on CPU/GPU, once it succeeds, starts the count afresh.
        EXPECT_EQ(engine->consecutiveEmptyResults(), alternate ? 0 : 2);
        if (alternate) {
            // The first configuration is from the start of the dictation, the second from the
            // reload.
            ASSERT_EQ(provider.configs.size(), 2u);
            EXPECT_EQ(provider.configs[1].computeOptions.audioEncoderCompute,
                      ComputeUnits::cpuAndGPU);
            EXPECT_FALSE(engine->usingANECompute());
        } else {
            EXPECT_EQ(provider.configs.size(), 1u) << "nothing to fall back to";
            EXPECT_TRUE(engine->usingANECompute());
        }
    }
}

}  // namespace
}  // namespace dovren::testing_support
