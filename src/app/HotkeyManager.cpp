/*
 * Turns modifier changes and key-downs into queued callbacks. The monitors feed handleFlags and
 * handleKeyDown, which compare each event with the hotkey list; handleFlags moves the key states
 * under lock_ and announces only their changes. syncModifierState does the same for the dictation
 * key from the keyboard's present state, for presses and releases that no event reported. Without
 * the global monitor, a poll probes for it and calls startMonitoring again once it works. Queued
 * steps and timers check a weak reference to self_, so they do nothing once the manager is gone.
 */
#include "app/HotkeyManager.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "app/HotkeyMatching.h"
#include "core/DefaultsStore.h"
#include "core/DiagnosticLog.h"
#include "platform/KeySynthesizer.h"

namespace dovren {

namespace {

namespace key = platform::key;
namespace modifier = platform::modifier;
using platform::KeyEvent;
using platform::ModifierFlags;

// Built on first use and null until makeShared fills it; shared() turns that null into an
// exception.
std::unique_ptr<HotkeyManager>& sharedHotkeyManager() {
    static std::unique_ptr<HotkeyManager> instance;
    return instance;
}

// " option=true shift=false ...".
std::string describeModifiers(ModifierFlags flags) {
    const std::pair<const char*, ModifierFlags> kinds[] = {{"option", modifier::option},
                                                           {"shift", modifier::shift},
                                                           {"control", modifier::control},
                                                           {"command", modifier::command},
                                                           {"fn", modifier::function}};
    std::string text;
    for (const auto& [name, bit] : kinds) {
        text += std::string(" ") + name + "=" + ((flags & bit) != 0 ? "true" : "false");
    }
    return text;
}

// Either side counts, because announceDictationKey has to send its neutral key for both.
bool isOptionKey(platform::KeyCode keyCode) {
    return keyCode == key::option || keyCode == key::rightOption;
}

}  // namespace

HotkeyManager::HotkeyManager(Collaborators collaborators)
    : scheduler_(collaborators.scheduler),
      defaults_(collaborators.defaults),
      keyboard_(collaborators.keyboard),
      keys_(collaborators.keys),
      log_(collaborators.log),
      self_(std::make_shared<HotkeyManager*>(this)) {
    // Loaded before the subscription exists, so migration writes made by this first load do not
    // come back as changes.
    loadHotkeys();
    // The posted step takes the weak reference because it can run after the manager has been
    // destroyed.
    defaultsSubscription_ = defaults_.onChange([this, weak = std::weak_ptr(self_)](const auto&) {
        // A change made on another thread is handed to the main thread, where the handlers
        // read the list.
        if (scheduler_.isMainThread()) {
            hotkeyConfigChanged();
        } else {
            scheduler_.post([weak] {
                if (auto self = weak.lock()) {
                    (*self)->hotkeyConfigChanged();
                }
            });
        }
    });
}

HotkeyManager::~HotkeyManager() {
    globalMonitorRetryTimer_.cancel();
    quickCommandAutoRelease_.cancel();
}

HotkeyManager& HotkeyManager::shared() {
    auto& instance = sharedHotkeyManager();
    if (!instance) {
        throw std::logic_error("HotkeyManager::shared() used before HotkeyManager::makeShared()");
    }
    return *instance;
}

// Later calls return the existing manager and ignore their argument, so the first call decides
// what it works with. The collaborators are kept by reference and must outlive the manager.
HotkeyManager& HotkeyManager::makeShared(Collaborators collaborators) {
    auto& instance = sharedHotkeyManager();
    if (!instance) {
        instance = std::make_unique<HotkeyManager>(std::move(collaborators));
    }
    return *instance;
}

void HotkeyManager::log(const std::string& message) const {
    log_.write(core::DiagnosticLog::hotkeyManager, message);
}

// Handlers may pass steps that capture a bare this, because the weak reference is checked just
// before the step runs. Anything that can outlive the manager should go through here or make the
// same check.
void HotkeyManager::queue(std::function<void()> fn) {
    scheduler_.post([weak = std::weak_ptr(self_), fn = std::move(fn)] {
        if (weak.lock()) {
            fn();
        }
    });
}

// The hotkey list.

void HotkeyManager::loadHotkeys() {
    loadingHotkeys_ = true;
    readHotkeys();
    // Read again after readHotkeys, since a migration may have rewritten the list. With the older
    // value kept here, the next unrelated change of the defaults would look like a change of the
    // hotkeys.
    storedHotkeys_ = defaults_.get(HotkeyConfig::kStorageKey);
    loadingHotkeys_ = false;
}

void HotkeyManager::readHotkeys() {
    const auto stored = defaults_.get(HotkeyConfig::kStorageKey);
    // Nothing stored and a list that cannot be decoded both end in the default hotkeys, which are
    // not written back.
    auto decoded = stored ? HotkeyConfig::listFromJson(*stored) : std::nullopt;
    if (!decoded) {
        hotkeys_ = HotkeyConfig::defaults();
        log("Using default hotkey configurations");
        return;
    }
    auto& list = *decoded;
    // Only the first such entry is changed, and in the decoded list, so the normalization below
    // already works on the new key.
    auto fnCommandMode = std::find_if(list.begin(), list.end(), [](const HotkeyConfig& entry) {
        return entry.action == hotkey_action::kCommandMode && entry.keyCode == key::function;
    });
    if (fnCommandMode != list.end()) {
        fnCommandMode->keyCode = key::shift;
        log("Migrated command_mode hotkey from Fn to Shift");
        // Stored at once: if normalization then changes nothing, the write below is skipped and
        // the new key would be lost.
        defaults_.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(list));
    }
    hotkeys_ = HotkeyConfig::normalizedList(list);
    // Compared with the list before normalization, so a list that is already normalized causes no
    // write. A failed write is not logged, and the normalized list is used in memory all the same.
    if (hotkeys_ != list &&
        defaults_.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(hotkeys_))) {
        log("Migrated hotkey modifiers to NSEvent modifier raw values");
    }
    log("Loaded " + std::to_string(hotkeys_.size()) + " hotkey configurations");
}

