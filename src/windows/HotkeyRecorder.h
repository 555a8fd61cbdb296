#pragma once

#include <functional>

#include "platform/KeyboardMonitor.h"

namespace dovren {

// Records the next key press, or the next press of a modifier key held alone, while it listens.
// It listens through a local monitor (keys sent to our own windows, consumed so that they have
// no other effect) and a global monitor (keys typed into other applications, observed only).
// One recorder serves a whole page, so only one row can listen at a time; destroying it removes
// its monitors.
class HotkeyRecorder {
  public:
    struct Listener {
        // A recorded shortcut: the key and the Shift, Control, Option and Command bits it needs
        // (0 for a modifier key held alone).
        std::function<void(platform::KeyCode, platform::ModifierFlags)> recorded;
        // Listening ended: after a recording, on Escape, on stop, or when another start takes
        // over.
        std::function<void()> stopped;
    };

    explicit HotkeyRecorder(platform::KeyboardMonitor& keyboard) : keyboard_(keyboard) {}
    HotkeyRecorder(const HotkeyRecorder&) = delete;
    HotkeyRecorder& operator=(const HotkeyRecorder&) = delete;

    // Ends any recording in progress, then listens for the given listener.
    void start(Listener listener);
    void stop();
    bool isRecording() const { return listening_; }
    // Whether the global monitor could be installed (it needs the desktop's permission).
    bool seesOtherApplications() const { return static_cast<bool>(globalMonitor_); }

    void handleKeyEvent(const platform::KeyEvent& event);

  private:
    platform::KeyboardMonitor& keyboard_;
    platform::MonitorHandle localMonitor_;
    platform::MonitorHandle globalMonitor_;
    Listener listener_;
    bool listening_ = false;
};

}  // namespace dovren
