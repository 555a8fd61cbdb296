#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/SpeechRecognizer.h"
#include "whisper/Model.h"
#include "whisper/ThreadPool.h"
#include "whisper/Transcriber.h"

namespace dovren::whisper {

// The recogniser on this machine. The compute units of each stage map to:
// - cpuAndNeuralEngine: the optimised path: kernels hand-vectorised for the processor's widest
//   instructions (AVX-512, or AVX2 with FMA and F16C, chosen at run time) on all worker
//   threads;
// - cpuAndGPU: the plain reference path: portable C++ loops on all worker threads (about four
//   times slower; the fallback when the optimised path misbehaves);
// - cpuOnly: the optimised kernels on the calling thread alone.
class Recognizer : public platform::WhisperRecognizer {
  public:
    // Loads (and prewarms) the model when the config says so; throws
    // platform::SpeechRecognizerError.
    Recognizer(platform::RecognizerConfig config, std::filesystem::path modelFile);

    std::vector<platform::RecognitionResult> transcribe(
        std::span<const float> audio, const platform::RecognitionOptions& options) override;
    platform::LanguageDetection detectLanguage(std::span<const float> audio) override;
    bool isMultilingual() const override;
    const platform::RecognizerConfig& config() const override { return config_; }

  private:
    // Loads the model on first use; the caller holds mutex_.
    Transcriber& loaded() const;
    void prewarm();

    platform::RecognizerConfig config_;
    std::filesystem::path modelFile_;
    mutable std::mutex mutex_;
    std::unique_ptr<ThreadPool> pool_;
    mutable std::unique_ptr<Model> model_;
    mutable std::unique_ptr<Transcriber> transcriber_;
};

class RecognizerFactory : public platform::WhisperRecognizerFactory {
  public:
    std::shared_ptr<platform::WhisperRecognizer> create(
        const platform::RecognizerConfig& config, const std::filesystem::path& modelFile) override;
    // True where the optimised kernels exist: the portable ones are then the other path.
    bool hasAlternateComputePath() const override;
};

// The path a compute choice maps to (see Recognizer).
ComputePath computePath(platform::ComputeUnits units, ThreadPool* pool);

}  // namespace dovren::whisper
