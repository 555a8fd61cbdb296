#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Task.h"

namespace dovren::platform {

// A range of text in UTF-16 code units. A location of notFound means no position is known.
struct TextRange {
    static constexpr std::int64_t notFound = -1;

    std::int64_t location = 0;
    std::int64_t length = 0;

    bool operator==(const TextRange&) const = default;
};

enum class AccessibilityError {
    none,
    // The accessibility service cannot be reached.
    apiDisabled,
    noFocusedApplication,
    noFocusedElement,
    // The element or its application stopped answering in time, or went away.
    cannotComplete,
    // The element offers no text, or no editable text.
    notImplemented,
    illegalArgument,
};

inline std::string_view toString(AccessibilityError error) {
    switch (error) {
        case AccessibilityError::none:
            return "success";
        case AccessibilityError::apiDisabled:
            return "accessibility unavailable";
        case AccessibilityError::noFocusedApplication:
            return "no focused application";
        case AccessibilityError::noFocusedElement:
            return "no focused element";
        case AccessibilityError::cannotComplete:
            return "cannot complete";
        case AccessibilityError::notImplemented:
            return "not implemented";
        case AccessibilityError::illegalArgument:
            return "illegal argument";
    }
    return "unknown";
}

// The element that has the keyboard focus. Every operation asks the owning application and is
// bounded in time; a failure gives no value or false.
class AccessibleElement {
  public:
    virtual ~AccessibleElement() = default;

    // The element's text, when it has text.
    virtual core::Task<std::optional<std::string>> value() = 0;
    // The selection, or the caret as an empty range, in UTF-16 code units of value().
    virtual core::Task<std::optional<TextRange>> selectedTextRange() = 0;
    // Makes the element's text the given one. Only the part that differs is replaced, so the
    // rest of the text keeps its state; the caret ends after the replaced part.
    virtual core::Task<bool> setValue(std::string value) = 0;
    // Replaces the range (UTF-16 code units of value()) by the text and puts the caret after it.
    virtual core::Task<bool> replaceText(TextRange range, std::string text) = 0;
};

struct FocusedElementLookup {
    std::shared_ptr<AccessibleElement> element;
    AccessibilityError error = AccessibilityError::none;
};

// What the user is told while the accessibility service cannot be reached.
inline constexpr std::string_view kNoAccessibilityBusMessage =
    "Accessibility bus not found: text is pasted instead of inserted directly";

// What came of asking for accessibility to be turned on.
struct AccessibilityRequest {
    bool trusted = false;
    // Why it could not be turned on, in words for the user; empty when it is on.
    std::string problem;
    // The applications with windows open that do not show themselves to it even now that it is
    // on (they were started before): their names, for a restart.
    std::vector<std::string> needRestart;
};

class Accessibility {
  public:
    virtual ~Accessibility() = default;

    // Whether the elements of other applications can be reached (on this desktop, the
    // accessibility bus). Without it, text is pasted or typed instead of inserted directly; the
    // keyboard can be watched and keys sent all the same.
    virtual bool isProcessTrusted() = 0;
    // The same question, asking the system to grant what it can on the way, with what came of
    // asking.
    virtual core::Task<AccessibilityRequest> requestTrust() = 0;
    // The focused element of the application in front.
    virtual core::Task<FocusedElementLookup> focusedElement() = 0;
};

}  // namespace dovren::platform
