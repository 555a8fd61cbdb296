#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace dovren::core {

// The ICU break iterators behind graphemes and tokenisers. Each thread keeps one iterator of
// each kind; boundaries are UTF-8 byte offsets of the text.
enum class TextBreakKind { character, word, sentence };

// Calls `visit` for each segment [start, end) with the ICU rule status of its end boundary
// (for words: UBRK_WORD_NONE for spaces and punctuation, UBRK_WORD_LETTER and so on). `visit`
// may itself use the text layer (a nested call works on a copy of the iterator).
void forEachBreakSegment(std::string_view text, TextBreakKind kind,
                         const std::function<void(std::size_t, std::size_t, int32_t)>& visit);

}  // namespace dovren::core
