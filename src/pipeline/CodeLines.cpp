#include "pipeline/CodeLines.h"

#include "core/Regex.h"
#include "pipeline/ShellCommands.h"

namespace dovren::pipeline {

namespace {

const core::Regex& codeSymbols() {
    static const core::Regex regex(
        R"([={}]|\w\(|\(\)|\w\[|::|->|\+\+|&&|\|\||;\s*$|^\s*(?://|/\*|#|--\s)|\w\?\.\w|\?\?|)"
        // a block opener with its colon: "if x and not y: pass", "while not done:"
        R"(^\s*(?:if|elif|else|for|while|with|try|except|finally|def|class)\b[^:]*:(?:\s+\S|\s*$)|)"
        // a comparison: "count < 10"
        R"(\w\s+[<>]=?\s+\w|)"
        // a comment after code: "x or y  # fallback"
        R"(\S\s+(?:#|//)\s|)"
        // a statement keyword with a quoted literal: "return name or 'guest'"
        R"(^\s*(?:return|yield|raise|assert|print|import|from|const|let|var)\b.*)"
        R"((?:"[^"]*"|'[^']*'|`[^`]*`))");
    return regex;
}

// A statement of SQL; unless it selects "*", without words of a sentence ("select the files
// from the folder" is prose).
const core::Regex& sqlStatement() {
    static const core::Regex regex(
        R"(^\s*(?:select\s+(?:distinct\s+)?(?:\*|[\w.]+(?:\s*,\s*[\w.]+)*)\s+from|)"
        R"(insert\s+into|update\s+\w+\s+set|delete\s+from|(?:create|drop|alter)\s+table)\s+\w)",
        core::RegexFlags::caseInsensitive);
    return regex;
}

const core::Regex& selectsEverything() {
    static const core::Regex regex(R"(^\s*select\s+\*)", core::RegexFlags::caseInsensitive);
    return regex;
}

const core::Regex& sentenceWords() {
    static const core::Regex regex(
        R"(\b(?:the|an|we|you|he|she|they|it|me|us|him|them|should|would|could|will|must|can|)"
        R"(need|needs|please|that|these|those|our|my|your|their|to|of|with|about|after|before|)"
        R"(when|because|but|there|here|is|are|was|were|be|been|has|have|had|do|does|did|sure|)"
        R"(also|just|very|too|some|all|any|at|on|so|mine|yours|ours|theirs|his|her|its|yet|)"
        R"(maybe|again|today|tomorrow|yesterday|this(?!\s*(?:dot\b|\.)))\b|\ba\s+(?=\p{L})|)"
        // A contraction, and "I" before a word that is no operator: "I'm not upset", "sorry i
        // meant tuesday not thursday".
        R"(\b\p{L}+['\x{2019}](?:m|re|ve|d|ll|s|t)\b|)"
        R"(\bi\s+(?!(?:and|or|not|plus|minus|times|equals|in|is|less|greater|divided|)"
        R"(modulo)\b)\p{L})",
        core::RegexFlags::caseInsensitive);
    return regex;
}

// Dotted names, keywords that open code and block openers ("except ValueError as e:"), for
// lines without words of a sentence.
const core::Regex& codeWithoutSymbols() {
    static const core::Regex regex(
        R"(\b[\p{L}_]\w*\.[\p{L}_]\w*|)"
        R"(^\s*(?:import|from|return|def|const|let|var|fn|func|function|elif|lambda|typedef|)"
        R"(namespace|struct|enum|yield|raise|assert|await|async|export|package|using)\s+\S|)"
        R"(^\s*(?:if|elif|else|for|while|try|except|finally|with|class)\b[^:]*:\s*$)");
    return regex;
}

}  // namespace

bool isCodeInSymbols(std::string_view line) {
    // A commit message said into a code editor is prose: "git commit message fix the login bug".
    return codeSymbols().contains(line) ||
           (isCommandLine(line) && (holdsShellSyntax(line) || !hasSentenceWords(line))) ||
           (sqlStatement().contains(line) &&
            (selectsEverything().contains(line) || !hasSentenceWords(line)));
}

bool isCodeWithoutSymbols(std::string_view line) {
    return codeWithoutSymbols().contains(line) && !hasSentenceWords(line);
}

bool hasSentenceWords(std::string_view line) {
    return sentenceWords().contains(line);
}

bool readsAsSentence(std::string_view line) {
    const auto first = sentenceWords().find(line);
    return first && sentenceWords().find(line, first->range.end).has_value();
}

}  // namespace dovren::pipeline
