#include "pipeline/CodeLines.h"

#include "core/Regex.h"

namespace dovren::pipeline {

namespace {

const core::Regex& codeSymbols() {
    static const core::Regex regex(
        R"([={}]|\w\(|\(\)|\w\[|::|->|\+\+|&&|\|\||;\s*$|^\s*(?://|/\*|#))");
    return regex;
}

const core::Regex& sentenceWords() {
    static const core::Regex regex(
        R"(\b(?:the|an|we|you|he|she|they|it|me|us|him|them|should|would|could|will|must|can|)"
        R"(need|needs|please|that|these|those|our|my|your|their|to|of|with|about|after|before|)"
        R"(when|because|but|there|here|is|are|was|were|be|been|has|have|had|do|does|did|sure|)"
        R"(also|just|very|too|some|all|any|at|on|this(?!\s*(?:dot\b|\.)))\b|\ba\s+(?=\p{L}))",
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

bool isWrittenCode(std::string_view line) {
    return codeSymbols().contains(line) ||
           (codeWithoutSymbols().contains(line) && !hasSentenceWords(line));
}

bool hasSentenceWords(std::string_view line) {
    return sentenceWords().contains(line);
}

}  // namespace dovren::pipeline
