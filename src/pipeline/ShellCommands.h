#pragma once

#include <string_view>

namespace dovren::pipeline {

// Whether a line said into a terminal is a command line rather than prose: it opens with the
// name of a common shell program that is no English word ("git status", "ls -la", "sudo apt")
// or with a program's path ("./configure"), or it says "pipe" right before the name of a
// program ("cat notes pipe sort"). "make", "find" or "sort" at the start may open a sentence
// ("find the pipe in the garage"), so they count only after "pipe" or where a flag, path, glob or
// operator follows them ("find . -name", "make -j4").
bool isCommandLine(std::string_view line);

}  // namespace dovren::pipeline
