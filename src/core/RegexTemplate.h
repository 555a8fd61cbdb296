#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace dovren::core {

// A parsed replacement template. "$0".."$9" insert a capture group; more digits are taken while
// the number stays a group of the pattern ("$12" is group 12 when there are 12 groups, else
// group 1 then "2"). A "\" makes the next character literal ("\$1" gives "$1", "\\" gives "\").
// A "$" not followed by the number of an existing group, and a "\" at the very end, are kept
// literally; a template never fails. A group that did not take part in the match inserts
// nothing.
class RegexTemplate {
  public:
    RegexTemplate() = default;
    // Parses `replacement` (UTF-8) for a pattern with `groupCount` capture groups.
    RegexTemplate(std::string_view replacement, int32_t groupCount);
    RegexTemplate(const icu::UnicodeString& replacement, int32_t groupCount);

    // Appends the expansion for the current match of `matcher` to `out`.
    void appendExpansion(const icu::RegexMatcher& matcher, icu::UnicodeString& out) const;

    // True when the template has no group reference (its expansion is always the same text).
    bool isLiteral() const;

  private:
    struct Piece {
        icu::UnicodeString literal;
        int32_t group = -1;  // -1: a literal piece
    };
    std::vector<Piece> pieces_;
};

}  // namespace dovren::core
