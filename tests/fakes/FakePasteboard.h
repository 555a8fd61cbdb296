#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/Pasteboard.h"

namespace dovren::fakes {

// An in-memory pasteboard with items, each carrying one or more representations, and a change
// counter that goes up on every change.
class FakePasteboard final : public platform::Pasteboard {
  public:
    using Item = std::vector<platform::PasteboardEntry>;

    std::vector<Item> items;
    // Types whose data cannot be read (left out of entries and string).
    std::set<std::string> unreadableTypes;

    std::int64_t changeCount() const override { return changeCount_; }
    void clearContents() override;
    bool setString(const std::string& text) override;
    std::optional<std::string> string() const override;
    std::vector<platform::PasteboardEntry> entries() const override;
    void writeEntries(const std::vector<platform::PasteboardEntry>& entries) override;

    // Another application replacing the contents.
    void copyFromElsewhere(std::vector<Item> newItems);

  private:
    std::int64_t changeCount_ = 0;
};

}  // namespace dovren::fakes
