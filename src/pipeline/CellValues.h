#pragma once

#include <optional>
#include <string_view>

namespace dovren::pipeline {

// The value a spreadsheet cell holds when the text is one, without the sentence mark the
// recogniser may have closed it with: a number in any of its written forms ("42", "-3.5",
// "1,200", "12.5%", "$1,200.00", "(150)", "1.5E+3", "00123"), a date or a time ("2024-01-15",
// "15/01/2024", "9:30 am"), a phone number ("+1 555 0100"), a truth value ("TRUE"), an error
// value ("#N/A", "#DIV/0!"), one word that answers or greets ("Yes", "no", "hello"), or a code,
// address or name of one word with a digit, "@" or "://" in it ("A-1024", "ana@example.com").
// Such a cell keeps every character, so the sheet reads it as the value it is.
std::optional<std::string_view> cellValue(std::string_view text);

}  // namespace dovren::pipeline
