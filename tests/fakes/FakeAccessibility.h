#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Accessibility.h"

namespace dovren::fakes {

// A focused element whose text, selection and behaviour the test sets.
class FakeAccessibleElement final : public platform::AccessibleElement {
  public:
    // Absent: the element has no text (a checkbox, a slider).
    std::optional<std::string> text;
    // Absent: the selection cannot be read.
    std::optional<platform::TextRange> selection;
    // When false, setValue and replaceText fail and change nothing.
    bool editable = true;
    // Every value set through setValue, in order.
    std::vector<std::string> valuesSet;

    core::Task<std::optional<std::string>> value() override;
    core::Task<std::optional<platform::TextRange>> selectedTextRange() override;
    core::Task<bool> setValue(std::string value) override;
    core::Task<bool> replaceText(platform::TextRange range, std::string text) override;
};

class FakeAccessibility final : public platform::Accessibility {
  public:
    bool trusted = true;
    // Whether requestTrust grants the trust, and what it tells: why not, or the applications
    // to restart.
    bool grantsOnRequest = false;
    std::string requestProblem = "the session bus could not start the accessibility service";
    std::vector<std::string> needRestart;
    int trustRequests = 0;
    // The focused element; when absent, lookups fail with lookupError.
    std::shared_ptr<FakeAccessibleElement> element;
    platform::AccessibilityError lookupError = platform::AccessibilityError::noFocusedElement;

    bool isProcessTrusted() override { return trusted; }
    core::Task<platform::AccessibilityRequest> requestTrust() override;
    core::Task<platform::FocusedElementLookup> focusedElement() override;
};

}  // namespace dovren::fakes
