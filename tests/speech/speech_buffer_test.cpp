/*
 * Fixes the limits and the arithmetic of the audio path: the buffer that holds the latest 30 s of
 * 16 kHz audio, the conversion of captured blocks to 16 kHz mono, and the input level. The buffer
 * tests follow how many samples were dropped and whether the audible content changed. The
 * conversion tests use samples whose values tell where they came from, and set refusal apart from
 * an empty result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "speech/AudioBufferActor.h"
#include "speech/ManualResampler.h"

namespace dovren {
namespace {

// Each value equals its index, so a sample found later tells its original position. A float holds
// these whole numbers exactly up to 2^24, far above the counts used here.
std::vector<float> ramp(std::size_t count) {
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = float(i);
    }
    return samples;
}

TEST(AudioBufferActor, TrimsTheOldestBeyondThirtySecondsAndCountsThem) {
    struct Case {
        std::size_t held;
        std::size_t appended;
        std::size_t count;
        std::size_t removed;
    };
    // 479,500 + 1,024 is 480,524, which is 524 over the limit. The second case lands exactly on
    // 480,000 and loses nothing; the third exceeds the limit with a single append.
    for (const auto& c : {Case{479'500, 1'024, 480'000, 524}, Case{479'000, 1'000, 480'000, 0},
                          Case{0, 480'001, 480'000, 1}, Case{100, 100, 200, 0}}) {
        AudioBufferActor buffer;
        buffer.append(ramp(c.held));
        buffer.append(std::vector<float>(c.appended, -1.0f));
        EXPECT_EQ(buffer.count(), c.count) << c.held << " + " << c.appended;
        const auto snapshot = buffer.takeSnapshot();
        EXPECT_EQ(snapshot.removed, c.removed);
        // The snapshot has already taken the count, so the same dropped samples are not reported
        // twice.
        EXPECT_EQ(buffer.takeTotalSamplesRemoved(), 0u) << "taking resets the count";
        // Holds only where part of the ramp survives. In the third case the ramp is empty and the
        // front sample is -1.
        if (c.removed > 0 && c.held > c.removed) {
            EXPECT_EQ(snapshot.samples.front(), float(c.removed)) << "the oldest went first";
        }
    }
}

TEST(AudioBufferActor, ClearEmptiesAndZeroesEverything) {
    AudioBufferActor buffer;
    // 100 samples too many, so there is a count of dropped samples for clear() to reset.
    buffer.append(std::vector<float>(480'100, 0.5f));
    buffer.clear();
    EXPECT_EQ(buffer.count(), 0u);
    EXPECT_EQ(buffer.recentRMS(), 0.0f);
    EXPECT_EQ(buffer.takeTotalSamplesRemoved(), 0u);
}

TEST(AudioBufferActor, RecentLevelLooksAtTheLastTenthOfASecond) {
    AudioBufferActor buffer;
    buffer.append(std::vector<float>(1'000, 0.5f));
    EXPECT_NEAR(buffer.recentRMS(), 0.5f, 1e-6) << "fewer than 1600 samples: all of them";
    // The long silence would pull the level well below 0.2 if more than the last 1,600 samples
    // were measured.
    buffer.append(std::vector<float>(20'000, 0.0f));
    buffer.append(std::vector<float>(1'600, 0.2f));
    EXPECT_NEAR(buffer.recentRMS(), 0.2f, 1e-6) << "only the last 1600";
}

TEST(AudioBufferActor, LoudestLevelFindsSpeechAnywhere) {
    AudioBufferActor buffer;
    EXPECT_EQ(buffer.loudestRMS(), 0.0f);
    buffer.append(std::vector<float>(3'200, 0.3f));
    buffer.append(std::vector<float>(16'000, 0.0f));
    EXPECT_EQ(buffer.recentRMS(), 0.0f) << "the speaker has stopped";
    EXPECT_NEAR(buffer.loudestRMS(), 0.3f, 1e-6) << "but said something before";
    // Averaged with silence over 1,600 samples, these 100 would give only 0.125, so they have to
    // be measured as a stretch of their own.
    buffer.append(std::vector<float>(100, 0.5f));
    EXPECT_NEAR(buffer.loudestRMS(), 0.5f, 1e-6) << "the last stretch may be shorter";
}

// The heard revision moves when a pass would hear something new, and only then.
TEST(AudioBufferActor, HeardRevisionIgnoresAppendedSilence) {
    struct Step {
        const char* name;
        std::function<void(AudioBufferActor&)> act;
        bool changes;
    };
    // The steps share one buffer and depend on their order. The 480,000 silent samples push out
    // all 3,072 held before, speech included, so the revision moves although nothing audible was
    // added. The last step takes from a buffer that is already empty, and that counts as a change
    // too.
    const Step steps[] = {
        {"speech", [](auto& b) { b.append(std::vector<float>(1'024, 0.1f)); }, true},
        {"silence", [](auto& b) { b.append(std::vector<float>(1'024, 0.0f)); }, false},
        {"room noise", [](auto& b) { b.append(std::vector<float>(1'024, 0.001f)); }, false},
        {"a snapshot", [](auto& b) { b.takeSnapshot(); }, false},
        {"the oldest dropped", [](auto& b) { b.append(std::vector<float>(480'000, 0.0f)); }, true},
        {"emptied", [](auto& b) { b.clear(); }, true},
        {"taken", [](auto& b) { b.takeAll(); }, true},
    };
    AudioBufferActor buffer;
    for (const auto& step : steps) {
        const auto before = buffer.heardRevision();
        step.act(buffer);
        EXPECT_EQ(buffer.heardRevision() != before, step.changes) << step.name;
    }
    EXPECT_EQ(buffer.takeSnapshot().heardRevision, buffer.heardRevision());
}

TEST(AudioBufferActor, TakeAllEmptiesInTheSameStep) {
    AudioBufferActor buffer;
    // Ten samples over the limit, so the oldest one left has the value 10.
    buffer.append(ramp(480'010));
    EXPECT_EQ(buffer.getBuffer().front(), 10.0f) << "a copy, oldest first";
    EXPECT_EQ(buffer.count(), 480'000u);
    const auto samples = buffer.takeAll();
    EXPECT_EQ(samples.size(), 480'000u);
    EXPECT_EQ(buffer.count(), 0u);
    // The ten dropped samples are forgotten along with the rest.
    EXPECT_EQ(buffer.takeTotalSamplesRemoved(), 0u);
}

platform::AudioBlock block(double rate, std::vector<std::vector<float>> channels) {
    platform::AudioBlock b;
    b.format = {rate, int(channels.size())};
    b.frameCount = channels.empty() ? 0 : channels.front().size();
    // Moved last, because the channel count and the frame count above are read from it.
    b.channels = std::move(channels);
    return b;
}

TEST(ManualResampler, ConvertsToMonoSixteenKilohertz) {
    const auto at48 = manualResampleToMono16k(block(48'000, {ramp(1'024)}), 48'000);
    ASSERT_TRUE(at48);
    // 1,024 samples at a third of the rate give 341.3, rounded down. Output sample i is input
    // sample 3i.
    ASSERT_EQ(at48->size(), 341u);
    for (std::size_t i = 0; i < at48->size(); ++i) {
        ASSERT_FLOAT_EQ((*at48)[i], float(3 * i)) << "sample " << i;
    }

    const auto at44 = manualResampleToMono16k(block(44'100, {ramp(1'024)}), 44'100);
    ASSERT_TRUE(at44);
    // 1,024 × 16,000 / 44,100 is about 371.5, rounded down.
    EXPECT_EQ(at44->size(), 371u);

    const auto stereo =
        manualResampleToMono16k(block(16'000, {{1, 1, 1, 1}, {0, 0, 0, 0}}), 16'000);
    ASSERT_TRUE(stereo);
    // The channels are averaged: (1 + 0) / 2.
    EXPECT_EQ(*stereo, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST(ManualResampler, RefusesWhatItCannotConvert) {
    // The rate passed as an argument counts, not the one in the block, which says 48,000 here.
    EXPECT_FALSE(manualResampleToMono16k(block(48'000, {ramp(16)}), 0));
    EXPECT_FALSE(manualResampleToMono16k(block(48'000, {}), 48'000)) << "no channel data";
    auto zeroChannels = block(48'000, {ramp(16)});
    // The format now says 0 channels although the data still holds one.
    zeroChannels.format.channels = 0;
    EXPECT_FALSE(manualResampleToMono16k(zeroChannels, 48'000));
    // A rate near 0 would stretch the block past the buffer, and past any integer.
    EXPECT_FALSE(manualResampleToMono16k(block(48'000, {ramp(1'024)}), 1e-300));
    // At 34 Hz the block would become about 481,882 samples, more than the buffer's 480,000. At 35
    // Hz it becomes 468,114 and is accepted.
    EXPECT_FALSE(manualResampleToMono16k(block(48'000, {ramp(1'024)}), 34.0));
    EXPECT_EQ(manualResampleToMono16k(block(48'000, {ramp(1'024)}), 35.0)->size(), 468'114u);

    const auto empty = manualResampleToMono16k(block(48'000, {std::vector<float>{}}), 48'000);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // Two samples at 48 kHz make less than one at 16 kHz. That gives an empty result, not a
    // refusal.
    const auto tooShort = manualResampleToMono16k(block(48'000, {{0.1f, 0.2f}}), 48'000);
    ASSERT_TRUE(tooShort);
    EXPECT_TRUE(tooShort->empty());
}

TEST(ManualResampler, LevelIsTwentyFiveTimesTheChannelRms) {
    struct Case {
        float amplitude;
        float level;
    };
    // The RMS of a constant signal is its amplitude, so 0.02 gives 0.5. An amplitude of 0.3 would
    // give 7.5 and is capped at 1.
    for (const auto& c : {Case{0.02f, 0.5f}, Case{0.04f, 1.0f}, Case{0.3f, 1.0f}, Case{0, 0}}) {
        const auto level = inputLevel(block(48'000, {std::vector<float>(480, c.amplitude)}));
        ASSERT_TRUE(level);
        EXPECT_NEAR(*level, c.level, 1e-5) << c.amplitude;
    }
    // A block without frames has no level at all, unlike silence, whose level is 0.
    EXPECT_FALSE(inputLevel(block(48'000, {std::vector<float>{}})));
}

}  // namespace
}  // namespace dovren
