#include "pipeline/CellValues.h"

#include "core/Regex.h"
#include "core/TextTrim.h"

namespace dovren::pipeline {

namespace {

const core::Regex& valuePattern() {
    static const core::Regex pattern(
        // numbers, with a sign, a currency, thousands, a fraction, an exponent or a percent
        R"((?:[-+]?[\$\x{20AC}\x{00A3}\x{00A5}\x{20B9}]?[-+]?(?:\d{1,3}(?:,\d{3})+|\d+)?)"
        R"((?:\.\d+)?(?<=\d)(?:[eE][-+]?\d+)?%?)"
        // a negative amount in brackets
        R"(|\([\$\x{20AC}\x{00A3}]?\d[\d,]*(?:\.\d+)?\))"
        // dates and times
        R"(|\d{1,4}[-/.]\d{1,2}[-/.]\d{1,4}(?:[ T]\d{1,2}:\d{2}(?::\d{2})?)?)"
        R"(|\d{1,2}:\d{2}(?::\d{2})?(?:\s?[aApP]\.?[mM]\.?)?|\d+/\d+)"
        // phone numbers
        R"(|\+?\(?\d[\d\s().-]{5,}\d)"
        // truth and error values
        R"(|(?i:true|false)|#(?:N/A|DIV/0!|REF!|VALUE!|NAME\?|NUM!|NULL!|SPILL!|CALC!|GETTING_DATA))"
        // answers and greetings
        R"(|(?i:yes|no|y|n|ok|okay|hello|hi|hey|thanks|none|tbd|n/a|na|pass|fail))"
        // one word with a digit, an address or a link
        R"(|[\p{L}_-]*\d[\p{L}\d_\-/.]*|[\w.%+\-]+@[\w\-]+(?:\.[\w\-]+)+|\w+://\S+))");
    return pattern;
}

}  // namespace

std::optional<std::string_view> cellValue(std::string_view text) {
    const std::string_view cell = core::trimWhitespaceAndNewlines(text);
    if (cell.empty()) {
        return std::nullopt;
    }
    // "42." is the value 42 with the recogniser's full stop; "#DIV/0!" is a value of its own.
    if (std::string_view(".!?").find(cell.back()) != std::string_view::npos) {
        const std::string_view withoutMark = cell.substr(0, cell.size() - 1);
        if (!withoutMark.empty() && valuePattern().matches(withoutMark)) {
            return withoutMark;
        }
    }
    if (valuePattern().matches(cell)) {
        return cell;
    }
    return std::nullopt;
}

}  // namespace dovren::pipeline
