/*
 * Builds a TranscriptionEngine whose collaborators are all fakes, on a scheduler that the test
 * moves by hand. A test first puts results, failures or settings into the fakes, then drives the
 * engine through the fixture, runs the scheduler and reads what the fakes recorded. Work that
 * meets a closed gate stays suspended until the gate opens and the scheduler runs again, which
 * lets a test look at the engine in the middle of an operation. The engine and the provider work
 * with fakes and a scheduler owned by the fixture, so an old engine has to be stopped and drained
 * before those are reset.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ManualScheduler.h"
#include "fakes/FakeAudioCapture.h"
#include "fakes/FakeScriptedRecognizer.h"
#include "speech/EngineHost.h"
#include "speech/LoadedRecognizer.h"
#include "speech/ModelStore.h"
#include "speech/SpeechLog.h"
#include "speech/SpeechServices.h"
#include "speech/TranscriptionEngine.h"

namespace dovren::testing_support {

// Holds awaiting tasks while closed; opening resumes them from the scheduler in arrival order.
class Gate {
  public:
    explicit Gate(core::Scheduler& scheduler) : scheduler_(scheduler) {}

    void close() { open_ = false; }
    void open() {
        open_ = true;
        auto waiting = std::move(waiting_);
        // A moved-from vector has no guaranteed content, so it is cleared to make sure that no
        // handle is resumed twice.
        waiting_.clear();
        for (auto handle : waiting) {
            // A posted waiter does not look at open_ again. Closing the gate between open() and
            // the scheduler's run therefore holds only later arrivals, not the ones already
            // released.
            scheduler_.post([handle] { handle.resume(); });
        }
    }
    bool isOpen() const { return open_; }
    std::size_t waitingCount() const { return waiting_.size(); }

    // An open gate lets the coroutine go on without suspending. The awaiter keeps a reference, so
    // the gate has to outlive every coroutine that waits at it.
    auto pass() {
        struct Awaiter {
            Gate& gate;
            bool await_ready() const noexcept { return gate.open_; }
            // Only the handle is stored. The gate does not own the coroutine, which has to stay
            // alive until it has been resumed.
            void await_suspend(std::coroutine_handle<> handle) { gate.waiting_.push_back(handle); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

  private:
    core::Scheduler& scheduler_;
    bool open_ = true;
    std::vector<std::coroutine_handle<>> waiting_;
};

// The engine's view of a scripted recogniser, with a gate that holds a pass inside the
// recogniser for as long as the test wants.
class FakeLoadedRecognizer final : public LoadedRecognizer {
  public:
    explicit FakeLoadedRecognizer(core::Scheduler& scheduler)
        : script(std::make_shared<fakes::FakeScriptedRecognizer>()), gate(scheduler) {}

    // Audio and options come by value, so they live in the coroutine's own frame while the pass is
    // held at the gate.
    core::Task<std::vector<platform::RecognitionResult>> transcribe(
        std::vector<float> audio, platform::RecognitionOptions options) override {
        // Counted before the gate, so a test can tell that a pass has arrived while it is still
        // held.
        ++entered;
        co_await gate.pass();
        // The script is asked only after the gate, so a test can still queue the result while the
        // pass waits.
        co_return script->transcribe(audio, options);
    }

    std::shared_ptr<fakes::FakeScriptedRecognizer> script;
    Gate gate;
    int entered = 0;
};

// Hands out queued recognisers or failures; each outcome may wait at a gate of its own.
class FakeRecognizerProvider final : public RecognizerProvider {
  public:
    // A recogniser takes precedence over the error fields. Without one, damaged is looked at
    // first, then modelUnavailable, and with neither flag set the general recogniser error is
    // thrown. The queue functions fill the fields by position, so their order matters.
    struct Outcome {
        std::shared_ptr<FakeLoadedRecognizer> recognizer;
        std::string error;  // creation throws this when there is no recognizer
        // Borrowed, and null means no wait. The gate has to live until the creation has passed it.
        Gate* gate = nullptr;
        // The failure is the model store's (the file could not be had), not the recogniser's.
        bool modelUnavailable = false;
        // The model file is damaged (the recogniser cannot read it).
        bool damaged = false;
    };

    explicit FakeRecognizerProvider(core::Scheduler& scheduler) : scheduler_(scheduler) {}

    std::shared_ptr<FakeLoadedRecognizer> queueRecognizer(Gate* gate = nullptr) {
        auto recognizer = std::make_shared<FakeLoadedRecognizer>(scheduler_);
        // The caller keeps the same object that the engine will get, so it can script the texts
        // and close the recogniser's gate later.
        outcomes.push_back({recognizer, {}, gate});
        return recognizer;
    }
    void queueFailure(std::string error, Gate* gate = nullptr) {
        outcomes.push_back({nullptr, std::move(error), gate});
    }
    void queueUnavailableModel(std::string error) {
        // The fourth value is modelUnavailable, which makes create() throw a ModelStoreError.
        outcomes.push_back({nullptr, std::move(error), nullptr, true});
    }
    void queueDamagedModel(std::string error) {
        // The explicit false skips modelUnavailable to reach damaged, the fifth field.
        outcomes.push_back({nullptr, std::move(error), nullptr, false, true});
    }

    core::Task<std::shared_ptr<LoadedRecognizer>> create(
        platform::RecognizerConfig config) override {
        // Recorded before any wait or failure, so a test sees the request even when creation is
        // held or throws.
        configs.push_back(config);
        // With nothing queued, creation succeeds with a fresh recogniser that the test has no
        // pointer to.
        Outcome outcome{std::make_shared<FakeLoadedRecognizer>(scheduler_), {}, nullptr};
        if (!outcomes.empty()) {
            // Taken off the queue before the wait below. A second creation that starts while this
            // one is held gets the next outcome, not the same one.
            outcome = std::move(outcomes.front());
            outcomes.pop_front();
        }
        if (outcome.gate) {
            co_await outcome.gate->pass();
        }
        // The exception type carries the cause of the failure. All three are thrown after the
        // gate, so a failure can be delayed just like a success.
        if (!outcome.recognizer && outcome.damaged) {
            throw platform::DamagedModelFileError(outcome.error);
        }
        if (!outcome.recognizer && outcome.modelUnavailable) {
            throw ModelStoreError(outcome.error);
        }
        if (!outcome.recognizer) {
            throw platform::SpeechRecognizerError(outcome.error);
        }
        co_return outcome.recognizer;
    }
    bool hasAlternateComputePath() const override { return alternateComputePath; }

    std::deque<Outcome> outcomes;
    std::vector<platform::RecognizerConfig> configs;
    bool alternateComputePath = true;

  private:
    core::Scheduler& scheduler_;
};

// Records each request before it can wait, so a test can check the input of a clean-up whose
// result has not come back yet.
struct FakeOfflineBrain final : speech::OfflineBrain {
    struct Call {
        std::string text;
        bool isFinal = false;
        std::optional<AppContext> appContext;
        std::string enhancementLevel;
        std::vector<std::string> customDictionary;
        std::string language;
        TranscriptionMode mode = TranscriptionMode::native;
    };

    core::Task<std::string> process(std::string text, bool isFinal,
                                    std::optional<AppContext> appContext,
                                    std::string enhancementLevel,
                                    std::vector<std::string> customDictionary, std::string language,
                                    TranscriptionMode mode) override {
        calls.push_back(
            {text, isFinal, appContext, enhancementLevel, customDictionary, language, mode});
        // The pointer is read once, when the call arrives. Setting it to null later lets new calls
        // through but does not release those already waiting.
        if (gate) {
            co_await gate->pass();
        }
        // Looked up after the gate, so the transform in place at release time applies. Without one
        // the text comes back unchanged.
        co_return transform ? transform(text, isFinal) : text;
    }
    core::Task<void> setMLEnhancement(bool enabled) override {
        mlEnhancement.push_back(enabled);
        co_return;
    }

    std::vector<Call> calls;
    std::vector<bool> mlEnhancement;
    std::function<std::string(const std::string&, bool)> transform;
    Gate* gate = nullptr;
};

struct FakeTranslation final : speech::TranslationService {
    core::Task<std::string> translate(std::string text, std::string from, std::string to) override {
        calls.push_back({text, from, to});
        // The prefix names the target: "hola" from "es" to "en" gives "[en] hola". A test can thus
        // read from the resulting text that the translation ran.
        co_return "[" + to + "] " + text;
    }
    std::vector<std::vector<std::string>> calls;
};

struct FakeCodeSwitch final : speech::CodeSwitchProcessor {
    core::Task<std::string> process(std::string text, std::string primary,
                                    std::string secondary) override {
        calls.push_back({text, primary, secondary});
        // For example, "x" with "en" and "hi" gives "<en/hi> x". The form differs from the
        // translation's square brackets, so the nesting of the two marks shows which step came
        // first.
        co_return "<" + primary + "/" + secondary + "> " + text;
    }
    std::vector<std::vector<std::string>> calls;
};

// Starts and ends go into one list, which keeps their order as well as their ids.
struct FakeSpeakerProfile final : speech::SpeakerProfile {
    core::Task<void> startSession(core::Uuid id) override {
        events.push_back("start " + id.toString());
        co_return;
    }
    core::Task<void> endSession(core::Uuid id) override {
        events.push_back("end " + id.toString());
        co_return;
    }
    core::Task<std::vector<std::string>> getVocabularyBoost() override { co_return boost; }
    core::Task<void> addToVocabulary(std::string text) override {
        vocabulary.push_back(std::move(text));
        co_return;
    }
    std::vector<std::string> events;
    std::vector<std::string> boost;
    std::vector<std::string> vocabulary;
};

struct FakeContextEngine final : speech::ContextEngine {
    core::Task<void> startSession(core::Uuid id) override {
        events.push_back("start " + id.toString());
        co_return;
    }
    core::Task<void> endSession(core::Uuid id) override {
        events.push_back("end " + id.toString());
        co_return;
    }
    std::vector<std::string> events;
};

// Each pair holds the form that was heard and then its correction, as in "cube cuddle" and
// "kubectl".
struct FakeAutoLearning final : speech::AutoLearningDictionary {
    core::Task<std::vector<std::pair<std::string, std::string>>> getLearnedCorrections() override {
        co_return corrections;
    }
    std::vector<std::pair<std::string, std::string>> corrections;
};

struct FakeLearning final : speech::LearningSystem {
    core::Task<std::vector<std::string>> getFrequentPhrases(int minFrequency, int limit) override {
        requests.emplace_back(minFrequency, limit);
        // The minimum and the limit are recorded but not applied: the test's list comes back
        // whole.
        co_return phrases;
    }
    std::vector<std::string> phrases;
    std::vector<std::pair<int, int>> requests;
};

struct FakeLanguagePacks final : speech::LanguagePackManager {
    core::Task<void> setActivePackForLanguage(std::string code) override {
        activated.push_back(std::move(code));
        co_return;
    }
    std::vector<std::string> activated;
};

// Settings that the engine saves are what it reads next. A test may also change current directly,
// which does not count as a save.
struct FakeEngineHost final : EngineHost {
    DovrenaSettings settings() const override { return current; }
    void saveSettings(const DovrenaSettings& settings) override {
        current = settings;
        ++saves;
    }
    void showError(const std::string& message) override { errors.push_back(message); }
    void postNotice(const UserNotice& notice) override { notices.push_back(notice); }
    void withdrawNotice(const std::string& topic) override { withdrawn.push_back(topic); }
    void microphoneLost() override { ++microphoneLosses; }
    AppContext currentAppContext() const override { return context; }

    DovrenaSettings current;
    int saves = 0;
    std::vector<std::string> errors;
    std::vector<UserNotice> notices;
    std::vector<std::string> withdrawn;
    int microphoneLosses = 0;
    AppContext context;
};

// Lines the engine wrote, per log.
struct LogLines {
    std::vector<std::string> diagnostic;
    std::vector<std::string> system;

    // Both callbacks hold this object's address, so it has to stay in place for as long as the
    // engine may log.
    SpeechLog sink() {
        return {[this](const std::string& line) { diagnostic.push_back(line); },
                [this](const std::string& line) { system.push_back(line); }};
    }
    // Counts lines, not occurrences: a line that contains the part twice counts once, and an empty
    // part matches every line.
    static std::size_t count(const std::vector<std::string>& lines, std::string_view part) {
        return std::size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
    std::size_t diag(std::string_view part) const { return count(diagnostic, part); }
    std::size_t sys(std::string_view part) const { return count(system, part); }
};

// Samples of 16 kHz audio.
inline std::vector<float> tone(std::size_t samples, float amplitude = 0.1f) {
    std::vector<float> out(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        // A 440 Hz sine that starts at phase zero on each call. With the default amplitude of 0.1
        // its RMS is about 0.07, and 8,000 samples last half a second.
        out[i] = amplitude * float(std::sin(2.0 * M_PI * 440.0 * double(i) / 16000.0));
    }
    return out;
}
inline std::vector<float> silence(std::size_t samples) {
    return std::vector<float>(samples, 0.0f);
}
inline std::vector<float> concat(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// An engine on virtual time with every collaborator faked.
// Its members are public so that table cases can arrange them through a fixture reference.
class EngineTest : public testing::Test {
  public:
    // Fresh fakes and a fresh engine; table tests call it again for every case.
    void SetUp() override {
        // The old engine goes first, while the fakes it talks to still hold their state. On the
        // first call there is no engine and this does nothing.
        endEngine();
        // The provider holds a reference to the scheduler and so cannot be assigned from a fresh
        // one; its fields are reset one by one. The scheduler itself is not reset, so virtual time
        // runs on from one table case to the next.
        provider.outcomes.clear();
        provider.configs.clear();
        provider.alternateComputePath = true;
        host = FakeEngineHost{};
        brain = FakeOfflineBrain{};
        translation = FakeTranslation{};
        codeSwitch = FakeCodeSwitch{};
        profile = FakeSpeakerProfile{};
        contextEngine = FakeContextEngine{};
        autoLearning = FakeAutoLearning{};
        learning = FakeLearning{};
        packs = FakeLanguagePacks{};
        log.diagnostic.clear();
        log.system.clear();
        capture.format = {16'000, 1};
        host.current.language = "en";
        host.current.whisperModel = "base";
        // The engine gets the fixture's own fakes, so a test can go on changing them after this
        // point and read their records at any time.
        engine = std::make_shared<TranscriptionEngine>(TranscriptionEngine::Dependencies{
            scheduler, capture, provider, host,
            speech::Services{brain, translation, codeSwitch, profile, contextEngine, autoLearning,
                             learning, packs},
            log.sink()});
    }

    void TearDown() override { endEngine(); }

    // Stops the engine's dictation and lets every task it started run out.
    void endEngine() {
        if (engine) {
            engine->stopRecording();
            // The tasks run out while the engine still exists; resetting it first would leave them
            // without the object they work on.
            scheduler.runAll(10'000);
            // The null pointer makes a second call harmless, as when TearDown() follows a test
            // that has already ended its engine.
            engine.reset();
        }
    }

    template <class T>
    void finish(const core::Task<T>& task) {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on to
        // read the task.
        scheduler.runUntilIdle();
        ASSERT_TRUE(task.isDone());
    }

    // Loads a model and returns its recogniser.
    std::shared_ptr<FakeLoadedRecognizer> loadModel() {
        // Queued before the load, because creation takes the front of the queue. An outcome that a
        // test queued earlier would be used first.
        auto recognizer = provider.queueRecognizer();
        auto task = engine->loadModel(true);
        scheduler.runUntilIdle();
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(task.isDone());
        EXPECT_EQ(engine->modelState->kind, TranscriptionEngine::ModelState::Kind::ready);
        return recognizer;
    }

    // A loaded model and a started dictation; the streaming loop sleeps until time moves.
    std::shared_ptr<FakeLoadedRecognizer> startDictation() {
        auto recognizer = loadModel();
        EXPECT_TRUE(engine->startRecording());
        // Lets the start run as far as it can at the current time. The recogniser returned is
        // where the test queues the texts for later passes.
        scheduler.runUntilIdle();
        return recognizer;
    }

    // Gives a default id when no dictation is running, so it can be called at any stage of a test.
    core::Uuid session() const { return engine->currentSessionId().value_or(core::Uuid()); }

    // Runs one pass to its end without moving the clock.
    void pass(bool isFinal, int minSamples = TranscriptionEngine::kPassMinSamples) {
        auto task = engine->transcribeCurrentBuffer(isFinal, session(), minSamples);
        scheduler.runUntilIdle();
        ASSERT_TRUE(task.isDone());
    }

    // Goes straight into the engine's buffer. The fake capture and any conversion of its format
    // take no part.
    void append(const std::vector<float>& samples) { engine->audioBuffer().append(samples); }

    // Declared before the provider, whose initialiser takes a reference to it, and destroyed after
    // everything declared below.
    core::ManualScheduler scheduler;
    fakes::FakeAudioCapture capture;
    FakeRecognizerProvider provider{scheduler};
    FakeEngineHost host;
    FakeOfflineBrain brain;
    FakeTranslation translation;
    FakeCodeSwitch codeSwitch;
    FakeSpeakerProfile profile;
    FakeContextEngine contextEngine;
    FakeAutoLearning autoLearning;
    FakeLearning learning;
    FakeLanguagePacks packs;
    LogLines log;
    // Declared last, so it is destroyed before the fakes and the scheduler it uses.
    std::shared_ptr<TranscriptionEngine> engine;
};

}  // namespace dovren::testing_support
