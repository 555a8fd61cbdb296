#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace dovren::platform {

// Finds the voiced stretches of 16 kHz mono audio by frame energy: the samples are cut into
// frames of frameLength seconds (frames start every frameLength - frameOverlap seconds), a frame
// is voiced when the root mean square of its samples exceeds energyThreshold, and each run of
// voiced frames becomes one chunk.
class EnergyVoiceDetector {
  public:
    // A voiced stretch as sample indices into the given list: [first, second).
    using Chunk = std::pair<std::size_t, std::size_t>;

    explicit EnergyVoiceDetector(int sampleRate = 16000, float frameLength = 0.1f,
                                 float frameOverlap = 0.0f, float energyThreshold = 0.002f);

    // The voiced stretches in ascending order; neighbouring voiced frames are joined, and the
    // last frame may be shorter than the others. Nothing is voiced in an empty list.
    std::vector<Chunk> activeChunks(std::span<const float> samples) const;

    int sampleRate() const { return sampleRate_; }
    float frameLength() const { return frameLength_; }
    float frameOverlap() const { return frameOverlap_; }
    float energyThreshold() const { return energyThreshold_; }

    // Samples per frame and samples between frame starts (at least one each).
    std::size_t frameSamples() const;
    std::size_t hopSamples() const;

  private:
    int sampleRate_;
    float frameLength_;
    float frameOverlap_;
    float energyThreshold_;
};

}  // namespace dovren::platform
