#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Published.h"
#include "core/Scheduler.h"
#include "platform/KeyboardMonitor.h"
#include "records/HotkeyConfig.h"

namespace dovren::core {
class DefaultsStore;
class DiagnosticLog;
}  // namespace dovren::core
namespace dovren::platform {
class KeySynthesizer;
}  // namespace dovren::platform

namespace dovren {

// Turns keyboard events into the six hotkey callbacks: the dictation key held and let go,
// command mode entered and left (Shift while dictating, or a quick-command tap), cancel, and
// the hands-free toggle. Reads the hotkey list "DovrenaHotkeys" from the user defaults and
// follows its changes. While the keyboard cannot be watched outside this application (no global
// monitor), it watches only its own windows and polls until it can. When the focus leaves our
// windows, the dictation key's state is read again. Only changes of a hotkey's state go to the
// diagnostic log. Main thread: handlers, timers and callbacks all run there, and every callback
// is queued on the scheduler, never called from inside an event handler.
class HotkeyManager {
  public:
    static constexpr int kMaxGlobalMonitorRetries = 30;
    static constexpr core::Duration kGlobalMonitorFastPoll = std::chrono::seconds(2);
    static constexpr core::Duration kGlobalMonitorSlowPoll = std::chrono::seconds(10);
    static constexpr core::Duration kQuickCommandAutoRelease = std::chrono::seconds(3);
    // Modifier changes closer than this to the last accepted one are ignored, unless they
    // change the dictation key itself.
    static constexpr double kDebounceInterval = 0.05;

    struct Collaborators {
        core::Scheduler& scheduler;
        core::DefaultsStore& defaults;
        platform::KeyboardMonitor& keyboard;
        // Sends the neutral key that keeps a held Alt dictation key from opening menus.
        platform::KeySynthesizer& keys;
        core::DiagnosticLog& log;
    };

    // Reads the hotkey list and follows the user defaults; installs no monitor.
    explicit HotkeyManager(Collaborators collaborators);
    ~HotkeyManager();
    HotkeyManager(const HotkeyManager&) = delete;
    HotkeyManager& operator=(const HotkeyManager&) = delete;

    // The process-wide manager; makeShared must have run first (the composition root calls it
    // once at start-up).
    static HotkeyManager& shared();
    static HotkeyManager& makeShared(Collaborators collaborators);

    // Set by the owner before startMonitoring.
    std::function<void()> onHotkeyPressed;
    std::function<void()> onHotkeyReleased;
    std::function<void()> onEscapePressed;
    std::function<void()> onHandsFreeToggle;
    std::function<void()> onCommandModePressed;
    std::function<void()> onCommandModeReleased;

    // As last announced on the main thread.
    core::Published<bool> isHotkeyDown{false};
    core::Published<bool> isCommandModeKeyDown{false};

    // (Re)installs the monitors: all of them when the global keyboard monitor works, else the
    // local ones and the poll for it.
    void startMonitoring();
    // Stops the poll and removes every monitor.
    void stopMonitoring();

    const std::vector<HotkeyConfig>& hotkeys() const { return hotkeys_; }
    std::int64_t globalMonitorRetryCount() const { return globalMonitorRetryCount_; }

  private:
    void loadHotkeys();
    void readHotkeys();
    void hotkeyConfigChanged();
    std::optional<HotkeyConfig> getHotkey(const std::string& action) const;
    void handleFlags(const platform::KeyEvent& event);
    void handleKeyDown(const platform::KeyEvent& event);
    void announceDictationKey(bool down);
    void startGlobalMonitorPolling();
    bool globalMonitorWorks();
    void globalMonitorFastTick();
    void globalMonitorSlowTick();
    // Announces the dictation key's state as the keyboard has it now: at start (initial) and
    // when the focus leaves our windows, where a release may have reached no monitor.
    void syncModifierState(bool initial);
    // Runs fn on the main thread later, unless the manager is gone by then.
    void queue(std::function<void()> fn);
    void log(const std::string& message) const;

    core::Scheduler& scheduler_;
    core::DefaultsStore& defaults_;
    platform::KeyboardMonitor& keyboard_;
    platform::KeySynthesizer& keys_;
    core::DiagnosticLog& log_;

    core::TimerHandle quickCommandAutoRelease_;
    platform::MonitorHandle flagsMonitor_;
    platform::MonitorHandle keyMonitor_;
    platform::MonitorHandle localFlagsMonitor_;
    platform::MonitorHandle localKeyMonitor_;
    platform::MonitorHandle focusLossMonitor_;
    std::vector<HotkeyConfig> hotkeys_;
    // The stored list as the last load left it, migrations included.
    std::optional<nlohmann::json> storedHotkeys_;
    bool loadingHotkeys_ = false;
    core::TimerHandle globalMonitorRetryTimer_;
    std::int64_t globalMonitorRetryCount_ = 0;

    // Guards the three fields below.
    mutable std::mutex lock_;
    bool dictateKeyDown_ = false;
    bool commandModeKeyDown_ = false;
    // Time stamp of the last accepted modifier change; absent before the first one.
    std::optional<double> lastEventTime_;

    core::Subscription defaultsSubscription_;
    // Dropped first on destruction; queued steps and handlers hold it weakly.
    std::shared_ptr<HotkeyManager*> self_;
};

}  // namespace dovren
