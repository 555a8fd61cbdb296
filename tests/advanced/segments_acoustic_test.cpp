/*
 * Checks AcousticProcessor on generated signals, from plain measures to decisions that depend on
 * earlier calls. Level, crossing, centroid and pitch functions are static and are compared with
 * hand-worked values or with slower reference loops. Voice activity, the noise gate and prosody
 * keep state between calls, so the order of calls within those tests is part of what they check.
 * The prosody tests also supply their own clock, which lets pauses grow without waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <variant>
#include <vector>

#include "advanced/AcousticProcessor.h"
#include "fakes/FinishedTask.h"

namespace dovren {
namespace {

using testing_support::await;

using namespace std::chrono_literals;
using ProsodyMarker = TranscriptionSegment::ProsodyMarker;

// A wave of ±amplitude that changes sign every half period: its autocorrelation is the same at
// every whole period, so the shortest one wins exactly.
std::vector<float> squareWave(std::size_t count, std::size_t period, float amplitude = 0.5f) {
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = (i % period) < period / 2 ? amplitude : -amplitude;
    }
    return samples;
}

// The fixed seed makes each run produce the same samples. The noise also makes it unlikely that
// two lags tie in the pitch search, which would leave the expected answer open.
std::vector<float> noisyTone(std::size_t count, double frequency, int sampleRate,
                             unsigned seed = 7) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = 0.4f * static_cast<float>(std::sin(2 * M_PI * frequency *
                                                        static_cast<double>(i) / sampleRate)) +
                     noise(random);
    }
    return samples;
}

// The autocorrelation search written out plainly, in double precision.
std::optional<std::size_t> referenceBestLag(const std::vector<float>& x, std::size_t minLag,
                                            std::size_t maxLag) {
    std::optional<std::size_t> best;
    double bestCorrelation = 0;
    for (std::size_t lag = minLag; lag < maxLag; ++lag) {
        double sum = 0;
        // Just the pairs that overlap at this lag are summed, and the division below uses their
        // number, so a long lag is not marked down for having fewer pairs.
        for (std::size_t i = 0; i + lag < x.size(); ++i) {
            sum += static_cast<double>(x[i]) * x[i + lag];
        }
        const double correlation = sum / static_cast<double>(x.size() - lag);
        // Starting from zero with a strict comparison has two effects: silence yields no lag at
        // all, and between equal lags the shortest is kept.
        if (correlation > bestCorrelation) {
            bestCorrelation = correlation;
            best = lag;
        }
    }
    return best;
}

TEST(AcousticMeasuresTest, LevelsAndCrossingsOfSmallInputs) {
    // The peak is the largest signed value, not the largest magnitude: -0.9 is further from zero,
    // yet the answer is 0.2.
    EXPECT_FLOAT_EQ(AcousticProcessor::peakLevel(std::vector<float>{-0.9f, 0.2f}), 0.2f);
    // The squares 9 and 16 have a mean of 12.5.
    EXPECT_FLOAT_EQ(AcousticProcessor::rootMeanSquare(std::vector<float>{3.0f, -4.0f}),
                    std::sqrt(12.5f));
    EXPECT_EQ(AcousticProcessor::signChanges(std::vector<float>{0.5f, -0.5f, 0.5f}), 2u);
    // The rate divides by the number of neighbouring pairs: two changes over two pairs give 1. A
    // single sample has no pair and gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(AcousticProcessor::zeroCrossingRate(std::vector<float>{0.5f, -0.5f, 0.5f}),
                    1.0f);
    EXPECT_FLOAT_EQ(AcousticProcessor::zeroCrossingRate(std::vector<float>{0.5f}), 0.0f);
    // Zero counts as non-negative.
    EXPECT_EQ(AcousticProcessor::signChanges(std::vector<float>{0.0f, -0.0f, 1.0f, -1.0f}), 1u);
    EXPECT_EQ(AcousticProcessor::rootMeanSquare({}), 0.0f);
    EXPECT_EQ(AcousticProcessor::peakLevel({}), 0.0f);
}

// The root mean square may differ slightly through rounding, so it has a tolerance. Peak and sign
// changes involve no rounding and must match exactly.
TEST(AcousticMeasuresTest, LongInputsAgreeWithPlainSums) {
    // Lengths around the vector width and the block size, so that every tail is exercised.
    for (std::size_t count : {17u, 255u, 4096u, 4113u, 50001u}) {
        const auto samples = noisyTone(count, 220, 16000, static_cast<unsigned>(count));
        double squares = 0;
        float peak = samples[0];
        std::size_t changes = 0;
        for (std::size_t i = 0; i < count; ++i) {
            squares += static_cast<double>(samples[i]) * samples[i];
            peak = std::max(peak, samples[i]);
            if (i > 0 && ((samples[i - 1] < 0) != (samples[i] < 0))) {
                ++changes;
            }
        }
        EXPECT_NEAR(AcousticProcessor::rootMeanSquare(samples),
                    std::sqrt(squares / static_cast<double>(count)), 1e-5)
            << count;
        EXPECT_EQ(AcousticProcessor::peakLevel(samples), peak) << count;
        EXPECT_EQ(AcousticProcessor::signChanges(samples), changes) << count;
    }
}

TEST(AcousticMeasuresTest, SpectralCentroidNeeds256Samples) {
    // One sample below the minimum, which must give no value instead of a poor estimate.
    EXPECT_EQ(AcousticProcessor::spectralCentroid(squareWave(255, 80), 16000), std::nullopt);
    // 256 samples of a wave with period 80 change sign 6 times: 6 / 256 * 16000 * 0.5.
    const auto centroid = AcousticProcessor::spectralCentroid(squareWave(256, 80), 16000);
    ASSERT_TRUE(centroid);
    // Here the changes are divided by the number of samples, 256, and not by the 255 pairs that
    // zeroCrossingRate would use. The result is 187.5.
    EXPECT_FLOAT_EQ(*centroid, 6.0f / 256.0f * 16000.0f * 0.5f);
}

// Pitch is the sample rate divided by the best lag: 16000 / 80 gives 200 Hz, and 16000 / 40 gives
// exactly the permitted 400 Hz. At 44100 Hz a period of 110 means about 400.9 Hz, which is
// rejected and not replaced by the double period at half the frequency. In the last case the
// longest lag would be 1000000 / 80 = 12500, far beyond the 300 samples.
TEST(AcousticPitchTest, FindsThePeriodOfVoicedInput) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        int sampleRate;
        std::optional<float> expected;
    };
    const std::vector<Case> cases = {
        {"200 Hz square wave", squareWave(4096, 80), 16000, 200.0f},
        {"exactly the upper bound is reported", squareWave(4096, 40), 16000, 400.0f},
        {"just above the upper bound is not", squareWave(8192, 110), 44100, std::nullopt},
        {"too short: 256 samples", squareWave(256, 80), 16000, std::nullopt},
        {"silence has no pitch", std::vector<float>(1024, 0.0f), 16000, std::nullopt},
        {"silence at 44.1 kHz", std::vector<float>(8192, 0.0f), 44100, std::nullopt},
        {"longest lag not shorter than the input", squareWave(300, 80), 1000000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AcousticProcessor::pitch(c.samples, c.sampleRate, 80, 400), c.expected) << c.name;
    }
}

// The bounds turn into lags by division: 16000 / 400 = 40 is searched, while 16000 / 80 = 200 is
// the excluded end. The shortest count, 257, is one above the longest input that is refused.
TEST(AcousticPitchTest, SearchesTheLagsOfTheBoundsLikeThePlainAutocorrelation) {
    // 257 samples at 16 kHz are searched over lags 40 to 199.
    for (std::size_t count : {257u, 1000u, 16000u}) {
        const auto samples = noisyTone(count, 150, 16000, static_cast<unsigned>(count));
        const auto lag = referenceBestLag(samples, 40, 200);
        ASSERT_TRUE(lag) << count;
        const auto pitch = AcousticProcessor::pitch(samples, 16000, 80, 400);
        ASSERT_TRUE(pitch) << count;
        EXPECT_FLOAT_EQ(*pitch, 16000.0f / static_cast<float>(*lag)) << count;
    }
}

// Lags come from dividing the rate by the bounds, so a zero bound would give an infinite lag, and
// a rate of 100 against 400 Hz gives a lag below one. Comparisons with NaN are false, so a check
// that merely looks for bad values would let it through.
TEST(AcousticPitchTest, OddRatesAndBoundsGiveNoPitchInsteadOfAFault) {
    const auto samples = squareWave(2048, 80);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int sampleRate;
        float minFreq;
        float maxFreq;
    };
    for (const Case& c : std::vector<Case>{{"zero rate", 0, 80, 400},
                                           {"negative rate", -16000, 80, 400},
                                           {"rate below the upper bound", 100, 80, 400},
                                           {"zero lower bound", 16000, 0, 400},
                                           {"negative lower bound", 16000, -80, 400},
                                           {"negative upper bound", 16000, 80, -400},
                                           {"zero upper bound", 16000, 80, 0},
                                           {"inverted bounds", 16000, 400, 80},
                                           {"not a number", 16000, nan, nan}}) {
        EXPECT_EQ(AcousticProcessor::pitch(samples, c.sampleRate, c.minFreq, c.maxFreq),
                  std::nullopt)
            << c.name;
    }
}

// The answer is a strict majority over the last five decisions. Two voiced out of three still
// count as speech, two out of four do not, and three out of five do again. The sixth call pushes
// out the first decision, leaving two out of five.
TEST(AcousticProcessorTest, VoiceActivityIsSmoothedOverTheWindow) {
    AcousticProcessor processor;
    const std::vector<float> voiced(160, 0.5f);
    const std::vector<float> silent(160, 0.0f);
    const std::vector<std::pair<const std::vector<float>*, bool>> steps = {
        {&voiced, true},  {&voiced, true}, {&silent, true},
        {&silent, false}, {&voiced, true}, {&silent, false}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(await(processor.detectVoiceActivity(*steps[i].first)), steps[i].second)
            << "call " << i + 1;
    }
    EXPECT_EQ(processor.vadHistory(), (std::vector<bool>{true, false, false, true, false}));

    // Empty input gives false and is not recorded. The size alone cannot show that, since the
    // history is already full, but the exact contents checked after the next call can.
    EXPECT_FALSE(await(processor.detectVoiceActivity({})));
    EXPECT_EQ(processor.vadHistory().size(), 5u);

    // A lowered window keeps the history's length; a window below one acts as one.
    AcousticProcessor::Configuration config;
    config.vadSmoothingWindow = 0;
    await(processor.configure(config));
    // The history drops one old entry for the new one and keeps its five places, so the vote is
    // still two out of five despite the smaller window.
    EXPECT_FALSE(await(processor.detectVoiceActivity(voiced)));
    EXPECT_EQ(processor.vadHistory(), (std::vector<bool>{false, false, true, false, true}));
    AcousticProcessor fresh;
    await(fresh.configure(config));
    EXPECT_TRUE(await(fresh.detectVoiceActivity(voiced)));
    // With an effective window of one, the earlier voiced decision is gone and each answer depends
    // on the current input alone.
    EXPECT_FALSE(await(fresh.detectVoiceActivity(silent)));
    EXPECT_EQ(fresh.vadHistory(), std::vector<bool>{false});
}

// The first quiet input is stored as the noise profile and returned as it came. Later calls set
// samples of small magnitude to zero: -0.0049 goes, -0.006 stays.
TEST(AcousticProcessorTest, NoiseGateLearnsFromTheFirstQuietInput) {
    AcousticProcessor processor;
    // Empty input must not count as the first quiet input, otherwise the next call would no longer
    // be the one that learns.
    EXPECT_TRUE(await(processor.reduceNoise({}, 16000)).empty());

    const std::vector<float> quiet = {0.004f, -0.003f, 0.006f, -0.008f};
    EXPECT_EQ(await(processor.reduceNoise(quiet, 16000)), quiet);
    EXPECT_EQ(processor.noiseProfile(), quiet);

    // From now on every call gates, whatever its loudness, and the profile stays.
    const std::vector<float> loud = {0.9f, 0.004f, -0.0049f, -0.006f, 0.3f};
    EXPECT_EQ(await(processor.reduceNoise(loud, 16000)),
              (std::vector<float>{0.9f, 0.0f, 0.0f, -0.006f, 0.3f}));
    EXPECT_EQ(await(processor.reduceNoise(quiet, 16000)),
              (std::vector<float>{0.0f, 0.0f, 0.006f, -0.008f}));
    EXPECT_EQ(processor.noiseProfile(), quiet);

    // Loud first input is gated without being learned.
    AcousticProcessor other;
    EXPECT_EQ(await(other.reduceNoise(loud, 16000)),
              (std::vector<float>{0.9f, 0.0f, 0.0f, -0.006f, 0.3f}));
    EXPECT_TRUE(other.noiseProfile().empty());
}

// One call fills in all the measures and also adds its voice decision to the shared history, just
// as detectVoiceActivity does.
TEST(AcousticProcessorTest, ExtractsEveryMeasureAndRecordsTheDecision) {
    AcousticProcessor processor;
    const auto tone = squareWave(16000, 80);
    const AudioFeatures features = await(processor.extractFeatures(tone, 16000));
    EXPECT_EQ(features.samples, tone);
    EXPECT_EQ(features.sampleRate, 16000);
    EXPECT_DOUBLE_EQ(features.duration, 1.0);
    EXPECT_FLOAT_EQ(features.rmsLevel, 0.5f);
    EXPECT_FLOAT_EQ(features.peakLevel, 0.5f);
    EXPECT_EQ(features.pitchEstimate, 200.0f);
    ASSERT_TRUE(features.zeroCrossingRate);
    // 16000 samples hold 400 half periods of 40, with a sign change between each two, so 399
    // changes over 15999 pairs.
    EXPECT_FLOAT_EQ(*features.zeroCrossingRate, 399.0f / 15999.0f);
    EXPECT_TRUE(features.spectralCentroid);
    EXPECT_EQ(features.voiceActivityProbability, 1.0f);
    EXPECT_EQ(processor.vadHistory(), std::vector<bool>{true});

    const AudioFeatures silence =
        await(processor.extractFeatures(std::vector<float>(1024, 0.0f), 16000));
    EXPECT_EQ(silence.pitchEstimate, std::nullopt);
    EXPECT_EQ(silence.zeroCrossingRate, 0.0f);

    // A rate of zero with no samples must give a duration of 0 and not the undefined result of 0 /
    // 0.
    const AudioFeatures empty = await(processor.extractFeatures({}, 0));
    EXPECT_EQ(empty.duration, 0.0);
    EXPECT_EQ(empty.rmsLevel, 0.0f);
    EXPECT_EQ(empty.peakLevel, 0.0f);
    EXPECT_EQ(empty.spectralCentroid, std::nullopt);
    EXPECT_EQ(empty.zeroCrossingRate, 0.0f);
    EXPECT_EQ(empty.pitchEstimate, std::nullopt);
    EXPECT_EQ(empty.voiceActivityProbability, 0.0f);
}

// The processor's clock reads now through the captured fixture pointer, so adding to now moves
// time for the next call. Features are written by hand, without samples, so each marker can be
// traced to a single measure.
class ProsodyTest : public ::testing::Test {
  protected:
    static AudioFeatures features(float voiceActivity, std::optional<float> pitch = std::nullopt,
                                  float rms = 0.1f) {
        AudioFeatures f;
        f.sampleRate = 16000;
        f.rmsLevel = rms;
        f.pitchEstimate = pitch;
        f.voiceActivityProbability = voiceActivity;
        return f;
    }
    std::vector<ProsodyMarker> analyze(const AudioFeatures& f, int position = 12) {
        return await(processor.analyzeProsody(f, position));
    }

    core::TimePoint now{};
    AcousticProcessor processor{[this] { return now; }};
};

// The pause runs from the first silent call, not from the previous one: 200 + 400 ms make 0.6 s
// and a pause marker, and another 900 ms make 1.5 s and a paragraph break instead. At 0.2 s there
// is no marker yet.
TEST_F(ProsodyTest, PausesGrowFromTheFirstSilentCallUntilSpeech) {
    EXPECT_TRUE(analyze(features(0)).empty());
    now += 200ms;
    EXPECT_TRUE(analyze(features(0)).empty());
    now += 400ms;
    auto markers = analyze(features(0));
    ASSERT_EQ(markers.size(), 1u);
    const auto* pause = std::get_if<ProsodyMarker::Pause>(&markers[0].type);
    ASSERT_NE(pause, nullptr);
    EXPECT_NEAR(pause->duration, 0.6, 1e-9);
    EXPECT_EQ(markers[0].position, 12);
    now += 900ms;
    markers = analyze(features(0));
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ProsodyMarker::ParagraphBreak>(markers[0].type));

    // Speech clears the start. The two seconds that follow do not count, because the next pause
    // begins only when silence is first seen.
    EXPECT_TRUE(analyze(features(1)).empty());
    EXPECT_EQ(processor.currentPauseStart(), std::nullopt);
    now += 2s;
    EXPECT_TRUE(analyze(features(0)).empty());
    EXPECT_EQ(processor.currentPauseStart(), now);
}

TEST_F(ProsodyTest, IntonationAndEmphasisFollowThePauseAtTheGivenPosition) {
    auto markers = analyze(features(1, 300.0f, 0.4f), 7);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ProsodyMarker::QuestionIntonation>(markers[0].type));
    EXPECT_TRUE(std::holds_alternative<ProsodyMarker::Emphasis>(markers[1].type));
    EXPECT_EQ(markers[0].position, 7);
    EXPECT_EQ(markers[1].position, 7);

    // A silent stretch carries no intonation, whatever pitch it was given.
    analyze(features(0));
    now += 500ms;
    markers = analyze(features(0, 300.0f, 0.4f), 7);
    // The pitch is ignored without voice, but the level of 0.4 still gives emphasis, placed after
    // the pause.
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ProsodyMarker::Pause>(markers[0].type));
    EXPECT_TRUE(std::holds_alternative<ProsodyMarker::Emphasis>(markers[1].type));

    // 250 Hz is not yet a question, while 260 Hz is. A negative position is raised to 0.
    EXPECT_TRUE(analyze(features(1, 250.0f)).empty());
    EXPECT_EQ(analyze(features(1, 260.0f), -3).at(0).position, 0);
}

}  // namespace
}  // namespace dovren
