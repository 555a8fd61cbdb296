/*
 * Runs whole dictations without a microphone, a speech model or real waiting, and returns the text
 * each would insert. A call sets the scripted transcript, records one synthetic utterance,
 * finalises it, passes the engine's text through the final text processor and clears it for the
 * next call. All the parts share one manual scheduler, whose clock moves only when this code runs
 * it. The constructor loads the model before the first call, and the destructor stops the engine
 * before it drains the scheduler.
 */
#include "TranscriptReplay.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <numbers>

#include "ApplicationAdapters.h"
#include "CleanupServices.h"
#include "TestRecognizerProviders.h"
#include "core/DefaultsStore.h"
#include "core/DiagnosticLog.h"
#include "core/ManualScheduler.h"
#include "linux/HardwareInfoLinux.h"
#include "linux/HunspellSpellChecker.h"
#include "linux/NaturalLanguageAnalyzer.h"
#include "speech/TranscriptionEngine.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;

// A second of a quiet tone: what the microphone hears of one utterance.
std::vector<float> utteranceSamples() {
    std::vector<float> samples(static_cast<std::size_t>(platform::kTargetSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The phase is computed from the index in double precision, so rounding does not build up.
        // The tone peaks at 0.1 and its root mean square is about 0.07, so the window is neither
        // empty nor silent.
        samples[i] =
            0.1f *
            float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / platform::kTargetSampleRate));
    }
    return samples;
}

// A microphone at the recogniser's own rate that hears one utterance each time it starts.
class UtteranceCapture final : public platform::AudioCapture {
    class Input final : public platform::AudioInput {
      public:
        platform::AudioFormat format() const override { return kFormat; }
        // Delivers the whole second in one block before start returns, ignoring the requested
        // block size. The running flag is set first, so a callback that asks sees the input as
        // running.
        void start(std::size_t, BlockHandler onBlock, ErrorHandler) override {
            running_ = true;
            auto samples = utteranceSamples();
            const auto level = platform::AudioLevel::of(samples);
            // The level is taken and the size read before the vector is moved away; braced
            // initialisers are evaluated from left to right.
            onBlock({kFormat, samples.size(), {std::move(samples)}, level});
        }
        void stop() override { running_ = false; }
        bool isRunning() const override { return running_; }

      private:
        bool running_ = false;
    };

    // The input is already mono at the target rate, so converting is a plain copy of channel 0.
    // Nothing is held back between blocks, which is why flush has nothing to give.
    class Converter final : public platform::AudioConverter {
      public:
        platform::ConversionResult convert(const platform::AudioBlock& block) override {
            const auto samples = block.channel(0);
            return {{samples.begin(), samples.end()}, {}};
        }
        platform::ConversionResult flush() override { return {}; }
    };

  public:
    static constexpr platform::AudioFormat kFormat{platform::kTargetSampleRate, 1};

    std::unique_ptr<platform::AudioInput> openDefaultInput() override {
        return std::make_unique<Input>();
    }
    std::unique_ptr<platform::AudioConverter> makeConverter(platform::AudioFormat) override {
        return std::make_unique<Converter>();
    }
    core::Task<bool> requestPermission() override { co_return true; }
};

// The application as the engine sees it: the stored settings and a frontmost application of
// the chosen category.
class ReplayHost final : public EngineHost {
  public:
    ReplayHost(core::DefaultsStore& defaults, const platform::HardwareInfo& hardware,
               AppCategory category)
        : defaults_(defaults), settings_(DovrenaSettings::load(defaults, hardware)) {
        context_.appCategory = category;
    }
    DovrenaSettings settings() const override { return settings_; }
    // The copy is replaced as well as the store, because settings() answers from the copy and
    // would otherwise keep returning the old values.
    void saveSettings(const DovrenaSettings& settings) override {
        settings_ = settings;
        settings_.save(defaults_);
    }
    void showError(const std::string& message) override {
        std::cerr << "TranscriptReplay: the user is shown: " << message << '\n';
    }
    void postNotice(const UserNotice& notice) override { showError(notice.text); }
    void withdrawNotice(const std::string&) override {}
    AppContext currentAppContext() const override { return context_; }

