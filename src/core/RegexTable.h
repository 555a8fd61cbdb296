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

// A rule as written in a table: an ICU pattern and a replacement template ("$1", "\" escapes).
struct RegexRule {
    std::string pattern;
    std::string replacement;
};

// A compiled rule of a table.
struct CompiledRegexRule {
    Regex regex;
    RegexTemplate replacement;
    std::string replacementSource;
};

// A rule table compiled once: every rule is compiled with the table's flags, a pattern that
// fails to compile is left out (and counted, so tests can assert that a table compiles in full).
// apply() runs the rules in order, each on the result of the one before. Immutable after
// construction and safe to share between threads.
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
