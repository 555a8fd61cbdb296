#pragma once

#include <string>
#include <string_view>

#include "core/RegexTable.h"
#include "core/Task.h"
#include "records/AppContext.h"

namespace dovren {

// Shapes a transcript for the kind of application it goes into: spoken operators become symbols
// in a code editor, a shell phrase that opens the utterance becomes a command in a terminal,
// chat text gets contractions, e-mail and documents get sentence capitals and a final full stop,
// spoken list markers become bullets in notes, number and formula words become digits and
// functions in a spreadsheet.
// Stateless: fixed tables compiled once, usable from any thread.
class ContextFormatter {
  public:
    static ContextFormatter& shared();

    // The text formatted for the application's category; an empty text comes back empty.
    core::Task<std::string> format(std::string text, AppContext appContext) const;

    // The tables, each compiled case-insensitive on first use.
    static const core::RegexTable& codeEditorTable();
    // Spoken command phrases, each only at the start of the text.
    static const core::RegexTable& terminalTable();
    // "pipe" and "redirect", in a text that a command phrase opened.
    static const core::RegexTable& terminalOperatorTable();
    static const core::RegexTable& emailTable();
    static const core::RegexTable& messagingTable();
    static const core::RegexTable& notesTable();
    static const core::RegexTable& spreadsheetNumberTable();
    static const core::RegexTable& spreadsheetFormulaTable();
    static const core::RegexTable& documentTable();

    // Marks trimmed from both ends and the recogniser's capital taken from the first word; a
    // command phrase at the start becomes its command, and then "pipe" and "redirect" their
    // operators.
    static std::string formatForTerminal(std::string_view text);
    // Upper-cases the first letter of the text and every letter that follows a sentence end (the
    // full stop of an abbreviation such as "e.g." or "Mr." ends none), unless a number opens the
    // sentence.
    static std::string capitalizeSentences(std::string_view text);
    // Trims spaces and tabs and appends "." unless the text ends with ".", "!", "?" or ":".
    static std::string ensureEndingPunctuation(std::string_view text);
};

}  // namespace dovren
