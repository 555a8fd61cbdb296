// Code, command lines and cell values through the application's path: what the recogniser wrote
// in symbols, quotes, comments, names and values comes out as written, and the spoken-word rows
// still apply to spoken words. Each table holds cases that must stay beside the correct
// neighbours that a row changes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "corpus/CleanupTextRun.h"

namespace dovren::written_as_said {
namespace {

// Feeds tables of dictated or written text through expectRowsComeOutAsWritten, with the output
// expected for each. Every test builds one list of rows, and expectRows copies it into the shared
// row type, adding the language. Rows whose two texts are equal pin text that must survive
// untouched; rows whose texts differ pin a rewrite. The category is part of the case, since number
// words differ by it: "plus one" in a textEditor row keeps "one", while "times ten percent" in a
// spreadsheet row becomes "* 10 %".
struct Row {
    // Rows fill the three fields by position and all have the same type, so swapping spoken and
    // inserted still compiles and silently reverses the case.
    const char* category;
    const char* spoken;
    const char* inserted;
};

// The rows, with the language the recogniser detects.
void expectRows(const std::vector<Row>& rows) {
    std::vector<CleanupRow> withLanguage;
    for (const auto& row : rows) {
        // The language goes second, between category and spoken. It is set here and not in Row
        // because no case in these tables varies it.
        withLanguage.push_back({row.category, "auto", row.spoken, row.inserted});
    }
    expectRowsComeOutAsWritten(withLanguage);
}

// The stars that stay are shell globs, pointer declarators and multiplication signs. The closest
// pair is "price * count * 2" and "* Music * thanks": both have a word between two spaced stars,
// but only the second loses them, so a rule that strips every such pair would damage arithmetic.
// The annotation rows also gain a capital and a full stop, because what is left is treated as a
// sentence.
TEST(WrittenAsSaid, AStarIsAnAnnotationOnlyWhereItEnclosesWordsSetApart) {
    expectRows({
        {"terminal", "du -sh * | sort -h", "du -sh * | sort -h"},
        {"terminal", "cp * /backup/", "cp * /backup/"},
        {"terminal", "chmod 644 * && ls", "chmod 644 * && ls"},
        {"terminal", "for f in *.log; do gzip \"$f\"; done",
         "for f in *.log; do gzip \"$f\"; done"},
        {"terminal", "ls -la * > listing.txt", "ls -la * > listing.txt"},
        {"textEditor", "int *p = &x;", "int *p = &x;"},
        {"textEditor", "char **names = nullptr;", "char **names = nullptr;"},
        {"textEditor", "total = price * count * 2", "total = price * count * 2"},
        // The recogniser's annotations lose their stars.
        {"unknown", "that was funny *laughs* anyway", "That was funny laughs anyway."},
        {"unknown", "* Music * thanks for coming", "Music thanks for coming."},
    });
}

// A spoken "pipe" becomes "|" and "redirect to" becomes ">", but the same words stay inside quotes
// or when a hyphen or slash joins them to a name. The row with grep -r "pipe" src pipe wc -l needs
// both decisions in one line: the quoted word stays and the bare one turns into "|". The prose
// rows guard the other side: "find the pipe and then sort it out" contains the program names find
// and sort, so names alone must not be enough to make a line a command.
TEST(WrittenAsSaid, SpokenOperatorsOnACommandLineOnlyOutsideQuotesAndJoinedNames) {
    expectRows({
        {"terminal", "grep -i \"and then\" notes.txt", "grep -i \"and then\" notes.txt"},
        {"terminal", "echo \"use the pipe\"", "echo \"use the pipe\""},
        {"terminal", "echo \"scratch that\"", "echo \"scratch that\""},
        {"terminal", "git commit -m 'list files and then redirect'",
         "git commit -m 'list files and then redirect'"},
        {"terminal", "git checkout pipe-fix", "git checkout pipe-fix"},
        {"terminal", "kubectl rollout restart deployment/redirect-service",
         "kubectl rollout restart deployment/redirect-service"},
        {"terminal", "ls ~/redirect-tests", "ls ~/redirect-tests"},
        {"terminal", "git status pipe grep modified", "git status | grep modified"},
        {"terminal", "cat notes.txt pipe sort redirect to sorted.txt",
         "cat notes.txt | sort > sorted.txt"},
        {"terminal", "grep -r \"pipe\" src pipe wc -l", "grep -r \"pipe\" src | wc -l"},
        // Shell keywords open a command line; "and then" joins two programs; a command phrase
        // after an operator is a command.
        {"terminal", "while true; do sleep 1; done", "while true; do sleep 1; done"},
        {"terminal", "if [ -z \"$VAR\" ]; then exit 1; fi", "if [ -z \"$VAR\" ]; then exit 1; fi"},
        {"terminal", "make and then make install", "make && make install"},
        {"terminal", "git pull and then list files", "git pull && ls"},
        {"terminal", "cd build && list files", "cd build && ls"},
        {"terminal", "make and then list files", "make && ls"},
        {"terminal", "npm run \"build and then test\"", "npm run \"build and then test\""},
        // Prose in a terminal keeps its words.
        {"terminal", "if you see the pipe then call me", "if you see the pipe then call me"},
        {"terminal", "fix the pipe and then move on", "fix the pipe and then move on"},
        {"terminal", "find the pipe and then sort it out", "find the pipe and then sort it out"},
    });
}

TEST(WrittenAsSaid, WrittenCodeKeepsItsWordsAndSpokenCodeGetsItsOperators) {
    expectRows({
        {"textEditor", "if x and not y: pass", "if x and not y: pass"},
        {"textEditor", "result = [x * 2 for x in items if x is not None]",
         "result = [x * 2 for x in items if x is not None]"},
        {"textEditor", "SELECT name FROM users WHERE active = 1 AND age >= 18 ORDER BY name;",
         "SELECT name FROM users WHERE active = 1 AND age >= 18 ORDER BY name;"},
        {"textEditor", "SELECT * FROM orders WHERE status IS NOT NULL OR total > 100;",
         "SELECT * FROM orders WHERE status IS NOT NULL OR total > 100;"},
        // A take-back phrase inside quotes is what the code or command says.
        {"textEditor", "print(\"never mind found\")", "print(\"never mind found\")"},
        {"textEditor", "const label = 'no wait';", "const label = 'no wait';"},
        {"textEditor", "print(\"not found\")", "print(\"not found\")"},
        // A to-do comment the user dictates into code keeps its marker and its words.
        {"textEditor",
         "// TODO: handle the case where the token is not valid and the user is logged out",
         "// TODO: handle the case where the token is not valid and the user is logged out"},
        {"textEditor", "# retry three times and then give up",
         "# retry three times and then give up"},
        {"textEditor", "-- not used and not indexed", "-- not used and not indexed"},
        {"textEditor", "while not done and count < 10:", "while not done and count < 10:"},
        {"textEditor", "let label = `${count} times and more`;",
         "let label = `${count} times and more`;"},
        {"textEditor", "/* not used and not tested */", "/* not used and not tested */"},
        // Spoken code.
        {"textEditor", "if x and not y", "if x && ! y"},
        {"textEditor", "x equals y plus one", "x = y + one"},
        {"textEditor", "return a or b", "return a || b"},
        {"textEditor", "const name equals user dot name", "const name = user.name"},
    });
}

// Each near miss shares its opening or its operator words with a case that goes the other way.
// "select name, email from customers" stays a query, while "select the files from the folder"
// becomes a sentence. "The dot product equals the sum" keeps "dot" and "equals", which the spoken
// code "const name equals user dot name" turns into "." and "=". Three words are enough for code
// in "a not equal b", which becomes "a != b".
TEST(WrittenAsSaid, ShortCodeStaysCodeAndProseAboutCodeStaysProse) {
    expectRows({
        {"textEditor", "npm run lint -- --fix", "npm run lint -- --fix"},
        {"textEditor", "echo \"$1\" | tr '[:upper:]' '[:lower:]'",
         "echo \"$1\" | tr '[:upper:]' '[:lower:]'"},
        {"textEditor", "if [ -z \"$VAR\" ]; then exit 1; fi",
         "if [ -z \"$VAR\" ]; then exit 1; fi"},
        {"textEditor", "obj?.prop ?? 'default'", "obj?.prop ?? 'default'"},
        {"textEditor", "select * from users", "select * from users"},
        {"textEditor", "select name, email from customers", "select name, email from customers"},
        {"textEditor", "The dot product equals the sum of the products.",
         "The dot product equals the sum of the products."},
        {"textEditor", "Don't forget the semicolon at the end.",
         "Don't forget the semicolon at the end."},
        {"textEditor", "select the files from the folder", "Select the files from the folder."},
        {"textEditor", "Use a semicolon to end each statement.",
         "Use a semicolon to end each statement."},
        {"textEditor", "Use the modulo operator for wrapping.",
         "Use the modulo operator for wrapping."},
        {"textEditor", "a not equal b", "a != b"},
        {"textEditor", "git commit message fix the login bug",
         "Git commit message fix the login bug."},
        {"textEditor", "we should refactor this function tomorrow",
         "We should refactor this function tomorrow."},
    });
}

// A lone value must not be finished like a sentence: "hello" and "OK" gain no full stop, and "42."
// loses the one it has, while the point inside "3.14159" stays. Leading zeros, signs, brackets and
// the "!" of "#DIV/0!" belong to the value. Number words depend on where they stand: a bare "ten"
// becomes "10", but the quoted "ten" in the VLOOKUP row is a search key and must stay a word.
// Two-word text such as "total revenue" counts as a label and is punctuated.
TEST(WrittenAsSaid, ACellValueAndAWrittenFormulaKeepEveryCharacter) {
    expectRows({
        {"spreadsheet", "3.14159", "3.14159"},
        {"spreadsheet", "42", "42"},
        {"spreadsheet", "42.", "42"},
        {"spreadsheet", "12.5%", "12.5%"},
        {"spreadsheet", "$1,200.00", "$1,200.00"},
        {"spreadsheet", "2024-01-15", "2024-01-15"},
        {"spreadsheet", "15/01/2024", "15/01/2024"},
        {"spreadsheet", "TRUE", "TRUE"},
        {"spreadsheet", "#N/A", "#N/A"},
        {"spreadsheet", "#DIV/0!", "#DIV/0!"},
        {"spreadsheet", "00123", "00123"},
        {"spreadsheet", "+1 555 0100", "+1 555 0100"},
        {"spreadsheet", "hello", "hello"},
        {"spreadsheet", "Yes", "Yes"},
        {"spreadsheet", "-42", "-42"},
        {"spreadsheet", "(1,250.00)", "(1,250.00)"},
        {"spreadsheet", "OK", "OK"},
        {"spreadsheet", "ana@example.com", "ana@example.com"},
        {"spreadsheet", "=VLOOKUP(\"ten\",A:B,2,FALSE)", "=VLOOKUP(\"ten\",A:B,2,FALSE)"},
        {"spreadsheet", "=COUNTIF(A:A,\"one\")", "=COUNTIF(A:A,\"one\")"},
        {"spreadsheet", "=A1&\" plus tax\"", "=A1&\" plus tax\""},
        {"spreadsheet", "=IF(A1=\"yes\",\"sum\",\"none\")", "=IF(A1=\"yes\",\"sum\",\"none\")"},
        // Labels are written as sentences; spoken formulas get their symbols.
        {"spreadsheet", "total revenue", "Total revenue."},
        {"spreadsheet", "ten", "10"},
        {"spreadsheet", "equals sum of one to ten", "= SUM of 1 to 10"},
        {"spreadsheet", "equals a1 times ten percent", "= a1 * 10 %"},
    });
}

}  // namespace
}  // namespace dovren::written_as_said
