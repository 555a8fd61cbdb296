#pragma once

#include <string_view>

namespace dovren {

// Words after which "two" is a number and never "to", as regular-expression alternatives: it
// counts something ("the two go together", "only two have replied"), tells a time ("we should
// leave by two do you want me to drive", "a table for two"), ends a number ("set it to sixty two
// do you know why") or numbers a thing ("the tenants in flat two have reported a leak").
inline constexpr std::string_view kWordsBeforeTwoAsNumber =
    "the|these|those|all|both|other|first|last|next|only|top|bottom|my|our|your|their|his|"
    "her|its|or|and|of|number|at|by|for|from|until|till|past|after|before|between|twenty|"
    "thirty|forty|fifty|sixty|seventy|eighty|ninety|hundred|times|flat|room|platform|gate|"
    "flight|floor|level|page|step|table|bus|line|terminal|option|question|chapter|section|"
    "part|phase|round|episode|item|point|version|grade|team|group|class|ward|block|unit|year|"
    "week|day";

}  // namespace dovren
