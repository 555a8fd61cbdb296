#include "advanced/AcousticProcessor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace dovren {

namespace {

using ProsodyMarker = TranscriptionSegment::ProsodyMarker;

// The loops below keep kLanes independent partial results in a fixed-size array, so that the
// compiler turns the inner loop into vector instructions (a loop of unknown length over a single
// accumulator is not vectorised without reordering the additions, which it may not do). Long
// inputs are taken in blocks: the blocks' single-precision sums add up in double precision, and a
// block with the lags searched by the pitch estimate stays in the first-level cache.
constexpr std::size_t kLanes = 16;
constexpr std::size_t kBlock = 4096;

float dotProduct(const float* a, const float* b, std::size_t count) {
    float lanes[kLanes] = {};
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        for (std::size_t j = 0; j < kLanes; ++j) {
            lanes[j] += a[i + j] * b[i + j];
        }
    }
    float sum = 0;
    for (float lane : lanes) {
        sum += lane;
    }
    for (; i < count; ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

// The pitch search is nearly all of the work, so its kernel is also compiled for processors with
// 256-bit vectors and fused multiply-add, picked at load time when the processor has them.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define PITCH_KERNEL_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define PITCH_KERNEL_CLONES
#endif

// out[k] = the sum of a[i] * b[i + k] for i < count and k < kLagGroup: the products of kLagGroup
// neighbouring lags at once, so that each a[i] is loaded once for all of them.
constexpr std::size_t kLagGroup = 4;
constexpr std::size_t kGroupLanes = 8;

PITCH_KERNEL_CLONES void dotProductsOfLagGroup(const float* a, const float* b, std::size_t count,
                                               float (&out)[kLagGroup]) {
    float lanes0[kGroupLanes] = {};
    float lanes1[kGroupLanes] = {};
    float lanes2[kGroupLanes] = {};
    float lanes3[kGroupLanes] = {};
    std::size_t i = 0;
    for (; i + kGroupLanes <= count; i += kGroupLanes) {
        for (std::size_t j = 0; j < kGroupLanes; ++j) {
            const float value = a[i + j];
            lanes0[j] += value * b[i + j];
            lanes1[j] += value * b[i + j + 1];
            lanes2[j] += value * b[i + j + 2];
            lanes3[j] += value * b[i + j + 3];
        }
    }
    out[0] = out[1] = out[2] = out[3] = 0;
    for (std::size_t j = 0; j < kGroupLanes; ++j) {
        out[0] += lanes0[j];
        out[1] += lanes1[j];
        out[2] += lanes2[j];
        out[3] += lanes3[j];
    }
    for (; i < count; ++i) {
        for (std::size_t k = 0; k < kLagGroup; ++k) {
            out[k] += a[i] * b[i + k];
        }
    }
}

// The pairs (x[i], x[i + 1]) for i < pairs of which exactly one is negative.
std::size_t signChangesOfPairs(const float* x, std::size_t pairs) {
    std::uint32_t lanes[kLanes] = {};
    std::size_t i = 0;
    for (; i + kLanes <= pairs; i += kLanes) {
        for (std::size_t j = 0; j < kLanes; ++j) {
            lanes[j] += static_cast<std::uint32_t>((x[i + j] < 0.0f) != (x[i + j + 1] < 0.0f));
        }
    }
    std::size_t count = 0;
    for (std::uint32_t lane : lanes) {
        count += lane;
    }
    for (; i < pairs; ++i) {
        count += static_cast<std::size_t>((x[i] < 0.0f) != (x[i + 1] < 0.0f));
    }
    return count;
}

}  // namespace

AcousticProcessor::Clock AcousticProcessor::steadyClock() {
    return [] { return std::chrono::steady_clock::now(); };
}

AcousticProcessor::AcousticProcessor(Clock clock) : clock_(std::move(clock)) {}

// --- Measures -------------------------------------------------------------------------------

float AcousticProcessor::rootMeanSquare(std::span<const float> samples) {
    if (samples.empty()) {
        return 0;
    }
    double total = 0;
    for (std::size_t begin = 0; begin < samples.size(); begin += kBlock) {
        const float* block = samples.data() + begin;
        total += dotProduct(block, block, std::min(kBlock, samples.size() - begin));
    }
    return static_cast<float>(std::sqrt(total / static_cast<double>(samples.size())));
}

float AcousticProcessor::peakLevel(std::span<const float> samples) {
    if (samples.empty()) {
        return 0;
    }
    const float* x = samples.data();
    float lanes[kLanes];
    std::fill(std::begin(lanes), std::end(lanes), x[0]);
    std::size_t i = 0;
    for (; i + kLanes <= samples.size(); i += kLanes) {
        for (std::size_t j = 0; j < kLanes; ++j) {
            lanes[j] = x[i + j] > lanes[j] ? x[i + j] : lanes[j];
        }
    }
    float peak = lanes[0];
    for (float lane : lanes) {
        peak = std::max(peak, lane);
    }
    for (; i < samples.size(); ++i) {
        peak = std::max(peak, x[i]);
    }
    return peak;
}

std::size_t AcousticProcessor::signChanges(std::span<const float> samples) {
    if (samples.size() < 2) {
        return 0;
    }
    const std::size_t pairs = samples.size() - 1;
    std::size_t total = 0;
    for (std::size_t begin = 0; begin < pairs; begin += kBlock) {
        total += signChangesOfPairs(samples.data() + begin, std::min(kBlock, pairs - begin));
    }
    return total;
}

float AcousticProcessor::zeroCrossingRate(std::span<const float> samples) {
    if (samples.size() < 2) {
        return 0;
    }
    return static_cast<float>(signChanges(samples)) / static_cast<float>(samples.size() - 1);
}

std::optional<float> AcousticProcessor::spectralCentroid(std::span<const float> samples,
                                                         int sampleRate) {
    if (samples.size() < minSpectralSamples) {
        return std::nullopt;
    }
    return static_cast<float>(signChanges(samples)) / static_cast<float>(samples.size()) *
           static_cast<float>(sampleRate) * 0.5f;
}

std::optional<float> AcousticProcessor::pitch(std::span<const float> samples, int sampleRate,
                                              float minFreq, float maxFreq) {
    const std::size_t n = samples.size();
    if (n < minPitchSamples || sampleRate <= 0) {
        return std::nullopt;
    }
    const float rate = static_cast<float>(sampleRate);
    // The lag range comes from the frequency bounds; a bound that is zero, negative or not a
    // number would give no lag, an infinite one or a negative one, so both ends are clamped to
    // 1..n before they are used as indices.
    const float longestLag = rate / minFreq;
    if (!(longestLag < static_cast<float>(n))) {
        return std::nullopt;
    }
    const float shortestLag = rate / maxFreq;
    const std::size_t maxLag = longestLag >= 1 ? static_cast<std::size_t>(longestLag) : 0;
    const std::size_t minLag = !(shortestLag >= 1) ? 1
                               : shortestLag >= static_cast<float>(n)
                                   ? n
                                   : static_cast<std::size_t>(shortestLag);
    if (minLag >= maxLag) {
        return std::nullopt;
    }

    const float* x = samples.data();
    std::vector<double> sums(maxLag - minLag, 0.0);
    for (std::size_t begin = 0; begin + minLag < n; begin += kBlock) {
        const std::size_t blockEnd = std::min(begin + kBlock, n);
        std::size_t lag = minLag;
        // Four lags at a time while the block holds all their products, then one at a time.
        for (; lag + kLagGroup <= maxLag && blockEnd + lag + kLagGroup - 1 <= n; lag += kLagGroup) {
            float group[kLagGroup];
            dotProductsOfLagGroup(x + begin, x + begin + lag, blockEnd - begin, group);
            for (std::size_t k = 0; k < kLagGroup; ++k) {
                sums[lag + k - minLag] += group[k];
            }
        }
        for (; lag < maxLag && begin + lag < n; ++lag) {
            const std::size_t end = std::min(blockEnd, n - lag);
            sums[lag - minLag] += dotProduct(x + begin, x + begin + lag, end - begin);
        }
    }

    // Only a positive correlation counts; ties keep the shorter lag. Silence correlates nowhere
    // and so has no pitch.
    std::optional<std::size_t> bestLag;
    double bestCorrelation = 0;
    for (std::size_t lag = minLag; lag < maxLag; ++lag) {
        const double correlation = sums[lag - minLag] / static_cast<double>(n - lag);
        if (correlation > bestCorrelation) {
            bestCorrelation = correlation;
            bestLag = lag;
        }
    }
    if (!bestLag) {
        return std::nullopt;
    }
    const float estimate = rate / static_cast<float>(*bestLag);
    if (estimate < minFreq || estimate > maxFreq) {
        return std::nullopt;
    }
    return estimate;
}

// --- Stateful operations --------------------------------------------------------------------

core::Task<void> AcousticProcessor::configure(Configuration config) {
    std::lock_guard lock(mutex_);
    config_ = config;
    co_return;
}

core::Task<std::vector<AcousticProcessor::ProsodyMarker>> AcousticProcessor::analyzeProsody(
    AudioFeatures features, int textPosition) {
    std::lock_guard lock(mutex_);
    const bool voiced = features.voiceActivityProbability > 0.5f;
    std::vector<ProsodyMarker::MarkerType> types;
    if (voiced) {
        currentPauseStart_.reset();
    } else if (!currentPauseStart_) {
        currentPauseStart_ = clock_();
    } else {
        // The start stays, so every further silent call reports the whole pause so far.
        const double elapsed =
            std::chrono::duration<double>(clock_() - *currentPauseStart_).count();
        if (elapsed > config_.longPauseThreshold) {
            types.emplace_back(ProsodyMarker::ParagraphBreak{});
        } else if (elapsed > config_.pauseThreshold) {
            types.emplace_back(ProsodyMarker::Pause{elapsed});
        }
    }
    // Intonation needs a voice: a pitch reported for a silent stretch is not a question.
    if (voiced && features.pitchEstimate && *features.pitchEstimate > questionPitch) {
        types.emplace_back(ProsodyMarker::QuestionIntonation{});
    }
    if (features.rmsLevel > emphasisLevel) {
        types.emplace_back(ProsodyMarker::Emphasis{});
    }
    std::vector<ProsodyMarker> markers;
    for (auto& type : types) {
        markers.push_back(ProsodyMarker{std::move(type), std::max(textPosition, 0)});
    }
    co_return markers;
}

bool AcousticProcessor::recordVoiceActivity(std::span<const float> samples) {
    if (samples.empty()) {
        return false;
    }
    const bool voiced = rootMeanSquare(samples) > config_.vadThreshold;
    const std::size_t window = static_cast<std::size_t>(std::max(config_.vadSmoothingWindow, 1));
    if (vadHistory_.size() >= window) {
        vadHistory_.pop_front();
    }
    vadHistory_.push_back(voiced);
    const auto voicedCount =
        static_cast<std::size_t>(std::count(vadHistory_.begin(), vadHistory_.end(), true));
    return voicedCount > vadHistory_.size() / 2;
}

core::Task<bool> AcousticProcessor::detectVoiceActivity(std::vector<float> samples) {
    std::lock_guard lock(mutex_);
    co_return recordVoiceActivity(samples);
}

void AcousticProcessor::updateNoiseProfile(std::span<const float> samples) {
    if (noiseProfile_.empty()) {
        noiseProfile_.assign(samples.begin(), samples.end());
        return;
    }
    const std::size_t count = std::min(noiseProfile_.size(), samples.size());
    for (std::size_t i = 0; i < count; ++i) {
        noiseProfile_[i] = samples[i] * 0.1f + noiseProfile_[i] * 0.9f;
    }
}

core::Task<std::vector<float>> AcousticProcessor::reduceNoise(std::vector<float> samples,
                                                              int /*sampleRate*/) {
    std::lock_guard lock(mutex_);
    if (samples.empty()) {
        co_return samples;
    }
    if (noiseProfile_.empty() && rootMeanSquare(samples) < 10 * config_.noiseFloor) {
        updateNoiseProfile(samples);
        co_return samples;
    }
    const float gate = 5 * config_.noiseFloor;
    for (float& sample : samples) {
        sample = std::fabs(sample) < gate ? 0.0f : sample;
    }
    co_return samples;
}

core::Task<std::optional<float>> AcousticProcessor::estimatePitch(std::vector<float> samples,
                                                                  int sampleRate) {
    std::lock_guard lock(mutex_);
    co_return pitch(samples, sampleRate, config_.pitchMinFreq, config_.pitchMaxFreq);
}

core::Task<std::optional<float>> AcousticProcessor::calculateSpectralCentroid(
    std::vector<float> samples, int sampleRate) {
    co_return spectralCentroid(samples, sampleRate);
}

core::Task<float> AcousticProcessor::calculateZeroCrossingRate(std::vector<float> samples) {
    co_return zeroCrossingRate(samples);
}

core::Task<AudioFeatures> AcousticProcessor::extractFeatures(std::vector<float> samples,
                                                             int sampleRate) {
    std::lock_guard lock(mutex_);
    AudioFeatures features;
    features.rmsLevel = rootMeanSquare(samples);
    features.peakLevel = peakLevel(samples);
    features.voiceActivityProbability = recordVoiceActivity(samples) ? 1.0f : 0.0f;
    features.spectralCentroid = spectralCentroid(samples, sampleRate);
    features.zeroCrossingRate = zeroCrossingRate(samples);
    features.pitchEstimate = pitch(samples, sampleRate, config_.pitchMinFreq, config_.pitchMaxFreq);
    features.sampleRate = sampleRate;
    features.duration =
        sampleRate > 0 ? static_cast<double>(samples.size()) / static_cast<double>(sampleRate) : 0;
    features.samples = std::move(samples);
    co_return features;
}

// --- Inspection -----------------------------------------------------------------------------

AcousticProcessor::Configuration AcousticProcessor::configuration() const {
    std::lock_guard lock(mutex_);
    return config_;
}

std::vector<float> AcousticProcessor::noiseProfile() const {
    std::lock_guard lock(mutex_);
    return noiseProfile_;
}

std::vector<bool> AcousticProcessor::vadHistory() const {
    std::lock_guard lock(mutex_);
    return {vadHistory_.begin(), vadHistory_.end()};
}

std::optional<core::TimePoint> AcousticProcessor::currentPauseStart() const {
    std::lock_guard lock(mutex_);
    return currentPauseStart_;
}

}  // namespace dovren
