#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "platform/KeyboardMonitor.h"

namespace dovren::fakes {

// A keyboard that tests drive: events go to the global monitors (a key typed into another
// application) or to the local ones (a key sent to one of our windows), synchronously.
class FakeKeyboardMonitor final : public platform::KeyboardMonitor {
  public:
    // windowManager: a program that holds the keyboard for a chord of its own; no monitor sees
    // the key.
    enum class Target { otherApplication, ownWindow, windowManager };

    FakeKeyboardMonitor();

    platform::MonitorHandle addGlobalMonitor(platform::KeyEventMask mask,
                                             GlobalHandler handler) override;
    platform::MonitorHandle addLocalMonitor(platform::KeyEventMask mask,
                                            LocalHandler handler) override;
    platform::MonitorHandle addFocusLossMonitor(FocusLossHandler handler) override;
    platform::ModifierFlags currentModifierFlags() const override;

    // When false, addGlobalMonitor gives an empty handle (as without permission).
    void setGlobalMonitorsAvailable(bool available) { globalAvailable_ = available; }
    void setCurrentModifierFlags(platform::ModifierFlags flags) { currentFlags_ = flags; }

    // Delivers the event as it stands. For a local event, gives false when a local monitor
    // consumed it.
    void sendGlobal(const platform::KeyEvent& event);
    bool sendLocal(const platform::KeyEvent& event);
    bool send(Target target, const platform::KeyEvent& event);

    // A physical key going down or up at the given time (seconds): modifier keys give
    // flags-changed events with the flags of every key held, other keys a key-down with the
    // held modifiers (and nothing on release). Keeps currentModifierFlags in step.
    bool press(platform::KeyCode key, double time, Target target = Target::otherApplication);
    bool release(platform::KeyCode key, double time, Target target = Target::otherApplication);
    // The keyboard focus leaving our windows.
    void loseFocus();

    std::size_t globalMonitorCount() const { return registry_->global.size(); }
    std::size_t localMonitorCount() const { return registry_->local.size(); }

  private:
    struct Registry {
        // Puts the entry into one of the tables; the handle takes it out again.
        template <class Entry>
        static platform::MonitorHandle add(const std::shared_ptr<Registry>& registry,
                                           std::map<std::uint64_t, Entry> Registry::*table,
                                           Entry entry) {
            const auto id = registry->nextId++;
            ((*registry).*table).emplace(id, std::move(entry));
            return platform::MonitorHandle([weak = std::weak_ptr(registry), table, id] {
                if (auto alive = weak.lock()) {
                    ((*alive).*table).erase(id);
                }
            });
        }

        std::uint64_t nextId = 0;
        std::map<std::uint64_t, std::pair<platform::KeyEventMask, GlobalHandler>> global;
        std::map<std::uint64_t, std::pair<platform::KeyEventMask, LocalHandler>> local;
        std::map<std::uint64_t, FocusLossHandler> focusLoss;
    };

    platform::ModifierFlags heldFlags() const;

    std::shared_ptr<Registry> registry_;
    bool globalAvailable_ = true;
    platform::ModifierFlags currentFlags_ = 0;
    std::multiset<platform::KeyCode> heldKeys_;
};

}  // namespace dovren::fakes
