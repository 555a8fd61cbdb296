#pragma once

#include <string>
#include <string_view>

#include "core/RegexTable.h"
#include "core/Task.h"
#include "records/AppContext.h"

namespace dovren {

// Shapes a transcript for the kind of application it goes into: spoken operators become symbols
// in a code editor, shell phrases become commands in a terminal, chat text gets contractions,
// e-mail and documents get sentence capitals and a final full stop, spoken list markers become
// bullets in notes, number and formula words become digits and functions in a spreadsheet.
// Stateless: fixed tables compiled once, usable from any thread.
class ContextFormatter {
  public:
    static ContextFormatter& shared();

    // The text formatted for the application's category; an empty text comes back empty.
    core::Task<std::string> format(std::string text, AppContext appContext) const;

    // The tables, each compiled case-insensitive on first use.
    static const core::RegexTable& codeEditorTable();
    static const core::RegexTable& terminalTable();
    static const core::RegexTable& emailTable();
    static const core::RegexTable& messagingTable();
    static const core::RegexTable& notesTable();
    static const core::RegexTable& spreadsheetNumberTable();
    static const core::RegexTable& spreadsheetFormulaTable();
    static const core::RegexTable& documentTable();

    // Upper-cases the first letter of the text and every letter that follows a sentence end.
    static std::string capitalizeSentences(std::string_view text);
    // Trims spaces and tabs and appends "." unless the text ends with ".", "!", "?" or ":".
    static std::string ensureEndingPunctuation(std::string_view text);
};

}  // namespace dovren
