#include "linux/PortAudioCapture.h"

#include <portaudio.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iostream>
#include <memory>
#include <thread>
#include <utility>

#include "linux/PortAudioStreamState.h"
#include "linux/PortAudioSystem.h"
#include "linux/PortAudioWatchdog.h"
#include "linux/SoxrConverter.h"

namespace dovren::desktop {

using platform::AudioBlock;
using platform::AudioCaptureError;
using platform::AudioFormat;

namespace {

constexpr int kMostChannels = 2;
// How long stop() waits for the stream to close (a healthy close takes milliseconds); the
// end of the session allows about a second for everything.
constexpr auto kStopWait = std::chrono::milliseconds(500);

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

// Aborts and closes the stream on a thread of its own and waits at most kStopWait for it:
// PortAudio's abort joins its capture thread, and when the sound server goes away that thread
// can end up spinning for good with cancellation off. The abort runs outside PortAudio's lock,
// so that such a stream blocks nothing else; it still counts as open, which keeps the library
// from being restarted under it. Returns false when it gave up.
bool closeWithin(PaStream* stream, std::shared_ptr<PortAudioStreamState> state) {
    auto closed = std::make_shared<std::promise<void>>();
    auto done = closed->get_future();
    std::thread([stream, state = std::move(state), closed] {
        Pa_AbortStream(stream);
        bool available = false;
        auto& system = PortAudioSystem::instance();
        if (auto lock = system.lock(available); lock.owns_lock()) {
            Pa_CloseStream(stream);
            system.streamClosed();
        }
        closed->set_value();
    }).detach();
    return done.wait_for(kStopWait) == std::future_status::ready;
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
            throw AudioCaptureError(platform::kNoAudioInputMessage);
        }
        stop();
        state_ = std::make_shared<PortAudioStreamState>(input_.format, std::move(onBlock),
                                                        std::move(onError));

        bool available = false;
        auto& system = PortAudioSystem::instance();
        auto lock = system.lock(available);
        if (!available) {
            throw AudioCaptureError(platform::kNoAudioInputMessage);
        }
        const auto parameters = parametersOf(input_);
        PaError error = Pa_OpenStream(&stream_, &parameters, nullptr, input_.format.sampleRate,
                                      unsigned(framesPerBlock), paClipOff, &PortAudioInput::onAudio,
                                      state_.get());
        if (error != paNoError) {
            stream_ = nullptr;
            failToStart(error);
        }
        system.streamOpened();
        Pa_SetStreamFinishedCallback(stream_, &PortAudioInput::onFinished);
        error = Pa_StartStream(stream_);
        if (error != paNoError) {
            Pa_CloseStream(stream_);
            stream_ = nullptr;
            system.streamClosed();
            failToStart(error);
        }
        watchForLostServer(state_, parameters);
    }

    void stop() override {
        if (!stream_) {
            return;
        }
        state_->stop();
        if (!closeWithin(std::exchange(stream_, nullptr), state_)) {
            std::cerr << "PortAudioCapture: the sound server did not let the microphone stream "
                         "close; it was left behind\n";
        }
    }

    bool isRunning() const override { return stream_ && !state_->failed(); }

  private:
    // Every failure to open or start the default input means, in practice, that the sound
    // server or the device has gone; PortAudio's own words stay in the log.
    [[noreturn]] static void failToStart(PaError error) {
        std::cerr << "PortAudioCapture: the default input did not start: " << Pa_GetErrorText(error)
                  << "\n";
        throw AudioCaptureError(platform::kNoAudioInputMessage);
    }

    static int onAudio(const void* input, void*, unsigned long frames,
                       const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* user) {
        auto& state = *static_cast<PortAudioStreamState*>(user);
        if (!input || frames == 0) {
            return paContinue;
        }
        const auto* const* channels = static_cast<const float* const*>(input);
        AudioBlock block;
        block.format = state.format();
        block.frameCount = frames;
        block.channels.reserve(std::size_t(block.format.channels));
        for (int c = 0; c < block.format.channels; ++c) {
            block.channels.emplace_back(channels[c], channels[c] + frames);
        }
        block.level = platform::AudioLevel::of(block.channels.front());
        return state.deliver(block) ? paContinue : paAbort;
    }

    // Runs when the stream ends; unless stop() ended it, the device failed.
    static void onFinished(void* user) { static_cast<PortAudioStreamState*>(user)->fail(); }

    DefaultInput input_;
    PaStream* stream_ = nullptr;
    std::shared_ptr<PortAudioStreamState> state_;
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
    return PortAudioSystem::tryOpening(parametersOf(input), input.format.sampleRate) == paNoError;
}

namespace {

// The sockets of the session's sound servers: PulseAudio's (or PipeWire's stand-in for it), as
// PULSE_SERVER names it or in the runtime folder, and PipeWire's own.
std::vector<std::string> soundServerSockets() {
    std::vector<std::string> sockets;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime && *runtime ? runtime : "";
    const char* pulse = std::getenv("PULSE_SERVER");
    if (pulse && *pulse) {
        std::string_view first(pulse);
        first = first.substr(0, first.find(' '));
        if (first.starts_with("unix:")) {
            sockets.emplace_back(first.substr(5));
        } else if (first.starts_with("/")) {
            sockets.emplace_back(first);
        }
    } else if (!folder.empty()) {
        sockets.push_back(folder + "/pulse/native");
    }
    if (!folder.empty()) {
        sockets.push_back(folder + "/pipewire-0");
    }
    return sockets;
}

// Whether a server listens on the socket. A full backlog counts as listening.
bool listening(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return true;  // nothing known
    }
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
        errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return connected;
}

}  // namespace

bool PortAudioCapture::soundServerPresent() {
    bool present = true;
    for (const auto& socket : soundServerSockets()) {
        if (listening(socket)) {
            serversSeen_.insert(socket);
        } else if (serversSeen_.contains(socket)) {
            present = false;
        }
    }
    return present;
}

std::string PortAudioCapture::unavailableReason() const {
    return PortAudioSystem::instance().configurationProblem();
}

core::Task<bool> PortAudioCapture::requestPermission() {
    auto probe = core::onWorker(scheduler_, [] { return canOpenDefaultInput(); });
    const bool granted = co_await probe;
    if (granted) {
        // The servers the microphone is found through now are the ones to watch: one that went
        // away without taking the microphone with it is no longer looked for.
        serversSeen_.clear();
        soundServerPresent();
    }
    co_return granted;
}

}  // namespace dovren::desktop
