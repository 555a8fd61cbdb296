#pragma once

#include <optional>
#include <vector>

namespace dovren {

// The acoustic description of a stretch of samples. Every field is given at construction.
struct AudioFeatures {
    std::vector<float> samples;
    int sampleRate = 0;
    double duration = 0;  // seconds: sample count / sample rate
    float rmsLevel = 0;
    float peakLevel = 0;  // the largest sample value, not the largest magnitude
    std::optional<float>
        spectralCentroid;  // hertz, from the zero crossings; absent for short input
    std::optional<float> zeroCrossingRate;  // share of neighbouring pairs that change sign
    std::optional<float> pitchEstimate;     // fundamental frequency in hertz, when one is found
    float voiceActivityProbability = 0;     // 0 to 1; above 0.5 counts as speech
};

}  // namespace dovren
