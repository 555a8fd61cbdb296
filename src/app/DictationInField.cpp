/*
 * Keeps two stacks that mirror the field's undo history, one of the steps in effect and one of the
 * steps taken back. Undo and redo move the top entry across, and a new edit drops what could be
 * redone.
 */
#include "app/DictationInField.h"

#include <utility>

namespace dovren {

void DictationInField::clear() {
    done_.clear();
    undone_.clear();
}

void DictationInField::edited(std::optional<Placed> placed) {
    done_.push_back(std::move(placed));
    undone_.clear();
}

void DictationInField::selected() {
    if (!done_.empty() && done_.back()) {
        done_.back()->selected = true;
    }
}

void DictationInField::undone() {
    if (!done_.empty()) {
        undone_.push_back(std::move(done_.back()));
        done_.pop_back();
    }
}

void DictationInField::redone() {
    if (!undone_.empty()) {
        done_.push_back(std::move(undone_.back()));
        undone_.pop_back();
    }
}

const DictationInField::Placed* DictationInField::current() const {
    // Null for an empty history as well as for a newest step without dictation; the pointer goes
    // into done_, so the next change of the steps may invalidate it.
    return done_.empty() || !done_.back() ? nullptr : &*done_.back();
}

// After "send it", "now" becomes " now", while "." stays "." because closing punctuation attaches
// to the word before it.
std::string continuation(std::string_view before, std::string_view next) {
    static constexpr std::string_view kSeparators = " \t\r\n";
    static constexpr std::string_view kClosing = ".,;:!?)]}";
    const bool separated = before.empty() || next.empty() ||
                           kSeparators.find(before.back()) != std::string_view::npos ||
                           kSeparators.find(next.front()) != std::string_view::npos ||
                           kClosing.find(next.front()) != std::string_view::npos;
    return separated ? std::string(next) : " " + std::string(next);
}

}  // namespace dovren
