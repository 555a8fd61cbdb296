#pragma once

#include <string>
#include <string_view>

#include "core/RegexTable.h"

namespace dovren::pipeline {

// The table applied to the words of a line of code, a command line or a formula that were said
// rather than written: everything but quoted text ("...", '...', `...`) and a comment ("#" or
// "//" opening a word, to the end of the line). A quotation mark between two letters is an
// apostrophe ("don't"), and a quotation mark that no second one closes quotes nothing.
std::string applyToSpokenWords(const core::RegexTable& table, std::string_view line);

}  // namespace dovren::pipeline
