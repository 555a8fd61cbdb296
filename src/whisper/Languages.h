#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace dovren::whisper {

// The language codes of the multilingual models in the order of their language tokens: the
// first language token stands for "en", the next for "zh", and so on. Models with 99
// languages use all but the last entry.
std::span<const std::string_view> languageCodes();

// Index of a code in languageCodes(); accepts the code in any letter case.
std::optional<int> languageIndex(std::string_view code);

}  // namespace dovren::whisper
