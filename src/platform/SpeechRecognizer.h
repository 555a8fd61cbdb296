#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/EnergyVoiceDetector.h"

namespace dovren::platform {

// The on-device Whisper speech recogniser: turns 16 kHz mono float samples into text.

// Where a stage of the recogniser runs. The names are the ones the settings and the log use;
// each implementation says what they map to on this machine.
enum class ComputeUnits { cpuOnly, cpuAndGPU, cpuAndNeuralEngine };

struct ModelComputeOptions {
    ComputeUnits melCompute = ComputeUnits::cpuAndGPU;
    ComputeUnits audioEncoderCompute = ComputeUnits::cpuAndNeuralEngine;
    ComputeUnits textDecoderCompute = ComputeUnits::cpuAndNeuralEngine;
    // The decoder's pass over the fixed start of the token sequence.
    ComputeUnits prefillCompute = ComputeUnits::cpuOnly;
};

enum class RecognizerLogLevel { none, error, info, debug };

struct RecognizerConfig {
    // Model variant name ("openai_whisper-base", ...); used in log lines and error messages.
    std::string model;
    ModelComputeOptions computeOptions;
    std::optional<EnergyVoiceDetector> voiceActivityDetector;
    bool verbose = false;
    RecognizerLogLevel logLevel = RecognizerLogLevel::error;
    // Run one short recognition during creation so that the first real one is not slower.
    bool prewarm = true;
    // Load the model during creation; when false it is loaded by the first recognition.
    bool load = true;
    // Whether the model store may fetch a missing model before creation; creation itself only
    // reads the model file it is given.
    bool download = true;
    // Worker threads for the stages that run on all cores; 0 means one per processor.
    int threadCount = 0;
};

enum class RecognitionTask { transcribe, translate };

enum class ChunkingStrategy {
    none,
    // Long audio is cut at the voice detector's silences into pieces of at most 30 s, and each
    // piece is recognised on its own (one result per piece).
    vad,
};

// Decoding options of one recognition. An absent optional switches the feature off unless its
// comment says otherwise.
struct RecognitionOptions {
    // Log timing and token counts of each window (never the text) to standard error.
    bool verbose = false;
    RecognitionTask task = RecognitionTask::transcribe;
    // Two-letter language code; absent, empty or "auto" means detect it.
    std::optional<std::string> language;
    float temperature = 0.0f;
    float temperatureIncrementOnFallback = 0.2f;
    // Further attempts, each at a higher temperature, for a window whose result fails the
    // thresholds below.
    int temperatureFallbackCount = 5;
    // Most tokens decoded per 30 s window.
    int sampleLength = 224;
    // Tokens considered when sampling above temperature 0.
    int topK = 5;
    // Force the language and task tokens after the start token. Without it the model picks the
    // language token itself (the options' language is then not used).
    bool usePrefillPrompt = true;
    // Reuse the decoder state of the forced tokens across the attempts of one window.
    bool usePrefillCache = true;
    // Detect the language from the audio even when one is given.
    bool detectLanguage = false;
    // Leave special and timestamp tokens ("<|0.00|>") out of the text.
    bool skipSpecialTokens = false;
    bool withoutTimestamps = false;
    // Latest time in seconds that the first timestamp of a window may name.
    std::optional<float> maxInitialTimestamp;
    // Stop before a window that would start past this many mel frames (10 ms each).
    std::optional<int> maxWindowSeek;
    // Recognise only these stretches, in seconds: start, end, start, end, ...; an unpaired last
    // start runs to the end of the audio. The stretches are joined and recognised as one, and
    // the segment times refer to the whole audio. Empty: the whole audio.
    std::vector<float> clipTimestamps;
    // After the first 30 s window, a window with less than this many seconds of audio left is
    // not recognised.
    float windowClipTime = 1.0f;
    // Previous-context tokens placed before the start token.
    std::optional<std::vector<int>> promptTokens;
    // Tokens forced after the start sequence; they are part of the result's text.
    std::optional<std::vector<int>> prefixTokens;
    // Forbid a blank or the end token as the first decoded token.
    bool suppressBlank = true;
    // Tokens never decoded, in addition to the start, task, language and no-speech tokens.
    std::optional<std::vector<int>> suppressTokens;
    std::optional<float> compressionRatioThreshold = 2.4f;
    std::optional<float> logProbThreshold = -1.0f;
    std::optional<float> firstTokenLogProbThreshold = -1.5f;
    // A window whose no-speech probability exceeds this and whose average log-probability is
    // below logProbThreshold is silence: it yields no segment.
    std::optional<float> noSpeechThreshold = 0.6f;
    std::optional<ChunkingStrategy> chunkingStrategy;
};

struct RecognizedSegment {
    int id = 0;
    // Seek position of the window, in mel frames (10 ms each).
    int seek = 0;
    // Seconds from the start of the audio.
    float start = 0;
    float end = 0;
    std::string text;
    std::vector<int> tokens;
    float temperature = 0;
    float avgLogprob = 0;
    float compressionRatio = 0;
    float noSpeechProb = 0;
};

struct RecognitionResult {
    std::string text;
    std::string language;
    std::vector<RecognizedSegment> segments;
    // Probability of each language code when the language was detected; empty otherwise.
    std::map<std::string, float> languageProbs;
};

struct LanguageDetection {
    std::string language;
    std::map<std::string, float> languageProbs;
};

// Thrown by creation and recognition; what() is the description shown to the user.
class SpeechRecognizerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The model file is there but cannot be read as a speech model: empty, truncated, damaged or of
// an unknown kind.
class DamagedModelFileError : public SpeechRecognizerError {
  public:
    using SpeechRecognizerError::SpeechRecognizerError;
};

// A loaded model. Recognition is compute-heavy and blocks: call it off the main thread
// (core::onWorker). Calls from several threads are served one after another. Hold the
// recogniser by its shared_ptr while a call runs, so that dropping it elsewhere (a model
// reload) cannot end its life mid-call.
class WhisperRecognizer {
  public:
    virtual ~WhisperRecognizer() = default;

    // Recognises audio: 16 kHz mono samples. Returns one result, or one per piece with the
    // vad chunking strategy. Throws SpeechRecognizerError.
    virtual std::vector<RecognitionResult> transcribe(std::span<const float> audio,
                                                      const RecognitionOptions& options) = 0;

    // The spoken language of the first 30 s of audio. An English-only model answers "en".
    // Throws SpeechRecognizerError.
    virtual LanguageDetection detectLanguage(std::span<const float> audio) = 0;

    virtual bool isMultilingual() const = 0;
    virtual const RecognizerConfig& config() const = 0;
};

// Builds recognisers. create() reads the model file, loads it and prewarms it as the config
// says; it blocks and throws SpeechRecognizerError with a readable description when the file
// is missing, truncated, damaged or of an unknown kind.
class WhisperRecognizerFactory {
  public:
    virtual ~WhisperRecognizerFactory() = default;
    virtual std::shared_ptr<WhisperRecognizer> create(const RecognizerConfig& config,
                                                      const std::filesystem::path& modelFile) = 0;
    // Whether recognisers made for the CPU/GPU compute choice run on other code than those made
    // for the Neural-Engine choice, so that reloading on it can mend a misbehaving model.
    virtual bool hasAlternateComputePath() const { return false; }
};

}  // namespace dovren::platform
