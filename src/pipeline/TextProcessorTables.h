#pragma once

#include <span>
#include <string_view>
#include <utility>

namespace dovren {

// The correction tables of the final text processor. Each entry is (heard, written).
using CorrectionPair = std::pair<std::string_view, std::string_view>;

// Misspelled or misheard English words and their spelling; keys are unique in any letter case.
std::span<const CorrectionPair> spellingCorrections();
// English words and short phrases that the recogniser hears in place of spoken Hindi, with
// their romanised-Hindi form; keys are unique in any letter case.
std::span<const CorrectionPair> hinglishCorrections();
// Heard phrases and their romanised-Hindi form, applied in this order.
std::span<const CorrectionPair> hinglishPhraseCorrections();

}  // namespace dovren
