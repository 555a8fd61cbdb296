#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/RecordRepair.h"
#include "records/Snippet.h"

namespace dovren::core {
class DefaultsStore;
}
namespace dovren::platform {
class HardwareInfo;
}

namespace dovren {

// Output mode of recognition; stored in the settings by its string value.
enum class TranscriptionMode { native, translation, codeSwitch };
// Output style of code-switch mode.
enum class AsItIsSpokenStyle { autoMixed, english, hinglish, hindiRoman };
// Simple or power-user settings window.
enum class UIComplexity { simple, powerUser };
// What the current utterance is for; never stored.
enum class DictationMode { normal, command, aiProcessing };

// Case lists in declaration order (they feed the pickers of the settings window).
inline constexpr std::array<TranscriptionMode, 3> kAllTranscriptionModes = {
    TranscriptionMode::native, TranscriptionMode::translation, TranscriptionMode::codeSwitch};
inline constexpr std::array<AsItIsSpokenStyle, 4> kAllAsItIsSpokenStyles = {
    AsItIsSpokenStyle::autoMixed, AsItIsSpokenStyle::english, AsItIsSpokenStyle::hinglish,
    AsItIsSpokenStyle::hindiRoman};
inline constexpr std::array<UIComplexity, 2> kAllUIComplexities = {UIComplexity::simple,
                                                                   UIComplexity::powerUser};

// Stored string values ("native", "codeSwitch", "hindiRoman", "powerUser", ...).
std::string_view toString(TranscriptionMode mode);
std::string_view toString(AsItIsSpokenStyle style);
std::string_view toString(UIComplexity complexity);
// Absent for a string that is not one of the stored values.
std::optional<TranscriptionMode> transcriptionModeFromString(std::string_view value);
std::optional<AsItIsSpokenStyle> asItIsSpokenStyleFromString(std::string_view value);
std::optional<UIComplexity> uiComplexityFromString(std::string_view value);

// The user's settings, stored as one JSON document under "DovrenaSettings". A plain value:
// changing a copy stores nothing; whoever changes the settings calls save().
struct DovrenaSettings {
    static constexpr const char* kStorageKey = "DovrenaSettings";

    std::int64_t hotkeyModifiers = 2048;
    std::int64_t hotkeyKeyCode = -1;
    bool playSounds = true;
    bool removeFillerWords = true;
    bool autoPunctuation = true;
    bool autoCapitalization = true;
    std::string whisperModel = "small";
    bool pauseMediaDuringDictation = true;
    std::vector<std::string> customDictionary;
    std::vector<Snippet> snippets;
    std::string language = "auto";
    bool soundsEnabled = true;
    bool inlineCommandsEnabled = true;
    double commandSensitivity = 0.7;
    std::map<std::string, std::string> customAliases;
    bool smartPunctuationEnabled = true;
    bool showCommandPreview = true;
    bool llmEnhancementEnabled = true;
    std::string enhancementLevel = "balanced";
    bool contextAwareFormatting = true;
    bool courseCorrectionEnabled = true;
    bool autoLearningEnabled = true;
    TranscriptionMode transcriptionMode = TranscriptionMode::native;
    std::string translationSourceLanguage = "auto";
    std::string translationTargetLanguage = "en";
    std::string codeSwitchPrimaryLanguage = "en";
    std::string codeSwitchSecondaryLanguage = "hi";
    AsItIsSpokenStyle asItIsSpokenStyle = AsItIsSpokenStyle::autoMixed;
    UIComplexity uiComplexity = UIComplexity::simple;
    bool showMenuBarIcon = true;
    bool showDockIcon = false;

    bool operator==(const DovrenaSettings&) const = default;

    // All 31 keys.
    nlohmann::json toJson() const;
    // The tolerant reader: a missing key or null takes the default, unknown keys are ignored.
    // A value of the wrong type, a number that does not fit, or an unknown enumeration value
    // takes that field's default alone; a list or dictionary keeps the elements that read (a
    // snippet needs all its keys). Such keys are listed in repairedKeys, and those that kept
    // part of their elements also in partlyReadKeys. Only a document that is not a JSON object
    // is unreadable (absent).
    static std::optional<DovrenaSettings> fromJson(
        const nlohmann::json& document, std::vector<std::string>* repairedKeys = nullptr,
        std::vector<std::string>* partlyReadKeys = nullptr);

    // The settings to start with: the stored document with its fix-ups, or, when none can be
    // read, the first-launch settings with the model recommended for the machine, stored at
    // once (an unreadable document is kept aside before it is replaced). A document with
    // repaired fields is kept aside too and the repaired record stored. What was lost goes to
    // repair when given.
    static DovrenaSettings load(core::DefaultsStore& defaults,
                                const platform::HardwareInfo& hardware,
                                RecordRepair* repair = nullptr);
    void save(core::DefaultsStore& defaults) const;

    // Sets the output mode and the fields that go with it. Stores nothing.
    void applyOutputModeDefaults(TranscriptionMode mode);
    // Switches to code-switch mode with the language pair of the current spoken style. Stores
    // nothing.
    void applyAsItIsStyleDefaults();
};

// The default short model name for the machine: "medium", "small" or "base" by memory (only
// with an accelerator, else "base"), with ".en" appended for the language "en".
std::string recommendedModel(std::string_view language, std::uint64_t physicalMemory,
                             bool isAppleSilicon);

// The model name with every ".en" removed.
std::string withoutEnglishOnlySuffix(std::string_view model);

}  // namespace dovren
