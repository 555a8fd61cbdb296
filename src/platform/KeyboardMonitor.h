#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/KeyCodes.h"

namespace dovren::platform {

// The two kinds of keyboard event the monitors report. The values are the event type numbers
// that event masks are built from (a mask has bit 1 << type set for each wanted type).
enum class KeyEventType : std::uint8_t {
    keyDown = 10,
    flagsChanged = 12,
};

using KeyEventMask = std::uint64_t;
inline constexpr KeyEventMask keyDownMask = KeyEventMask{1}
                                            << static_cast<int>(KeyEventType::keyDown);
inline constexpr KeyEventMask flagsChangedMask = KeyEventMask{1}
                                                 << static_cast<int>(KeyEventType::flagsChanged);

struct KeyEvent {
    KeyEventType type = KeyEventType::keyDown;
    // For a modifier change, the modifier key that changed.
    KeyCode keyCode = 0;
    // The modifier state after the event, device-independent and device-dependent bits.
    ModifierFlags modifierFlags = 0;
    // Seconds since the system started.
    double timestamp = 0;

    bool operator==(const KeyEvent&) const = default;
};

constexpr bool maskIncludes(KeyEventMask mask, KeyEventType type) {
    return (mask & (KeyEventMask{1} << static_cast<int>(type))) != 0;
}

// An installed monitor. Dropping the handle (or calling remove) removes the monitor; an empty
// handle means the monitor could not be installed.
class MonitorHandle {
  public:
    MonitorHandle() = default;
    explicit MonitorHandle(std::function<void()> remove) : remove_(std::move(remove)) {}
    MonitorHandle(MonitorHandle&& other) noexcept
        : remove_(std::exchange(other.remove_, nullptr)) {}
    MonitorHandle& operator=(MonitorHandle&& other) noexcept {
        if (this != &other) {
            remove();
            remove_ = std::exchange(other.remove_, nullptr);
        }
        return *this;
    }
    MonitorHandle(const MonitorHandle&) = delete;
    MonitorHandle& operator=(const MonitorHandle&) = delete;
    ~MonitorHandle() { remove(); }

    explicit operator bool() const { return static_cast<bool>(remove_); }

    void remove() {
        if (remove_) {
            std::exchange(remove_, nullptr)();
        }
    }

  private:
    std::function<void()> remove_;
};

// Watches the keyboard. Global monitors see the keys typed into other applications, local
// monitors the keys sent to this application's own windows; a key is reported to one kind
// only. A modifier key's release goes to the kind that saw its press, also when the focus moved
// in between. Monitors never swallow keys meant for other applications. Handlers run on the
// main thread.
class KeyboardMonitor {
  public:
    using GlobalHandler = std::function<void(const KeyEvent&)>;
    // Returns true to hand the event on to the window, false to consume it.
    using LocalHandler = std::function<bool(const KeyEvent&)>;
    using FocusLossHandler = std::function<void()>;

    virtual ~KeyboardMonitor() = default;

    virtual MonitorHandle addGlobalMonitor(KeyEventMask mask, GlobalHandler handler) = 0;
    virtual MonitorHandle addLocalMonitor(KeyEventMask mask, LocalHandler handler) = 0;
    // Called each time the keyboard focus leaves this application's windows. A key let go while
    // another program held the keyboard (a window manager's chord) may have reached no monitor:
    // this is the moment to read the keyboard's state again.
    virtual MonitorHandle addFocusLossMonitor(FocusLossHandler handler) = 0;

    // The keyboard's modifier state right now.
    virtual ModifierFlags currentModifierFlags() const = 0;
};

}  // namespace dovren::platform
