/*
 * Turns one qualifying key event into a recorded shortcut and then ends the listening. start
 * installs two monitors that both feed handleKeyEvent, which filters the event, hands the result
 * to recorded and calls stop. stop removes the monitors and reports stopped at most once for each
 * start.
 */
#include "windows/HotkeyRecorder.h"

#include <utility>

#include "records/HotkeyConfig.h"

namespace dovren {

using platform::KeyEvent;
using platform::KeyEventType;

void HotkeyRecorder::start(Listener listener) {
    stop();
    listener_ = std::move(listener);
    listening_ = true;
    constexpr auto mask = platform::keyDownMask | platform::flagsChangedMask;
    localMonitor_ = keyboard_.addLocalMonitor(mask, [this](const KeyEvent& event) {
        handleKeyEvent(event);
        return false;
    });
    globalMonitor_ =
        keyboard_.addGlobalMonitor(mask, [this](const KeyEvent& event) { handleKeyEvent(event); });
}

void HotkeyRecorder::stop() {
    localMonitor_.remove();
    globalMonitor_.remove();
    // listening_ is cleared before the callback runs, so a stop() made from inside stopped, or a
    // second one later, returns here without another report.
    if (!std::exchange(listening_, false)) {
        return;
    }
    // The listener may start another recording from its callback.
    auto stopped = std::exchange(listener_, {}).stopped;
    if (stopped) {
        stopped();
    }
}

void HotkeyRecorder::handleKeyEvent(const KeyEvent& event) {
    if (!listening_) {
        return;
    }
    const platform::ModifierFlags flags = event.modifierFlags;
    platform::KeyCode keyCode = event.keyCode;
    platform::ModifierFlags modifiers = 0;
    switch (event.type) {
        case KeyEventType::flagsChanged: {
            bool pressed = false;
            if (keyCode == platform::key::function) {
                pressed = (flags & platform::modifier::function) != 0;
            } else {
                // A key with no mask must be turned away explicitly: with mask 0, flags & 0 equals
                // 0 and would count as pressed. A release fails the second test once its bit has
                // gone from flags.
                const auto mask = HotkeyConfig::modifierMask(keyCode);
                pressed = mask != 0 && (flags & mask) == mask;
            }
            if (!pressed) {
                return;
            }
            break;
        }
        case KeyEventType::keyDown:
            if (keyCode == platform::key::escape) {
                stop();
                return;
            }
            modifiers = HotkeyConfig::normalizedModifiers(flags & platform::modifier::shortcutMask);
            break;
        default:
            return;
    }
    // Has to come before stop(), which empties listener_.
    if (listener_.recorded) {
        listener_.recorded(keyCode, modifiers);
    }
    stop();
}

}  // namespace dovren
