#pragma once

#include <cstdint>
#include <limits>

namespace dovren {

// Adds two counts, staying at the limit of the 64-bit range instead of wrapping around.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) {
        return sum;
    }
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

}  // namespace dovren
