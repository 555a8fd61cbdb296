/*
 * Keeps one PortAudio for the process and starts it lazily: a lock() that gets the mutex
 * initialises the library if it is not running, so a failed start is tried again at the next
 * lock(). Every start checks the ALSA configuration first and records the result under a mutex of
 * its own.
 */
#include "linux/PortAudioSystem.h"

#include <portaudio.h>

#include <cstdlib>
#include <iostream>

#include "linux/SoundLibraryStart.h"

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
        initialised_ = start(false);
    }
    // After a failed start the guard still owns the mutex, so owning it does not alone mean that
    // the library runs.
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
    initialised_ = start(true);
}

std::string PortAudioSystem::configurationProblem() const {
    // Not mutex_, which another thread may hold for seconds while the library starts.
    std::lock_guard guard(problemMutex_);
    return configurationProblem_;
}

bool PortAudioSystem::start(bool restart) {
    // PortAudio probes JACK too; it must not start a JACK server where none runs.
    setenv("JACK_NO_START_SERVER", "1", 0);
    const auto problem = alsaConfigurationProblem();
    {
        std::lock_guard guard(problemMutex_);
        configurationProblem_ = problem.value_or("");
    }
    if (problem) {
        if (!configurationProblemReported_) {
            configurationProblemReported_ = true;
            // One write, so that the line stays whole beside other threads' output.
            std::cerr << "PortAudioSystem: starting without a microphone: " + *problem + '\n'
                      << std::flush;
        }
        // Only a restart finds the library running; ending it here matches the false that
        // refreshDevices() then stores in initialised_.
        if (restart) {
            Pa_Terminate();
        }
        return false;
    }
    // Once the configuration is in order, a later problem is logged again.
    configurationProblemReported_ = false;
    return startPortAudioQuietly(restart);
}

}  // namespace dovren::desktop
