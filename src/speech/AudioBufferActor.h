#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace dovren {

// The engine's rolling buffer of 16 kHz mono samples: at most 30 s, the oldest dropped first.
// Fed from the capture (through main-thread tasks) and read by every recognition pass. Every
// operation is one indivisible step under the buffer's lock, so a reader never sees half a
// block and no sample is added or counted twice.
class AudioBufferActor {
  public:
    static constexpr std::size_t maxSamples = 480'000;
    static constexpr std::size_t initialCapacity = 160'000;
    // Samples of the "recent" level: the last 0.1 s.
    static constexpr std::size_t recentSamples = 1'600;

    // The level below which appended samples are silence to a recognition pass: the voice
    // detector's frame threshold.
    static constexpr float audibleLevel = 0.002f;

    // All samples held, oldest first, with the number of samples dropped from the front since
    // the last take (which this take resets), and the buffer's heard revision.
    struct Snapshot {
        std::vector<float> samples;
        std::size_t removed = 0;
        std::uint64_t heardRevision = 0;
    };

    AudioBufferActor();

    // Appends at the end; beyond maxSamples the oldest are dropped and counted as removed.
    void append(std::span<const float> samples);
    // Empties the buffer (keeping its capacity) and zeroes the removed count.
    void clear();
    std::vector<float> getBuffer() const;
    std::size_t count() const;
    // Root mean square of the last min(recentSamples, count) samples; 0 when empty.
    float recentRMS() const;
    // The highest root mean square of any stretch of recentSamples samples (the stretches
    // counted from the first sample; the last may be shorter); 0 when empty.
    float loudestRMS() const;
    // Changes whenever what a recognition pass would hear changes: samples above audibleLevel
    // appended, samples dropped, the buffer emptied. Silence appended leaves it as it is.
    std::uint64_t heardRevision() const;
    // Reads the removed count and zeroes it.
    std::size_t takeTotalSamplesRemoved();
    // getBuffer and takeTotalSamplesRemoved in one step.
    Snapshot takeSnapshot();
    // getBuffer and clear in one step: no sample appended in between is lost.
    std::vector<float> takeAll();

  private:
    mutable std::mutex mutex_;
    std::vector<float> buffer_;
    std::size_t totalSamplesRemoved_ = 0;
    std::uint64_t heardRevision_ = 0;
};

}  // namespace dovren
