#include "linux/PortAudioSystem.h"

#include <portaudio.h>

#include <cstdlib>

namespace dovren::desktop {

PortAudioSystem& PortAudioSystem::instance() {
    static PortAudioSystem system;
    return system;
}

std::unique_lock<std::timed_mutex> PortAudioSystem::lock(bool& available) {
    std::unique_lock guard(mutex_, kLockWait);
    if (!guard.owns_lock()) {
        available = false;
        return guard;
    }
    if (!initialised_) {
        // PortAudio probes JACK too; it must not start a JACK server where none runs.
        setenv("JACK_NO_START_SERVER", "1", 0);
        initialised_ = Pa_Initialize() == paNoError;
    }
    available = initialised_;
    return guard;
}

PaError PortAudioSystem::tryOpening(const PaStreamParameters& input, double sampleRate) {
    PaStream* stream = nullptr;
    const PaError error =
        Pa_OpenStream(&stream, &input, nullptr, sampleRate, 1024, paClipOff, nullptr, nullptr);
    if (error == paNoError) {
        Pa_CloseStream(stream);
    }
    return error;
}

void PortAudioSystem::refreshDevices() {
    if (!initialised_ || openStreams_ > 0) {
        return;
    }
    Pa_Terminate();
    initialised_ = Pa_Initialize() == paNoError;
}

}  // namespace dovren::desktop
