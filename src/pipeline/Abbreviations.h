#pragma once

#include <string_view>

namespace dovren::pipeline {

// Whether the text ends with an abbreviation whose full stop, written right after it, does not
// end a sentence: a dotted abbreviation ("e.g", "U.S", "p.m"), a title ("Mr", "Dr") or one of
// "etc", "vs", "approx", "St", "Jr", "Sr". The text is what stands before the full stop.
bool endsWithAbbreviation(std::string_view textBeforeFullStop);

}  // namespace dovren::pipeline
