/*
 * Converts text offsets between UTF-16 and a toolkit's own unit, and finds the smallest single
 * edit between two texts. Each function decodes the UTF-8 input into an ICU string, whose indexes
 * are UTF-16 units, and keeps no state.
 */
#include "linux/AtspiText.h"

#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace dovren::desktop {

// The match is exact; any other name, even an empty one, means code points.
AtspiOffsetUnit offsetUnitForToolkit(const std::string& toolkitName) {
    return toolkitName == "Qt" ? AtspiOffsetUnit::utf16 : AtspiOffsetUnit::codePoints;
}

std::int64_t utf16OffsetFrom(const std::string& text, std::int64_t offset, AtspiOffsetUnit unit) {
    const auto units = icu::UnicodeString::fromUTF8(text);
    const auto clamped = std::clamp<std::int64_t>(offset, 0, units.length());
    if (unit == AtspiOffsetUnit::utf16) {
        return clamped;
    }
    // ICU stops at the end of the text, so too large an offset gives its length.
    return units.moveIndex32(0, static_cast<int32_t>(std::max<std::int64_t>(offset, 0)));
}

std::int64_t toolkitOffsetFrom(const std::string& text, std::int64_t utf16Offset,
                               AtspiOffsetUnit unit) {
    const auto units = icu::UnicodeString::fromUTF8(text);
    const auto clamped = std::clamp<std::int64_t>(utf16Offset, 0, units.length());
    if (unit == AtspiOffsetUnit::utf16) {
        return clamped;
    }
    // The reverse: with an emoji after "a", UTF-16 offset 3 is code point 2.
    return units.countChar32(0, static_cast<int32_t>(clamped));
}

std::int32_t insertLengthFor(const std::string& text, AtspiOffsetUnit unit) {
    if (unit == AtspiOffsetUnit::utf16) {
        return icu::UnicodeString::fromUTF8(text).length();
    }
    return -1;
}

std::int64_t lengthIn(const std::string& text, AtspiOffsetUnit unit) {
    const auto units = icu::UnicodeString::fromUTF8(text);
    return unit == AtspiOffsetUnit::utf16 ? units.length() : units.countChar32();
}

// From "two cats" to "two bats" the prefix is 4 and the suffix 3, giving range {4, 1} and "b".
TextEdit minimalEdit(const std::string& before, const std::string& after) {
    const auto old = icu::UnicodeString::fromUTF8(before);
    const auto fresh = icu::UnicodeString::fromUTF8(after);
    // Common prefix, whole characters only.
    int32_t prefix = 0;
    while (prefix < old.length() && prefix < fresh.length()) {
        const UChar32 c = old.char32At(prefix);
        if (c != fresh.char32At(prefix)) {
            break;
        }
        prefix += U16_LENGTH(c);
    }
    // Common suffix of what is left, whole characters only.
    int32_t suffix = 0;
    while (suffix < old.length() - prefix && suffix < fresh.length() - prefix) {
        const UChar32 c = old.char32At(old.length() - suffix - 1);
        const int32_t size = U16_LENGTH(c);
        // The suffix may not reach into the prefix in either text, or the range's length would
        // turn negative.
        if (suffix + size > old.length() - prefix || suffix + size > fresh.length() - prefix ||
            c != fresh.char32At(fresh.length() - suffix - 1)) {
            break;
        }
        suffix += size;
    }
    TextEdit edit;
    edit.range = {prefix, old.length() - prefix - suffix};
    fresh.tempSubString(prefix, fresh.length() - prefix - suffix).toUTF8String(edit.replacement);
    return edit;
}

}  // namespace dovren::desktop
