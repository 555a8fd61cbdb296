#pragma once

#include <string_view>

namespace dovren::pipeline {

// Whether the recogniser wrote a line said into a code editor in the symbols of code, which no
// sentence has: an assignment or comparison, a call, brackets or braces, "::", "->", "++", "&&",
// "||", "?." or "??", a closing ";", a comment ("// a comment", "x = 1  # one"), a block opener
// with its colon ("if x and not y: pass"), a statement keyword with a quoted literal ("return
// name or 'guest'"), a statement of SQL ("select * from users") or a command line (see
// isCommandLine) with a flag, path, quote or operator or without words of a sentence ("npm run
// lint -- --fix").
bool isCodeInSymbols(std::string_view line);

// Whether the line, without words of a sentence, is code without symbols: a dotted name
// ("user.name"), a keyword that no sentence opens with ("import os", "return None") or a block
// opener ("else:").
bool isCodeWithoutSymbols(std::string_view line);

// Whether the words of a sentence stand in the line, once its spoken operators have become
// symbols: "the", "we", "should", "is", ... or an article "a" before a word ("use a map || a set
// here"; "return a || b" has none).
bool hasSentenceWords(std::string_view line);

// Whether two words of a sentence stand in the line: "the dot product equals the sum" is said of
// code, not in it.
bool readsAsSentence(std::string_view line);

}  // namespace dovren::pipeline
