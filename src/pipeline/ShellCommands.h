#pragma once

#include <span>
#include <string_view>

namespace dovren::pipeline {

// A command said in words and the command it names: "list files" names "ls".
struct SpokenCommand {
    std::string_view phrase;
    std::string_view command;
};

// The spoken commands, each phrase before any other it holds.
std::span<const SpokenCommand> spokenCommands();

// Whether a line said into a terminal is a command line rather than prose: it opens with the
// name of a common shell program that is no English word ("git status", "ls -la", "sudo apt")
// or with a program's path ("./configure"), it opens a loop or a test written as the shell writes
// it ("for f in *.log; do ...", "if [ -z \"$VAR\" ]; then ..."), or it says "pipe" right before
// the name of a program ("cat notes pipe sort") or "and then" before one ("git pull and then
// npm test"). "make", "find" or "sort" at the start may open a sentence ("find the pipe in the
// garage"), so they count only after "pipe", where a flag, path, glob or operator follows them
// ("find . -name", "make -j4"), or where "and then" runs another program or a spoken command of
// two or more words and no word of a sentence is said ("make and then make install", "make and
// then list files").
bool isCommandLine(std::string_view line);

// Whether a word after the first is one only a command line has: a flag, a path, a glob, a
// variable, a quoted argument, an assignment, a pipe, a redirection or "&&".
bool holdsShellSyntax(std::string_view line);

}  // namespace dovren::pipeline
