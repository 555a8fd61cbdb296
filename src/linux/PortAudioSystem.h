#pragma once

#include <portaudio.h>

#include <chrono>
#include <mutex>
#include <string>

namespace dovren::desktop {

// The process's use of PortAudio. The library is initialised on first use and stays so; its
// device list is only read at initialisation, so refreshDevices() starts it afresh when no
// stream is open (a microphone plugged in later is then seen). All calls that create, start,
// stop or close streams are made under lock().
class PortAudioSystem {
  public:
    // How long lock() waits for a holder: longer than a start of the library with the full
    // ALSA configuration (about 2 s), shorter than forever when a stream that the sound server
    // abandoned never finishes closing.
    static constexpr std::chrono::seconds kLockWait{5};

    static PortAudioSystem& instance();

    // Holds the library's lock, with the library initialised; false (and not holding the lock)
    // when PortAudio could not be initialised or the lock stayed taken for kLockWait.
    [[nodiscard]] std::unique_lock<std::timed_mutex> lock(bool& available);
    // Re-reads the device list unless a stream is open. Call with the lock held.
    void refreshDevices();
    // Opens a capture stream with these parameters and closes it at once: paNoError when it
    // opened, else why not. Call with the lock held.
    static PaError tryOpening(const PaStreamParameters& input, double sampleRate);
    // Bookkeeping of open streams, with the lock held.
    void streamOpened() { ++openStreams_; }
    void streamClosed() { --openStreams_; }
    // Why the library could not start at its last start (the ALSA configuration), or empty.
    // Any thread, without the lock.
    std::string configurationProblem() const;

  private:
    PortAudioSystem() = default;
    // Starts the library, or starts it afresh; false when it cannot run (nothing else to do:
    // there is then no microphone).
    bool start(bool restart);

    std::timed_mutex mutex_;
    bool initialised_ = false;
    int openStreams_ = 0;
    bool configurationProblemReported_ = false;
    mutable std::mutex problemMutex_;
    std::string configurationProblem_;
};

}  // namespace dovren::desktop
