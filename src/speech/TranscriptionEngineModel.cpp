/*
 * Loads the speech model and replaces it when settings or the compute path change. loadModel(bool)
 * takes language and model from the settings and hands the name to the other overload, which
 * builds a configuration, lets attemptLoad create the recognizer and, if the fast path fails for a
 * reason other than the model files, tries once more on the portable path. Each load takes a
 * number from loadGeneration_, and a load that is no longer the newest leaves the engine's state
 * alone. reloadModel drops the old recognizer before it loads again.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "speech/ModelNames.h"
#include "speech/ModelStore.h"
#include "speech/TranscriptionEngine.h"

namespace dovren {
namespace {

std::string typeNameOf(const std::exception& error) {
    int status = 0;
    // The demangled name is allocated with malloc, so free must release it. If demangling fails,
    // the raw type name is returned.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : typeid(error).name();
}

}  // namespace

// preferANE moves only the encoder and the decoder between the neural engine and the GPU; the mel
// and prefill stages have the same units on both paths.
platform::RecognizerConfig TranscriptionEngine::recognizerConfig(
    const std::string& modelVariant, const platform::EnergyVoiceDetector& vad, bool preferANE) {
    using platform::ComputeUnits;
    platform::RecognizerConfig config;
    config.model = modelVariant;
    const auto heavyStages = preferANE ? ComputeUnits::cpuAndNeuralEngine : ComputeUnits::cpuAndGPU;
    config.computeOptions.melCompute = ComputeUnits::cpuAndGPU;
    config.computeOptions.audioEncoderCompute = heavyStages;
    config.computeOptions.textDecoderCompute = heavyStages;
    config.computeOptions.prefillCompute = ComputeUnits::cpuOnly;
    config.voiceActivityDetector = vad;
    config.verbose = false;
    config.logLevel = platform::RecognizerLogLevel::error;
    config.prewarm = true;
    config.load = true;
    config.download = true;
    return config;
}

// Language and mode are set before loading, because the overload that takes a name reads language_
// for its own check.
core::Task<void> TranscriptionEngine::loadModel(bool preferANE) {
    auto settings = host_.settings();
    setLanguage(settings.language);
    configureMode(settings);
    // Every value but "en" counts, "auto" and an empty one included. The named overload differs in
    // that an empty language keeps the English-only model.
    if (settings.language != "en" && isEnglishOnlyModel(settings.whisperModel)) {
        const auto stripped = withoutEnglishOnlySuffix(settings.whisperModel);
        log_.sys(
            formatted("TranscriptionEngine: ⚠️ Language is '%s' but model is English-only. "
                      "Switching from '%s' to '%s'",
                      settings.language.c_str(), settings.whisperModel.c_str(), stripped.c_str()));
        settings.whisperModel = stripped;
        // The changed name is stored, so later loads start from it. The named overload replaces a
        // name for the one load and saves nothing.
        host_.saveSettings(settings);
        co_await loadModel(stripped, preferANE);
    } else {
        co_await loadModel(settings.whisperModel, preferANE);
    }
}

// Turns a failed load into data, because C++ allows no co_await inside a catch block and loadModel
// has to await a second attempt. An attempt without a recognizer is a failed one.
core::Task<TranscriptionEngine::LoadAttempt> TranscriptionEngine::attemptLoad(
    platform::RecognizerConfig config) {
    LoadAttempt attempt;
    try {
        attempt.recognizer = co_await recognizers_.create(std::move(config));
    } catch (const DamagedModelError& error) {
        attempt.error = error.what();
        attempt.errorType = typeNameOf(error);
        attempt.modelUnavailable = true;
        attempt.damagedFile = true;
    } catch (const platform::DamagedModelFileError& error) {
        attempt.error = error.what();
        attempt.errorType = typeNameOf(error);
        attempt.modelUnavailable = true;
        attempt.damagedFile = true;
    } catch (const ModelStoreError& error) {
        attempt.error = error.what();
        attempt.errorType = typeNameOf(error);
        attempt.modelUnavailable = true;
    } catch (const std::exception& error) {
        attempt.error = error.what();
        attempt.errorType = typeNameOf(error);
    }
    co_return attempt;
}

// The name is taken by value, as it may be rewritten and is still needed after the waits.
core::Task<void> TranscriptionEngine::loadModel(std::string name, bool preferANE) {
    auto keepAlive = shared_from_this();
    // If load 1 is still waiting when load 2 starts, the counter stands at 2; load 1 then finds 1
    // != 2 and leaves every indicator to load 2.
    const auto generation = ++loadGeneration_;
    log_.sys("TranscriptionEngine: ========== Loading speech model ==========");
    log_.sys("TranscriptionEngine: Requested model: " + name);
    if (!language_.empty() && language_ != "en" && isEnglishOnlyModel(name)) {
        name = withoutEnglishOnlySuffix(name);
        log_.sys("TranscriptionEngine: ⚠️ Overriding English-only model for language '" +
                 language_ + "'");
    }
    isModelLoading.set(true);
    loadingProgress.set(0.0);
    loadingMessage.set("Initializing...");
    modelState.set(ModelState::of(ModelState::Kind::downloading));

    const auto variant = mapModelName(name);
    log_.sys("TranscriptionEngine: Using model variant: " + variant);
    loadingMessage.set("Downloading model (first time only)...");
    log_.sys("TranscriptionEngine: Starting recognizer initialization...");
    log_.sys(std::string("TranscriptionEngine: Creating recognizer instance on the ") +
             (preferANE ? "fast" : "portable") + " compute path");

    auto attempt = co_await attemptLoad(recognizerConfig(variant, energyVoiceDetector_, preferANE));
    bool onNeuralEngine = preferANE;
    // A superseded load is not retried. Nor is one whose model is missing or damaged, since
    // another compute path would need the same files.
    if (!attempt.recognizer && generation == loadGeneration_) {
        if (preferANE && attempt.modelUnavailable) {
            log_.sys("TranscriptionEngine: !!!! ERROR obtaining model: " + attempt.error + " !!!!");
        } else if (preferANE) {
            log_.sys("TranscriptionEngine: Model load on the fast compute path failed (" +
                     attempt.error + "). Retrying on the portable compute path.");
            // Replaces the whole attempt, so the error shown to the user is the one from the
            // portable path.
            attempt = co_await attemptLoad(recognizerConfig(variant, energyVoiceDetector_, false));
            onNeuralEngine = false;
            if (!attempt.recognizer) {
                log_.sys("TranscriptionEngine: !!!! ERROR loading model: " + attempt.error +
                         " !!!!");
                log_.sys("TranscriptionEngine: Error type: " + attempt.errorType);
            }
        } else {
            log_.sys("TranscriptionEngine: Model load on the portable compute path failed (" +
                     attempt.error + ")");
        }
    }
    if (generation != loadGeneration_) {
        // A later load has started; it decides the outcome.
        log_.sys("TranscriptionEngine: Load of '" + name + "' superseded by a newer request");
        co_return;
    }
    // whisperRecognizer_ is not touched on failure: a recognizer from before this load stays in
    // place unless reloadModel has dropped it.
    if (!attempt.recognizer) {
        modelState.set(ModelState::error(attempt.error, attempt.damagedFile));
        loadingMessage.set("Error: " + attempt.error);
        isModelLoading.set(false);
        co_return;
    }
    // The recognizer is in place before the state turns ready, so whoever reacts to that state
    // finds it.
    whisperRecognizer_ = std::move(attempt.recognizer);
    usingANECompute_ = onNeuralEngine;
    log_.sys("TranscriptionEngine: Recognizer instance created");
    loadingProgress.set(1.0);
    loadingMessage.set("Ready");
    modelState.set(ModelState::of(ModelState::Kind::ready));
    isModelLoading.set(false);
    // Empty results of the previous recognizer must not count towards a compute path change for
    // this one.
    consecutiveEmptyResults_ = 0;
    log_.sys("TranscriptionEngine: ✓✓✓ Model '" + name + "' loaded successfully ✓✓✓");
}

core::Task<void> TranscriptionEngine::reloadModel(bool preferANE) {
    auto keepAlive = shared_from_this();
    log_.sys("TranscriptionEngine: Reloading model due to settings change...");
    // A counter and not a flag: with two overlapping reloads it goes to 2, and the end of the
    // first still leaves 1.
    ++reloadsInProgress_;
    if (isTranscribing_) {
        log_.sys("TranscriptionEngine: Waiting for in-flight transcription to complete...");
        // The outcome is ignored, so after 3 s the reload goes ahead. A pass still running has its
        // own reference to the recognizer, and the reset below does not destroy it under that
        // pass.
        co_await waitForRecognizer(std::chrono::seconds(3));
    }
    modelState.set(ModelState::of(ModelState::Kind::notLoaded));
    whisperRecognizer_.reset();
    co_await loadModel(preferANE);
    --reloadsInProgress_;
}

}  // namespace dovren
