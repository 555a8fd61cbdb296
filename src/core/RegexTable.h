#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/unistr.h>

#include "core/Regex.h"
#include "core/RegexFlags.h"
#include "core/RegexTemplate.h"

namespace dovren::core {

// A rule as written in a table: an ICU pattern and a replacement template ("$1", "\" escapes),
// and optionally words one of which every match contains at the start of a word (in any letter
// case), for patterns whose own opening names none.
struct RegexRule {
    std::string pattern;
    std::string replacement;
    std::vector<std::string> triggerWords = {};
};

// A compiled rule of a table.
struct CompiledRegexRule {
    Regex regex;
    RegexTemplate replacement;
    std::string replacementSource;
    // Case-folded words one of which every match contains where a word starts: the rule's
    // trigger words, or, when the pattern opens with "\b" and a word or a group of words
    // ("\b(two|too)\s+"), those.
    // Empty: no such words.
    std::vector<icu::UnicodeString> triggerWords;

    // False only when the rule cannot match the text whose case-folded form is given, so that
    // a table skips rules whose words the text lacks without running their patterns.
    bool mayMatch(const icu::UnicodeString& foldedText) const;
};

// The case-folded form that CompiledRegexRule::mayMatch takes.
icu::UnicodeString foldedForMatching(const icu::UnicodeString& text);

// A rule table compiled once: every rule is compiled with the table's flags, a pattern that
// fails to compile is left out (and counted, so tests can assert that a table compiles in full).
// apply() runs the rules in order, each on the result of the one before, skipping a rule whose
// trigger words the text lacks. Immutable after construction and safe to share between threads.
class RegexTable {
  public:
    RegexTable() = default;
    explicit RegexTable(const std::vector<RegexRule>& rules, RegexFlags flags = RegexFlags::none);

    std::string apply(std::string_view text) const;
    // UTF-16 form: rewrites `text` in place; returns true when any rule matched.
    bool applyInPlace(icu::UnicodeString& text) const;

    // The rules that compiled, in table order.
    const std::vector<CompiledRegexRule>& rules() const { return rules_; }
    std::size_t compiledCount() const { return rules_.size(); }
    std::size_t failedCount() const { return failedPatterns_.size(); }
    // Patterns that failed to compile, in table order.
    const std::vector<std::string>& failedPatterns() const { return failedPatterns_; }

  private:
    std::vector<CompiledRegexRule> rules_;
    std::vector<std::string> failedPatterns_;
};

}  // namespace dovren::core
