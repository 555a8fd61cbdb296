/*
 * Ties model loading, compute path selection and transcription together behind one mutex. Each
 * public call that needs the model takes the lock, then goes through loaded(), which builds the
 * Model and Transcriber on first use, and runs inside guarded() so that standard exceptions leave
 * as SpeechRecognizerError. The constructor can do the loading up front and follow it with a
 * warm-up run.
 */
#include "whisper/Recognizer.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <thread>
#include <vector>

namespace dovren::whisper {

namespace {

using platform::RecognizerLogLevel;
using platform::SpeechRecognizerError;

// Runs work, turning every failure into the recogniser's error with a readable description.
template <class F>
auto guarded(F&& work) -> decltype(work()) {
    // The order of the handlers matters: the recogniser's own errors pass through unchanged
    // instead of being wrapped again, and bad_alloc must precede its base std::exception.
    try {
        return work();
    } catch (const SpeechRecognizerError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw SpeechRecognizerError("There is not enough memory for speech recognition.");
    } catch (const std::exception& error) {
        throw SpeechRecognizerError(std::string("Speech recognition failed: ") + error.what());
    }
}

}  // namespace

ComputePath computePath(platform::ComputeUnits units, ThreadPool* pool) {
    switch (units) {
        case platform::ComputeUnits::cpuAndNeuralEngine:
            return {&fastestKernels(), pool};
        case platform::ComputeUnits::cpuAndGPU:
            return {&portableKernels(), pool};
        case platform::ComputeUnits::cpuOnly:
            return {&fastestKernels(), nullptr};
    }
    // Reached only for a value outside the enumerators handled above.
    return {};
}

Recognizer::Recognizer(platform::RecognizerConfig config, std::filesystem::path modelFile)
    : config_(std::move(config)), modelFile_(std::move(modelFile)) {
    // A count of zero or less means one thread per hardware thread. hardware_concurrency() may
    // return 0 when it cannot tell, hence the minimum of 1.
    const int threads = config_.threadCount > 0
                            ? config_.threadCount
                            : int(std::max(1u, std::thread::hardware_concurrency()));
    pool_ = std::make_unique<ThreadPool>(threads);
    // Without loading here, the first call that needs the model pays for it and receives any
    // loading error.
    if (!config_.load) {
        return;
    }
    try {
        std::lock_guard lock(mutex_);
        guarded([&] { loaded(); });
        if (config_.prewarm) {
            guarded([&] { prewarm(); });
        }
    } catch (const SpeechRecognizerError& error) {
        if (config_.logLevel != RecognizerLogLevel::none) {
            std::fprintf(stderr, "WhisperRecognizer: loading %s failed: %s\n",
                         config_.model.c_str(), error.what());
        }
        throw;
    }
}

Transcriber& Recognizer::loaded() const {
    // transcriber_ is set last and serves as the loaded flag. If building either object throws, it
    // stays null and the next call starts again with a new Model.
    if (!transcriber_) {
        const auto start = std::chrono::steady_clock::now();
        model_ = std::make_unique<Model>(modelFile_);
        const auto& units = config_.computeOptions;
        const ComputeStages stages{computePath(units.melCompute, pool_.get()),
                                   computePath(units.audioEncoderCompute, pool_.get()),
                                   computePath(units.textDecoderCompute, pool_.get()),
                                   computePath(units.prefillCompute, pool_.get())};
        transcriber_ = std::make_unique<Transcriber>(*model_, stages);
        if (config_.logLevel >= RecognizerLogLevel::info) {
            const auto& h = model_->hyperParameters();
            std::fprintf(
                stderr,
                "WhisperRecognizer: loaded %s (%d+%d layers, width %d, %s) in %.0f ms, "
                "encoder kernels %s, decoder kernels %s, %d threads\n",
                config_.model.c_str(), h.nAudioLayer, h.nTextLayer, h.nAudioState,
                model_->vocabulary().isMultilingual() ? "multilingual" : "English-only",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count(),
                std::string(stages.encoder.kernels->name).c_str(),
                std::string(stages.decoder.kernels->name).c_str(), pool_->size());
        }
    }
    return *transcriber_;
}

void Recognizer::prewarm() {
    // Uses model_ directly, so loaded() must have succeeded before, as the constructor ensures.
    model_->file().touchAll();
    platform::RecognitionOptions options;
    options.sampleLength = 1;
    options.temperatureFallbackCount = 0;
    // One second of zeros, 16000 samples, goes through the ordinary transcription path and the
    // result is discarded.
    const std::vector<float> silence(Model::kSampleRate, 0.0f);
    loaded().transcribe(silence, options, nullptr);
}

std::vector<platform::RecognitionResult> Recognizer::transcribe(
    std::span<const float> audio, const platform::RecognitionOptions& options) {
    // Held for the whole transcription, so concurrent calls on one recogniser run one after
    // another.
    std::lock_guard lock(mutex_);
    return guarded([&] {
        // The caller's options are const, so a copy carries the merged flag: either the call or
        // the config can turn verbose on.
        platform::RecognitionOptions effective = options;
        effective.verbose = options.verbose || config_.verbose;
        const auto* detector =
            config_.voiceActivityDetector ? &*config_.voiceActivityDetector : nullptr;
        return loaded().transcribe(audio, effective, detector);
    });
}

platform::LanguageDetection Recognizer::detectLanguage(std::span<const float> audio) {
    std::lock_guard lock(mutex_);
    return guarded([&] { return loaded().detectLanguage(audio); });
}

bool Recognizer::isMultilingual() const {
    std::lock_guard lock(mutex_);
    return guarded([&] {
        // Must come before model_ is dereferenced. Even this query can therefore load the model,
        // and can throw.
        loaded();
        return model_->vocabulary().isMultilingual();
    });
}

std::shared_ptr<platform::WhisperRecognizer> RecognizerFactory::create(
    const platform::RecognizerConfig& config, const std::filesystem::path& modelFile) {
    return std::make_shared<Recognizer>(config, modelFile);
}

bool RecognizerFactory::hasAlternateComputePath() const {
    // Only the kernel addresses are compared, so no pool is needed. They are equal when
    // fastestKernels() itself falls back to the portable set.
    return computePath(platform::ComputeUnits::cpuAndGPU, nullptr).kernels !=
           computePath(platform::ComputeUnits::cpuAndNeuralEngine, nullptr).kernels;
}

}  // namespace dovren::whisper
