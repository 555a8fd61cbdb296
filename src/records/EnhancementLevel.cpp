/*
 * Converts enhancement levels to their raw strings and back, with parsing done by comparing
 * against toString() for each listed level.
 */
#include "records/EnhancementLevel.h"

namespace dovren {

std::string_view toString(EnhancementLevel level) {
    switch (level) {
        case EnhancementLevel::minimal:
            return "minimal";
        case EnhancementLevel::balanced:
            return "balanced";
        case EnhancementLevel::aggressive:
            return "aggressive";
        case EnhancementLevel::adaptive:
            return "adaptive";
    }
    // Only a value outside the enumerators gets here, and it is named like the balanced level.
    return "balanced";
}

std::optional<EnhancementLevel> enhancementLevelFromString(std::string_view value) {
    for (EnhancementLevel level : kAllEnhancementLevels) {
        if (toString(level) == value) {
            return level;
        }
    }
    return std::nullopt;
}

}  // namespace dovren
