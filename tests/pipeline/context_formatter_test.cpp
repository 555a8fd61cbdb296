/*
 * Checks how ContextFormatter rewrites dictated text for the application it goes to: operators for
 * code editors, commands for terminals, full sentences for mail and documents, contractions for
 * chats, list markers for notes and formulas for spreadsheets. Each category is a list of input
 * and expected output run through one parameterised test, and the cases that must stay unchanged
 * matter as much as those that change. Separate tests cover the pattern tables, the two sentence
 * helpers and the predicates that tell code from prose.
 */
#include <gtest/gtest.h>

#include "pipeline/ContextFormatter.h"

namespace dovren {
namespace {

// The bundle id is the same for every case, so a difference in output can come only from the
// category or the text. The formatter is the shared instance, not one built per test.
std::string format(const std::string& text, AppCategory category) {
    return ContextFormatter::shared()
        .format(text, AppContext{"org.example.app", "Example", category})
        .result();
}

TEST(ContextFormatterTest, EveryTableCompilesInFull) {
    // The row counts are fixed by hand. A pattern that fails to compile shows in failedCount, a
    // row added or lost in compiledCount, so changing a table means changing its number here.
    const struct {
        const char* name;
        const core::RegexTable& table;
        std::size_t rows;
    } tables[] = {
        {"code editor", ContextFormatter::codeEditorTable(), 32},
        {"terminal", ContextFormatter::terminalTable(), 8},
        {"terminal operators", ContextFormatter::terminalOperatorTable(), 4},
        {"email", ContextFormatter::emailTable(), 8},
        {"messaging", ContextFormatter::messagingTable(), 18},
        {"notes", ContextFormatter::notesTable(), 11},
        {"spreadsheet numbers", ContextFormatter::spreadsheetNumberTable(), 11},
        {"spreadsheet formulas", ContextFormatter::spreadsheetFormulaTable(), 11},
        {"spreadsheet units", ContextFormatter::spreadsheetUnitTable(), 2},
        {"document", ContextFormatter::documentTable(), 4},
    };
    for (const auto& [name, table, rows] : tables) {
        EXPECT_EQ(table.failedCount(), 0u) << name;
        EXPECT_EQ(table.compiledCount(), rows) << name;
    }
}

TEST(ContextFormatterTest, EmptyTextStaysEmptyInEveryCategory) {
    // The loop walks the enumeration by value and relies on unknown being its last member; a
    // category placed after it would go untested. Empty text must not gain a full stop even in
    // email, where ContextEngine's formatForContext returns ".".
    for (int i = 0; i <= static_cast<int>(AppCategory::unknown); ++i) {
        EXPECT_EQ(format("", static_cast<AppCategory>(i)), "") << i;
    }
}

struct FormatCase {
    AppCategory category;
    const char* input;
    const char* expected;
    // GoogleTest prints a parameter through this operator when a case fails. It is a friend so
    // that it is found by argument-dependent lookup, and without it the output would be raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
        return out << toString(c.category) << " \"" << c.input << '"';
    }
};

class FormatTest : public testing::TestWithParam<FormatCase> {};

// Runs once per FormatCase in the lists below, so a failing case is reported alone and does not
// hide the others.
TEST_P(FormatTest, Formats) {
    EXPECT_EQ(format(GetParam().input, GetParam().category), GetParam().expected);
}

// Longer phrases must win over the shorter ones inside them: "greater than or equal to" becomes
// ">=", where replacing "greater than" and "or" first would leave "> || equal to". In the same way
// "not equal to" must not lose its "not" to "!". Matching is by whole word and ignores case, so
// "Open Paren" gives "(" and "paulo" stays. Number words are kept, as in "x = y + one", and outer
// blanks are trimmed. "and", "or" and "not" turn into operators only where the text reads as code,
// as in "return a or b".
INSTANTIATE_TEST_SUITE_P(
    CodeEditor, FormatTest,
    testing::Values(
        FormatCase{AppCategory::textEditor, "x equals y plus one", "x = y + one"},
        FormatCase{AppCategory::textEditor, "not mine so try asking paulo",
                   "not mine so try asking paulo"},
        FormatCase{AppCategory::textEditor, "a greater than or equal b", "a >= b"},
        FormatCase{AppCategory::textEditor, "a greater than or equal to b", "a >= b"},
        FormatCase{AppCategory::textEditor, "a less than or equal to b", "a <= b"},
        FormatCase{AppCategory::textEditor, "a not equal to b", "a != b"},
        FormatCase{AppCategory::textEditor, "a not equal b", "a != b"},
        FormatCase{AppCategory::textEditor, "a equal to b", "a == b"},
        FormatCase{AppCategory::textEditor, "a greater than b or not c", "a > b || ! c"},
        FormatCase{AppCategory::textEditor, "fat arrow", "=>"},
        FormatCase{AppCategory::textEditor, "x arrow y", "x -> y"},
        FormatCase{AppCategory::textEditor, "semicolon", ";"},
        FormatCase{AppCategory::textEditor, "Open Paren", "("},
        FormatCase{AppCategory::textEditor, "  price times two  ", "price * two"},
        // A spoken "dot" between names joins them; a comma follows its word.
        FormatCase{AppCategory::textEditor, "const name equals user dot name",
                   "const name = user.name"},
        FormatCase{AppCategory::textEditor, "add open paren a comma b close paren", "add ( a, b )"},
        // "and", "or" and "not" in prose stay words.
        FormatCase{AppCategory::textEditor, "we should not block the main thread",
                   "we should not block the main thread"},
        FormatCase{AppCategory::textEditor, "use a map or a set here", "use a map or a set here"},
        FormatCase{AppCategory::textEditor, "return a or b", "return a || b"}));

// The first words may become a command, and only there: "change directory to home, then list
// files" gives "cd to home, then list files". "pipe", "redirect to" and "and then" become
// operators only behind something that reads as a command, so "sort names pipe uniq" changes but
// "Find the pipe in the garage" does not. A closing full stop is dropped after a word but kept
// where it is a path, as in "ls ." or "./...". The first letter is lowered, except in "I" and
// "SSH".
INSTANTIATE_TEST_SUITE_P(
    Terminal, FormatTest,
    testing::Values(
        FormatCase{AppCategory::terminal, "List files.", "ls"},
        FormatCase{AppCategory::terminal, "remove notes pipe grep x", "rm notes | grep x"},
        FormatCase{AppCategory::terminal, "cat removed pipeline.txt", "cat removed pipeline.txt"},
        // A command only at the start of the utterance; the rest keeps its words and letter case.
        FormatCase{AppCategory::terminal, "change directory to home, then list files",
                   "cd to home, then list files"},
        FormatCase{AppCategory::terminal, "Fix the pipe and then move on",
                   "fix the pipe and then move on"},
        FormatCase{AppCategory::terminal, "Make directory Documents", "mkdir Documents"},
        FormatCase{AppCategory::terminal, "SSH into the server.", "SSH into the server"},
        FormatCase{AppCategory::terminal, "ls .", "ls ."},
        FormatCase{AppCategory::terminal, "cd ..", "cd .."},
        FormatCase{AppCategory::terminal, "go test ./...", "go test ./..."},
        FormatCase{AppCategory::terminal, "Git push.", "git push"},
        FormatCase{AppCategory::terminal, "I think so.", "I think so"},
        // A command line takes its operators; prose keeps its words.
        FormatCase{AppCategory::terminal, "git status pipe grep modified",
                   "git status | grep modified"},
        FormatCase{AppCategory::terminal, "echo hello redirect to log.txt", "echo hello > log.txt"},
        FormatCase{AppCategory::terminal, "cat notes pipe sort", "cat notes | sort"},
        FormatCase{AppCategory::terminal, "sort names pipe uniq", "sort names | uniq"},
        FormatCase{AppCategory::terminal, "Copy A and then paste", "cp A && paste"},
        FormatCase{AppCategory::terminal, "List files in the home folder and then copy the report.",
                   "ls in the home folder && copy the report"},
        FormatCase{AppCategory::terminal, "git pull and then make", "git pull && make"},
        FormatCase{AppCategory::terminal, "The pipe is broken in the kitchen.",
                   "the pipe is broken in the kitchen"},
        FormatCase{AppCategory::terminal, "Find the pipe in the garage",
                   "find the pipe in the garage"},
        FormatCase{AppCategory::terminal, "I will redirect to the new page later.",
                   "I will redirect to the new page later"}));

// Short forms are expanded first and sentences capitalised around them, so "fyi" gives "For your
// information" at the start and a small "for" after a comma. "u" is replaced only as a word of its
// own: "U.S.", "U-turn" and "Ur" stay. The dot in "example.com" ends no sentence, while the one
// after "now" does. A full stop is added unless the text already ends in a mark such as "?".
INSTANTIATE_TEST_SUITE_P(
    Email, FormatTest,
    testing::Values(FormatCase{AppCategory::email, "fyi the meeting moved",
                               "For your information the meeting moved."},
                    FormatCase{AppCategory::email, "the meeting moved, fyi",
                               "The meeting moved, for your information."},
                    FormatCase{AppCategory::email, "u there", "You there."},
                    FormatCase{AppCategory::email, "U there? see u soon",
                               "You there? See you soon."},
                    FormatCase{AppCategory::email, "U.S. office", "U.S. office."},
                    FormatCase{AppCategory::email, "make a U-turn at Ur", "Make a U-turn at Ur."},
                    FormatCase{AppCategory::email, "is it done?", "Is it done?"},
                    FormatCase{AppCategory::email, "5 apples. 3 pears", "5 apples. 3 pears."},
                    FormatCase{AppCategory::email, "see example.com now. thanks",
                               "See example.com now. Thanks."}));

INSTANTIATE_TEST_SUITE_P(
    Messaging, FormatTest,
    testing::Values(FormatCase{AppCategory::messaging, "i am here", "I'm here"},
                    FormatCase{AppCategory::messaging, "do not worry", "Don't worry"},
                    FormatCase{AppCategory::messaging, "see you.", "See you."},
                    FormatCase{AppCategory::messaging, "yes I am", "Yes I am"},
                    FormatCase{AppCategory::messaging, "I know what it is.", "I know what it is."},
                    FormatCase{AppCategory::messaging, "I will not.", "I won't."},
                    FormatCase{AppCategory::messaging, "123 go", "123 go"},
                    FormatCase{AppCategory::messaging, "let us go", "Let's go"},
                    FormatCase{AppCategory::messaging, "let us know when you arrive",
                               "Let us know when you arrive"},
                    FormatCase{AppCategory::messaging, "ok so let us start", "Ok so let's start"},
                    // "let" after its subject is the verb: it proposes nothing.
                    FormatCase{AppCategory::messaging, "the babysitter has let us down",
                               "The babysitter has let us down"},
                    FormatCase{AppCategory::messaging, "she let us go early",
                               "She let us go early"}));

// A marker counts only at the start of the note and only once, so "first milk second bread" gives
// "1. milk second bread" and a closing "bullet" stays a word. The text after a marker keeps its
// small letter, while a note without a marker gets a capital. Whole words are needed, hence
// "firstly" and "dashboard" are left. Ordinals and "number two" stay when the sentence goes on to
// use them, as in "second time lucky" or "number two is the hardest part". No full stop is added.
INSTANTIATE_TEST_SUITE_P(
    Notes, FormatTest,
    testing::Values(
        FormatCase{AppCategory::notes, "bullet point buy milk", "• buy milk"},
        FormatCase{AppCategory::notes, "Checkbox call mom", "☐ call mom"},
        FormatCase{AppCategory::notes, "number two  call bob", "2. call bob"},
        FormatCase{AppCategory::notes, "first draft due on monday second draft due on friday",
                   "First draft due on monday second draft due on friday"},
        FormatCase{AppCategory::notes, "first milk second bread", "1. milk second bread"},
        // The number as the subject of its own verb is no marker.
        FormatCase{AppCategory::notes, "number two is the hardest part",
                   "Number two is the hardest part"},
        FormatCase{AppCategory::notes, "number one on my list is to call the bank",
                   "Number one on my list is to call the bank"},
        FormatCase{AppCategory::notes, "buy milk bullet", "Buy milk bullet"},
        FormatCase{AppCategory::notes, "firstly, buy milk", "Firstly, buy milk"},
        FormatCase{AppCategory::notes, "dashboard review", "Dashboard review"},
        FormatCase{AppCategory::notes, "second buy milk", "2. buy milk"},
        // An ordinal that belongs to the sentence is no list marker.
        FormatCase{AppCategory::notes, "first of all, thanks", "First of all, thanks"},
        FormatCase{AppCategory::notes, "First, preheat the oven", "First, preheat the oven"},
        FormatCase{AppCategory::notes, "second time lucky", "Second time lucky"}));

// Number words become digits when they stand alone: "ten percent" gives "10 %". "someone" is safe
// from its "one" by whole-word matching, and a compound such as "a hundred and sixty two" is left
// whole, since replacing only its last word would give "sixty 2". Function names turn to capitals
// only after "equals" has opened a formula, so "average order value" stays. Trailing blanks go,
// and neither capitals nor full stops are added.
INSTANTIATE_TEST_SUITE_P(
    Spreadsheet, FormatTest,
    testing::Values(
        FormatCase{AppCategory::spreadsheet, "equals sum of one to ten", "= SUM of 1 to 10"},
        FormatCase{AppCategory::spreadsheet, "someone", "someone"},
        FormatCase{AppCategory::spreadsheet, "a hundred and sixty two", "a hundred and sixty two"},
        FormatCase{AppCategory::spreadsheet, "five dollar ", "5 $"},
        // Function names only in a formula.
        FormatCase{AppCategory::spreadsheet, "average order value", "average order value"},
        FormatCase{AppCategory::spreadsheet, "up by ten percent", "up by 10 %"}));

// Browser and unknown applications get the same sentence treatment as word processors and
// presentations. Abbreviations need care in two places: "etc" gains its dot, which then also
// serves as the closing full stop, and the dot of "etc." or "mr." does not start a new sentence,
// so "smith" keeps its small letter. Dots inside "1.2.3" do not end a sentence either. A closing
// colon counts as an end mark.
INSTANTIATE_TEST_SUITE_P(
    Documents, FormatTest,
    testing::Values(
        FormatCase{AppCategory::wordProcessor, "hello world. bye", "Hello world. Bye."},
        FormatCase{AppCategory::wordProcessor, "see page 4:", "See page 4:"},
        FormatCase{AppCategory::presentation, "apples, pears etc", "Apples, pears etc."},
        FormatCase{AppCategory::wordProcessor, "apples etc. and pears eg plums",
                   "Apples etc. and pears e.g. plums."},
        FormatCase{AppCategory::wordProcessor, "milk and eggs or bread if the shop is not closed",
                   "Milk and eggs or bread if the shop is not closed."},
        FormatCase{AppCategory::wordProcessor, "ask mr. smith", "Ask mr. smith."},
        FormatCase{AppCategory::wordProcessor, "cats vs dogs", "Cats versus dogs."},
        FormatCase{AppCategory::browser, "hello", "Hello."},
        FormatCase{AppCategory::unknown, "version 1.2.3 is out", "Version 1.2.3 is out."}));

TEST(ContextFormatterTest, CapitalizeSentences) {
    // A digit uses up the sentence start, so "apples" is not capitalised, but "pears" after the
    // full stop is.
    EXPECT_EQ(ContextFormatter::capitalizeSentences("3 apples. pears"), "3 apples. Pears");
    // Capitals follow Unicode rules, and the capital of "ß" is two letters, so the result can be
    // longer than the input.
    EXPECT_EQ(ContextFormatter::capitalizeSentences("ßtraße? élan! ok"), "SStraße? Élan! Ok");
    EXPECT_EQ(ContextFormatter::capitalizeSentences(""), "");
    // The dot that ends "U.S." must not be taken for a sentence end.
    EXPECT_EQ(ContextFormatter::capitalizeSentences("the U.S. government"), "The U.S. government");
}

TEST(ContextFormatterTest, EnsureEndingPunctuation) {
    // Blanks and tabs at both ends are trimmed before the last character is looked at.
    EXPECT_EQ(ContextFormatter::ensureEndingPunctuation("  done \t"), "done.");
    EXPECT_EQ(ContextFormatter::ensureEndingPunctuation("Really?"), "Really?");
    // Text of nothing but blanks comes back as it was, neither trimmed nor given a full stop.
    EXPECT_EQ(ContextFormatter::ensureEndingPunctuation("   "), "   ");
    // A line break is not trimmed, so it is the last character here, and as it is no end mark the
    // full stop goes after it, in spite of the colon.
    EXPECT_EQ(ContextFormatter::ensureEndingPunctuation("list:\n"), "list:\n.");
    EXPECT_EQ(ContextFormatter::ensureEndingPunctuation("meet me at noon;"), "meet me at noon;");
}

// Code the recogniser wrote as such is kept as written; spoken code becomes code.
TEST(ContextFormatterTest, WritesCodeOnlyWhereTheTextBecomesCode) {
    struct Case {
        AppCategory category;
        const char* text;
        bool code;
        // True in this table only where code is true as well: text is kept as written because it
        // is code already, not because it is prose.
        bool keptAsWritten;
    };
    // Neighbouring rows differ in one decisive point. The same words change with the category: "x
    // = 5" is code in an editor and not in an unknown application. Keywords alone do not decide:
    // "import os" is code, "import the data from the old system" is prose. Symbols move a text
    // from spoken to written code: "if x and not y" is to be converted, while the version ending
    // in ": pass" is kept. Terminal rows that are code are also marked as kept, even with a spoken
    // "pipe" in them.
    const Case cases[] = {
        {AppCategory::textEditor, "x equals y plus one", true, false},
        {AppCategory::textEditor, "fat arrow", true, false},
        {AppCategory::textEditor, "for i in list", true, false},
        {AppCategory::textEditor, "For i in list", true, false},
        {AppCategory::textEditor, "we should refactor this function tomorrow", false, false},
        {AppCategory::textEditor, "i think this is fine", false, false},
        {AppCategory::textEditor, "print(\"hello\")", true, true},
        {AppCategory::textEditor, "user dot name", true, false},
        {AppCategory::textEditor, "return a and not b", true, false},
        {AppCategory::textEditor, "handle the error and log it", false, false},
        {AppCategory::textEditor, "use a map or a set here", false, false},
        {AppCategory::terminal, "find . -name \"*.py\"", true, true},
        {AppCategory::terminal, "./configure --prefix=/usr", true, true},
        {AppCategory::terminal, "find the pipe in the garage", false, false},
        {AppCategory::terminal, "git status pipe grep modified", true, true},
        {AppCategory::terminal, "copy a and then paste", true, true},
        {AppCategory::terminal, "the pipe is broken in the kitchen", false, false},
        {AppCategory::spreadsheet, "equals sum of one to ten", true, false},
        {AppCategory::spreadsheet, "the sum equals ten", false, false},
        {AppCategory::spreadsheet, "=SUM(A1:A10)", true, true},
        {AppCategory::unknown, "x equals y plus one", false, false},
        {AppCategory::email, "for i in list", false, false},
        {AppCategory::textEditor, "x = 5", true, true},
        {AppCategory::textEditor, "def main():", true, true},
        {AppCategory::textEditor, "// an empty list returns early", true, true},
        {AppCategory::textEditor, "import os", true, true},
        {AppCategory::textEditor, "import the data from the old system", false, false},
        {AppCategory::textEditor, "see readme.md for the details", false, false},
        {AppCategory::terminal, "Git status.", true, true},
        {AppCategory::terminal, "cd dot dot", true, true},
        {AppCategory::spreadsheet, "=A1*B1", true, true},
        {AppCategory::spreadsheet, "equals a1 plus b1", true, false},
        {AppCategory::unknown, "x = 5", false, false},
        // Code written in symbols is kept; spoken code is made; prose about code is prose.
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
        // Both predicates are asked about the same text and category and use EXPECT, so one wrong
        // row reports its category and text and the remaining rows still run.
        EXPECT_EQ(ContextFormatter::writesCode(c.text, c.category), c.code)
            << toString(c.category) << ": " << c.text;
        EXPECT_EQ(ContextFormatter::keepsAsWritten(c.text, c.category), c.keptAsWritten)
            << toString(c.category) << ": " << c.text;
    }
}

}  // namespace
}  // namespace dovren
