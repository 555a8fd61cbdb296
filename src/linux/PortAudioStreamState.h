#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/AudioCapture.h"

namespace dovren::desktop {

// What PortAudio's threads and the capture's watchdog reach of one capture stream. Shared,
// because a stop that gives up waiting for PortAudio leaves the stream behind with threads that
// may still call in: once stop() has returned, no handler runs again.
class PortAudioStreamState {
  public:
    PortAudioStreamState(platform::AudioFormat format, platform::AudioInput::BlockHandler onBlock,
                         platform::AudioInput::ErrorHandler onError);

    const platform::AudioFormat& format() const { return format_; }

    // Hands a block to the handler; false once stopped.
    bool deliver(const platform::AudioBlock& block);
    // Reports that the device stopped delivering, once and only before stop().
    void fail();
    bool failed() const { return failed_.load(); }
    // Ends every delivery and report; wakes waitUntilStopped().
    void stop();
    // Waits for stop() at most `timeout`; true when it came.
    bool waitUntilStopped(std::chrono::milliseconds timeout);
    // How long ago the last block (or the start) was.
    std::chrono::steady_clock::duration sinceLastBlock() const;

  private:
    const platform::AudioFormat format_;
    const platform::AudioInput::BlockHandler onBlock_;
    const platform::AudioInput::ErrorHandler onError_;
    // Held while a handler runs.
    std::mutex handlers_;
    std::condition_variable stoppedChanged_;
    bool stopped_ = false;
    std::atomic<bool> failed_{false};
    std::atomic<std::chrono::steady_clock::rep> lastBlock_;
};

}  // namespace dovren::desktop
