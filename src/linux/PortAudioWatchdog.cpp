#include "linux/PortAudioWatchdog.h"

#include <thread>

#include "linux/PortAudioSystem.h"

namespace dovren::desktop {

namespace {

// A live microphone delivers a block every few tens of milliseconds.
constexpr auto kQuietFor = std::chrono::milliseconds(500);
constexpr auto kCheckEvery = std::chrono::milliseconds(250);

// False only when opening the input again fails for another reason than the device being busy:
// a hardware device that our own stream holds refuses a second stream and is still alive, and
// so is one that PortAudio's lock keeps us from probing.
bool inputStillThere(const PaStreamParameters& input, double sampleRate) {
    bool available = false;
    auto& system = PortAudioSystem::instance();
    auto lock = system.lock(available);
    if (!available) {
        return true;
    }
    const PaError error = PortAudioSystem::tryOpening(input, sampleRate);
    return error == paNoError || error == paDeviceUnavailable;
}

}  // namespace

void watchForLostServer(std::shared_ptr<PortAudioStreamState> state, PaStreamParameters input) {
    std::thread([state = std::move(state), input] {
        while (!state->waitUntilStopped(kCheckEvery) && !state->failed()) {
            if (state->sinceLastBlock() >= kQuietFor &&
                !inputStillThere(input, state->format().sampleRate)) {
                state->fail();
            }
        }
    }).detach();
}

}  // namespace dovren::desktop
