/*
 * Rewrites a text by a batch of edits whose offsets all refer to the original text.
 */
#include "core/TextRange.h"

#include <algorithm>

namespace dovren::core {

std::string applyEdits(std::string_view text, std::vector<TextEdit> edits) {
    std::stable_sort(edits.begin(), edits.end(), [](const TextEdit& a, const TextEdit& b) {
        if (a.range.begin != b.range.begin) {
            return a.range.begin > b.range.begin;
        }
        // At an equal start the longer range goes first, so an insertion there is still accepted
        // afterwards and lands before the replacement.
        return a.range.end > b.range.end;
    });
    std::string out(text);
    std::size_t appliedFrom = text.size();  // edits must end at or before this offset
    for (const auto& edit : edits) {
        // Also skips ranges whose begin lies after their end.
        if (edit.range.begin > edit.range.end || edit.range.end > appliedFrom) {
            continue;
        }
        out.replace(edit.range.begin, edit.range.size(), edit.replacement);
        appliedFrom = edit.range.begin;
    }
    return out;
}

}  // namespace dovren::core
