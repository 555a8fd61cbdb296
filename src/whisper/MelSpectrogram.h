#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "whisper/Compute.h"

namespace dovren::whisper {

// The log-mel spectrogram the encoder reads: 25 ms Hann windows (400 samples) every 10 ms
// (160 samples), centred with reflected edges, over the audio followed by 30 s of silence;
// power spectrum through the model's mel filters, log10 clamped at 1e-10 and at 8 below the
// loudest value, then scaled to (x + 4) / 4.
class MelSpectrogram {
  public:
    MelSpectrogram(const ComputePath& path, std::span<const float> filters, int bins,
                   std::span<const float> audio);

    int bins() const { return bins_; }
    // Frames that hold audio: one per 160 samples, the last one perhaps partly.
    int contentFrames() const { return contentFrames_; }
    // The value of a frame of pure silence.
    float silence() const { return silence_; }
    // Frame f of bin b for f below storedFrames(); later frames are silence.
    float at(int bin, int frame) const;
    int storedFrames() const { return storedFrames_; }

    // The encoder input: bins rows of windowFrames, filled from frames [start, start + count)
    // and with silence after them.
    void window(int start, int count, int windowFrames, float* out) const;

  private:
    int bins_;
    int contentFrames_ = 0;
    int storedFrames_ = 0;
    float silence_ = 0;
    std::vector<float> values_;  // bins x storedFrames
};

}  // namespace dovren::whisper
