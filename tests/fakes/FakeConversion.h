/*
 * Converts one audio block to mono at the target rate without keeping state, so a fraction of a
 * sample left at the end of a block is dropped.
 */
#pragma once

#include <algorithm>
#include <vector>

#include "platform/AudioCapture.h"

namespace dovren::fakes {

// What the fake converters do with a block: the channels averaged to mono, then linear
// interpolation to 16 kHz.
inline std::vector<float> averageAndInterpolateTo16k(const platform::AudioBlock& block,
                                                     double sourceRate) {
    std::vector<float> mono(block.frameCount, 0.0f);
    for (const auto& channel : block.channels) {
        for (std::size_t i = 0; i < block.frameCount; ++i) {
            mono[i] += channel[i] / float(block.channels.size());
        }
    }
    const double ratio = sourceRate / platform::kTargetSampleRate;
    // 480 frames at 48 kHz give a ratio of 3 and 160 samples.
    const auto count = std::size_t(double(block.frameCount) / ratio);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double position = ratio * double(i);
        const auto k = std::size_t(position);
        // Stops at the last frame when upsampling: two frames at 8 kHz reach position 1.5, where k
        // + 1 would be 2.
        const auto next = std::min(k + 1, block.frameCount - 1);
        const auto fraction = float(position - double(k));
        out[i] = (1 - fraction) * mono[k] + fraction * mono[next];
    }
    return out;
}

}  // namespace dovren::fakes
