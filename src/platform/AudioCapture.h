#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Task.h"

namespace dovren::platform {

// The rate every converter produces: 16 kHz mono 32-bit float samples.
inline constexpr double kTargetSampleRate = 16'000.0;

struct AudioFormat {
    double sampleRate = 0;  // frames per second; 0 when no input device is available
    int channels = 0;

    bool operator==(const AudioFormat&) const = default;
};

// Root mean square and peak magnitude of a run of samples.
struct AudioLevel {
    float rms = 0;
    float peak = 0;

    static AudioLevel of(std::span<const float> samples) {
        if (samples.empty()) {
            return {};
        }
        double sumOfSquares = 0;
        float peak = 0;
        for (float sample : samples) {
            sumOfSquares += double(sample) * sample;
            peak = std::max(peak, std::fabs(sample));
        }
        return {float(std::sqrt(sumOfSquares / double(samples.size()))), peak};
    }
};

// One block of captured audio in the input's own format, one sample list per channel (not
// interleaved), every list frameCount long.
struct AudioBlock {
    AudioFormat format;
    std::size_t frameCount = 0;
    std::vector<std::vector<float>> channels;
    // Level of channel 0, measured by the capture.
    AudioLevel level;

    std::span<const float> channel(std::size_t index) const { return channels.at(index); }
};

// The outcome of converting one block: the samples produced (possibly none while the converter
// fills its filter), or an error text when the block could not be converted.
struct ConversionResult {
    std::vector<float> samples;
    std::string error;

    bool failed() const { return !error.empty(); }
};

// Converts a stream of blocks in one input format to 16 kHz mono. Blocks must be handed over in
// order; the converter keeps a little of each block for the next one. Used from one thread at a
// time (the capture thread).
class AudioConverter {
  public:
    virtual ~AudioConverter() = default;

    virtual ConversionResult convert(const AudioBlock& block) = 0;
    // The samples held back at the end of the stream; the converter is then ready for a new
    // stream.
    virtual ConversionResult flush() = 0;
};

// Why capture could not start, or stopped.
class AudioCaptureError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the user is told when there is no input to record from.
inline constexpr const char* kNoAudioInputMessage = "No microphone or sound server is available.";

// The same, with the cause when one is known (AudioCapture::unavailableReason).
inline std::string noAudioInputMessage(const std::string& reason) {
    if (reason.empty()) {
        return kNoAudioInputMessage;
    }
    return "No microphone or sound server is available: " + reason + ".";
}

// One opened input device, for one recording.
class AudioInput {
  public:
    // Called on the capture thread for every block; must not block, and must not stop the
    // input (hand that to another thread).
    using BlockHandler = std::function<void(const AudioBlock&)>;
    // Called once, on the capture thread, when the device fails after a successful start
    // (for instance when it is unplugged); no block follows. The same rules apply.
    using ErrorHandler = std::function<void(const std::string& message)>;

    // Stops the capture if it still runs.
    virtual ~AudioInput() = default;

    // The device's native format; a sample rate of 0 means no input device could be opened.
    virtual AudioFormat format() const = 0;
    // Starts delivering blocks of framesPerBlock frames. Throws AudioCaptureError when the
    // device cannot start.
    virtual void start(std::size_t framesPerBlock, BlockHandler onBlock, ErrorHandler onError) = 0;
    // Stops the capture; when it returns, no handler is running or will run. Harmless when not
    // started or already stopped.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// The microphone: opening the default input device, converters to 16 kHz mono, and the
// permission to record.
class AudioCapture {
  public:
    virtual ~AudioCapture() = default;

    // The default input device in its native format. Never fails: without a usable device the
    // input's format has a sample rate of 0 and starting it throws.
    virtual std::unique_ptr<AudioInput> openDefaultInput() = 0;
    // A converter from the format to 16 kHz mono, or nullptr when none can be made for it.
    virtual std::unique_ptr<AudioConverter> makeConverter(AudioFormat from) = 0;
    // Whether recording is possible (here: a default input device can be opened). Runs its
    // device probe away from the main thread.
    virtual core::Task<bool> requestPermission() = 0;
    // Why there is no input when the sound system knows it beyond "no device" (a configuration
    // that cannot be loaded), in words for the user; empty otherwise.
    virtual std::string unavailableReason() const { return {}; }
    // A check cheap enough for every few seconds, made without opening the device: false once
    // a sound server that recording went through has gone away. True while nothing says
    // otherwise (no sound server in use, or one that has not gone).
    virtual bool soundServerPresent() { return true; }
};

}  // namespace dovren::platform
