/*
 * Mirrors the field's undo history in two stacks; undo and redo move the top entry between them,
 * and a new edit empties the redo side.
 */
#include "app/DictationRewrites.h"

#include <utility>

namespace dovren {

void DictationRewrites::clear() {
    done_.clear();
    undone_.clear();
}

void DictationRewrites::edited(std::optional<Rewrite> rewrite) {
    done_.push_back(std::move(rewrite));
    undone_.clear();
}

void DictationRewrites::undone() {
    if (!done_.empty()) {
        undone_.push_back(std::move(done_.back()));
        done_.pop_back();
    }
}

void DictationRewrites::redone() {
    if (!undone_.empty()) {
        done_.push_back(std::move(undone_.back()));
        undone_.pop_back();
    }
}

// Steps without a rewrite are passed over, so a rewrite followed by a plain edit still stands. The
// pointer goes into done_ and may dangle after the next change.
const DictationRewrites::Rewrite* DictationRewrites::standing() const {
    for (auto step = done_.rbegin(); step != done_.rend(); ++step) {
        if (*step) {
            return &**step;
        }
    }
    return nullptr;
}

}  // namespace dovren
