#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "whisper/TensorType.h"

namespace dovren::whisper {

struct HyperParameters {
    int nVocab = 0;
    int nAudioCtx = 0;
    int nAudioState = 0;
    int nAudioHead = 0;
    int nAudioLayer = 0;
    int nTextCtx = 0;
    int nTextState = 0;
    int nTextHead = 0;
    int nTextLayer = 0;
    int nMels = 0;
    // Storage kind of the weights as the file names it (thousands hold a format version).
    int fileType = 0;
};

// A tensor inside the mapped file. ne[0] is the length of a row (the fastest-varying
// dimension); the data is not aligned.
struct TensorView {
    std::string name;
    TensorType type = TensorType::f32;
    int nDims = 0;
    std::array<std::int64_t, 4> ne{1, 1, 1, 1};
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;

    std::int64_t elements() const { return ne[0] * ne[1] * ne[2] * ne[3]; }
    std::int64_t rows() const { return ne[1] * ne[2] * ne[3]; }
};

// A Whisper model file in the ggml layout, memory-mapped read-only: header with the
// hyper-parameters, the mel filter bank, the byte strings of the ordinary tokens, then the
// tensors one after another (dimension count, name length, element type, dimensions, name,
// data). Every size is checked against the file; any inconsistency throws
// platform::SpeechRecognizerError naming the file and the fault.
class ModelFile {
  public:
    explicit ModelFile(const std::filesystem::path& path);
    ~ModelFile();
    ModelFile(const ModelFile&) = delete;
    ModelFile& operator=(const ModelFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const HyperParameters& hyperParameters() const { return hparams_; }

    int melBins() const { return melBins_; }
    int melFrequencies() const { return melFrequencies_; }
    // melBins rows of melFrequencies weights.
    const std::vector<float>& melFilters() const { return melFilters_; }

    // Views into the mapped file, valid as long as it.
    const std::vector<std::string_view>& tokenBytes() const { return tokens_; }

    const std::map<std::string, TensorView>& tensors() const { return tensors_; }
    // Throws when the tensor is absent.
    const TensorView& tensor(const std::string& name) const;

    // Reads every page of the tensor data once, so that the first recognition does not wait
    // for the disk.
    void touchAll() const;

    // The error for a fault in this file.
    [[noreturn]] void fail(const std::string& what) const;

  private:
    void parse();

    std::filesystem::path path_;
    const std::uint8_t* base_ = nullptr;
    std::size_t size_ = 0;
    HyperParameters hparams_;
    int melBins_ = 0;
    int melFrequencies_ = 0;
    std::vector<float> melFilters_;
    std::vector<std::string_view> tokens_;
    std::map<std::string, TensorView> tensors_;
};

}  // namespace dovren::whisper
