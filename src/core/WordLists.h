#pragma once

#include <algorithm>
#include <string_view>

namespace dovren::core {

// Whether `word` is one of the words of `list` (exact comparison; callers fold the case first).
bool isOneOf(std::string_view word, const auto& list) {
    return std::ranges::find(list, word) != std::ranges::end(list);
}

}  // namespace dovren::core
