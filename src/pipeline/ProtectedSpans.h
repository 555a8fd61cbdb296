#pragma once

#include <cstdint>
#include <vector>

#include <unicode/unistr.h>

#include "core/RegexTable.h"

namespace dovren::pipeline {

// A half-open range of UTF-16 code units.
struct Utf16Span {
    int32_t start = 0;
    int32_t limit = 0;

    bool overlaps(int32_t otherStart, int32_t otherLimit) const {
        return start < otherLimit && otherStart < limit;
    }
};

// The stretches of a text that spacing and capitalisation rules must leave as they are: e-mail
// addresses, URLs, dotted names (domains, file names, decimals, version numbers such as
// "v1.2.3"), words that start with a dot (".txt") and dotted abbreviations ("e.g.", "U.S.A.").
// Left to right, not overlapping.
std::vector<Utf16Span> findProtectedSpans(const icu::UnicodeString& text);

// True when [start, limit) overlaps one of the spans.
bool overlapsAny(const std::vector<Utf16Span>& spans, int32_t start, int32_t limit);

// Replaces every match of the rule, except those that overlap a protected span of the text.
// Returns true when something was replaced.
bool replaceOutsideProtectedSpans(const core::CompiledRegexRule& rule, icu::UnicodeString& text);

}  // namespace dovren::pipeline
