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
    // Spoken command phrases, each where a command starts: at the start of the text, and one of
    // two or more words after "&&", "|" or ";".
    static const core::RegexTable& terminalTable();
    // "pipe", "redirect" and "and then" said as words of their own, in a command line.
    static const core::RegexTable& terminalOperatorTable();
    static const core::RegexTable& emailTable();
    static const core::RegexTable& messagingTable();
    static const core::RegexTable& notesTable();
    static const core::RegexTable& spreadsheetNumberTable();
    static const core::RegexTable& spreadsheetFormulaTable();
    // "percent" and "dollar", which become symbols in a label too.
    static const core::RegexTable& spreadsheetUnitTable();
    static const core::RegexTable& documentTable();

    // Whether the formatter makes code, a command line or a formula of the text, which then
    // gets no sentence capitals or marks: in a code editor the text is code already, a lone "i"
    // names a variable or spoken operators make code (see saysCode); in a terminal a command is
    // made; in a spreadsheet the text opens a formula or is a value.
    static bool writesCode(std::string_view text, AppCategory category);
    // Whether the recogniser already wrote the text as code, a command line, a formula or a
    // cell value, which then keeps every character apart from the terminal's spoken command
    // phrases and operators and the user's snippets and dictionary: code in symbols, or
    // keywords without a spoken operator, in a code editor; a command line in a terminal; a
    // formula or a value in a spreadsheet.
    static bool keepsAsWritten(std::string_view text, AppCategory category);
    // Whether the text is a spreadsheet formula: it opens with "=".
    static bool isFormula(std::string_view text);
    // Whether the text opens a spreadsheet formula, with "=" or a spoken "equals".
    static bool opensFormula(std::string_view text);

    // Marks trimmed from both ends and the recogniser's capital taken from the first word; a
    // command phrase at the start becomes its command, and then "pipe", "redirect" and "and
    // then" their operators and a command phrase after an operator its command, outside quoted
    // text and comments.
    static std::string formatForTerminal(std::string_view text);
    // Upper-cases the first letter of the text and every letter that follows a sentence end (the
    // full stop of an abbreviation such as "e.g." or "Mr." ends none), unless a number opens the
    // sentence.
    static std::string capitalizeSentences(std::string_view text);
    // Trims spaces and tabs and appends "." unless the text ends with ".", "!", "?", ":" or ";".
    static std::string ensureEndingPunctuation(std::string_view text);

  private:
    // Whether spoken operators make code of a line said into a code editor.
    static bool saysCode(std::string_view text);
    struct TerminalLine {
        std::string text;
        bool command = false;
    };
    static TerminalLine terminalLine(std::string_view text);
};

}  // namespace dovren
