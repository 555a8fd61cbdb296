#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioCapture.h"

namespace dovren::fakes {

// A microphone driven by the test: pushBlock delivers a block to the running input on the
// calling thread (standing in for the capture thread). The converter averages the channels and
// resamples linearly, block by block; failNextConversions makes the next conversions fail.
class FakeAudioCapture final : public platform::AudioCapture {
  public:
    platform::AudioFormat format{48'000, 1};
    bool permissionGranted = true;
    bool canMakeConverter = true;
    // When set, starting an input throws AudioCaptureError with this message.
    std::string startFailure;
    int failNextConversions = 0;
    // What unavailableReason() answers.
    std::string reason;

    int permissionRequests = 0;
    int inputsOpened = 0;
    int convertersMade = 0;

    std::unique_ptr<platform::AudioInput> openDefaultInput() override;
    std::unique_ptr<platform::AudioConverter> makeConverter(platform::AudioFormat from) override;
    core::Task<bool> requestPermission() override;
    std::string unavailableReason() const override { return reason; }

    // Delivers one block to the running input; returns false when no input is running.
    bool pushBlock(const platform::AudioBlock& block);
    // A block of the capture's format with every channel holding `samples`.
    platform::AudioBlock makeBlock(const std::vector<float>& samples) const;
    bool pushSamples(const std::vector<float>& samples) { return pushBlock(makeBlock(samples)); }
    // Reports a device failure to the running input, which then stops.
    bool failDevice(const std::string& message);
    bool isCapturing() const;
    std::size_t lastFramesPerBlock() const;

  private:
    struct Session {
        std::mutex mutex;
        bool running = false;
        std::size_t framesPerBlock = 0;
        platform::AudioInput::BlockHandler onBlock;
        platform::AudioInput::ErrorHandler onError;
    };
    class Input;
    class Converter;

    std::shared_ptr<Session> session_ = std::make_shared<Session>();
};

}  // namespace dovren::fakes
