#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "whisper/ModelFile.h"
#include "whisper/TensorType.h"
#include "whisper/Vocabulary.h"

namespace dovren::whisper {

// A weight matrix of rows x cols in its stored type, read in place from the mapped file.
struct Matrix {
    TensorType type = TensorType::f32;
    int rows = 0;
    int cols = 0;
    const std::uint8_t* data = nullptr;
    std::size_t rowBytes = 0;

    const std::uint8_t* row(std::size_t r) const { return data + r * rowBytes; }
};

// y = x W^T + bias; an empty bias is none.
struct Linear {
    Matrix weight;
    std::vector<float> bias;
};

struct Norm {
    std::vector<float> gamma;
    std::vector<float> beta;
};

struct Attention {
    Linear query;
    Linear key;  // without bias
    Linear value;
    Linear out;
};

struct EncoderBlock {
    Norm attentionNorm;
    Attention attention;
    Norm mlpNorm;
    Linear mlpUp;
    Linear mlpDown;
};

struct DecoderBlock {
    Norm attentionNorm;
    Attention attention;
    Norm crossNorm;
    Attention cross;
    Norm mlpNorm;
    Linear mlpUp;
    Linear mlpDown;
};

// The network's weights, named and shape-checked. Matrices stay in the mapped file; only
// vectors (biases, norms, positions) are copied out as floats.
class Model {
  public:
    // Samples per second, the analysis window and hop of the mel front end, and the window
    // of audio the encoder takes at once.
    static constexpr int kSampleRate = 16000;
    static constexpr int kFftSize = 400;
    static constexpr int kHop = 160;
    static constexpr int kWindowFrames = 3000;
    static constexpr int kAudioContext = 1500;
    // The hidden width of every feed-forward layer, in model widths.
    static constexpr int kFeedForwardFactor = 4;

    // Throws platform::SpeechRecognizerError when the file is unreadable or not a Whisper
    // model of a known shape.
    explicit Model(const std::filesystem::path& path);

    const ModelFile& file() const { return *file_; }
    const HyperParameters& hyperParameters() const { return file_->hyperParameters(); }
    const Vocabulary& vocabulary() const { return vocabulary_; }
    int melBins() const { return hyperParameters().nMels; }
    // melBins rows of kFftSize / 2 + 1 weights.
    const std::vector<float>& melFilters() const { return file_->melFilters(); }

    int audioWidth() const { return hyperParameters().nAudioState; }
    int audioHeads() const { return hyperParameters().nAudioHead; }
    int textWidth() const { return hyperParameters().nTextState; }
    int textHeads() const { return hyperParameters().nTextHead; }
    int textContext() const { return hyperParameters().nTextCtx; }

    // The two convolutions as matrices over (input channel, kernel tap) columns.
    Linear conv1;
    Linear conv2;
    Matrix audioPositions;  // kAudioContext x audioWidth
    std::vector<EncoderBlock> encoderBlocks;
    Norm encoderNorm;

    Matrix tokenEmbedding;  // vocabulary x textWidth; also the output projection
    Matrix textPositions;   // textContext x textWidth
    std::vector<DecoderBlock> decoderBlocks;
    Norm decoderNorm;

  private:
    std::unique_ptr<ModelFile> file_;
    Vocabulary vocabulary_;
};

}  // namespace dovren::whisper
