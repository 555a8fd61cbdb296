#pragma once

#include <string>
#include <string_view>

namespace dovren {

// The model variant of a short model name from the settings ("base.en" gives
// "openai_whisper-base.en"), by exact match; any other name gives "openai_whisper-base".
std::string mapModelName(std::string_view name);

// A short name ending in ".en" names an English-only model.
bool isEnglishOnlyModel(std::string_view name);

}  // namespace dovren