void HotkeyManager::hotkeyConfigChanged() {
    // The list's own migration writes come back here while it loads: that load already has
    // the newest list.
    if (loadingHotkeys_) {
        return;
    }
    // Every change of the defaults arrives here, the history saved after each dictation among
    // them: only a change of the stored list is reloaded.
    if (defaults_.get(HotkeyConfig::kStorageKey) == storedHotkeys_) {
        return;
    }
    loadHotkeys();
    log("Hotkey configuration reloaded");
}

// Returns a copy, so the caller's entry stays valid when a reload replaces hotkeys_. The first
// enabled entry for the action wins, and a disabled one reads as no hotkey.
std::optional<HotkeyConfig> HotkeyManager::getHotkey(const std::string& action) const {
    auto it = std::find_if(hotkeys_.begin(), hotkeys_.end(), [&](const HotkeyConfig& entry) {
        return entry.action == action && entry.isEnabled;
    });
    return it == hotkeys_.end() ? std::nullopt : std::optional(*it);
}

// Monitors.

void HotkeyManager::startMonitoring() {
    // The old monitors go first, so that a restart does not leave two sets that deliver the same
    // event twice.
    stopMonitoring();
    log("Setting up event monitors...");
    // Handlers log nothing of their own: only a change of a hotkey's state is written down,
    // never the user's typing.
    const auto weak = std::weak_ptr(self_);
    flagsMonitor_ = keyboard_.addGlobalMonitor(platform::flagsChangedMask, [weak](const auto& e) {
        if (auto self = weak.lock()) {
            (*self)->handleFlags(e);
        }
    });
    // This one result decides between the full set of monitors and the local ones with the poll.
    const bool global = static_cast<bool>(flagsMonitor_);
    log(std::string("Global keyboard monitor = ") + (global ? "true" : "false"));
    localFlagsMonitor_ =
        keyboard_.addLocalMonitor(platform::flagsChangedMask, [weak](const auto& e) {
            if (auto self = weak.lock()) {
                (*self)->handleFlags(e);
            }
            return true;
        });
    focusLossMonitor_ = keyboard_.addFocusLossMonitor([weak] {
        if (auto self = weak.lock()) {
            (*self)->syncModifierState(false);
        }
    });

    // Key-downs can be seen only in our own windows here, so this branch adds a local key monitor,
    // which the global setup does without.
    if (!global) {
        localKeyMonitor_ = keyboard_.addLocalMonitor(platform::keyDownMask, [weak](const auto& e) {
            if (auto self = weak.lock()) {
                (*self)->handleKeyDown(e);
            }
            return true;
        });
        std::cerr
            << "HotkeyManager: ⚠️ The keyboard cannot be watched outside Dovren's windows. "
               "Only local events will work.\n";
        log("Only local monitor set up - waiting for the global keyboard monitor");
        startGlobalMonitorPolling();
        // Returns before the initial sync; the restart after a successful poll does it.
        return;
    }

    keyMonitor_ = keyboard_.addGlobalMonitor(platform::keyDownMask, [weak](const auto& e) {
        if (auto self = weak.lock()) {
            (*self)->handleKeyDown(e);
        }
    });
    std::cerr << "HotkeyManager: Started monitoring with the global keyboard monitor\n";
    log("Started monitoring - all monitors set up (global + local)");
    std::cout << "  - Hold Alt to dictate\n"
              << "  - Hold Shift while dictating for command mode\n"
              << "  - Press Escape to cancel\n";
    // The dictation key may have gone down before the monitors were there to see it. Reading the
    // state once they are in place announces such a press.
    syncModifierState(true);
}

