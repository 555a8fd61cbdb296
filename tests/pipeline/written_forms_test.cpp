// What a spreadsheet and a command line keep as written: cell values, and quoted text and
// comments around the spoken words of a line.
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

}  // namespace
}  // namespace dovren::written_forms
