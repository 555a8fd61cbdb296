/*
 * Guards the handlers of one stream with a single mutex held while they run, so stop() waits for a
 * running handler and later calls find stopped_ set. The time of the last block is an atomic, so
 * it is read without that mutex.
 */
#include "linux/PortAudioStreamState.h"

#include <utility>

namespace dovren::desktop {

namespace {

std::chrono::steady_clock::rep now() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

}  // namespace

PortAudioStreamState::PortAudioStreamState(platform::AudioFormat format,
                                           platform::AudioInput::BlockHandler onBlock,
                                           platform::AudioInput::ErrorHandler onError)
    : format_(format),
      onBlock_(std::move(onBlock)),
      onError_(std::move(onError)),
      lastBlock_(now()) {}

bool PortAudioStreamState::deliver(const platform::AudioBlock& block) {
    // Stamped before the mutex is taken, so the time does not wait for a handler that is still
    // running.
    lastBlock_ = now();
    std::lock_guard lock(handlers_);
    if (stopped_) {
        return false;
    }
    onBlock_(block);
    return true;
}

void PortAudioStreamState::fail() {
    std::lock_guard lock(handlers_);
    // A second call finds failed_ already true and reports nothing; a call after stop() leaves
    // failed_ as it was.
    if (!stopped_ && !failed_.exchange(true) && onError_) {
        onError_("The microphone stopped delivering audio.");
    }
}

void PortAudioStreamState::stop() {
    {
        std::lock_guard lock(handlers_);
        stopped_ = true;
    }
    stoppedChanged_.notify_all();
}

bool PortAudioStreamState::waitUntilStopped(std::chrono::milliseconds timeout) {
    std::unique_lock lock(handlers_);
    // The predicate catches a stop() that came before the wait and ignores spurious wake-ups.
    return stoppedChanged_.wait_for(lock, timeout, [this] { return stopped_; });
}

std::chrono::steady_clock::duration PortAudioStreamState::sinceLastBlock() const {
    return std::chrono::steady_clock::duration(now() - lastBlock_.load());
}

}  // namespace dovren::desktop