// The key states are kept, so the sync at the next start announces only a difference from them. A
// pending quick-command release is not cancelled either and still arrives after a stop.
void HotkeyManager::stopMonitoring() {
    globalMonitorRetryTimer_.cancel();
    globalMonitorRetryTimer_ = {};
    flagsMonitor_.remove();
    localFlagsMonitor_.remove();
    keyMonitor_.remove();
    localKeyMonitor_.remove();
    focusLossMonitor_.remove();
}

// Modifier changes.

void HotkeyManager::handleFlags(const KeyEvent& event) {
    const ModifierFlags flags = event.modifierFlags;
    const auto dictate = getHotkey(hotkey_action::kDictate);
    // Without an enabled dictate entry this stays false, and the key state below is left as it is.
    const bool pressed =
        dictate && hotkey_matching::isDictationKeyHeld(*dictate, flags, event.keyCode);
    {
        std::lock_guard guard(lock_);
        // A change of the dictation key itself always counts: dropping a quick release would
        // leave the microphone on.
        const bool changesDictationKey = dictate && pressed != dictateKeyDown_;
        // A Shift change 0.03 s after the last accepted event is dropped without moving the time
        // stamp, so one that comes 0.06 s after that same event is accepted. The first event has
        // nothing to be compared with and passes.
        if (!changesDictationKey && lastEventTime_ &&
            hotkey_matching::secondsBetweenEvents(*lastEventTime_, event.timestamp) <
                kDebounceInterval) {
            return;
        }
        lastEventTime_ = event.timestamp;
    }

    if (dictate) {
        bool wasDown = false;
        {
            // The lock covers only the access to the flag; logging and queueing run outside it.
            std::lock_guard guard(lock_);
            wasDown = dictateKeyDown_;
        }
        if (pressed && !wasDown) {
            {
                std::lock_guard guard(lock_);
                dictateKeyDown_ = true;
            }
            log("*** Dictation key DOWN → calling onHotkeyPressed ***");
            std::cerr << "HotkeyManager: Dictation key DOWN - starting dictation\n";
            announceDictationKey(true);
        } else if (!pressed && wasDown) {
            {
                std::lock_guard guard(lock_);
                dictateKeyDown_ = false;
            }
            log("*** Dictation key UP → calling onHotkeyReleased ***");
            std::cerr << "HotkeyManager: Dictation key UP - stopping dictation\n";
            announceDictationKey(false);
        }
    }

    // Command mode is Shift on either side while dictating, whatever the "command_mode" entry
    // says.
    const bool shift = (flags & modifier::shift) != 0;
    // Read after the dictation key was handled, so one event can do both: if Shift is already held
    // when the key goes down, dictation starts and command mode follows, with their callbacks
    // queued in that order.
    bool dictateDown = false;
    bool wasCommand = false;
    {
        std::lock_guard guard(lock_);
        dictateDown = dictateKeyDown_;
        wasCommand = commandModeKeyDown_;
    }
    if (dictateDown) {
        // Changes of other modifiers while dictating leave Shift as it was and end here.
        if (shift == wasCommand) {
            return;
        }
        {
            std::lock_guard guard(lock_);
            commandModeKeyDown_ = shift;
        }
        if (shift) {
            log("*** COMMAND MODE KEY DOWN - entering COMMAND MODE (Shift pressed) ***");
        } else {
            log("*** COMMAND MODE KEY UP - exiting COMMAND MODE (Shift released) ***");
        }
        // The value is captured, so a quick press and release queue two steps that each announce
        // their own change. The published flag is set first, and the callback already sees the new
        // state.
        queue([this, shift] {
            isCommandModeKeyDown.set(shift);
            const auto& callback = shift ? onCommandModePressed : onCommandModeReleased;
            if (callback) {
                callback();
            }
        });
    } else if (wasCommand) {
        {
            std::lock_guard guard(lock_);
            commandModeKeyDown_ = false;
        }
        log("Command mode reset (dictation not active)");
        // Reached when dictation has ended with command mode still on. Only the published flag is
        // reset: onCommandModeReleased is not called, and the owner learns of the end from
        // onHotkeyReleased. If syncModifierState ended the dictation, this waits for the next
        // accepted modifier event.
        queue([this] { isCommandModeKeyDown.set(false); });
    }
}

