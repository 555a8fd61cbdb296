#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dovren::core {

// A half-open range [begin, end) of UTF-8 byte offsets into a std::string. Every range that
// the text layer returns is in these units, so it can be used with std::string directly.
struct TextRange {
    std::size_t begin = 0;
    std::size_t end = 0;

    std::size_t size() const { return end - begin; }
    bool empty() const { return begin == end; }
    std::string_view of(std::string_view text) const { return text.substr(begin, end - begin); }
    bool operator==(const TextRange&) const = default;
};

// One replacement of a range of a text by new text.
struct TextEdit {
    TextRange range;
    std::string replacement;
};

// Applies the edits from the end of the text backwards, so earlier ranges stay valid. The edits
// may come in any order; they must not overlap (an edit overlapping one already applied is
// skipped) and ranges past the end of the text are skipped.
std::string applyEdits(std::string_view text, std::vector<TextEdit> edits);

}  // namespace dovren::core
