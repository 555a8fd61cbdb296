/*
 * Converts one captured block to 16 kHz mono by averaging and linear interpolation, and measures a
 * block's level for display. Both functions work from the block alone and keep no state between
 * calls.
 */
#include "speech/ManualResampler.h"

#include <algorithm>
#include <cmath>

#include "speech/AudioBufferActor.h"

namespace dovren {

std::optional<std::vector<float>> manualResampleToMono16k(const platform::AudioBlock& block,
                                                          double sourceRate) {
    // Written as a negation so that a NaN rate is refused as well.
    if (!(sourceRate > 0) || block.channels.empty() || block.format.channels == 0) {
        return std::nullopt;
    }
    const std::size_t frames = block.frameCount;
    if (frames == 0) {
        return std::vector<float>{};
    }
    std::vector<float> mono(frames, 0.0f);
    for (const auto& channel : block.channels) {
        // A channel shorter than the frame count adds nothing to the remaining frames, yet still
        // counts in the average.
        const auto available = std::min(frames, channel.size());
        for (std::size_t i = 0; i < available; ++i) {
            mono[i] += channel[i];
        }
    }
    if (block.channels.size() > 1) {
        const float scale = 1.0f / float(block.channels.size());
        for (auto& sample : mono) {
            sample *= scale;
        }
    }
    if (sourceRate == platform::kTargetSampleRate) {
        return mono;
    }
    // Input samples per output sample: at 48 kHz the ratio is 3, so 480 frames give 160 samples
    // and output i reads position 3i.
    const double ratio = sourceRate / platform::kTargetSampleRate;
    // Bounded before it becomes an integer: a rate near 0 would make it overflow.
    const double samples = double(frames) / ratio;
    if (!(samples <= double(AudioBufferActor::maxSamples))) {
        return std::nullopt;
    }
    const auto outputCount = static_cast<long long>(samples);
    if (outputCount < 1) {
        return std::vector<float>{};
    }
    std::vector<float> output(static_cast<std::size_t>(outputCount));
    for (std::size_t i = 0; i < output.size(); ++i) {
        const double position = ratio * double(i);
        const auto k = std::size_t(std::floor(position));
        // When upsampling, the last positions lie past the final frame: 4 frames at 8 kHz end at
        // position 3.5, where k and next are both 3 and the last sample is repeated.
        const auto next = std::min(k + 1, frames - 1);
        const auto fraction = float(position - double(k));
        output[i] = (1 - fraction) * mono[k] + mono[next] * fraction;
    }
    return output;
}

std::optional<float> inputLevel(const platform::AudioBlock& block) {
    if (block.channels.empty() || block.frameCount == 0) {
        return std::nullopt;
    }
    const auto channel = block.channel(0);
    const auto frames = std::min(block.frameCount, channel.size());
    if (frames == 0) {
        return std::nullopt;
    }
    const auto rms = platform::AudioLevel::of(channel.first(frames)).rms;
    // Full scale is reached at an RMS of 0.04.
    return std::clamp(rms * 25.0f, 0.0f, 1.0f);
}

}  // namespace dovren
