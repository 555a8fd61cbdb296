#pragma once

#include <optional>
#include <string>

namespace dovren::platform {

// The desktop's primary selection: the text the user selected last, in whatever application.
// An application claims it when the user selects text, never when it copies without a selection
// (as code editors copy the current line). Used on the main thread.
class PrimarySelection {
  public:
    virtual ~PrimarySelection() = default;
    // The selected text; empty when no application holds a selection; nothing when this desktop
    // has no primary selection.
    virtual std::optional<std::string> selectedText() const = 0;
};

}  // namespace dovren::platform
