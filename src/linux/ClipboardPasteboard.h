#pragma once

#include <memory>

#include "platform/Pasteboard.h"

class QObject;

namespace dovren::desktop {

// The desktop clipboard through Qt (main thread; needs the Qt GUI application). Qt has no change
// counter: this one counts our own writes as they are made and every change by another program
// as Qt reports it.
class ClipboardPasteboard final : public platform::Pasteboard {
  public:
    ClipboardPasteboard();
    ~ClipboardPasteboard() override;

    std::int64_t changeCount() const override { return changeCount_; }
    void clearContents() override;
    bool setString(const std::string& text) override;
    std::optional<std::string> string() const override;
    std::vector<platform::PasteboardEntry> entries() const override;
    void writeEntries(const std::vector<platform::PasteboardEntry>& entries) override;

  private:
    std::int64_t changeCount_ = 0;
    std::unique_ptr<QObject> receiver_;
};

}  // namespace dovren::desktop
