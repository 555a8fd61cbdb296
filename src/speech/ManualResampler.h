#pragma once

#include <optional>
#include <vector>

#include "platform/AudioCapture.h"

namespace dovren {

// The capture's fallback when the converter fails on a block: the channels averaged to mono,
// then linear interpolation to 16 kHz, the block on its own (its last sample is never blended
// with the next block). Absent when the rate is not above 0, the block has no channel data or
// would give more samples than the buffer holds (a rate reported near 0); empty for a block
// without frames or too short to give one output sample.
std::optional<std::vector<float>> manualResampleToMono16k(const platform::AudioBlock& block,
                                                          double sourceRate);

// The live input level of a block: RMS of channel 0 times 25, clamped to 0...1. Absent for a
// block without channel data or frames.
std::optional<float> inputLevel(const platform::AudioBlock& block);

}  // namespace dovren
