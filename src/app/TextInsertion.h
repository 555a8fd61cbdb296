#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Task.h"

namespace dovren {

// Puts a finished transcript into the target application.
class TextInsertion {
  public:
    virtual ~TextInsertion() = default;
    // True when the text was delivered. False when the text is empty, when the target (a
    // process identifier; absent means whatever is frontmost) could not be brought to the
    // front, or when no insertion method could deliver it.
    virtual core::Task<bool> insertText(std::string text,
                                        std::optional<std::int32_t> targetPID) = 0;
    // Completes once a paste's borrowed clipboard holds the user's contents again, so that a
    // command may borrow it in turn; at once when no paste is waiting to give it back.
    virtual core::Task<void> clipboardGivenBack() { co_return; }
};

}  // namespace dovren
