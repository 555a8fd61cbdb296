/*
 * Builds the application's observable state from the stored records, holds the engines made for
 * it, and keeps the error flag, the notices, the dictation history and the hotkey list.
 * Construction runs in a fixed order: settings and history are read, a notice is posted if reading
 * them met a problem, the engine factories run, and the hotkeys are read last. Published lists are
 * changed on a copy that is then set as a whole. The history and the normalised hotkeys are also
 * written to the defaults store, while notices and errors are not stored.
 */
#include "app/AppState.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <stdexcept>

#include "app/SettingsFileNotice.h"
#include "core/DefaultsStore.h"
#include "platform/AudioCapture.h"
#include "records/ActionHistory.h"

namespace dovren {
namespace {

// The slot is a function-local static, so it is constructed on first use whatever the
// initialisation order of other files; it stays empty until makeShared fills it.
std::unique_ptr<AppState>& sharedAppState() {
    static std::unique_ptr<AppState> instance;
    return instance;
}

}  // namespace

AppState::Stored AppState::loadStored(const Collaborators& collaborators) {
    Stored stored;
    stored.settings = DovrenaSettings::load(collaborators.defaults, collaborators.hardware,
                                            &stored.settingsRepair);
    stored.history = DictationEntry::loadHistory(collaborators.defaults, &stored.historyRepair);
    return stored;
}

// The load runs before the private constructor, so both records and both repair reports are
// complete when the members are initialised from them.
AppState::AppState(Collaborators collaborators)
    : AppState(collaborators, loadStored(collaborators)) {}

AppState::AppState(Collaborators& collaborators, Stored stored)
    : settings(std::move(stored.settings)),
      hotkeys(HotkeyConfig::defaults()),
      history(std::move(stored.history)),
      scheduler_(collaborators.scheduler),
      defaults_(collaborators.defaults),
      commandExecutor_(collaborators.commandExecutor),
      actionHistory_(collaborators.actionHistory) {
    if (auto notice = settingsFileNotice(defaults_.loadProblem(), stored.settingsRepair,
                                         stored.historyRepair, history->size())) {
        postNotice(std::move(*notice));
    }
    // A factory left empty gives no engine, and the accessor then throws. While the factories run,
    // hotkeys still holds the defaults.
    if (collaborators.makeAudioEngine) {
        audioEngine_ = collaborators.makeAudioEngine(*this);
    }
    if (collaborators.makeTranscriptionEngine) {
        transcriptionEngine_ = collaborators.makeTranscriptionEngine(*this);
    }
    loadHotkeys();
}

AppState::~AppState() {
    // The pending timer's callback captures this, so it must not outlive the object.
    errorReset_.cancel();
}

AppState& AppState::shared() {
    auto& instance = sharedAppState();
    if (!instance) {
        throw std::logic_error("AppState::shared() used before AppState::makeShared()");
    }
    return *instance;
}

AppState& AppState::makeShared(Collaborators collaborators) {
    static std::once_flag once;
    // Later calls ignore their collaborators and return the first state. If construction throws,
    // the flag stays unset and the next call tries again.
    std::call_once(once, [&collaborators] {
        sharedAppState() = std::make_unique<AppState>(std::move(collaborators));
    });
    return *sharedAppState();
}

AudioEngine& AppState::audioEngine() const {
    if (!audioEngine_) {
        throw std::logic_error("AppState: no audio engine was made");
    }
    return *audioEngine_;
}

std::string AppState::noMicrophoneMessage() const {
    return microphoneProblem_.empty() ? std::string(platform::kNoAudioInputMessage)
                                      : microphoneProblem_;
}

TranscriptionEngine& AppState::transcriptionEngine() const {
    if (!transcriptionEngine_) {
        throw std::logic_error("AppState: no transcription engine was made");
    }
    return *transcriptionEngine_;
}

CommandExecutor& AppState::commandExecutor() const {
    if (!commandExecutor_) {
        throw std::logic_error("AppState: no command executor was given");
    }
    return *commandExecutor_;
}

void AppState::showError(const std::string& message) {
    errorMessage.set(message);
    showingError.set(true);
    // The flag stays up for the full display time after the latest message.
    errorReset_.cancel();
    // Errors at 0 s and 2 s lower the flag at 5 s, not at 3 s.
    errorReset_ = scheduler_.postAfter(kErrorDisplayTime, [this] { showingError.set(false); });
}

void AppState::postNotice(UserNotice notice) {
    auto list = notices.get();
    const auto same = std::find_if(list.begin(), list.end(), [&notice](const UserNotice& n) {
        return n.topic == notice.topic;
    });
    if (same != list.end()) {
        if (*same == notice) {
            return;
        }
        // Erasing and inserting at the front, rather than overwriting in place, keeps the list
        // newest first.
        list.erase(same);
    }
    list.insert(list.begin(), std::move(notice));
    notices.set(std::move(list));
}

void AppState::withdrawNotice(const std::string& topic) {
    auto list = notices.get();
    if (std::erase_if(list, [&topic](const UserNotice& n) { return n.topic == topic; }) > 0) {
        notices.set(std::move(list));
    }
}

void AppState::addToHistory(const std::string& text, bool cancelled) {
    auto entries = history.get();
    entries.insert(entries.begin(), DictationEntry::make(text, cancelled, scheduler_.wallNow()));
    // With 100 entries stored the insertion makes 101, and the resize drops the last one, which is
    // the oldest.
    if (entries.size() > kMaxHistoryEntries) {
        entries.resize(kMaxHistoryEntries);
    }
    history.set(std::move(entries));
    DictationEntry::saveHistory(defaults_, history.get());
}

void AppState::saveHotkeys() {
    hotkeys.set(HotkeyConfig::normalizedList(hotkeys.get()));
    defaults_.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(hotkeys.get()));
}

void AppState::loadHotkeys() {
    const auto stored = defaults_.get(HotkeyConfig::kStorageKey);
    if (!stored) {
        return;
    }
    const auto decoded = HotkeyConfig::listFromJson(*stored);
    if (!decoded) {
        // The stored list stays as it is, but the hotkey manager and the settings page may
        // write over it later: keep a copy for the user.
        const auto backup = defaults_.keepAside(HotkeyConfig::kStorageKey);
        std::cerr << "AppState: Stored hotkeys are unreadable; using the defaults, kept the "
                     "stored value as '"
                  << backup.value_or("").string() << "'\n";
        return;
    }
    hotkeys.set(HotkeyConfig::normalizedList(*decoded));
    // Stored again only if normalising changed the list, so an already normal list causes no write
    // at start.
    if (hotkeys.get() != *decoded) {
        saveHotkeys();
    }
}

}  // namespace dovren
