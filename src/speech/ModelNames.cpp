/*
 * Translates short model names into model variants through a fixed table and recognises
 * English-only names by their suffix.
 */
#include "speech/ModelNames.h"

#include <array>
#include <utility>

namespace dovren {

std::string mapModelName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kVariants{{
        {"tiny.en", "openai_whisper-tiny.en"},
        {"tiny", "openai_whisper-tiny"},
        {"base.en", "openai_whisper-base.en"},
        {"base", "openai_whisper-base"},
        {"small.en", "openai_whisper-small.en"},
        {"small", "openai_whisper-small"},
        {"medium.en", "openai_whisper-medium.en"},
        {"medium", "openai_whisper-medium"},
        {"large-v3", "openai_whisper-large-v3"},
        {"large-v3-turbo", "openai_whisper-large-v3_turbo"},
        {"large-v3-turbo-quantized", "openai_whisper-large-v3_turbo_954MB"},
    }};
    // Whole names are compared, so "tiny" cannot catch "tiny.en" and the order of the entries does
    // not matter.
    for (const auto& [shortName, variant] : kVariants) {
        if (shortName == name) {
            return std::string(variant);
        }
    }
    // The comparison respects case, so "Small" ends here just like an empty name.
    return "openai_whisper-base";
}

bool isEnglishOnlyModel(std::string_view name) {
    return name.ends_with(".en");
}

}  // namespace dovren
