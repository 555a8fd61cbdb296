#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Published.h"
#include "core/Scheduler.h"
#include "records/DictationEntry.h"
#include "records/DovrenaSettings.h"
#include "records/HotkeyConfig.h"
#include "records/UserNotice.h"

namespace dovren::core {
class DefaultsStore;
}
namespace dovren::platform {
class HardwareInfo;
}

namespace dovren {

class ActionHistory;
class AudioEngine;
class CommandExecutor;
class TranscriptionEngine;

// The single observable state of the application. Main thread only. Changing a property stores
// nothing: the settings are stored by DovrenaSettings::save, the history and the hotkey list by
// the operations below.
class AppState {
  public:
    static constexpr std::size_t kMaxHistoryEntries = 100;
    static constexpr core::Duration kErrorDisplayTime = std::chrono::seconds(3);

    // What the state is built from. The engine factories run during construction, after the
    // settings and the history are loaded, audio engine first; they may keep the state but
    // must not use it while they run.
    struct Collaborators {
        core::Scheduler& scheduler;
        core::DefaultsStore& defaults;
        const platform::HardwareInfo& hardware;
        std::function<std::shared_ptr<AudioEngine>(AppState&)> makeAudioEngine;
        std::function<std::shared_ptr<TranscriptionEngine>(AppState&)> makeTranscriptionEngine;
        CommandExecutor* commandExecutor = nullptr;
        ActionHistory& actionHistory;
    };

    explicit AppState(Collaborators collaborators);
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // The process-wide state; makeShared must have run first (the composition root calls it
    // once at start-up).
    static AppState& shared();
    static AppState& makeShared(Collaborators collaborators);

    core::Published<bool> hasMicrophonePermission{false};
    core::Published<bool> hasAccessibilityPermission{false};
    core::Published<bool> isDictating{false};
    core::Published<bool> isHandsFreeMode{false};
    core::Published<DictationMode> dictationMode{DictationMode::normal};
    core::Published<bool> isCommandModeActive{false};
    core::Published<DovrenaSettings> settings;
    // The hotkey list as read at start; written only by saveHotkeys and the start-up read.
    core::Published<std::vector<HotkeyConfig>> hotkeys;
    // Newest first.
    core::Published<std::vector<DictationEntry>> history;
    // The last user-facing error; set only by showError, never cleared.
    core::Published<std::optional<std::string>> errorMessage;
    // True from a call of showError until kErrorDisplayTime after the latest call.
    core::Published<bool> showingError{false};
    core::Published<std::string> commandBuffer;
    // The problems the user has to act on, newest first, one per topic: shown once as they
    // arrive and listed in the settings window until dismissed or withdrawn. A settings file
    // that could not be used is noted here at creation.
    core::Published<std::vector<UserNotice>> notices;

    AudioEngine& audioEngine() const;
    // What the user is told when dictation cannot start for want of a microphone: the words
    // of the last microphone check that failed, with the cause it knew, or the plain message.
    std::string noMicrophoneMessage() const;
    void setMicrophoneProblem(std::string message) { microphoneProblem_ = std::move(message); }
    TranscriptionEngine& transcriptionEngine() const;
    CommandExecutor& commandExecutor() const;
    ActionHistory& actionHistory() const { return actionHistory_; }
    core::DefaultsStore& defaults() const { return defaults_; }

    void showError(const std::string& message);
    // Adds the notice in place of the one of the same topic; nothing when that one has the
    // same text already.
    void postNotice(UserNotice notice);
    // Takes away the notice of the topic, if any (it was dismissed or its problem is solved).
    void withdrawNotice(const std::string& topic);
    // Records one dictation as the newest entry, keeps the newest kMaxHistoryEntries and
    // stores the history.
    void addToHistory(const std::string& text, bool cancelled);
    // Normalises the hotkey list and stores it.
    void saveHotkeys();

  private:
    // The stored records as read at start, with what reading them left out.
    struct Stored {
        DovrenaSettings settings;
        std::vector<DictationEntry> history;
        RecordRepair settingsRepair;
        RecordRepair historyRepair;
    };
    static Stored loadStored(const Collaborators& collaborators);
    AppState(Collaborators& collaborators, Stored stored);

    void loadHotkeys();

    core::Scheduler& scheduler_;
    std::string microphoneProblem_;
    core::DefaultsStore& defaults_;
    std::shared_ptr<AudioEngine> audioEngine_;
    std::shared_ptr<TranscriptionEngine> transcriptionEngine_;
    CommandExecutor* commandExecutor_;
    ActionHistory& actionHistory_;
    core::TimerHandle errorReset_;
};

}  // namespace dovren
