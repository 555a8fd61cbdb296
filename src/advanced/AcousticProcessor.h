#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "core/Scheduler.h"
#include "core/Task.h"
#include "records/AudioFeatures.h"
#include "records/TranscriptionSegment.h"

namespace dovren {

// Simple acoustic measures of a stretch of samples (loudness, zero crossings, a pitch estimate by
// autocorrelation, smoothed voice activity, a noise gate) and the prosody markers derived from
// them: pauses measured between successive calls, question intonation and emphasis.
// Operations run one at a time under the processor's lock; each instance has its own state.
class AcousticProcessor {
  public:
    struct Configuration {
        float vadThreshold = 0.02f;       // RMS above which a frame counts as voiced
        int vadSmoothingWindow = 5;       // frame decisions kept for smoothing (at least 1 is used)
        float noiseFloor = 0.001f;        // base level of the noise gate
        float pitchMinFreq = 80;          // hertz
        float pitchMaxFreq = 400;         // hertz
        double pauseThreshold = 0.3;      // seconds of silence before a pause marker
        double longPauseThreshold = 1.0;  // seconds of silence before a paragraph break
    };

    using ProsodyMarker = TranscriptionSegment::ProsodyMarker;
    // Monotonic time, for measuring silences between calls.
    using Clock = std::function<core::TimePoint()>;

    static constexpr std::size_t minSpectralSamples = 256;
    static constexpr std::size_t minPitchSamples = 257;
    static constexpr float questionPitch = 250;
    static constexpr float emphasisLevel = 0.3f;

    static Clock steadyClock();

    explicit AcousticProcessor(Clock clock = steadyClock());
    AcousticProcessor(const AcousticProcessor&) = delete;
    AcousticProcessor& operator=(const AcousticProcessor&) = delete;

    // Replaces the whole configuration; the voice-activity history and noise profile stay.
    core::Task<void> configure(Configuration config);
    // Markers for one stretch of audio, placed at `textPosition` (in characters): the end of the
    // text recognised from that audio, which is where its silence or intonation falls. Call it
    // once per stretch as the audio arrives: a pause is the time since the first silent call.
    core::Task<std::vector<ProsodyMarker>> analyzeProsody(AudioFeatures features, int textPosition);
    // Whether the recent frames are mostly voiced; records this frame's decision.
    core::Task<bool> detectVoiceActivity(std::vector<float> samples);
    // The samples with quiet ones set to zero; the first quiet input is learned as the noise
    // profile and returned unchanged. `sampleRate` is not used.
    core::Task<std::vector<float>> reduceNoise(std::vector<float> samples, int sampleRate);
    core::Task<std::optional<float>> estimatePitch(std::vector<float> samples, int sampleRate);
    core::Task<std::optional<float>> calculateSpectralCentroid(std::vector<float> samples,
                                                               int sampleRate);
    core::Task<float> calculateZeroCrossingRate(std::vector<float> samples);
    // Every measure at once; records a voice-activity decision as a side effect.
    core::Task<AudioFeatures> extractFeatures(std::vector<float> samples, int sampleRate);

    // The state, for inspection.
    Configuration configuration() const;
    std::vector<float> noiseProfile() const;
    std::vector<bool> vadHistory() const;
    std::optional<core::TimePoint> currentPauseStart() const;

    // The measures themselves, pure functions over the samples.
    static float rootMeanSquare(std::span<const float> samples);
    // The largest value (not the largest magnitude); 0 for no samples.
    static float peakLevel(std::span<const float> samples);
    // Neighbouring pairs of which exactly one sample is negative (zero counts as non-negative).
    static std::size_t signChanges(std::span<const float> samples);
    static float zeroCrossingRate(std::span<const float> samples);
    static std::optional<float> spectralCentroid(std::span<const float> samples, int sampleRate);
    // Autocorrelation over the lags of minFreq..maxFreq; absent for short input, for a sample
    // rate or bounds that leave no lag to search, when no lag correlates positively (silence),
    // and when the result falls outside the bounds.
    static std::optional<float> pitch(std::span<const float> samples, int sampleRate, float minFreq,
                                      float maxFreq);

  private:
    bool recordVoiceActivity(std::span<const float> samples);
    void updateNoiseProfile(std::span<const float> samples);

    Clock clock_;
    mutable std::mutex mutex_;
    Configuration config_;
    std::vector<float> noiseProfile_;
    std::deque<bool> vadHistory_;
    std::optional<core::TimePoint> currentPauseStart_;
};

}  // namespace dovren
