#pragma once

#include <cstddef>

namespace dovren {

// A half-open range of positions in a text. The unit (characters, that is grapheme clusters, or
// UTF-16 code units) is stated where a range is produced.
struct OffsetRange {
    std::size_t lowerBound = 0;
    std::size_t upperBound = 0;

    bool operator==(const OffsetRange&) const = default;
};

}  // namespace dovren
