// Voiced stretches by frame energy: 0.1 s frames at 16 kHz, RMS above 0.002.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/EnergyVoiceDetector.h"

namespace dovren::platform {
namespace {

using Chunks = std::vector<EnergyVoiceDetector::Chunk>;

// Silence with a tone of the given amplitude over [from, to) samples.
std::vector<float> burst(std::size_t total, std::size_t from, std::size_t to, float amplitude) {
    std::vector<float> samples(total, 0.0f);
    for (std::size_t i = from; i < to; ++i) {
        samples[i] = amplitude * float(std::sin(0.3 * double(i)));
    }
    return samples;
}

TEST(EnergyVoiceDetectorTest, DefaultsAreTheRecognisersOwn) {
    const EnergyVoiceDetector detector;
    EXPECT_EQ(detector.sampleRate(), 16000);
    EXPECT_FLOAT_EQ(detector.frameLength(), 0.1f);
    EXPECT_FLOAT_EQ(detector.frameOverlap(), 0.0f);
    EXPECT_FLOAT_EQ(detector.energyThreshold(), 0.002f);
    EXPECT_EQ(detector.frameSamples(), 1600u);
    EXPECT_EQ(detector.hopSamples(), 1600u);
}

TEST(EnergyVoiceDetectorTest, FindsVoicedFrames) {
    const EnergyVoiceDetector detector;
    struct Case {
        const char* label;
        std::vector<float> samples;
        Chunks expected;
    };
    const std::vector<Case> cases = {
        {"empty", {}, {}},
        {"silence", std::vector<float>(16000, 0.0f), {}},
        {"below the threshold", burst(16000, 0, 16000, 0.002f), {}},
        {"all voiced", burst(16000, 0, 16000, 0.1f), {{0, 16000}}},
        // Whole frames: a burst inside frames 3 to 5 marks exactly them.
        {"one burst", burst(16000, 5000, 9000, 0.1f), {{4800, 9600}}},
        {"burst on frame boundaries", burst(32000, 1600, 3200, 0.1f), {{1600, 3200}}},
        {"gap of one frame",
         [] {
             auto s = burst(16000, 0, 3200, 0.1f);
             auto t = burst(16000, 4800, 6400, 0.1f);
             for (std::size_t i = 0; i < s.size(); ++i) {
                 s[i] += t[i];
             }
             return s;
         }(),
         {{0, 3200}, {4800, 6400}}},
        // The last frame is short and counts on its own samples.
        {"short last frame", burst(16800, 16000, 16800, 0.1f), {{16000, 16800}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detector.activeChunks(c.samples), c.expected) << c.label;
    }
}

TEST(EnergyVoiceDetectorTest, OverlappingFramesJoin) {
    const EnergyVoiceDetector detector(16000, 0.1f, 0.05f, 0.002f);
    EXPECT_EQ(detector.hopSamples(), 800u);
    const auto samples = burst(8000, 2400, 4000, 0.1f);
    // Frames starting at 1600, 2400 and 3200 reach the burst.
    EXPECT_EQ(detector.activeChunks(samples), (Chunks{{1600, 4800}}));
}

}  // namespace
}  // namespace dovren::platform
