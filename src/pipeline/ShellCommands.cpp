#include "pipeline/ShellCommands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string>
#include <vector>

#include "core/TextCase.h"
#include "core/TextTokenizer.h"
#include "pipeline/CodeLines.h"

namespace dovren::pipeline {

namespace {

// Programs whose names no English sentence opens with.
constexpr auto kProgramsOnly = std::to_array<std::string_view>({
    "apt",   "apt-get",    "awk",      "bash",      "brew",       "cargo",     "cat",     "cd",
    "chmod", "chown",      "cmake",    "conda",     "cp",         "ctest",     "curl",    "df",
    "dmesg", "docker",     "dpkg",     "du",        "echo",       "egrep",     "ffmpeg",  "flatpak",
    "gcc",   "gdb",        "gh",       "git",       "gpg",        "gradle",    "grep",    "gzip",
    "helm",  "htop",       "ifconfig", "jq",        "journalctl", "kubectl",   "ln",      "ls",
    "lsof",  "mkdir",      "mv",       "mvn",       "mysql",      "nano",      "netstat", "ninja",
    "node",  "npm",        "npx",      "nvim",      "openssl",    "pip",       "pip3",    "pkill",
    "pnpm",  "podman",     "ps",       "psql",      "pwd",        "pytest",    "python",  "python3",
    "rg",    "rm",         "rmdir",    "rsync",     "rustc",      "scp",       "sed",     "sqlite3",
    "ssh",   "ssh-keygen", "sudo",     "systemctl", "tar",        "terraform", "tmux",    "uname",
    "unzip", "vim",        "wc",       "wget",      "whoami",     "xargs",     "yarn",    "zip",
});

// Programs whose names are also English words: a command where a pipe feeds them or where a
// flag, path, glob or operator follows ("find . -name", "make -j4", "code .").
constexpr auto kProgramsAndWords = std::to_array<std::string_view>({
    "alias", "code",   "column",  "cut",  "diff",  "export", "find",  "fold",
    "go",    "head",   "history", "kill", "less",  "make",   "man",   "more",
    "sort",  "source", "tail",    "tee",  "touch", "uniq",   "watch", "which",
});

// Whether the word holds a "?" with a letter, digit or dot after it: a glob ("log-?.gz",
// "img??.png"), never the mark that ends a question ("really?!").
bool holdsQuestionGlob(std::string_view word) {
    const auto mark = word.find('?');
    return mark != std::string_view::npos &&
           std::any_of(word.begin() + std::ptrdiff_t(mark) + 1, word.end(), [](char c) {
               return c == '.' || std::isalnum(static_cast<unsigned char>(c));
           });
}

// A word only a command line has: a flag, a path, a glob, a brace or bracket pattern, a
// variable, a quoted argument, an assignment, a pipe, a redirection or "&&".
bool isShellToken(std::string_view word) {
    return word.find_first_of("-./~$\"'") == 0 ||
           word.find_first_of("*/=|<>&{}[]") != std::string_view::npos || holdsQuestionGlob(word);
}

bool contains(std::span<const std::string_view> names, std::string_view word) {
    return std::find(names.begin(), names.end(), word) != names.end();
}

// The keywords that open a compound command, which a command line shows by its separators and
// tests ("for f in *.log; do gzip \"$f\"; done", "if [ -z \"$VAR\" ]; then exit 1; fi").
constexpr auto kCompoundKeywords =
    std::to_array<std::string_view>({"for", "while", "until", "if", "case", "select"});

bool opensCompoundCommand(std::string_view first, std::string_view line) {
    if (!contains(kCompoundKeywords, first)) {
        return false;
    }
    constexpr auto kShellSyntax = std::to_array<std::string_view>(
        {"; do", ";do", "; then", ";then", "; done", "; fi", " esac", "[ ", "[[ ", "(( "});
    return std::any_of(kShellSyntax.begin(), kShellSyntax.end(), [line](std::string_view syntax) {
        return line.find(syntax) != std::string_view::npos;
    });
}

bool isProgram(std::string_view word) {
    return contains(kProgramsOnly, word) || contains(kProgramsAndWords, word);
}

constexpr auto kSpokenCommands = std::to_array<SpokenCommand>({
    {"change directory", "cd"},
    {"list files", "ls"},
    {"make directory", "mkdir"},
    {"remove", "rm"},
    {"copy", "cp"},
    {"move", "mv"},
    {"print working directory", "pwd"},
    {"clear screen", "clear"},
});

// Whether the words from `at` on say a spoken command of two or more words.
bool saysLongCommand(const std::vector<std::string>& words, std::size_t at) {
    return std::any_of(kSpokenCommands.begin(), kSpokenCommands.end(), [&](const auto& spoken) {
        const auto phrase = core::splitOn(spoken.phrase, " ", false);
        return phrase.size() > 1 && at + phrase.size() <= words.size() &&
               std::equal(phrase.begin(), phrase.end(), words.begin() + std::ptrdiff_t(at),
                          [](const std::string& a, const std::string& b) {
                              return a == core::toLower(b);
                          });
    });
}

// Whether the spoken operator at `words[i]` ("pipe", "and then") joins two commands: "pipe"
// feeds a program; "and then" runs one after a program where no word of a sentence is said
// ("make and then make install").
bool joinsCommands(const std::vector<std::string>& words, std::size_t i, std::string_view line) {
    const std::string word = core::toLower(words[i]);
    if (word == "pipe" && i + 1 < words.size()) {
        return isProgram(core::toLower(words[i + 1]));
    }
    if (word != "and" || i + 2 >= words.size() || core::toLower(words[i + 1]) != "then") {
        return false;
    }
    return (isProgram(core::toLower(words[i + 2])) || saysLongCommand(words, i + 2)) &&
           isProgram(words.front()) && !hasSentenceWords(line);
}

}  // namespace

std::span<const SpokenCommand> spokenCommands() {
    return kSpokenCommands;
}

bool holdsShellSyntax(std::string_view line) {
    const auto words = core::splitOn(line, " ", false);
    return words.size() > 1 && std::any_of(words.begin() + 1, words.end(), isShellToken);
}

bool isCommandLine(std::string_view line) {
    const auto words = core::splitOn(line, " ", false);
    if (words.empty()) {
        return false;
    }
    const std::string_view first = words.front();
    // A program run by its path: "./configure", "~/bin/deploy", "/usr/bin/env".
    if (contains(kProgramsOnly, first) || first.starts_with("./") || first.starts_with("~/") ||
        (first.starts_with('/') && first.size() > 1)) {
        return true;
    }
    if ((contains(kProgramsAndWords, first) &&
         std::any_of(words.begin() + 1, words.end(), isShellToken)) ||
        opensCompoundCommand(first, line)) {
        return true;
    }
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (joinsCommands(words, i, line)) {
            return true;
        }
    }
    return false;
}

}  // namespace dovren::pipeline
