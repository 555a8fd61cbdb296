/*
 * Answers accessibility calls from plain fields that a test sets. Reads return the field as it is;
 * writes succeed only on an editable element that has text, and a refused write leaves every field
 * unchanged.
 */
#include "fakes/FakeAccessibility.h"

#include <unicode/unistr.h>

namespace dovren::fakes {

core::Task<std::optional<std::string>> FakeAccessibleElement::value() {
    co_return text;
}

core::Task<std::optional<platform::TextRange>> FakeAccessibleElement::selectedTextRange() {
    co_return selection;
}

core::Task<bool> FakeAccessibleElement::setValue(std::string value) {
    if (!editable || !text) {
        co_return false;
    }
    // Copied into the record first, because the next line moves the value away.
    valuesSet.push_back(value);
    text = std::move(value);
    co_return true;
}

core::Task<bool> FakeAccessibleElement::replaceText(platform::TextRange range,
                                                    std::string replacement) {
    if (!editable || !text) {
        co_return false;
    }
    // Ranges count UTF-16 units, not bytes: in "é1" the digit is at location 1, though its UTF-8
    // offset is 2.
    auto units = icu::UnicodeString::fromUTF8(*text);
    if (range.location < 0 || range.length < 0 || range.location + range.length > units.length()) {
        co_return false;
    }
    const auto inserted = icu::UnicodeString::fromUTF8(replacement);
    units.replace(static_cast<int32_t>(range.location), static_cast<int32_t>(range.length),
                  inserted);
    text->clear();
    units.toUTF8String(*text);
    // Leaves an empty selection behind the new text: replacing {2, 3} with "ab" gives {4, 0}.
    selection = platform::TextRange{range.location + inserted.length(), 0};
    co_return true;
}

core::Task<platform::AccessibilityRequest> FakeAccessibility::requestTrust() {
    ++trustRequests;
    if (grantsOnRequest) {
        trusted = true;
        co_return platform::AccessibilityRequest{true, {}, needRestart};
    }
    co_return platform::AccessibilityRequest{trusted, trusted ? "" : requestProblem, {}};
}

core::Task<platform::FocusedElementLookup> FakeAccessibility::focusedElement() {
    if (!element) {
        co_return platform::FocusedElementLookup{nullptr, lookupError};
    }
    co_return platform::FocusedElementLookup{element, platform::AccessibilityError::none};
}

}  // namespace dovren::fakes
