#pragma once

#include <mutex>

namespace dovren::desktop {

// The process's use of PortAudio. The library is initialised on first use and stays so; its
// device list is only read at initialisation, so refreshDevices() starts it afresh when no
// stream is open (a microphone plugged in later is then seen). All calls that create, start,
// stop or close streams are made under lock().
class PortAudioSystem {
  public:
    static PortAudioSystem& instance();

    // Holds the library's lock, with the library initialised; false when PortAudio could not
    // be initialised.
    [[nodiscard]] std::unique_lock<std::mutex> lock(bool& available);
    // Re-reads the device list unless a stream is open. Call with the lock held.
    void refreshDevices();
    // Bookkeeping of open streams, with the lock held.
    void streamOpened() { ++openStreams_; }
    void streamClosed() { --openStreams_; }

  private:
    PortAudioSystem() = default;

    std::mutex mutex_;
    bool initialised_ = false;
    int openStreams_ = 0;
};

}  // namespace dovren::desktop
