#pragma once

#include <cstdint>
#include <string>

#include "platform/Accessibility.h"

namespace dovren::desktop {

// How an application counts text offsets over AT-SPI: GTK (and the AT-SPI convention) counts
// code points, Qt counts UTF-16 code units.
enum class AtspiOffsetUnit { codePoints, utf16 };

AtspiOffsetUnit offsetUnitForToolkit(const std::string& toolkitName);

// Offset conversions within a text, clamped to the text.
std::int64_t utf16OffsetFrom(const std::string& text, std::int64_t offset, AtspiOffsetUnit unit);
std::int64_t toolkitOffsetFrom(const std::string& text, std::int64_t utf16Offset,
                               AtspiOffsetUnit unit);
// The length argument of EditableText.InsertText for the text: GTK takes UTF-8 bytes and allows
// -1 for all, Qt takes UTF-16 code units (and inserts nothing for -1).
std::int32_t insertLengthFor(const std::string& text, AtspiOffsetUnit unit);
// The text's length in the unit.
std::int64_t lengthIn(const std::string& text, AtspiOffsetUnit unit);

// The smallest edit that turns before into after: the range of before (UTF-16 code units) that
// differs, and what replaces it. Ranges never split a character.
struct TextEdit {
    platform::TextRange range;
    std::string replacement;
};
TextEdit minimalEdit(const std::string& before, const std::string& after);

}  // namespace dovren::desktop
