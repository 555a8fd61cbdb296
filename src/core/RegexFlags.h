#pragma once

#include <cstdint>

namespace dovren::core {

// Compile options of a pattern or of a whole rule table.
enum class RegexFlags : uint32_t {
    none = 0,
    caseInsensitive = 1u << 0,  // full Unicode case folding, like (?i)
    multiline = 1u << 1,        // ^ and $ also match at line breaks, like (?m)
    dotMatchesAll = 1u << 2,    // . also matches line breaks, like (?s)
};

constexpr RegexFlags operator|(RegexFlags a, RegexFlags b) {
    return static_cast<RegexFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

constexpr bool hasFlag(RegexFlags flags, RegexFlags flag) {
    return (static_cast<uint32_t>(flags) & static_cast<uint32_t>(flag)) != 0;
}

}  // namespace dovren::core
