/*
 * Plays a keyboard for tests: press and release turn key codes into events, and send routes them
 * by target to the registered monitors. heldKeys_ holds the modifier keys that are down, and
 * currentFlags_ holds the flags that result, with its caps lock bit as the only record of that
 * toggle. Matching handlers are copied before the first one runs, so a handler can add or remove
 * monitors without upsetting the loop.
 */
#include "fakes/FakeKeyboardMonitor.h"

#include <vector>

namespace dovren::fakes {

using platform::KeyEvent;
using platform::KeyEventType;

FakeKeyboardMonitor::FakeKeyboardMonitor() : registry_(std::make_shared<Registry>()) {}

platform::MonitorHandle FakeKeyboardMonitor::addGlobalMonitor(platform::KeyEventMask mask,
                                                              GlobalHandler handler) {
    if (!globalAvailable_) {
        // An empty handle tells the caller that no monitor was registered.
        return {};
    }
    return Registry::add(registry_, &Registry::global, std::make_pair(mask, std::move(handler)));
}

platform::MonitorHandle FakeKeyboardMonitor::addLocalMonitor(platform::KeyEventMask mask,
                                                             LocalHandler handler) {
    return Registry::add(registry_, &Registry::local, std::make_pair(mask, std::move(handler)));
}

platform::MonitorHandle FakeKeyboardMonitor::addFocusLossMonitor(FocusLossHandler handler) {
    return Registry::add(registry_, &Registry::focusLoss, std::move(handler));
}

void FakeKeyboardMonitor::loseFocus() {
    std::vector<FocusLossHandler> handlers;
    for (const auto& [id, handler] : registry_->focusLoss) {
        handlers.push_back(handler);
    }
    for (auto& handler : handlers) {
        handler();
    }
}

platform::ModifierFlags FakeKeyboardMonitor::currentModifierFlags() const {
    return currentFlags_;
}

void FakeKeyboardMonitor::sendGlobal(const KeyEvent& event) {
    std::vector<GlobalHandler> handlers;
    for (const auto& [id, entry] : registry_->global) {
        if (platform::maskIncludes(entry.first, event.type)) {
            handlers.push_back(entry.second);
        }
    }
    for (auto& handler : handlers) {
        handler(event);
    }
}

bool FakeKeyboardMonitor::sendLocal(const KeyEvent& event) {
    std::vector<LocalHandler> handlers;
    for (const auto& [id, entry] : registry_->local) {
        if (platform::maskIncludes(entry.first, event.type)) {
            handlers.push_back(entry.second);
        }
    }
    bool delivered = true;
    for (auto& handler : handlers) {
        // The handler stands left of && so that it runs even after an earlier one returned false;
        // swapped, the later handlers would miss the event.
        delivered = handler(event) && delivered;
    }
    return delivered;
}

bool FakeKeyboardMonitor::send(Target target, const KeyEvent& event) {
    switch (target) {
        case Target::ownWindow:
            return sendLocal(event);
        case Target::otherApplication:
            sendGlobal(event);
            return true;
        case Target::windowManager:
            // Neither kind of monitor sees the event.
            return true;
    }
    return true;
}

platform::ModifierFlags FakeKeyboardMonitor::heldFlags() const {
    return platform::modifierFlagsForHeldKeys(heldKeys_,
                                              (currentFlags_ & platform::modifier::capsLock) != 0);
}

bool FakeKeyboardMonitor::press(platform::KeyCode key, double time, Target target) {
    if (!platform::isModifierKey(key)) {
        return send(target, KeyEvent{KeyEventType::keyDown, key, heldFlags(), time});
    }
    if (key == platform::key::capsLock) {
        // Toggles on each press, so a second press turns it off; heldFlags then reads this bit
        // back.
        currentFlags_ ^= platform::modifier::capsLock;
    } else {
        heldKeys_.insert(key);
    }
    // Updated before sending, so a handler that asks for the current flags gets the new ones.
    currentFlags_ = heldFlags();
    return send(target, KeyEvent{KeyEventType::flagsChanged, key, currentFlags_, time});
}

bool FakeKeyboardMonitor::release(platform::KeyCode key, double time, Target target) {
    // Caps lock changes on press only, and an ordinary key's release is not reported, so neither
    // sends an event.
    if (!platform::isModifierKey(key) || key == platform::key::capsLock) {
        return true;
    }
    if (auto it = heldKeys_.find(key); it != heldKeys_.end()) {
        heldKeys_.erase(it);
    }
    currentFlags_ = heldFlags();
    return send(target, KeyEvent{KeyEventType::flagsChanged, key, currentFlags_, time});
}

}  // namespace dovren::fakes
