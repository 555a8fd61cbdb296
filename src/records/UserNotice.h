#pragma once

#include <string>

namespace dovren {

// A problem the user has to know of and act on, in words that say what happened and what to do:
// a settings file that cannot be used, a speech model that cannot be loaded, a microphone lost
// during a dictation. One notice per topic at a time; a newer one of the same topic replaces it.
struct UserNotice {
    static constexpr const char* kSettingsFileTopic = "settingsFile";
    static constexpr const char* kSpeechModelTopic = "speechModel";
    static constexpr const char* kMicrophoneTopic = "microphone";
    static constexpr const char* kAccessibilityTopic = "accessibility";

    std::string topic;
    std::string text;

    bool operator==(const UserNotice&) const = default;
};

}  // namespace dovren
