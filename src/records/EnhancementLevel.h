#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace dovren {

// How much of the staged corrections runs; the segment orchestrator's configuration carries it
// (VoiceRecognitionEngine::Configuration::EnhancementLevel) and the correction pipeline picks its
// stages by it.
enum class EnhancementLevel { minimal, balanced, aggressive, adaptive };

inline constexpr std::array<EnhancementLevel, 4> kAllEnhancementLevels = {
    EnhancementLevel::minimal, EnhancementLevel::balanced, EnhancementLevel::aggressive,
    EnhancementLevel::adaptive};

// The raw value: "minimal", "balanced", "aggressive", "adaptive".
std::string_view toString(EnhancementLevel level);
// An exact, case-sensitive match of a raw value; absent for any other string.
std::optional<EnhancementLevel> enhancementLevelFromString(std::string_view value);

}  // namespace dovren
