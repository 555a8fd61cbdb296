#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/DovrenaSettings.h"

namespace dovren {

// The model presets offered in simple mode.
enum class WhisperModelPreset { fast, balanced, mostAccurate };

inline constexpr std::array<WhisperModelPreset, 3> kAllWhisperModelPresets = {
    WhisperModelPreset::fast, WhisperModelPreset::balanced, WhisperModelPreset::mostAccurate};

std::string_view toString(WhisperModelPreset preset);
std::optional<WhisperModelPreset> whisperModelPresetFromString(std::string_view value);
std::string_view presetTitle(WhisperModelPreset preset);
std::string_view presetHelpText(WhisperModelPreset preset);
// The model a preset writes: its English-only name or its multilingual one.
std::string_view presetModel(WhisperModelPreset preset, bool englishOnly);
// The preset a model name belongs to; names outside the table count as balanced.
WhisperModelPreset presetForModel(std::string_view model);

// One entry of a picker: its title and the value stored.
struct PickerOption {
    std::string title;
    std::string value;
};

std::string_view modeTitle(TranscriptionMode mode);
// The title of the language row and its picker for the mode ("Language", "Speak", "Spoken
// Style").
std::string_view secondaryPickerTitle(TranscriptionMode mode);
// The options of that picker; the spoken styles store their string values.
std::vector<PickerOption> secondaryPickerOptions(TranscriptionMode mode);
// The value the secondary picker shows for the settings.
std::string secondaryPickerValue(const DovrenaSettings& settings);
// The settings after the user picked `value` in the secondary picker (the field only).
void setSecondaryPickerValue(DovrenaSettings& settings, std::string_view value);
std::string_view spokenStyleTitle(AsItIsSpokenStyle style);

std::string_view outputModeHint(const DovrenaSettings& settings);
bool needsEnglishOnlyModel(const DovrenaSettings& settings);
const std::vector<std::string>& modelChoices(const DovrenaSettings& settings);
// The choices with the stored model first when the list does not hold it.
std::vector<std::string> visibleModelChoices(const DovrenaSettings& settings);
std::string_view modelHelpText(const DovrenaSettings& settings);

// The model status pill: its text follows the loading flag first, its colour the state alone.
struct ModelStatus {
    std::string_view text;
    bool isReady;
};
ModelStatus modelStatus(bool isModelLoading, bool isModelReady);

// What the page does after a change of the settings, whatever made it.
struct SettingsChangeReaction {
    bool applyAsItIsStyleDefaults = false;
    bool save = false;
    bool configureMode = false;
};
SettingsChangeReaction reactionToChange(const DovrenaSettings& before,
                                        const DovrenaSettings& after);

}  // namespace dovren
