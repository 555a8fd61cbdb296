// Generated command lines, code and cell values through the application's path: each is built
// from parts (programs, flags, globs, quoted strings and names that hold the words of the spoken
// rows, operators, loops; code in several languages with keywords, strings and comments; cell
// values of every kind) and must come out exactly as written.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/CleanupTextRun.h"

namespace dovren::generated_lines {
namespace {

using Parts = std::vector<std::string_view>;

// A fixed seed: the same lines on every run.
class Generator {
  public:
    // The standard fixes the engine's output for a seed but not the algorithm of the
    // distributions, so another standard library may build other lines from the same seed.
    explicit Generator(unsigned seed) : random_(seed) {}

    // The list must not be empty: size() - 1 would wrap round to the largest value and the index
    // would run past the end. The views point at string literals, so a result outlives the braced
    // list it was picked from.
    std::string_view pick(const Parts& parts) {
        return parts[std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(random_)];
    }
    // Both ends can be drawn, and low must not exceed high.
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // Draws from 1 to 100, so chance(60) holds for 1 to 60, chance(0) never and chance(100)
    // always.
    bool chance(int percent) { return number(1, 100) <= percent; }

  private:
    // Every pick, number and chance advances this one engine, so a draw added or removed anywhere
    // changes the lines built after it.
    std::mt19937 random_;
};

// Words of the spoken rows, for quotes, comments and joined names.
const Parts kRowWords = {"pipe",       "redirect", "and then", "list files", "copy",
                         "remove",     "move",     "not",      "and",        "or",
                         "times",      "plus",     "equals",   "dot",        "semicolon",
                         "open paren", "one",      "sum",      "if",         "percent"};

// Nothing is escaped: the words and openers used here hold no quote mark, so the text cannot close
// its own quote. An entry with an apostrophe would break that for single quotes.
std::string quoteOf(Generator& g, char mark) {
    std::string text(g.pick(kRowWords));
    if (g.chance(60)) {
        // Two picks in one expression may run in either order, so compilers can differ in which
        // words they give. A result is "fix pipe sum" in the chosen marks.
        text = std::string(g.pick({"use the", "fix", "no", "keep"})) + " " + text + " " +
               std::string(g.pick(kRowWords));
    }
    return mark + text + mark;
}

std::string joinedName(Generator& g) {
    std::string word(g.pick(kRowWords));
    // Hyphens for spaces keep the name one shell word: "list files" with "src/" and ".sh" becomes
    // src/list-files.sh.
    for (auto& c : word) {
        c = c == ' ' ? '-' : c;
    }
    return std::string(g.pick({"", "feature/", "deployment/", "~/", "./", "src/"})) + word +
           std::string(g.pick({"-fix", "-service", "_tests", ".sh", "-2", "/"}));
}

const Parts kGlobs = {"*",         "*.log",     "src/*.cpp",   "**/*.py",
                      "file?.txt", "[abc]*.md", "build/*/obj", "*.tar.gz"};

std::string argument(Generator& g) {
    // The default takes 5 and picks a glob as case 0 does, so two arguments in six are globs on
    // average.
    switch (g.number(0, 5)) {
        case 0:
            return std::string(g.pick(kGlobs));
        case 1:
            return std::string(
                g.pick({"-la", "-sh", "-rf", "--force", "-n 20", "--name=app", "-v"}));
        case 2:
            return quoteOf(g, g.chance(50) ? '"' : '\'');
        case 3:
            return joinedName(g);
        case 4:
            return std::string(g.pick({"notes.txt", "/tmp/out", "~/backup/", ".", "..", "$HOME"}));
        default:
            return std::string(g.pick(kGlobs));
    }
}

std::string simpleCommand(Generator& g) {
    // Program and arguments are drawn independently, so a line need not make sense as a command;
    // here it is only text to compare.
    std::string command(g.pick({"ls", "grep", "du", "cp", "rm", "tar", "docker", "kubectl", "sed",
                                "awk", "echo", "cat", "chmod", "git", "npm", "python3", "curl"}));
    // The count is drawn once, when the loop starts, which gives one to three arguments.
    for (int i = g.number(1, 3); i > 0; --i) {
        command += " " + argument(g);
    }
    return command;
}

std::string shellLine(Generator& g) {
    switch (g.number(0, 6)) {
        case 0:
            return simpleCommand(g) + " | " + std::string(g.pick({"sort -h", "wc -l", "head -5"}));
        case 1:
            return simpleCommand(g) + " > " + std::string(g.pick({"out.txt", "/dev/null"}));
        case 2:
            return simpleCommand(g) + " && " + simpleCommand(g);
        case 3:
            // The loop variable follows the command's own arguments, as in: for f in *.log; do cat
            // -v "$f"; done
            return "for f in " + std::string(g.pick(kGlobs)) + "; do " + simpleCommand(g) +
                   " \"$f\"; done";
        case 4:
            return "while read -r line; do echo \"$line\" " + quoteOf(g, '\'') + "; done < in.txt";
        case 5:
            // joinedName leaves no space in the name, so the test has a single operand.
            return "if [ -f " + joinedName(g) + " ]; then " + simpleCommand(g) + "; fi";
        default:
            return simpleCommand(g);
    }
}

std::string stringLiteral(Generator& g) {
    return quoteOf(g, g.chance(70) ? '"' : '\'');
}

// Gives the bare sentence; codeLine puts the "#", "//" or "--" of the language before it.
std::string comment(Generator& g) {
    return std::string(
        g.pick({"retry three times and then give up", "not valid and the user is logged out",
                "a or b, not both", "the dot product equals the sum", "one plus one is two",
                "pipe the output and then redirect it"}));
}

std::string name(Generator& g) {
    return std::string(g.pick({"items", "result", "user_name", "total", "node", "count", "data"}));
}

std::string codeLine(Generator& g) {
    // Both names are drawn before the switch, in a fixed order and whether or not the case uses
    // them. They may be the same name.
    const std::string a = name(g);
    const std::string b = name(g);
    switch (g.number(0, 17)) {
        // Python
        case 0:
            return "if " + a + " and not " + b + ": pass";
        case 1:
            return a + " = [x * 2 for x in " + b + " if x is not None]";
        case 2:
            return "print(" + stringLiteral(g) + ")";
        case 3:
            return "# " + comment(g);
        case 4:
            return "while " + a + " is not None and " + b + " < 10: " + a + " = " + a + ".next";
        case 5:
            return "return " + a + " or " + stringLiteral(g) + "  # " + comment(g);
        // C and C++
        case 6:
            return "int *" + a + " = &" + b + ";";
        case 7:
            return "if (" + a + " && !" + b + ") { return " + stringLiteral(g) + "; }";
        case 8:
            return "// " + comment(g);
        case 9:
            return "std::string " + a + " = \"" + std::string(g.pick(kRowWords)) + "\";";
        // JavaScript
        case 10:
            return "const " + a + " = obj?.prop ?? " + stringLiteral(g) + ";";
        case 11:
            return a + ".filter((x) => x !== null && !x.done); // " + comment(g);
        // SQL
        case 12:
            return "SELECT " + a + " FROM users WHERE active = 1 AND age >= 18 ORDER BY " + b + ";";
        case 13:
            return "SELECT * FROM orders WHERE status IS NOT NULL OR total > 100;";
        case 14:
            return "select * from " + a + " where note like '%" + std::string(g.pick(kRowWords)) +
                   "%'";
        case 15:
            return "-- " + comment(g);
        // Shell
        default:
            // Takes 16 and 17, so about one line in nine is a shell line.
            return shellLine(g);
    }
}

std::string cellValue(Generator& g) {
    // Drawn before the kind is chosen, even for kinds that leave it unused.
    const int n = g.number(0, 99999);
    switch (g.number(0, 13)) {
        case 0:
            return std::to_string(n);
        case 1:
            // The fraction is not padded: 5 gives "12.5", not "12.05".
            return std::to_string(n) + "." + std::to_string(g.number(0, 99));
        case 2:
            // Starting at 100 keeps three digits after the comma, as in "7,250.00".
            return std::to_string(g.number(1, 999)) + "," + std::to_string(g.number(100, 999)) +
                   ".00";
        case 3:
            return std::to_string(g.number(0, 100)) + "." + std::to_string(g.number(0, 9)) + "%";
        case 4:
            return std::string(g.pick({"$", "-$", "\u20AC", "\u00A3"})) + std::to_string(n);
        case 5:
            // Months and days start at 10 to have two digits without padding, and stop at 28 so
            // that the day exists in every month.
            return "2024-" + std::to_string(g.number(10, 12)) + "-" +
                   std::to_string(g.number(10, 28));
        case 6:
            // Day first, with the zero written before a one-digit month: "15/03/2024".
            return std::to_string(g.number(10, 28)) + "/0" + std::to_string(g.number(1, 9)) +
                   "/2024";
        case 7:
            return std::to_string(g.number(1, 12)) + ":" + std::to_string(g.number(10, 59)) +
                   std::string(g.pick({"", " am", " PM"}));
        case 8:
            return std::string(
                g.pick({"TRUE", "FALSE", "true", "#N/A", "#DIV/0!", "#REF!", "#VALUE!", "#NAME?"}));
        case 9:
            // Leading zeros that reading the cell as a number would drop: 7 gives "007", 120 gives
            // "00120".
            return "00" + std::to_string(g.number(1, 999));
        case 10:
            return std::string(g.pick({"+1 555 ", "(555) 123-", "+44 20 7946 "})) +
                   std::to_string(g.number(1000, 9999));
        case 11:
            return std::string(g.pick({"hello", "Yes", "no", "OK", "Hi", "none", "N/A"}));
        case 12:
            return std::string(g.pick({"INV-", "A", "SKU"})) + std::to_string(n);
        default:
            return "=" +
                   std::string(g.pick({"COUNTIF(A:A,", "IF(A1=\"yes\",", "A1&", "SUMIF(B:B,"})) +
                   "\"" + std::string(g.pick(kRowWords)) + "\")";
    }
}

// The lines that did not come out as written, with what came out.
std::vector<std::string> changedLines(const std::string& category, std::string (*line)(Generator&),
                                      std::size_t count) {
    // A new generator for each call, so a test's lines do not depend on which tests ran before it.
    Generator g(51);
    std::vector<std::string> written;
    for (std::size_t i = 0; i < count; ++i) {
        written.push_back(line(g));
    }
    // The whole batch goes through in one call, and results are matched to the written lines by
    // position.
    const auto inserted = insertedByCleanup(category, "auto", written);
    // An ASSERT macro cannot be used in a function that returns a value, so the run goes on after
    // a mismatch and the loop below stops at the shorter list.
    EXPECT_EQ(inserted.size(), written.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < written.size() && i < inserted.size(); ++i) {
        if (inserted[i] != written[i]) {
            changed.push_back(written[i] + "  ->  " + inserted[i]);
        }
    }
    return changed;
}

std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += "  " + line + "\n";
    }
    return text;
}

// The list of changed lines is built only when the expectation fails. The count also stands in the
// message text, so change both together.
TEST(GeneratedWrittenLines, CommandLinesComeOutAsWritten) {
    const auto changed = changedLines("terminal", shellLine, 800);
    EXPECT_TRUE(changed.empty()) << changed.size() << " of 800 changed:\n" << listed(changed);
}

// With 18 equally likely draws, each numbered case gets about 44 of the 800 lines and the shell
// default about 89.
TEST(GeneratedWrittenLines, CodeComesOutAsWritten) {
    const auto changed = changedLines("textEditor", codeLine, 800);
    EXPECT_TRUE(changed.empty()) << changed.size() << " of 800 changed:\n" << listed(changed);
}

// Fourteen kinds share 600 cells, about 43 of each.
TEST(GeneratedWrittenLines, CellValuesAndWrittenFormulasComeOutAsWritten) {
    const auto changed = changedLines("spreadsheet", cellValue, 600);
    EXPECT_TRUE(changed.empty()) << changed.size() << " of 600 changed:\n" << listed(changed);
}

}  // namespace
}  // namespace dovren::generated_lines
