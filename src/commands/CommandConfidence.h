#pragma once

#include <string_view>

namespace dovren {

// How sure the parser's matching stage is of its match. Ordered by declaration:
// low < medium < high < definite (the built-in comparisons of the enumeration).
enum class CommandConfidence { low, medium, high, definite };

// The case name ("low", "medium", "high", "definite").
std::string_view toString(CommandConfidence confidence);

}  // namespace dovren
