#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dovren::platform {

// One representation on the pasteboard: a MIME type and its bytes.
struct PasteboardEntry {
    std::string type;
    std::string data;

    bool operator==(const PasteboardEntry&) const = default;
};

// The general (clipboard) pasteboard. Used on the main thread.
class Pasteboard {
  public:
    // The type under which plain text (UTF-8) is found.
    static constexpr const char* plainTextType = "text/plain";
    // Offered with the value "secret" beside contents that are on the pasteboard only for a
    // moment (as password managers offer it): clipboard managers that honour it keep no copy.
    static constexpr const char* transientHintType = "x-kde-passwordManagerHint";

    // The text as plain text, marked as there only for a moment (for writeEntries).
    static std::vector<PasteboardEntry> transientText(const std::string& text) {
        return {{plainTextType, text}, {transientHintType, "secret"}};
    }

    virtual ~Pasteboard() = default;

    // Goes up whenever the contents change, by this process or by another one.
    virtual std::int64_t changeCount() const = 0;
    // Leaves the pasteboard empty.
    virtual void clearContents() = 0;
    // Replaces the contents by the text as plain text.
    virtual bool setString(const std::string& text) = 0;
    // The plain text on the pasteboard, if any.
    virtual std::optional<std::string> string() const = 0;
    // Every representation on the pasteboard whose data could be read, in order.
    virtual std::vector<PasteboardEntry> entries() const = 0;
    // Replaces the contents by one item carrying all these representations; a later entry of a
    // type overwrites an earlier one.
    virtual void writeEntries(const std::vector<PasteboardEntry>& entries) = 0;
};

}  // namespace dovren::platform
