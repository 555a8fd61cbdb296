/*
 * Converts the settings record to and from JSON, chooses a speech model for a first launch, and
 * fixes up stored settings as they are loaded. load() is the main path: it parses the stored
 * document through fromJson(), falls back to first-launch values when nothing can be read, then
 * applies the repairs and fix-ups and saves again after each one that changes something. The
 * toString() overloads and the case lists together define the stored enumeration strings, for
 * writing and for reading. The two apply functions change only the object in memory, so their
 * caller has to call save() afterwards.
 */
#include "records/DovrenaSettings.h"

#include <algorithm>
#include <iostream>

#include "core/DefaultsStore.h"
#include "core/JsonRead.h"
#include "platform/HardwareInfo.h"

namespace dovren {
namespace {

constexpr std::string_view kEnglishOnlySuffix = ".en";

// Finds the case whose toString() equals the value, so reading and writing share one set of
// strings. The match is exact and case-sensitive. A case missing from the list would still be
// written but could not be read back.
template <class Enum, std::size_t N>
std::optional<Enum> fromStoredValue(const std::array<Enum, N>& cases, std::string_view value) {
    for (const Enum candidate : cases) {
        if (toString(candidate) == value) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Decodes an enumeration field from its stored string; anything else is unreadable.
template <class Enum, std::size_t N>
auto enumDecoder(const std::array<Enum, N>& cases) {
    // The lambda holds the array by reference, so the array must outlive it; the case lists passed
    // here are namespace constants and do.
    return [&cases](const nlohmann::json& value) -> std::optional<Enum> {
        // Checked first because get_ref to a string throws when the JSON value holds another type.
        if (!value.is_string()) {
            return std::nullopt;
        }
        return fromStoredValue(cases, value.get_ref<const std::string&>());
    };
}

// Looks at the end of the name only: "base.en" matches, "base.en.x" does not.
bool endsWithEnglishOnlySuffix(std::string_view model) {
    return model.ends_with(kEnglishOnlySuffix);
}

// The end of the name decides whether anything happens, although the removal itself then takes out
// each ".en" in it. "small.en" becomes "small", while "base.en.x" stays as it is.
void stripEnglishOnlySuffix(std::string& model) {
    if (endsWithEnglishOnlySuffix(model)) {
        model = withoutEnglishOnlySuffix(model);
    }
}

}  // namespace

std::string_view toString(TranscriptionMode mode) {
    switch (mode) {
        case TranscriptionMode::native:
            return "native";
        case TranscriptionMode::translation:
            return "translation";
        case TranscriptionMode::codeSwitch:
            return "codeSwitch";
    }
    // Reached only by a value outside the enumerators. It matches the field's initial value in
    // DovrenaSettings, as do the fallbacks of the two overloads below.
    return "native";
}

std::string_view toString(AsItIsSpokenStyle style) {
    switch (style) {
        case AsItIsSpokenStyle::autoMixed:
            return "autoMixed";
        case AsItIsSpokenStyle::english:
            return "english";
        case AsItIsSpokenStyle::hinglish:
            return "hinglish";
        case AsItIsSpokenStyle::hindiRoman:
            return "hindiRoman";
    }
    return "autoMixed";
}

std::string_view toString(UIComplexity complexity) {
    switch (complexity) {
        case UIComplexity::simple:
            return "simple";
        case UIComplexity::powerUser:
            return "powerUser";
    }
    return "simple";
}

std::optional<TranscriptionMode> transcriptionModeFromString(std::string_view value) {
    return fromStoredValue(kAllTranscriptionModes, value);
}

std::optional<AsItIsSpokenStyle> asItIsSpokenStyleFromString(std::string_view value) {
    return fromStoredValue(kAllAsItIsSpokenStyles, value);
}

std::optional<UIComplexity> uiComplexityFromString(std::string_view value) {
    return fromStoredValue(kAllUIComplexities, value);
}

// Memory is compared in exact bytes, with the larger limit tested first. With an accelerator, 16
// GiB gives "medium" and 8 GiB gives "small", but one byte under 8 GiB already gives "base".
// Without one, even 64 GiB gives "base". The suffix is added last, so 8 GiB with "en" gives
// "small.en", while "auto" gets the plain name.
std::string recommendedModel(std::string_view language, std::uint64_t physicalMemory,
                             bool isAppleSilicon) {
    constexpr std::uint64_t kGiB = 1024ULL * 1024 * 1024;
    std::string model = "base";
    if (isAppleSilicon && physicalMemory >= 16 * kGiB) {
        model = "medium";
    } else if (isAppleSilicon && physicalMemory >= 8 * kGiB) {
        model = "small";
    }
    if (language == "en") {
        model += kEnglishOnlySuffix;
    }
    return model;
}

// Makes one pass from left to right, skipping the suffix wherever it starts and copying a single
// character otherwise. "small.en.en" gives "small" and "base.en.x" gives "base.x"; an empty name
// stays empty.
std::string withoutEnglishOnlySuffix(std::string_view model) {
    std::string result;
    result.reserve(model.size());
    while (!model.empty()) {
        if (model.starts_with(kEnglishOnlySuffix)) {
            model.remove_prefix(kEnglishOnlySuffix.size());
        } else {
            result += model.front();
            model.remove_prefix(1);
        }
    }
    return result;
}

// The key names must stay equal to those in fromJson(): a key spelled differently there would
// count as missing, and the field would return to its default on the next load without being
// reported as repaired.
nlohmann::json DovrenaSettings::toJson() const {
    // Started as an array explicitly, so that having no snippets is stored as an empty list and
    // not as null.
    nlohmann::json snippetList = nlohmann::json::array();
    for (const auto& snippet : snippets) {
        snippetList.push_back(snippet.toJson());
    }
    return {
        {"hotkeyModifiers", hotkeyModifiers},
        {"hotkeyKeyCode", hotkeyKeyCode},
        {"playSounds", playSounds},
        {"removeFillerWords", removeFillerWords},
        {"autoPunctuation", autoPunctuation},
        {"autoCapitalization", autoCapitalization},
        {"whisperModel", whisperModel},
        {"pauseMediaDuringDictation", pauseMediaDuringDictation},
        {"customDictionary", customDictionary},
        {"snippets", std::move(snippetList)},
        {"language", language},
        {"soundsEnabled", soundsEnabled},
        {"inlineCommandsEnabled", inlineCommandsEnabled},
        {"commandSensitivity", commandSensitivity},
        {"customAliases", customAliases},
        {"smartPunctuationEnabled", smartPunctuationEnabled},
        {"showCommandPreview", showCommandPreview},
        {"llmEnhancementEnabled", llmEnhancementEnabled},
        {"enhancementLevel", enhancementLevel},
        {"contextAwareFormatting", contextAwareFormatting},
        {"courseCorrectionEnabled", courseCorrectionEnabled},
        {"autoLearningEnabled", autoLearningEnabled},
        {"transcriptionMode", toString(transcriptionMode)},
        {"translationSourceLanguage", translationSourceLanguage},
        {"translationTargetLanguage", translationTargetLanguage},
        {"codeSwitchPrimaryLanguage", codeSwitchPrimaryLanguage},
        {"codeSwitchSecondaryLanguage", codeSwitchSecondaryLanguage},
        {"asItIsSpokenStyle", toString(asItIsSpokenStyle)},
        {"uiComplexity", toString(uiComplexity)},
        {"showMenuBarIcon", showMenuBarIcon},
        {"showDockIcon", showDockIcon},
    };
}

std::optional<DovrenaSettings> DovrenaSettings::fromJson(const nlohmann::json& document,
                                                         std::vector<std::string>* repairedKeys,
                                                         std::vector<std::string>* partlyReadKeys) {
    // Starts with every default in place, so a field the reader does not fill keeps its initial
    // value.
    DovrenaSettings s;
    core::JsonObjectReader reader(document);
    reader.tolerant("hotkeyModifiers", s.hotkeyModifiers)
        .tolerant("hotkeyKeyCode", s.hotkeyKeyCode)
        .tolerant("playSounds", s.playSounds)
        .tolerant("removeFillerWords", s.removeFillerWords)
        .tolerant("autoPunctuation", s.autoPunctuation)
        .tolerant("autoCapitalization", s.autoCapitalization)
        .tolerant("whisperModel", s.whisperModel)
        .tolerant("pauseMediaDuringDictation", s.pauseMediaDuringDictation)
        .tolerant("customDictionary", s.customDictionary)
        .tolerant("snippets", s.snippets)
        .tolerant("language", s.language)
        .tolerant("soundsEnabled", s.soundsEnabled)
        .tolerant("inlineCommandsEnabled", s.inlineCommandsEnabled)
        .tolerant("commandSensitivity", s.commandSensitivity)
        .tolerant("customAliases", s.customAliases)
        .tolerant("smartPunctuationEnabled", s.smartPunctuationEnabled)
        .tolerant("showCommandPreview", s.showCommandPreview)
        .tolerant("llmEnhancementEnabled", s.llmEnhancementEnabled)
        .tolerant("enhancementLevel", s.enhancementLevel)
        .tolerant("contextAwareFormatting", s.contextAwareFormatting)
        .tolerant("courseCorrectionEnabled", s.courseCorrectionEnabled)
        .tolerant("autoLearningEnabled", s.autoLearningEnabled)
        .tolerant("transcriptionMode", s.transcriptionMode, enumDecoder(kAllTranscriptionModes))
        .tolerant("translationSourceLanguage", s.translationSourceLanguage)
        .tolerant("translationTargetLanguage", s.translationTargetLanguage)
        .tolerant("codeSwitchPrimaryLanguage", s.codeSwitchPrimaryLanguage)
        .tolerant("codeSwitchSecondaryLanguage", s.codeSwitchSecondaryLanguage)
        .tolerant("asItIsSpokenStyle", s.asItIsSpokenStyle, enumDecoder(kAllAsItIsSpokenStyles))
        .tolerant("uiComplexity", s.uiComplexity, enumDecoder(kAllUIComplexities))
        .tolerant("showMenuBarIcon", s.showMenuBarIcon)
        .tolerant("showDockIcon", s.showDockIcon);
    if (!reader.ok()) {
        return std::nullopt;
    }
    // The lists are handed over only after the document has been accepted. When it is unreadable,
    // the caller's vectors keep whatever they held before.
    if (repairedKeys) {
        *repairedKeys = reader.repairedKeys();
    }
    if (partlyReadKeys) {
        *partlyReadKeys = reader.partlyReadKeys();
    }
    return s;
}

// Each step that replaces the stored document after a bad read first has keepAside() preserve the
// original, and that order must hold, since save() writes under the same key. The later fix-ups
// for language and model change readable values and save without keeping a copy.
DovrenaSettings DovrenaSettings::load(core::DefaultsStore& defaults,
                                      const platform::HardwareInfo& hardware,
                                      RecordRepair* repair) {
    const auto stored = defaults.get(kStorageKey);
    std::vector<std::string> repaired, partlyRead;
    // Empty both when nothing is stored and when the stored document is unreadable; the branch
    // below tells the two apart by looking at stored.
    std::optional<DovrenaSettings> read =
        stored ? fromJson(*stored, &repaired, &partlyRead) : std::nullopt;
    // A throwaway record, so the code below can note losses without testing repair for null each
    // time.
    RecordRepair unused;
    RecordRepair& lost = repair ? *repair : unused;
    // Cleared first so that a record reused from an earlier load does not carry old losses into
    // this one.
    lost = {};
    lost.found = stored.has_value();

    if (!read) {
        if (stored) {
            // The first-launch settings are stored over it at once: keep it for the user.
            lost.unreadable = true;
            lost.keptAs = defaults.keepAside(kStorageKey).value_or("");
            std::cerr << "DovrenaSettings: Stored settings are unreadable; kept them as '"
                      << lost.keptAs.string() << "'\n";
        }
        DovrenaSettings settings;
        // "auto" is also the initial language of the new settings, so the recommended name has no
        // English-only suffix and agrees with the language stored beside it.
        settings.whisperModel =
            recommendedModel("auto", hardware.physicalMemory(), hardware.isAppleSilicon());
        std::cerr << "DovrenaSettings: First launch - auto-selected model '"
                  << settings.whisperModel
                  << "' for hardware (RAM: " << hardware.physicalMemory() / (1024 * 1024)
                  << " MB, cores: " << hardware.processorCount() << ")\n";
        // Stored even if the user changes nothing, so the next start finds a document and does not
        // choose a model again.
        settings.save(defaults);
        return settings;
    }

    DovrenaSettings settings = std::move(*read);
    if (!repaired.empty()) {
        // The repaired record is stored over the original: keep that for the user.
        lost.keptAs = defaults.keepAside(kStorageKey).value_or("");
        std::cerr << "DovrenaSettings: Stored settings had unreadable values for";
        for (const auto& key : repaired) {
            std::cerr << " '" << key << "'";
        }
        std::cerr << "; those took their defaults, the rest was kept; kept the stored settings "
                     "as '"
                  << lost.keptAs.string() << "'\n";
        // Sorts each repaired key into exactly one list. With repaired keys "language" and
        // "snippets", of which only "snippets" is also in partlyRead, "language" goes to
        // resetFields and "snippets" to partlyReadFields. The lookup has to come before the move,
        // which may leave the key without its text.
        for (auto& key : repaired) {
            auto& list = std::find(partlyRead.begin(), partlyRead.end(), key) != partlyRead.end()
                             ? lost.partlyReadFields
                             : lost.resetFields;
            list.push_back(std::move(key));
        }
        settings.save(defaults);
    }
    // Turns "hinglish" stored as a language of native mode into code-switch mode with the English
    // and Hindi pair. It takes effect once: the language becomes "auto" and is saved, so the next
    // load no longer matches.
    if (settings.transcriptionMode == TranscriptionMode::native &&
        settings.language == "hinglish") {
        settings.language = "auto";
        settings.transcriptionMode = TranscriptionMode::codeSwitch;
        settings.codeSwitchPrimaryLanguage = "en";
        settings.codeSwitchSecondaryLanguage = "hi";
        settings.asItIsSpokenStyle = AsItIsSpokenStyle::hinglish;
        settings.save(defaults);
    }
    // An English-only model is kept only for the language "en"; "auto" counts as another language
    // too. With "hi" and "base.en" the model becomes "base" and is saved, so later loads skip this
    // step.
    if (settings.language != "en" && endsWithEnglishOnlySuffix(settings.whisperModel)) {
        const std::string corrected = withoutEnglishOnlySuffix(settings.whisperModel);
        std::cerr << "DovrenaSettings: ⚠️ Auto-correcting model from '" << settings.whisperModel
                  << "' to '" << corrected << "' for language '" << settings.language << "'\n";
        settings.whisperModel = corrected;
        settings.save(defaults);
    }
    std::cerr << "DovrenaSettings: Loaded settings - whisperModel=" << settings.whisperModel
              << ", language=" << settings.language << "\n";
    return settings;
}

// Writes the whole record each time. Unknown keys that fromJson() ignored have no field here, so
// they are not part of what is written.
void DovrenaSettings::save(core::DefaultsStore& defaults) const {
    defaults.set(kStorageKey, toJson());
}

void DovrenaSettings::applyOutputModeDefaults(TranscriptionMode mode) {
    transcriptionMode = mode;
    switch (mode) {
        case TranscriptionMode::native:
            // Native mode does not keep "hinglish" as a language, the same rule load() applies to
            // stored settings. The spoken style is left alone here.
            if (language == "hinglish") {
                language = "auto";
            }
            if (language == "en") {
                return;  // an English-only model suits English
            }
            break;
        // Both languages are overwritten, whatever the user had chosen before, and an English-only
        // model loses its suffix below even when the language is "en".
        case TranscriptionMode::translation:
            translationSourceLanguage = "auto";
            translationTargetLanguage = "en";
            break;
        case TranscriptionMode::codeSwitch:
            applyAsItIsStyleDefaults();
            // Returns instead of breaking because the style function has already decided about the
            // model; the strip below would undo the English style's exception.
            return;
    }
    stripEnglishOnlySuffix(whisperModel);
}

void DovrenaSettings::applyAsItIsStyleDefaults() {
    // Set here as well because this function can be called directly when only the style changes,
    // without going through applyOutputModeDefaults().
    transcriptionMode = TranscriptionMode::codeSwitch;
    switch (asItIsSpokenStyle) {
        // Both styles use the same language pair, so they differ only in the stored style itself.
        case AsItIsSpokenStyle::autoMixed:
        case AsItIsSpokenStyle::hinglish:
            codeSwitchPrimaryLanguage = "en";
            codeSwitchSecondaryLanguage = "hi";
            break;
        case AsItIsSpokenStyle::english:
            codeSwitchPrimaryLanguage = "en";
            codeSwitchSecondaryLanguage = "en";
            return;  // English output keeps an English-only model
        case AsItIsSpokenStyle::hindiRoman:
            codeSwitchPrimaryLanguage = "hi";
            codeSwitchSecondaryLanguage = "hi";
            break;
    }
    // Reached by each style with Hindi in its pair. With hindiRoman and "medium.en", the pair
    // becomes "hi" and "hi" and the model "medium".
    stripEnglishOnlySuffix(whisperModel);
}

}  // namespace dovren
