#include "core/RegexTable.h"

#include <cctype>

#include <unicode/uchar.h>

#include "core/TextUnicode.h"

namespace dovren::core {

namespace {

bool isWordLetter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '\'' || c == ' ';
}

// A character of "\w": a letter, a mark, a digit or a connector such as "_".
bool isWordCharacter(UChar32 c) {
    return u_isUAlphabetic(c) || u_isdigit(c) ||
           (U_GET_GC_MASK(c) & (U_GC_M_MASK | U_GC_PC_MASK)) != 0;
}

bool isQuantifier(char c) {
    return c == '?' || c == '*' || c == '+' || c == '{';
}

// Whether a "|" outside every group and character class lets the pattern match without its
// opening.
bool hasTopLevelAlternative(std::string_view pattern) {
    int depth = 0;
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            ++i;
        } else if (inClass) {
            inClass = c != ']';
        } else if (c == '[') {
            inClass = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == '|' && depth == 0) {
            return true;
        }
    }
    return false;
}

// The words one of which every match of the pattern begins with, when the pattern opens with
// "\b" (after an optional "(?i)") and then plain letters, or a group of plain alternatives not
// made optional. Any other opening gives none.
std::vector<icu::UnicodeString> leadingWordsOf(std::string_view pattern) {
    if (pattern.starts_with("(?i)")) {
        pattern.remove_prefix(4);
    }
    if (!pattern.starts_with("\\b") || hasTopLevelAlternative(pattern)) {
        return {};
    }
    pattern.remove_prefix(2);
    std::vector<std::string> words;
    if (pattern.starts_with('(')) {
        pattern.remove_prefix(pattern.starts_with("(?:") ? 3 : 1);
        const auto close = pattern.find(')');
        if (close == std::string_view::npos || close == 0 ||
            (close + 1 < pattern.size() && isQuantifier(pattern[close + 1]))) {
            return {};
        }
        std::string current;
        for (const char c : pattern.substr(0, close)) {
            if (c == '|') {
                words.push_back(std::move(current));
                current.clear();
            } else if (isWordLetter(c)) {
                current += c;
            } else {
                return {};
            }
        }
        words.push_back(std::move(current));
    } else {
        std::size_t length = 0;
        while (length < pattern.size() && isWordLetter(pattern[length])) {
            ++length;
        }
        // A quantified last letter may be missing from the match.
        if (length < pattern.size() && isQuantifier(pattern[length]) && pattern[length] != '+') {
            --length;
        }
        words.emplace_back(pattern.substr(0, length));
    }
    std::vector<icu::UnicodeString> folded;
    for (const auto& word : words) {
        if (word.empty()) {
            return {};
        }
        folded.push_back(foldedForMatching(toUnicode(word)));
    }
    return folded;
}

}  // namespace

icu::UnicodeString foldedForMatching(const icu::UnicodeString& text) {
    icu::UnicodeString folded = text;
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return folded;
}

bool CompiledRegexRule::mayMatch(const icu::UnicodeString& foldedText) const {
    if (triggerWords.empty()) {
        return true;
    }
    // Only where a word starts, as every match has it: "er" in "over" starts no rule.
    for (const auto& word : triggerWords) {
        for (int32_t at = foldedText.indexOf(word); at >= 0;
             at = foldedText.indexOf(word, at + 1)) {
            if (at == 0 || !isWordCharacter(foldedText.char32At(at - 1))) {
                return true;
            }
        }
    }
    return false;
}

RegexTable::RegexTable(const std::vector<RegexRule>& rules, RegexFlags flags) {
    rules_.reserve(rules.size());
    for (const auto& rule : rules) {
        Regex regex(rule.pattern, flags);
        if (!regex.isValid()) {
            failedPatterns_.push_back(rule.pattern);
            continue;
        }
        RegexTemplate replacement = regex.makeTemplate(rule.replacement);
        std::vector<icu::UnicodeString> triggerWords;
        for (const auto& word : rule.triggerWords) {
            triggerWords.push_back(foldedForMatching(toUnicode(word)));
        }
        rules_.push_back(
            {std::move(regex), std::move(replacement), rule.replacement,
             triggerWords.empty() ? leadingWordsOf(rule.pattern) : std::move(triggerWords)});
    }
}

std::string RegexTable::apply(std::string_view text) const {
    icu::UnicodeString unicode = toUnicode(text);
    if (!applyInPlace(unicode)) {
        return std::string(text);
    }
    return toUtf8(unicode);
}

bool RegexTable::applyInPlace(icu::UnicodeString& text) const {
    bool changed = false;
    icu::UnicodeString folded = foldedForMatching(text);
    for (const auto& rule : rules_) {
        if (rule.mayMatch(folded) && rule.regex.replaceAllInPlace(text, rule.replacement)) {
            changed = true;
            folded = foldedForMatching(text);
        }
    }
    return changed;
}

}  // namespace dovren::core
