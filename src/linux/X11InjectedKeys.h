#pragma once

#include <chrono>
#include <deque>
#include <mutex>

namespace dovren::desktop {

// The key events this process sent through XTest and has not yet seen come back, so that its
// own keyboard monitor can tell them from keys typed by the user or by other programs (which
// may use XTest too, as remote desktops do).
class X11InjectedKeys {
  public:
    static X11InjectedKeys& shared();

    void record(unsigned int xKeycode, bool press);
    // True (and forgets it) when the event is one this process sent.
    bool consume(unsigned int xKeycode, bool press);

  private:
    using Clock = std::chrono::steady_clock;
    struct Sent {
        unsigned int keycode;
        bool press;
        Clock::time_point at;
    };

    void dropStale(Clock::time_point now);

    std::mutex mutex_;
    std::deque<Sent> sent_;
};

}  // namespace dovren::desktop
