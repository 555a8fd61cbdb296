#pragma once

#include <string_view>

namespace dovren::pipeline {

// Whether a line said into a code editor is code the recogniser already wrote: it holds an
// assignment or comparison, a call, brackets or braces, "::", "->", "++", "&&" or "||", ends with
// ";" or opens as a comment ("print(\"hello\")", "x = 5", "def main():", "// a comment"); or,
// without words of a sentence, it is a dotted name ("user.name"), opens with a keyword that no
// sentence does ("import os", "return None") or opens a block ("else:").
bool isWrittenCode(std::string_view line);

// Whether the recogniser wrote the line in the symbols of code, which no sentence has: those
// above, a block opener with its statement ("if x and not y: pass"), "?." or "??", a comment
// after code, a statement keyword with a quoted literal ("return name or 'guest'"), a statement
// of SQL ("select * from users") or a command line (see isCommandLine) with a flag, path, quote
// or operator or without words of a sentence ("npm run lint -- --fix").
bool isCodeInSymbols(std::string_view line);

// Whether the words of a sentence stand in the line, once its spoken operators have become
// symbols: "the", "we", "should", "is", ... or an article "a" before a word ("use a map || a set
// here"; "return a || b" has none).
bool hasSentenceWords(std::string_view line);

// Whether two words of a sentence stand in the line: "the dot product equals the sum" is said of
// code, not in it.
bool readsAsSentence(std::string_view line);

}  // namespace dovren::pipeline
