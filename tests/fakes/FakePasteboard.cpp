/*
 * Changes and reads the in-memory pasteboard. Each mutator here adds exactly one to the change
 * counter, even when the contents end up the same, while a test that edits the public items
 * directly leaves the counter alone. Both readers go through entries(), so an unreadable type is
 * hidden from string() too.
 */
#include "fakes/FakePasteboard.h"

#include <algorithm>

namespace dovren::fakes {

void FakePasteboard::clearContents() {
    items.clear();
    ++changeCount_;
}

bool FakePasteboard::setString(const std::string& text) {
    items = {Item{{plainTextType, text}}};
    ++changeCount_;
    return true;
}

std::optional<std::string> FakePasteboard::string() const {
    for (const auto& entry : entries()) {
        if (entry.type == plainTextType) {
            return entry.data;
        }
    }
    return std::nullopt;
}

std::vector<platform::PasteboardEntry> FakePasteboard::entries() const {
    std::vector<platform::PasteboardEntry> result;
    for (const auto& item : items) {
        for (const auto& entry : item) {
            if (!unreadableTypes.contains(entry.type)) {
                result.push_back(entry);
            }
        }
    }
    return result;
}

void FakePasteboard::writeEntries(const std::vector<platform::PasteboardEntry>& entries) {
    Item item;
    for (const auto& entry : entries) {
        // A repeated type keeps its first position but takes the last data, so an item holds each
        // type once.
        auto same = std::find_if(item.begin(), item.end(),
                                 [&](const auto& kept) { return kept.type == entry.type; });
        if (same != item.end()) {
            same->data = entry.data;
        } else {
            item.push_back(entry);
        }
    }
    items.clear();
    // An empty list leaves no items at all, not one item without representations.
    if (!item.empty()) {
        items.push_back(std::move(item));
    }
    ++changeCount_;
}

void FakePasteboard::copyFromElsewhere(std::vector<Item> newItems) {
    items = std::move(newItems);
    ++changeCount_;
}

}  // namespace dovren::fakes
