/*
 * Feeds generated sine waves through the converter and checks the 16 kHz mono output: its length,
 * its tone, the averaging of channels, a clean start after a flush, and the refusal of input that
 * does not fit. sineBlocks makes the input, and convertAll pushes it through block by block and
 * flushes at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "linux/SoxrConverter.h"

namespace dovren::desktop {
namespace {

using platform::AudioBlock;
using platform::AudioFormat;

// Blocks of a sine wave, the same on every channel except that the second channel is inverted
// when `opposite` (so that the average is silence).
std::vector<AudioBlock> sineBlocks(AudioFormat format, double frequency, std::size_t frames,
                                   std::size_t blockFrames, bool opposite = false) {
    std::vector<AudioBlock> blocks;
    for (std::size_t start = 0; start < frames; start += blockFrames) {
        AudioBlock block;
        block.format = format;
        // The last block holds what is left: 48000 frames in blocks of 1024 give 46 full blocks
        // and one of 896.
        block.frameCount = std::min(blockFrames, frames - start);
        block.channels.assign(std::size_t(format.channels), std::vector<float>(block.frameCount));
        for (std::size_t i = 0; i < block.frameCount; ++i) {
            // The phase comes from the position in the whole stream, not in the block, so the wave
            // runs on without a jump where blocks meet.
            const auto value = float(0.5 * std::sin(2 * std::numbers::pi * frequency *
                                                    double(start + i) / format.sampleRate));
            for (std::size_t c = 0; c < block.channels.size(); ++c) {
                block.channels[c][i] = (opposite && c == 1) ? -value : value;
            }
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<float> convertAll(SoxrConverter& converter, const std::vector<AudioBlock>& blocks) {
    std::vector<float> out;
    for (const auto& block : blocks) {
        auto result = converter.convert(block);
        EXPECT_FALSE(result.failed()) << result.error;
        out.insert(out.end(), result.samples.begin(), result.samples.end());
    }
    // The resampler holds back samples until it has seen what follows them. Without the flush the
    // output would be too short, and the next stream would not start afresh.
    auto rest = converter.flush();
    EXPECT_FALSE(rest.failed()) << rest.error;
    out.insert(out.end(), rest.samples.begin(), rest.samples.end());
    return out;
}

class SoxrConverterRates : public testing::TestWithParam<AudioFormat> {};

TEST_P(SoxrConverterRates, ResamplesOneSecondToSixteenThousandSamplesOfTheSameTone) {
    const auto format = GetParam();
    auto converter = SoxrConverter::make(format);
    ASSERT_TRUE(converter);
    const auto out =
        convertAll(*converter, sineBlocks(format, 440, std::size_t(format.sampleRate), 1024));
    // Stops the test here if the output is too short, as the loop below reads up to index 14999.
    ASSERT_NEAR(double(out.size()), 16000.0, 2.0);
    // Away from the edges, the output is the same 440 Hz tone at 16 kHz.
    double error = 0;
    // Leaves out 1000 samples, or 62.5 ms, at each end, where the filter reaches past the signal.
    // Comparing index by index also shows that the output is not delayed.
    for (std::size_t i = 1000; i < 15000; ++i) {
        error = std::max(error, std::fabs(out[i] - 0.5 * std::sin(2 * std::numbers::pi * 440 *
                                                                  double(i) / 16000.0)));
    }
    EXPECT_LT(error, 0.01);
}

// Covers rates above 16 kHz, the same rate, where only the channels are mixed, and a lower one
// that has to be raised.
INSTANTIATE_TEST_SUITE_P(Formats, SoxrConverterRates,
                         testing::Values(AudioFormat{48000, 1}, AudioFormat{44100, 2},
                                         AudioFormat{22050, 1}, AudioFormat{16000, 2},
                                         AudioFormat{8000, 1}));

TEST(SoxrConverter, AveragesTheChannels) {
    const AudioFormat stereo{48000, 2};
    auto converter = SoxrConverter::make(stereo);
    // The channels are v and -v, so their average is 0; taking just one of them would give values
    // up to 0.5.
    const auto out = convertAll(*converter, sineBlocks(stereo, 440, 48000, 1024, true));
    for (float sample : out) {
        ASSERT_NEAR(sample, 0.0f, 1e-6f);
    }
}

TEST(SoxrConverter, FlushEndsTheStreamAndTheNextStreamStartsClean) {
    const AudioFormat format{44100, 1};
    auto converter = SoxrConverter::make(format);
    const auto blocks = sineBlocks(format, 300, 22050, 1024);
    const auto first = convertAll(*converter, blocks);
    const auto second = convertAll(*converter, blocks);
    // Exact equality: anything left over from the first stream would change the start of the
    // second.
    EXPECT_EQ(first, second);
}

TEST(SoxrConverter, RefusesOtherFormatsAndImpossibleOnes) {
    EXPECT_FALSE(SoxrConverter::make({0, 1}));
    EXPECT_FALSE(SoxrConverter::make({48000, 0}));
    auto converter = SoxrConverter::make({48000, 1});
    const auto other = sineBlocks({44100, 1}, 440, 1024, 1024);
    EXPECT_TRUE(converter->convert(other.front()).failed());
    auto shortChannel = sineBlocks({48000, 1}, 440, 1024, 1024).front();
    // frameCount still says 1024 while the channel holds 10 samples; the converter must notice
    // this instead of reading past the end.
    shortChannel.channels[0].resize(10);
    EXPECT_TRUE(converter->convert(shortChannel).failed());
}

}  // namespace
}  // namespace dovren::desktop

namespace dovren::platform {
// GoogleTest finds this by argument-dependent lookup, so it must be in the namespace of
// AudioFormat. It shows a format as "44100 Hz x2".
void PrintTo(const AudioFormat& format, std::ostream* out) {
    *out << format.sampleRate << " Hz x" << format.channels;
}
}  // namespace dovren::platform
