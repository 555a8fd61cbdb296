/*
 * Maps command categories to their raw strings and back, with the switch in toString as the single
 * place that holds the spellings.
 */
#include "records/VoiceCommand.h"

namespace dovren {

std::string_view toString(VoiceCommandCategory category) {
    switch (category) {
        case VoiceCommandCategory::deletion:
            return "deletion";
        case VoiceCommandCategory::correction:
            return "correction";
        case VoiceCommandCategory::navigation:
            return "navigation";
        case VoiceCommandCategory::formatting:
            return "formatting";
        case VoiceCommandCategory::punctuation:
            return "punctuation";
        case VoiceCommandCategory::control:
            return "control";
        case VoiceCommandCategory::custom:
            return "custom";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "custom";
}

// Searches kAllVoiceCommandCategories, so a category left out of that array is not found even when
// toString names it.
std::optional<VoiceCommandCategory> voiceCommandCategoryFromString(std::string_view value) {
    for (VoiceCommandCategory category : kAllVoiceCommandCategories) {
        if (toString(category) == value) {
            return category;
        }
    }
    return std::nullopt;
}

}  // namespace dovren