  private:
    core::DefaultsStore& defaults_;
    DovrenaSettings settings_;
    AppContext context_;
};

}  // namespace

struct TranscriptReplay::Parts {
    explicit Parts(AppCategory category) : host(defaults, hardware, category) {}

    // Runs the scheduler, moving its clock, until the task is done.
    template <class T>
    void finish(const core::Task<T>& task) {
        // Work that is ready runs first, then virtual time moves in steps of 10 ms: a task waiting
        // 25 ms is done after the third step. There is no upper limit, so the task must be one
        // that this scheduler can complete.
        scheduler.runUntilIdle();
        while (!task.isDone()) {
            scheduler.advanceBy(10ms);
        }
    }

    // Members are built in this order and destroyed in reverse, and later ones use earlier ones:
    // host reads defaults and hardware, cleanup takes the scheduler and the platform parts, engine
    // takes cleanup's services, and dictation refers to the engine. Moving one above what it uses
    // would hand over an object not yet built.
    core::ManualScheduler scheduler;
    core::DefaultsStore& defaults = core::DefaultsStore::standard();
    desktop::HardwareInfoLinux hardware;
    desktop::NaturalLanguageAnalyzer naturalLanguage;
    desktop::HunspellSpellChecker spellChecker;
    ReplayHost host;
    UtteranceCapture capture;
    ScriptedRecognizerProvider recognizers;
    // The callbacks capture this, so Parts must keep its address; TranscriptReplay holds it by
    // pointer. They ask the host on each call and therefore see settings saved during a replay.
    CleanupServices cleanup{{scheduler, naturalLanguage, hardware, spellChecker,
                             core::DiagnosticLog::shared(), [this] { return host.settings(); },
                             [](const std::string&) {},
                             [this] { return host.currentAppContext().appCategory; }}};
    std::shared_ptr<TranscriptionEngine> engine =
        std::make_shared<TranscriptionEngine>(TranscriptionEngine::Dependencies{
            scheduler, capture, recognizers, host, cleanup.speechServices()});
    TranscriptionDictationEngine dictation{*engine};
    TextProcessorFinalText finalText{cleanup.textProcessor()};
};

TranscriptReplay::TranscriptReplay(AppCategory category)
    : parts_(std::make_unique<Parts>(category)) {
    // Returns once the load task is done, so insertedText never starts recording while that task
    // is still running.
    parts_->finish(parts_->engine->loadModel(true));
}

TranscriptReplay::~TranscriptReplay() {
    // Recording stops first, then the remaining scheduled work runs while all the parts still
    // exist. Left in the queue, it could outlive the objects it uses.
    parts_->engine->stopRecording();
    parts_->scheduler.runAll();
}

std::string TranscriptReplay::insertedText(const std::string& recognised) {
    auto& parts = *parts_;
    // This must come before the recording, since a recogniser reads the shared string at the
    // moment it transcribes.
    parts.recognizers.setTranscript(recognised);
    // A refused start gives the same empty string as a dictation with nothing to insert.
    if (!parts.dictation.startRecording()) {
        return {};
    }
    // The utterance reaches the engine's buffer.
    parts.scheduler.runUntilIdle();
    parts.finish(parts.dictation.finalizeTranscription());
    std::string inserted;
    // The text is read only after finalising is done. If it is empty, the final processor is
    // skipped and the result stays empty.
    if (const auto text = parts.dictation.currentText(); !text.empty()) {
        // The task needs a name because its result is read after finish has run it to the end.
        auto processing = parts.finalText.processText(text);
        parts.finish(processing);
        inserted = processing.result();
    }
    // Clearing waits until the processor is done, so this utterance's text is not carried into the
    // next call. The last run lets work that is already due finish before returning.
    parts.dictation.clearText();
    parts.scheduler.runUntilIdle();
    return inserted;
}

}  // namespace dovren
