/*
 * Holds the rules behind the dictation settings as functions without widgets: names and titles,
 * picker contents, model choices, hints, and what must follow a change. The transcription mode
 * decides most of them, since it selects which settings field the second picker reads and writes.
 * Whisper models are seen in two ways, as exact names and as three presets, and functions here
 * convert between the two. Apart from setSecondaryPickerValue(), which edits the settings passed
 * to it, the functions just compute a result from their arguments.
 */
#include "windows/DictationLogic.h"

#include <algorithm>

namespace dovren {

// These identifiers are what whisperModelPresetFromString() accepts, so they are separate from the
// titles shown to the user. The return after the switch covers a value outside the enum and falls
// back to balanced, as the other preset functions do.
std::string_view toString(WhisperModelPreset preset) {
    switch (preset) {
        case WhisperModelPreset::fast:
            return "fast";
        case WhisperModelPreset::balanced:
            return "balanced";
        case WhisperModelPreset::mostAccurate:
            return "mostAccurate";
    }
    return "balanced";
}

// Searches by comparing with toString(), so the two directions cannot drift apart. The match is
// exact: "fast" is found, "Fast" gives nullopt.
std::optional<WhisperModelPreset> whisperModelPresetFromString(std::string_view value) {
    for (const auto preset : kAllWhisperModelPresets) {
        if (toString(preset) == value) {
            return preset;
        }
    }
    return std::nullopt;
}

std::string_view presetTitle(WhisperModelPreset preset) {
    switch (preset) {
        case WhisperModelPreset::fast:
            return "Fast";
        case WhisperModelPreset::balanced:
            return "Balanced";
        case WhisperModelPreset::mostAccurate:
            return "Most Accurate";
    }
    return "Balanced";
}

std::string_view presetHelpText(WhisperModelPreset preset) {
    switch (preset) {
        case WhisperModelPreset::fast:
            return "Fastest response, lighter accuracy.";
        case WhisperModelPreset::balanced:
            return "Recommended for daily dictation.";
        case WhisperModelPreset::mostAccurate:
            return "Better accuracy, slower and heavier.";
    }
    return "Recommended for daily dictation.";
}

// Picks one representative model per preset: fast gives "tiny", or "tiny.en" when English-only is
// wanted.
std::string_view presetModel(WhisperModelPreset preset, bool englishOnly) {
    switch (preset) {
        case WhisperModelPreset::fast:
            return englishOnly ? "tiny.en" : "tiny";
        case WhisperModelPreset::balanced:
            return englishOnly ? "small.en" : "small";
        case WhisperModelPreset::mostAccurate:
            return englishOnly ? "medium.en" : "medium";
    }
    return englishOnly ? "small.en" : "small";
}

// Groups several models under one preset, so it is not an exact inverse of presetModel(): "base"
// maps to fast, but fast maps back to "tiny". Converting there and back can change the user's
// model.
WhisperModelPreset presetForModel(std::string_view model) {
    static constexpr std::array<std::string_view, 4> kFast = {"tiny", "tiny.en", "base", "base.en"};
    static constexpr std::array<std::string_view, 5> kMostAccurate = {
        "medium", "medium.en", "large-v3", "large-v3-turbo", "large-v3-turbo-quantized"};
    if (std::ranges::find(kFast, model) != kFast.end()) {
        return WhisperModelPreset::fast;
    }
    if (std::ranges::find(kMostAccurate, model) != kMostAccurate.end()) {
        return WhisperModelPreset::mostAccurate;
    }
    // Besides "small" and "small.en", a name in neither list also ends up here, so an unknown
    // model counts as balanced.
    return WhisperModelPreset::balanced;
}

std::string_view modeTitle(TranscriptionMode mode) {
    switch (mode) {
        case TranscriptionMode::native:
            return "Native";
        case TranscriptionMode::translation:
            return "Translate";
        case TranscriptionMode::codeSwitch:
            return "As It Is";
    }
    return "Native";
}

std::string_view secondaryPickerTitle(TranscriptionMode mode) {
    switch (mode) {
        case TranscriptionMode::native:
            return "Language";
        case TranscriptionMode::translation:
            return "Speak";
        case TranscriptionMode::codeSwitch:
            return "Spoken Style";
    }
    return "Language";
}

std::string_view spokenStyleTitle(AsItIsSpokenStyle style) {
    switch (style) {
        case AsItIsSpokenStyle::autoMixed:
            return "Auto / Mixed";
        case AsItIsSpokenStyle::english:
            return "English";
        case AsItIsSpokenStyle::hinglish:
            return "Hinglish";
        case AsItIsSpokenStyle::hindiRoman:
            return "Hindi Roman";
    }
    return "Auto / Mixed";
}

// Each option pairs the shown title with the stored value, such as "German" with "de". The values
// must be ones that setSecondaryPickerValue() can store for the same mode.
std::vector<PickerOption> secondaryPickerOptions(TranscriptionMode mode) {
    switch (mode) {
        case TranscriptionMode::native:
            return {{"Auto-detect", "auto"}, {"English", "en"},    {"Hindi (हिन्दी)", "hi"},
                    {"Spanish", "es"},       {"French", "fr"},     {"German", "de"},
                    {"Italian", "it"},       {"Portuguese", "pt"}, {"Dutch", "nl"},
                    {"Japanese", "ja"},      {"Korean", "ko"},     {"Chinese", "zh"}};
        case TranscriptionMode::translation:
            return {{"Auto-detect", "auto"}, {"English", "en"},    {"Hindi", "hi"},
                    {"Spanish", "es"},       {"French", "fr"},     {"German", "de"},
                    {"Italian", "it"},       {"Portuguese", "pt"}, {"Japanese", "ja"},
                    {"Korean", "ko"},        {"Chinese", "zh"}};
        case TranscriptionMode::codeSwitch:
            // Leaves the switch to build the list from the style enum below, so a style added to
            // kAllAsItIsSpokenStyles appears without a change here.
            break;
    }
    std::vector<PickerOption> styles;
    for (const auto style : kAllAsItIsSpokenStyles) {
        styles.push_back({std::string(spokenStyleTitle(style)), std::string(toString(style))});
    }
    return styles;
}

// Reads the field that belongs to the current mode. Each mode has its own field, so switching
// modes does not overwrite the choice made in another.
std::string secondaryPickerValue(const DovrenaSettings& settings) {
    switch (settings.transcriptionMode) {
        case TranscriptionMode::native:
            return settings.language;
        case TranscriptionMode::translation:
            return settings.translationSourceLanguage;
        case TranscriptionMode::codeSwitch:
            break;
    }
    return std::string(toString(settings.asItIsSpokenStyle));
}

// The counterpart of secondaryPickerValue(). Language codes are stored as given, without a check
// against the options.
void setSecondaryPickerValue(DovrenaSettings& settings, std::string_view value) {
    switch (settings.transcriptionMode) {
        case TranscriptionMode::native:
            settings.language = value;
            return;
        case TranscriptionMode::translation:
            settings.translationSourceLanguage = value;
            return;
        case TranscriptionMode::codeSwitch:
            // Text that names no known style is ignored and the previous style stays.
            if (const auto style = asItIsSpokenStyleFromString(value)) {
                settings.asItIsSpokenStyle = *style;
            }
            return;
    }
}

std::string_view outputModeHint(const DovrenaSettings& settings) {
    switch (settings.transcriptionMode) {
        case TranscriptionMode::native:
            return "Clean dictation in the selected language.";
        case TranscriptionMode::translation:
            return "Translates speech into English output.";
        case TranscriptionMode::codeSwitch:
            break;
    }
    // Reached just for the mixed-speech mode, where the hint depends on the style; autoMixed and
    // hinglish share the final text.
    switch (settings.asItIsSpokenStyle) {
        case AsItIsSpokenStyle::english:
            return "Types English as spoken with light cleanup.";
        case AsItIsSpokenStyle::hindiRoman:
            return "Types Hindi speech in Roman letters instead of Hindi script.";
        case AsItIsSpokenStyle::autoMixed:
        case AsItIsSpokenStyle::hinglish:
            break;
    }
    return "Types mixed English + Hindi the way you chat. Example: Sure man. Karta hu call.";
}

// True only when the speech is known to be English. Native mode with "auto" gives false, because
// the detected language could be another one, and translation gives false even with "en" as its
// source.
bool needsEnglishOnlyModel(const DovrenaSettings& settings) {
    switch (settings.transcriptionMode) {
        case TranscriptionMode::native:
            return settings.language == "en";
        case TranscriptionMode::codeSwitch:
            return settings.asItIsSpokenStyle == AsItIsSpokenStyle::english;
        case TranscriptionMode::translation:
            return false;
    }
    return false;
}

const std::vector<std::string>& modelChoices(const DovrenaSettings& settings) {
    // Both lists are static, so the returned reference stays valid. "large-v3-turbo" is in both,
    // while "large-v3" is offered just in the multilingual one.
    static const std::vector<std::string> kEnglishOnly = {"tiny.en", "base.en", "small.en",
                                                          "medium.en", "large-v3-turbo"};
    static const std::vector<std::string> kMultilingual = {"tiny",   "base",     "small",
                                                           "medium", "large-v3", "large-v3-turbo"};
    return needsEnglishOnlyModel(settings) ? kEnglishOnly : kMultilingual;
}

// Makes sure the model in use can be shown as selected. With "small" stored and English-only
// choices, the result is "small" followed by the five English-only names; a model already listed
// adds no duplicate.
std::vector<std::string> visibleModelChoices(const DovrenaSettings& settings) {
    const auto& choices = modelChoices(settings);
    if (std::ranges::find(choices, settings.whisperModel) != choices.end()) {
        return choices;
    }
    std::vector<std::string> visible{settings.whisperModel};
    visible.insert(visible.end(), choices.begin(), choices.end());
    return visible;
}

// Power users choose exact models and get advice about the model family; others see the text of
// the preset their model falls under.
std::string_view modelHelpText(const DovrenaSettings& settings) {
    if (settings.uiComplexity == UIComplexity::powerUser) {
        return needsEnglishOnlyModel(settings) ? "English-only models are smaller and faster."
                                               : "Multilingual model recommended.";
    }
    return presetHelpText(presetForModel(settings.whisperModel));
}

// Loading decides the text, but readiness is passed through unchanged: loading while a model is
// ready gives "Loading" with the flag still true.
ModelStatus modelStatus(bool isModelLoading, bool isModelReady) {
    if (isModelLoading) {
        return {"Loading", isModelReady};
    }
    return {isModelReady ? "Ready" : "Not ready", isModelReady};
}

// Compares two snapshots and collects what the caller has to do. The checks are independent and
// add up, so one call can cover several changes. Fields not compared here cause no reaction.
SettingsChangeReaction reactionToChange(const DovrenaSettings& before,
                                        const DovrenaSettings& after) {
    SettingsChangeReaction reaction;
    if (before.removeFillerWords != after.removeFillerWords ||
        before.autoPunctuation != after.autoPunctuation ||
        before.autoCapitalization != after.autoCapitalization ||
        before.smartPunctuationEnabled != after.smartPunctuationEnabled ||
        before.whisperModel != after.whisperModel) {
        reaction.save = true;
    }
    // Changing the language from "en" to "hi", for example, asks for a save and for the mode to be
    // configured again, but not for style defaults.
    if (before.language != after.language ||
        before.translationSourceLanguage != after.translationSourceLanguage) {
        reaction.save = true;
        reaction.configureMode = true;
    }
    if (before.asItIsSpokenStyle != after.asItIsSpokenStyle) {
        // A style change is the one case that also asks for the defaults of that style to be
        // applied.
        reaction.applyAsItIsStyleDefaults = true;
        reaction.save = true;
        reaction.configureMode = true;
    }
    return reaction;
}

}  // namespace dovren
