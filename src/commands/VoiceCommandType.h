#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dovren {

// The editing and rewriting commands of command mode, in declaration order.
enum class VoiceCommandType {
    eraseLastWords,
    eraseLastSentence,
    eraseAll,
    replaceWord,
    insertBefore,
    insertAfter,
    undo,
    redo,
    newLine,
    newParagraph,
    summarize,
    expandText,
    improveGrammar,
    makeFormal,
    makeCasual,
    fixSpelling,
    translateTo,
    selectAll,
    selectLastSentence,
    selectLastParagraph,
    makeBold,
    makeItalic,
    makeHeading,
    makeBulletList,
};

inline constexpr std::size_t kVoiceCommandTypeCount = 24;

// Every case in declaration order.
const std::array<VoiceCommandType, kVoiceCommandTypeCount>& allVoiceCommandTypes();

// The stored form: the case name in lower snake case ("erase_last_words"); expandText is
// "expand".
std::string_view rawValue(VoiceCommandType type);
// Exactly one of the 24 raw values (case-sensitive, whole text), else nothing.
std::optional<VoiceCommandType> voiceCommandTypeFromRawValue(std::string_view value);
// The user-visible title ("Erase Last Words").
std::string_view displayName(VoiceCommandType type);
// True for the five commands that take an argument.
bool requiresArgument(VoiceCommandType type);
// True for the commands that take text away: the erase commands, replaceWord and undo.
bool destroysText(VoiceCommandType type);
// The lower-case spoken phrases of the command, in their fixed order.
std::span<const std::string_view> triggerPhrases(VoiceCommandType type);

// JSON form: the raw value as one string. Decoding any other value throws
// nlohmann::json::type_error.
void to_json(nlohmann::json& json, VoiceCommandType type);
void from_json(const nlohmann::json& json, VoiceCommandType& type);

}  // namespace dovren
