// What a code editor, a terminal and a spreadsheet keep as written: cell values, the spoken words
// of a line outside its quotes and comments, and the lines that are code in symbols.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pipeline/CellValues.h"
#include "pipeline/ContextFormatter.h"
#include "pipeline/SpokenWords.h"

namespace dovren::written_forms {
namespace {

TEST(CellValues, AValueKeepsItsCharactersWithoutTheRecognisersMark) {
    struct Case {
        const char* cell;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"42", "42"},
        {"42.", "42"},
        {"-3.5", "-3.5"},
        {"1,200", "1,200"},
        {"12.5%", "12.5%"},
        {"$1,200.00", "$1,200.00"},
        {"\u20AC99.99", "\u20AC99.99"},
        {"(150)", "(150)"},
        {"1.5E+3", "1.5E+3"},
        {"00123", "00123"},
        {"2024-01-15", "2024-01-15"},
        {"15/01/2024", "15/01/2024"},
        {"9:30 am", "9:30 am"},
        {"+1 555 0100", "+1 555 0100"},
        {"TRUE", "TRUE"},
        {"#N/A", "#N/A"},
        {"#DIV/0!", "#DIV/0!"},
        {"Yes.", "Yes"},
        {"hello", "hello"},
        {"INV-0042", "INV-0042"},
        {"ana@example.com", "ana@example.com"},
        {"total revenue", std::nullopt},
        {"status", std::nullopt},
        {"Q3 forecast", std::nullopt},
        {"ten", std::nullopt},
        {"=SUM(A1:A10)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = pipeline::cellValue(c.cell);
        EXPECT_EQ(value ? std::optional<std::string>(*value) : std::nullopt, c.value) << c.cell;
    }
}

TEST(SpokenWords, TheTableAppliesOutsideQuotesAndComments) {
    const auto& table = ContextFormatter::terminalOperatorTable();
    struct Case {
        const char* line;
        const char* result;
    };
    const Case cases[] = {
        {"cat a pipe sort", "cat a | sort"},
        {"grep \"and then\" notes pipe wc", "grep \"and then\" notes | wc"},
        {"echo 'use the pipe' redirect to out", "echo 'use the pipe' > out"},
        {"echo `pipe` pipe cat", "echo `pipe` | cat"},
        {"make pipe tee log # pipe it and then stop", "make | tee log # pipe it and then stop"},
        {"don't pipe it", "don't | it"},
        {"echo \"unclosed pipe cat", "echo \"unclosed | cat"},
        {"git checkout pipe-fix", "git checkout pipe-fix"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pipeline::applyToSpokenWords(table, c.line), c.result) << c.line;
    }
}

TEST(WrittenForms, CodeInSymbolsIsKeptAndSpokenCodeIsMade) {
    struct Case {
        AppCategory category;
        const char* text;
        bool code;
        bool keptAsWritten;
    };
    const Case cases[] = {
        {AppCategory::textEditor, "if x and not y: pass", true, true},
        {AppCategory::textEditor, "if x and not y", true, false},
        {AppCategory::textEditor, "select * from users", true, true},
        {AppCategory::textEditor, "select the files from the folder", false, false},
        {AppCategory::textEditor, "obj?.prop ?? 'default'", true, true},
        {AppCategory::textEditor, "npm run lint -- --fix", true, true},
        {AppCategory::textEditor, "git commit message fix the login bug", false, false},
        {AppCategory::textEditor, "return a or b", true, false},
        {AppCategory::textEditor, "The dot product equals the sum of the products.", false, false},
        {AppCategory::textEditor, "Don't forget the semicolon at the end.", false, false},
        {AppCategory::textEditor, "a greater than or equal to b", true, false},
        {AppCategory::terminal, "for f in *.log; do gzip \"$f\"; done", true, true},
        {AppCategory::terminal, "if you see the pipe then call me", false, false},
        {AppCategory::terminal, "make and then make install", true, true},
        {AppCategory::terminal, "find the pipe and then sort it out", false, false},
        {AppCategory::spreadsheet, "12.5%", true, true},
        {AppCategory::spreadsheet, "total revenue", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContextFormatter::writesCode(c.text, c.category), c.code)
            << toString(c.category) << ": " << c.text;
        EXPECT_EQ(ContextFormatter::keepsAsWritten(c.text, c.category), c.keptAsWritten)
            << toString(c.category) << ": " << c.text;
    }
}

}  // namespace
}  // namespace dovren::written_forms
