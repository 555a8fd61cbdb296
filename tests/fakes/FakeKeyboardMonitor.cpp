#include "fakes/FakeKeyboardMonitor.h"

#include <vector>

namespace dovren::fakes {

using platform::KeyEvent;
using platform::KeyEventType;

FakeKeyboardMonitor::FakeKeyboardMonitor() : registry_(std::make_shared<Registry>()) {}

platform::MonitorHandle FakeKeyboardMonitor::addGlobalMonitor(platform::KeyEventMask mask,
                                                              GlobalHandler handler) {
    if (!globalAvailable_) {
        return {};
    }
    const auto id = registry_->nextId++;
    registry_->global.emplace(id, std::make_pair(mask, std::move(handler)));
    return platform::MonitorHandle([weak = std::weak_ptr(registry_), id] {
        if (auto registry = weak.lock()) {
            registry->global.erase(id);
        }
    });
}

platform::MonitorHandle FakeKeyboardMonitor::addLocalMonitor(platform::KeyEventMask mask,
                                                             LocalHandler handler) {
    const auto id = registry_->nextId++;
    registry_->local.emplace(id, std::make_pair(mask, std::move(handler)));
    return platform::MonitorHandle([weak = std::weak_ptr(registry_), id] {
        if (auto registry = weak.lock()) {
            registry->local.erase(id);
        }
    });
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
        delivered = handler(event) && delivered;
    }
    return delivered;
}

bool FakeKeyboardMonitor::send(Target target, const KeyEvent& event) {
    if (target == Target::ownWindow) {
        return sendLocal(event);
    }
    sendGlobal(event);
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
        currentFlags_ ^= platform::modifier::capsLock;
    } else {
        heldKeys_.insert(key);
    }
    currentFlags_ = heldFlags();
    return send(target, KeyEvent{KeyEventType::flagsChanged, key, currentFlags_, time});
}

bool FakeKeyboardMonitor::release(platform::KeyCode key, double time, Target target) {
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