// Expects the caller to have moved dictateKeyDown_ already; this only queues the announcement.
void HotkeyManager::announceDictationKey(bool down) {
    const auto dictate = getHotkey(hotkey_action::kDictate);
    // Decided now rather than in the queued step, so a reload of the list in between does not
    // change it. A release does not send the neutral key.
    const bool altKey = down && dictate && isOptionKey(dictate->keyCode);
    queue([this, down, altKey] {
        // The order is the published state, then the neutral key, then the callback, so the
        // owner's work starts after both.
        isHotkeyDown.set(down);
        if (altKey) {
            // A lone press and release of Alt opens the menu bar of many applications. A
            // neutral key while Alt is held makes the release part of a chord instead.
            keys_.postKeyPress(key::control, modifier::option);
        }
        const auto& callback = down ? onHotkeyPressed : onHotkeyReleased;
        if (callback) {
            callback();
        }
    });
}

void HotkeyManager::syncModifierState(bool initial) {
    const ModifierFlags flags = keyboard_.currentModifierFlags();
    if (initial) {
        log("Initial modifier snapshot: rawValue=" + std::to_string(flags) +
            describeModifiers(flags));
    }
    const auto dictate = getHotkey(hotkey_action::kDictate);
    // Modifier flags say nothing about an ordinary key such as F8, so its state stays as the
    // events left it.
    if (!dictate || !hotkey_matching::isModifierOnlyKey(dictate->keyCode)) {
        return;
    }
    const bool held = (flags & hotkey_matching::kindBitForModifierKey(dictate->keyCode)) != 0;
    bool wasDown = false;
    {
        // Moved before the announcement, so a modifier event that still arrives for the same
        // change finds the flag already right and announces nothing again.
        std::lock_guard guard(lock_);
        wasDown = dictateKeyDown_;
        if (held != wasDown) {
            dictateKeyDown_ = held;
        }
    }
    if (held == wasDown) {
        return;
    }
    if (initial) {
        log(held ? "*** Initial state: dictate modifier already held — synthesizing DOWN ***"
                 : "*** Initial state: dictate modifier already released — synthesizing UP ***");
    } else {
        log(held ? "*** Focus left our windows: dictate modifier held — synthesizing DOWN ***"
                 : "*** Focus left our windows: dictate modifier released — synthesizing UP ***");
    }
    announceDictationKey(held);
}

// Key-downs.

