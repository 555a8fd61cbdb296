#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "whisper/Compute.h"
#include "whisper/Model.h"
#include "whisper/PageBuffer.h"

namespace dovren::whisper {

// The text decoder with its caches: the cross-attention keys and values of the current audio
// window and the self-attention keys and values of the tokens decoded so far, all in half
// precision.
class Decoder {
  public:
    explicit Decoder(const Model& model);

    // Takes the encoder output of a new window (Model::kAudioContext rows) and clears the
    // token cache.
    void setAudio(const ComputePath& path, const float* encoded);
    // Gives back the memory of the current window's keys and values (before the next window
    // is encoded).
    void releaseAudio();

    // Makes room for this many tokens in the cache (it also grows on demand).
    void reserve(std::size_t tokens);

    // Runs tokens at the positions after the cached ones and appends them to the cache.
    // For each index in logitRows (into tokens) writes one row of vocabulary logits to logits.
    void forward(const ComputePath& path, std::span<const int> tokens,
                 std::span<const std::size_t> logitRows, float* logits);

    // Forgets the cached tokens from position length on.
    void truncate(std::size_t length);
    std::size_t length() const { return length_; }

  private:
    const Model& model_;
    std::size_t width_;
    PageBuffer<std::uint16_t> crossKeys_;  // layers x width x audio context (transposed)
    PageBuffer<std::uint16_t> crossValues_;
    PageBuffer<float> projected_;          // one layer's keys or values before rounding
    std::vector<std::uint16_t> selfKeys_;  // layers x capacity x width
    std::vector<std::uint16_t> selfValues_;
    std::size_t capacity_ = 0;
    std::size_t length_ = 0;

    // Activations of one forward call.
    std::vector<float> x_, h_, q_, k_, v_, attention_, hidden_, position_, normed_;
    std::vector<std::size_t> visible_;
};

}  // namespace dovren::whisper
