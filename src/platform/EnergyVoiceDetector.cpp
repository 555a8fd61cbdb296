/*
 * Measures loudness frame by frame in one pass and merges voiced frames into sample ranges as it
 * goes, keeping no state between calls.
 */
#include "platform/EnergyVoiceDetector.h"

#include <algorithm>
#include <cmath>

namespace dovren::platform {

EnergyVoiceDetector::EnergyVoiceDetector(int sampleRate, float frameLength, float frameOverlap,
                                         float energyThreshold)
    : sampleRate_(sampleRate),
      frameLength_(frameLength),
      frameOverlap_(frameOverlap),
      energyThreshold_(energyThreshold) {}

std::size_t EnergyVoiceDetector::frameSamples() const {
    auto samples = std::lround(double(frameLength_) * sampleRate_);
    return std::size_t(std::max(1L, samples));
}

std::size_t EnergyVoiceDetector::hopSamples() const {
    auto samples = std::lround(double(frameLength_ - frameOverlap_) * sampleRate_);
    // An overlap as long as the frame would give 0; the floor of 1 keeps the loop in activeChunks
    // advancing.
    return std::size_t(std::max(1L, samples));
}

std::vector<EnergyVoiceDetector::Chunk> EnergyVoiceDetector::activeChunks(
    std::span<const float> samples) const {
    std::vector<Chunk> chunks;
    const std::size_t frame = frameSamples();
    const std::size_t hop = hopSamples();
    for (std::size_t start = 0; start < samples.size(); start += hop) {
        const std::size_t end = std::min(samples.size(), start + frame);
        double sumOfSquares = 0;
        for (std::size_t i = start; i < end; ++i) {
            sumOfSquares += double(samples[i]) * samples[i];
        }
        // The divisor is at least 1: start is below the size and a frame holds at least one
        // sample.
        const double rms = std::sqrt(sumOfSquares / double(end - start));
        if (rms > energyThreshold_) {
            // Without overlap a frame starts exactly where the last one ended (1600 after 0 to
            // 1600), so equality must join too.
            if (!chunks.empty() && start <= chunks.back().second) {
                chunks.back().second = end;
            } else {
                chunks.emplace_back(start, end);
            }
        }
        // With overlap, further starts would only give shorter frames inside this one.
        if (end == samples.size()) {
            break;
        }
    }
    return chunks;
}

}  // namespace dovren::platform
