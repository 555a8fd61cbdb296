/*
 * Gives the user feedback on commands through three channels: short system sounds, spoken phrases
 * and posted notifications. The sound names are looked up once at construction, and a sound the
 * system lacks is simply not played later. Sounds and speech depend on audioEnabled, notifications
 * on visualEnabled, and both are read at each call, so a changed setting applies from the next cue
 * on. The announce methods and provideFeedback build on the same play and speak helpers.
 */
#include "advanced/CommandFeedbackSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/NotificationBus.h"
#include "platform/SpeechSynthesizer.h"
#include "platform/SystemSounds.h"

namespace dovren {

namespace {

std::unique_ptr<CommandFeedbackSystem>& sharedCommandFeedbackSystem() {
    static std::unique_ptr<CommandFeedbackSystem> instance;
    return instance;
}

// The separator goes in only once there is text before it: "a" and "b" give "a, b", and an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

}  // namespace

// Members are initialised in the order the class declares them, so sounds_ has to be declared
// before the sound names, as loadSound uses it.
CommandFeedbackSystem::CommandFeedbackSystem(platform::SystemSounds& sounds,
                                             platform::SpeechSynthesizer& synthesizer,
                                             platform::NotificationBus& notifications)
    : sounds_(sounds),
      synthesizer_(synthesizer),
      notifications_(notifications),
      enterSound_(loadSound("Tink")),
      exitSound_(loadSound("Pop")),
      successSound_(loadSound("Glass")),
      errorSound_(loadSound("Basso")),
      confirmSound_(loadSound("Morse")),
      executingSound_(loadSound("Purr")),
      cancelSound_(loadSound("Funk")) {
    synthesizer_.setVoice(std::string(voiceName));
}

CommandFeedbackSystem& CommandFeedbackSystem::shared() {
    if (!sharedCommandFeedbackSystem()) {
        throw std::logic_error("CommandFeedbackSystem::makeShared has not run");
    }
    return *sharedCommandFeedbackSystem();
}

// The arguments are kept by reference and must outlive the instance. Another call destroys the
// previous instance, so references to it become invalid.
CommandFeedbackSystem& CommandFeedbackSystem::makeShared(platform::SystemSounds& sounds,
                                                         platform::SpeechSynthesizer& synthesizer,
                                                         platform::NotificationBus& notifications) {
    sharedCommandFeedbackSystem() =
        std::make_unique<CommandFeedbackSystem>(sounds, synthesizer, notifications);
    return *sharedCommandFeedbackSystem();
}

// Returns the name itself, not a loaded sound; an absent value tells play to stay silent.
std::optional<std::string> CommandFeedbackSystem::loadSound(std::string_view name) const {
    std::string sound(name);
    return sounds_.hasSound(sound) ? std::optional(sound) : std::nullopt;
}

void CommandFeedbackSystem::play(const std::optional<std::string>& sound) {
    if (config_.audioEnabled && sound) {
        // std::clamp would pass NaN through, since each comparison with it is false, so NaN is
        // turned into silence first. Other values are limited: 1.5 plays at 1.0 and -0.2 at 0.
        const float volume = std::isnan(config_.audioVolume) ? 0.0f : config_.audioVolume;
        sounds_.play(*sound, std::clamp(volume, 0.0f, 1.0f));
    }
}

void CommandFeedbackSystem::playEnterCommandMode() {
    play(enterSound_);
}
void CommandFeedbackSystem::playExitCommandMode() {
    play(exitSound_);
}
void CommandFeedbackSystem::playSuccess() {
    play(successSound_);
}
void CommandFeedbackSystem::playError() {
    play(errorSound_);
}
void CommandFeedbackSystem::playNeedsConfirmation() {
    play(confirmSound_);
}
void CommandFeedbackSystem::playExecuting() {
    play(executingSound_);
}
void CommandFeedbackSystem::playCancel() {
    play(cancelSound_);
}

void CommandFeedbackSystem::speak(const std::string& text) {
    if (config_.audioEnabled) {
        synthesizer_.speak(text);
    }
}

// Not tied to audioEnabled, so speech that began before audio was switched off can still be
// stopped.
void CommandFeedbackSystem::stopSpeaking() {
    synthesizer_.stopSpeaking();
}

void CommandFeedbackSystem::showNotification(const std::string& title, const std::string& message,
                                             NotificationType type) {
    if (config_.visualEnabled) {
        // The type travels as its raw string; a receiver can turn it back with
        // notificationTypeFromRawValue.
        notifications_.post(
            commandFeedbackNotification,
            {{"title", title}, {"message", message}, {"type", std::string(rawValue(type))}});
    }
}

// A failure gets the error sound alone. A success gets its sound first and then, for the three
// intents below, a spoken word as well.
void CommandFeedbackSystem::provideFeedback(CommandIntent intent, bool success) {
    if (!success) {
        playError();
        return;
    }
    playSuccess();
    switch (intent) {
        case CommandIntent::translate:
            speak("Translated");
            break;
        case CommandIntent::undo:
            speak("Undone");
            break;
        case CommandIntent::deleteAll:
            speak("Cleared");
            break;
        default:
            break;
    }
}

// Reads out at most the first five commands in the order given, so the caller decides which ones
// are heard.
void CommandFeedbackSystem::announceHelp(const std::vector<CommandIntent>& commands) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::min<std::size_t>(5, commands.size()); ++i) {
        std::string name(rawValue(commands[i]));
        // Underscores become spaces so that a name is spoken as separate words: "delete_all" would
        // be read as "delete all".
        std::replace(name.begin(), name.end(), '_', ' ');
        names.push_back(std::move(name));
    }
    speak("Available commands: " + joined(names));
}

void CommandFeedbackSystem::announceSuggestions(const std::vector<CommandSuggestion>& suggestions) {
    // Without this return the heading would be spoken with nothing after it.
    if (suggestions.empty()) {
        return;
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, suggestions.size()); ++i) {
        names.push_back(suggestions[i].displayText);
    }
    speak("Suggestions: " + joined(names));
}

std::string_view rawValue(CommandFeedbackSystem::NotificationType type) {
    switch (type) {
        case CommandFeedbackSystem::NotificationType::info:
            return "info";
        case CommandFeedbackSystem::NotificationType::success:
            return "success";
        case CommandFeedbackSystem::NotificationType::warning:
            return "warning";
        case CommandFeedbackSystem::NotificationType::error:
            return "error";
    }
    // Reached only by a value outside the enumeration, for instance one made by a cast; it is
    // reported as "info".
    return "info";
}

// Compares against rawValue, so the strings are spelled in one place only. The match is exact and
// case-sensitive: "error" is found, "Error" gives no value.
std::optional<CommandFeedbackSystem::NotificationType> notificationTypeFromRawValue(
    std::string_view raw) {
    using enum CommandFeedbackSystem::NotificationType;
    // A new enumerator has to be added to this list too, or its string will not be recognised.
    for (const auto type : {info, success, warning, error}) {
        if (rawValue(type) == raw) {
            return type;
        }
    }
    return std::nullopt;
}

}  // namespace dovren
