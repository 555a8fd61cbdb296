#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "advanced/CommandIntentRecords.h"

namespace dovren::platform {
class NotificationBus;
class SpeechSynthesizer;
class SystemSounds;
}  // namespace dovren::platform

namespace dovren {

// The advanced command engine's feedback: a short system sound for each moment of a command's
// life, spoken confirmations and announcements, and an in-process notification for a user
// interface to show. Main thread only.
class CommandFeedbackSystem {
  public:
    struct Configuration {
        // Gates every sound and every spoken text.
        bool audioEnabled = true;
        // Volume of the sounds, 0 to 1; speech keeps its own.
        float audioVolume = 0.5f;
        // Kept for views; nothing reads it.
        bool hapticEnabled = true;
        // Gates showNotification.
        bool visualEnabled = true;
    };

    enum class NotificationType { info, success, warning, error };

    // The notification's name; its user info holds "title", "message" and "type".
    static constexpr std::string_view commandFeedbackNotification = "commandFeedbackNotification";
    // The voice asked for at creation (a failure to set it is ignored).
    static constexpr std::string_view voiceName = "en-US";

    // Looks the seven sounds up once; a sound the system lacks keeps its cue silent.
    CommandFeedbackSystem(platform::SystemSounds& sounds, platform::SpeechSynthesizer& synthesizer,
                          platform::NotificationBus& notifications);
    CommandFeedbackSystem(const CommandFeedbackSystem&) = delete;
    CommandFeedbackSystem& operator=(const CommandFeedbackSystem&) = delete;

    // The process-wide instance; makeShared must have run first.
    static CommandFeedbackSystem& shared();
    static CommandFeedbackSystem& makeShared(platform::SystemSounds& sounds,
                                             platform::SpeechSynthesizer& synthesizer,
                                             platform::NotificationBus& notifications);

    void playEnterCommandMode();   // "Tink"
    void playExitCommandMode();    // "Pop"
    void playSuccess();            // "Glass"
    void playError();              // "Basso"
    void playNeedsConfirmation();  // "Morse"
    void playExecuting();          // "Purr"
    void playCancel();             // "Funk"

    void configure(Configuration config) { config_ = config; }
    const Configuration& configuration() const { return config_; }

    void speak(const std::string& text);
    void stopSpeaking();
    void showNotification(const std::string& title, const std::string& message,
                          NotificationType type);
    // The success or error cue; after a success of translate, undo or deleteAll a spoken word.
    void provideFeedback(CommandIntent intent, bool success);
    // Speaks "Available commands: " and the first five intents.
    void announceHelp(const std::vector<CommandIntent>& commands);
    // Speaks "Suggestions: " and the first three suggestions; nothing for an empty list.
    void announceSuggestions(const std::vector<CommandSuggestion>& suggestions);

  private:
    std::optional<std::string> loadSound(std::string_view name) const;
    void play(const std::optional<std::string>& sound);

    platform::SystemSounds& sounds_;
    platform::SpeechSynthesizer& synthesizer_;
    platform::NotificationBus& notifications_;
    Configuration config_;
    std::optional<std::string> enterSound_;
    std::optional<std::string> exitSound_;
    std::optional<std::string> successSound_;
    std::optional<std::string> errorSound_;
    std::optional<std::string> confirmSound_;
    std::optional<std::string> executingSound_;
    std::optional<std::string> cancelSound_;
};

// "info", "success", "warning", "error".
std::string_view rawValue(CommandFeedbackSystem::NotificationType type);
std::optional<CommandFeedbackSystem::NotificationType> notificationTypeFromRawValue(
    std::string_view raw);

}  // namespace dovren
