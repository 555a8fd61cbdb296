#include "linux/PortAudioCapture.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>

#include "linux/PortAudioSystem.h"
#include "linux/SoxrConverter.h"

namespace dovren::desktop {

using platform::AudioBlock;
using platform::AudioCaptureError;
using platform::AudioFormat;

namespace {

constexpr int kMostChannels = 2;

struct DefaultInput {
    PaDeviceIndex device = paNoDevice;
    AudioFormat format;
    PaTime latency = 0;
};

// Call with PortAudio's lock held.
DefaultInput findDefaultInput() {
    DefaultInput input;
    input.device = Pa_GetDefaultInputDevice();
    const PaDeviceInfo* info =
        input.device == paNoDevice ? nullptr : Pa_GetDeviceInfo(input.device);
    if (!info || info->maxInputChannels <= 0 || !(info->defaultSampleRate > 0)) {
        input.device = paNoDevice;
        return input;
    }
    input.format = {info->defaultSampleRate, std::min(info->maxInputChannels, kMostChannels)};
    input.latency = info->defaultLowInputLatency;
    return input;
}

PaStreamParameters parametersOf(const DefaultInput& input) {
    PaStreamParameters parameters{};
    parameters.device = input.device;
    parameters.channelCount = input.format.channels;
    parameters.sampleFormat = paFloat32 | paNonInterleaved;
    parameters.suggestedLatency = input.latency;
    return parameters;
}

class PortAudioInput final : public platform::AudioInput {
  public:
    PortAudioInput() {
        bool available = false;
        auto lock = PortAudioSystem::instance().lock(available);
        if (available) {
            input_ = findDefaultInput();
        }
    }

    ~PortAudioInput() override { stop(); }

    AudioFormat format() const override { return input_.format; }

    void start(std::size_t framesPerBlock, BlockHandler onBlock, ErrorHandler onError) override {
        if (input_.device == paNoDevice) {
            throw AudioCaptureError("No microphone is available.");
        }
        stop();
        onBlock_ = std::move(onBlock);
        onError_ = std::move(onError);
        stopping_ = false;

        bool available = false;
        auto& system = PortAudioSystem::instance();
        auto lock = system.lock(available);
        const auto parameters = parametersOf(input_);
        PaError error =
            Pa_OpenStream(&stream_, &parameters, nullptr, input_.format.sampleRate,
                          unsigned(framesPerBlock), paClipOff, &PortAudioInput::onAudio, this);
        if (error != paNoError) {
            stream_ = nullptr;
            throw AudioCaptureError(Pa_GetErrorText(error));
        }
        system.streamOpened();
        Pa_SetStreamFinishedCallback(stream_, &PortAudioInput::onFinished);
        error = Pa_StartStream(stream_);
        if (error != paNoError) {
            Pa_CloseStream(stream_);
            stream_ = nullptr;
            system.streamClosed();
            throw AudioCaptureError(Pa_GetErrorText(error));
        }
    }

    void stop() override {
        if (!stream_) {
            return;
        }
        stopping_ = true;
        bool available = false;
        auto& system = PortAudioSystem::instance();
        auto lock = system.lock(available);
        // Aborting returns once the capture thread has left the callback for good.
        Pa_AbortStream(stream_);
        Pa_CloseStream(stream_);
        stream_ = nullptr;
        system.streamClosed();
    }

    bool isRunning() const override { return stream_ && !failed_.load(); }

  private:
    static int onAudio(const void* input, void*, unsigned long frames,
                       const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* user) {
        auto& self = *static_cast<PortAudioInput*>(user);
        if (!input || frames == 0) {
            return paContinue;
        }
        const auto* const* channels = static_cast<const float* const*>(input);
        AudioBlock block;
        block.format = self.input_.format;
        block.frameCount = frames;
        block.channels.reserve(std::size_t(block.format.channels));
        for (int c = 0; c < block.format.channels; ++c) {
            block.channels.emplace_back(channels[c], channels[c] + frames);
        }
        block.level = platform::AudioLevel::of(block.channels.front());
        self.onBlock_(block);
        return paContinue;
    }

    // Runs when the stream ends; unless stop() ended it, the device failed.
    static void onFinished(void* user) {
        auto& self = *static_cast<PortAudioInput*>(user);
        if (!self.stopping_.load() && !self.failed_.exchange(true) && self.onError_) {
            self.onError_("The microphone stopped delivering audio.");
        }
    }

    DefaultInput input_;
    PaStream* stream_ = nullptr;
    BlockHandler onBlock_;
    ErrorHandler onError_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> failed_{false};
};

}  // namespace

PortAudioCapture::PortAudioCapture(core::Scheduler& scheduler) : scheduler_(scheduler) {}

std::unique_ptr<platform::AudioInput> PortAudioCapture::openDefaultInput() {
    return std::make_unique<PortAudioInput>();
}

std::unique_ptr<platform::AudioConverter> PortAudioCapture::makeConverter(AudioFormat from) {
    return SoxrConverter::make(from);
}

bool PortAudioCapture::canOpenDefaultInput() {
    bool available = false;
    auto& system = PortAudioSystem::instance();
    auto lock = system.lock(available);
    if (!available) {
        return false;
    }
    system.refreshDevices();
    const auto input = findDefaultInput();
    if (input.device == paNoDevice) {
        return false;
    }
    const auto parameters = parametersOf(input);
    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, &parameters, nullptr, input.format.sampleRate, 1024, paClipOff,
                      nullptr, nullptr) != paNoError) {
        return false;
    }
    Pa_CloseStream(stream);
    return true;
}

core::Task<bool> PortAudioCapture::requestPermission() {
    auto probe = core::onWorker(scheduler_, [] { return canOpenDefaultInput(); });
    const bool granted = co_await probe;
    co_return granted;
}

}  // namespace dovren::desktop
