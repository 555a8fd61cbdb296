#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/SpeechRecognizer.h"
#include "whisper/Compute.h"
#include "whisper/Decoder.h"
#include "whisper/Encoder.h"
#include "whisper/LogitFilter.h"
#include "whisper/MelSpectrogram.h"
#include "whisper/Model.h"

namespace dovren::whisper {

// How each stage runs: the mel front end, the encoder (with the cross-attention keys and
// values it feeds the decoder), the decoder's steps of one token, and its pass over the forced
// tokens at the start of a window.
struct ComputeStages {
    ComputePath mel;
    ComputePath encoder;
    ComputePath decoder;
    ComputePath prefill;
};

// The tokens forced at the start of a window: previous-context prompt, start token,
// language, task, no-timestamps mark, prefix.
struct InitialTokens {
    std::vector<int> tokens;
    std::size_t startIndex = 0;   // of the start token
    std::size_t prefixStart = 0;  // of the first prefix token (tokens.size() without prefix)
};

// One decoding of a window at one temperature.
struct WindowDecoding {
    std::vector<int> tokens;  // decoded after the forced ones, without the end token
    float temperature = 0;
    float avgLogprob = 0;
    float firstTokenLogprob = 0;
    float compressionRatio = 0;
    float noSpeechProb = 0;
};

// Runs recognitions on a loaded model: joins the clips to recognise, cuts the audio into 30 s
// windows, encodes each window, settles the language, decodes with temperature fallback and
// turns the tokens into timed segments of text. Not thread-safe: one recognition at a time.
class Transcriber {
  public:
    Transcriber(const Model& model, ComputeStages stages);

    std::vector<platform::RecognitionResult> transcribe(
        std::span<const float> audio, const platform::RecognitionOptions& options,
        const platform::EnergyVoiceDetector* voiceDetector);
    platform::LanguageDetection detectLanguage(std::span<const float> audio);

    // The steps, one by one.
    MelSpectrogram melSpectrogram(std::span<const float> audio) const;
    // Encodes frames [start, start + count) and hands the result to the decoder; returns the
    // encoder output (valid until the next call).
    const float* encodeWindow(const MelSpectrogram& mel, int start, int count);
    // The language of the window last encoded.
    platform::LanguageDetection detectEncodedLanguage();
    InitialTokens initialTokens(const std::string& language,
                                const platform::RecognitionOptions& options) const;
    // Decodes the window last encoded at one temperature (0 is greedy); reusePrefill keeps
    // the decoder state of the forced tokens from the previous call on the same window.
    // Decoding ends at the end token, after the sample length, or at a timestamp that reaches
    // the end of the window's audio.
    WindowDecoding decodeWindow(const InitialTokens& initial,
                                const platform::RecognitionOptions& options, float temperature,
                                bool reusePrefill);

    const ComputeStages& stages() const { return stages_; }

  private:
    // Audio recognised as one stream, with where its samples lie in the caller's audio.
    struct Piece {
        struct Span {
            std::size_t stream;    // first sample in the stream
            std::size_t original;  // the same sample in the caller's audio
            std::size_t length;
        };
        std::vector<float> joined;  // the stream, when clips were joined
        std::span<const float> audio;
        std::vector<Span> spans;

        // A time in the stream as a time in the caller's audio, clamped to its spans.
        double originalSeconds(double seconds, bool isEnd) const;
    };

    platform::RecognitionResult transcribePiece(const Piece& piece,
                                                const platform::RecognitionOptions& options);
    // Turns a window's tokens into segments; advance is how far the next window starts.
    void appendSegments(const Piece& piece, const WindowDecoding& decoding,
                        const std::vector<int>& tokens, int seek, int windowFrames,
                        const platform::RecognitionOptions& options,
                        platform::RecognitionResult& result, std::string& pending,
                        int& advance) const;
    WindowDecoding decodeWithFallback(const InitialTokens& initial,
                                      const platform::RecognitionOptions& options);
    int sampleToken(std::span<const float> logits, float temperature, int topK);

    const Model& model_;
    ComputeStages stages_;
    Encoder encoder_;
    Decoder decoder_;
    std::mt19937 random_;
    std::vector<float> window_;
    int encodedFrames_ = 0;             // frames of audio in the window last encoded
    std::vector<float> prefillLogits_;  // after the forced tokens: start token row, last row
    std::vector<float> logits_;
    std::vector<float> exponentials_;
};

}  // namespace dovren::whisper
