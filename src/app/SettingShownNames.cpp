/*
 * Turns the key of a stored setting into the label the user sees, by searching a fixed table and
 * falling back to the key itself. Several keys share one label, so a label cannot be turned back
 * into its key, and a caller that names several settings has to drop the repeats.
 */
#include "app/SettingShownNames.h"

#include <array>
#include <utility>

namespace dovren {

// The result points at a string literal or, for an unknown key, at the caller's own characters,
// and is then valid only as long as those are.
std::string_view settingShownName(std::string_view key) {
    // The size has to change with the rows: one row too many does not compile, but a missing one
    // leaves an empty pair at the end.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 31> kNames{{
        {"hotkeyModifiers", "Hotkey (older form)"},
        {"hotkeyKeyCode", "Hotkey (older form)"},
        {"playSounds", "Sounds"},
        {"removeFillerWords", "Remove filler words"},
        {"autoPunctuation", "Automatically add punctuation"},
        {"autoCapitalization", "Automatically capitalize sentences"},
        {"whisperModel", "Whisper Model"},
        {"pauseMediaDuringDictation", "Pause media during dictation"},
        {"customDictionary", "Custom Dictionary"},
        {"snippets", "Voice Snippets"},
        {"language", "Language"},
        {"soundsEnabled", "Sounds"},
        {"inlineCommandsEnabled", "Enable Inline Commands"},
        {"commandSensitivity", "Detection Sensitivity"},
        {"customAliases", "Custom Voice Command Aliases"},
        {"smartPunctuationEnabled", "Smart punctuation and spacing"},
        {"showCommandPreview", "Show Command Preview"},
        {"llmEnhancementEnabled", "Enable AI Enhancement"},
        {"enhancementLevel", "Enhancement Level"},
        {"contextAwareFormatting", "Context-Aware Formatting"},
        {"courseCorrectionEnabled", "Course Correction"},
        {"autoLearningEnabled", "Auto-Learning Dictionary"},
        {"transcriptionMode", "Output Mode"},
        {"translationSourceLanguage", "Speak"},
        {"translationTargetLanguage", "Translation target language"},
        {"codeSwitchPrimaryLanguage", "Spoken Style"},
        {"codeSwitchSecondaryLanguage", "Spoken Style"},
        {"asItIsSpokenStyle", "Spoken Style"},
        {"uiComplexity", "Mode (Simple or Power)"},
        {"showMenuBarIcon", "Status icon"},
        {"showDockIcon", "Dock icon"},
    }};
    for (const auto& [stored, shown] : kNames) {
        if (stored == key) {
            return shown;
        }
    }
    return key;
}

}  // namespace dovren