void HotkeyManager::handleKeyDown(const KeyEvent& event) {
    // While the dictation key is held, its own modifier is neither required nor in the way.
    ModifierFlags ignored = 0;
    {
        std::lock_guard guard(lock_);
        if (dictateKeyDown_) {
            // getHotkey takes no lock itself, so calling it with lock_ held cannot deadlock.
            if (const auto dictate = getHotkey(hotkey_action::kDictate)) {
                // With Left Alt held for dictation, this keeps the Alt bit from spoiling the match
                // of a cancel key stored without modifiers.
                ignored = hotkey_matching::kindBitForModifierKey(dictate->keyCode);
            }
        }
    }
    // An action without an enabled entry matches no key.
    const auto matches = [&](const char* action) {
        const auto entry = getHotkey(action);
        return entry &&
               hotkey_matching::keyDownMatches(*entry, event.keyCode, event.modifierFlags, ignored);
    };

    // The first match wins: when actions share a key, cancel goes before the hands-free toggle,
    // and that before the quick command.
    if (matches(hotkey_action::kCancel)) {
        std::cerr << "HotkeyManager: Cancel key pressed\n";
        queue([this] {
            if (onEscapePressed) {
                onEscapePressed();
            }
        });
    } else if (matches(hotkey_action::kHandsFreeToggle)) {
        std::cerr << "HotkeyManager: Hands-free toggle pressed\n";
        queue([this] {
            if (onHandsFreeToggle) {
                onHandsFreeToggle();
            }
        });
    } else if (matches(hotkey_action::kQuickCommand)) {
        std::cerr << "HotkeyManager: Quick command pressed\n";
        // Otherwise the release due from an earlier tap would end the command mode that this tap
        // starts. With taps at 0 s and 2 s, the release due at 3 s is dropped and the new one
        // comes at about 5 s.
        quickCommandAutoRelease_.cancel();
        // A tap calls only the callbacks; isCommandModeKeyDown and commandModeKeyDown_ stay as
        // they are, since Shift is not involved.
        queue([this] {
            if (onCommandModePressed) {
                onCommandModePressed();
            }
            // A second tap queued before this step ran must not leave the first release behind.
            quickCommandAutoRelease_.cancel();
            // Key-up events are not monitored, so the timer supplies the release, 3 s after this
            // step ran.
            quickCommandAutoRelease_ =
                scheduler_.postAfter(kQuickCommandAutoRelease, [weak = std::weak_ptr(self_)] {
                    if (auto self = weak.lock(); self && (*self)->onCommandModeReleased) {
                        (*self)->onCommandModeReleased();
                    }
                });
        });
    }
}

// Waiting for the global keyboard monitor.

void HotkeyManager::startGlobalMonitorPolling() {
    globalMonitorRetryTimer_.cancel();
    // Starts from zero at each call, so a restart that finds no global monitor again gets the full
    // run of fast checks.
    globalMonitorRetryCount_ = 0;
    globalMonitorRetryTimer_ =
        scheduler_.repeat(kGlobalMonitorFastPoll, [weak = std::weak_ptr(self_)] {
            if (auto self = weak.lock()) {
                (*self)->globalMonitorFastTick();
            }
        });
}

// Probes by installing a monitor with an empty handler. Its handle is a temporary that is dropped
// at the end of the statement; the real monitors are left to startMonitoring.
bool HotkeyManager::globalMonitorWorks() {
    return static_cast<bool>(
        keyboard_.addGlobalMonitor(platform::flagsChangedMask, [](const auto&) {}));
}

void HotkeyManager::globalMonitorFastTick() {
    ++globalMonitorRetryCount_;
    const auto count = std::to_string(globalMonitorRetryCount_);
    if (globalMonitorWorks()) {
        log("✅ Global keyboard monitor available after " + count +
            " checks! Restarting monitoring...");
        // Ends the poll through stopMonitoring. Should the global monitor fail to install after
        // the probe succeeded, a new fast poll begins from there.
        startMonitoring();
    } else if (globalMonitorRetryCount_ >= kMaxGlobalMonitorRetries) {
        // The 30th failed check, about 60 s in at 2 s each, replaces the fast timer with one that
        // runs every 10 s. The count then stays at 30, as slow ticks do not add to it.
        log("⚠️ Global keyboard monitor not available after " + count +
            " checks (60s). Will keep checking at slower rate.");
        globalMonitorRetryTimer_.cancel();
        globalMonitorRetryTimer_ =
            scheduler_.repeat(kGlobalMonitorSlowPoll, [weak = std::weak_ptr(self_)] {
                if (auto self = weak.lock()) {
                    (*self)->globalMonitorSlowTick();
                }
            });
    } else {
        log("Global keyboard monitor check " + count + "/" +
            std::to_string(kMaxGlobalMonitorRetries) + " - still waiting...");
    }
}

// Has no limit of its own: the checks go on until one succeeds or stopMonitoring cancels the
// timer. A failed check is not logged, which keeps a long wait from filling the log.
void HotkeyManager::globalMonitorSlowTick() {
    if (globalMonitorWorks()) {
        log("✅ Global keyboard monitor available (slow poll)! Restarting monitoring...");
        startMonitoring();
    }
}

}  // namespace dovren
