#pragma once

#include <span>
#include <string_view>
#include <utility>

namespace dovren {

// The spelling table of the final text processor. Each entry is (heard, written).
using CorrectionPair = std::pair<std::string_view, std::string_view>;

// Misspellings and their spelling; keys are unique in any letter case, and none is a word or a
// name of its own ("Sargent", "Annunciation") or a spelling that dictionaries accept
// ("judgement", "alright").
std::span<const CorrectionPair> spellingCorrections();

}  // namespace dovren
