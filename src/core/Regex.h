#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "core/RegexFlags.h"
#include "core/RegexTemplate.h"
#include "core/TextRange.h"

namespace dovren::core {

// One match, owning its text: ranges are UTF-8 byte offsets into the searched text.
struct RegexMatch {
    TextRange range;
    std::string text;
    // Index 0 is the whole match; a group that did not take part is std::nullopt.
    std::vector<std::optional<TextRange>> groupRanges;
    std::vector<std::string> groupTexts;  // empty string for a group that did not take part

    // Text of group n, or "" when it did not take part or does not exist.
    const std::string& group(std::size_t n) const;
    bool hasGroup(std::size_t n) const { return n < groupRanges.size() && groupRanges[n]; }
};

// One compiled ICU pattern (Unicode \w and \b, look-around, back-references). The compiled form
// is immutable and shared by copies, so one Regex may be used from several threads at once:
// every call makes its own matcher over a string that lives as long as that matcher.
// A pattern that fails to compile gives an invalid Regex that never matches and whose
// replacements return the text unchanged.
//
// Every match runs under ICU's time and backtracking-stack limits, so that a pattern from a
// language pack or the user cannot hang the caller: a search that hits a limit counts as a
// failed rule for that text (no match, replacements leave the text unchanged), and the first
// such failure of a pattern is logged on standard error.
class Regex {
  public:
    // ICU's time-limit units (about ten thousand matcher steps each) a search may take: a base
    // plus an allowance that grows with the text, so that long texts still get searched in full.
    static constexpr int32_t kTimeLimitBase = 20;
    static constexpr int32_t kCharactersPerTimeUnit = 500;
    // Bytes of ICU's backtracking stack.
    static constexpr int32_t kStackLimit = 8 * 1024 * 1024;

    Regex() = default;
    explicit Regex(std::string_view pattern, RegexFlags flags = RegexFlags::none);

    bool isValid() const { return compiled_ != nullptr; }
    const std::string& source() const { return source_; }
    // ICU's name of the compile error, empty when valid.
    const std::string& errorName() const { return errorName_; }
    int32_t groupCount() const { return groupCount_; }

    // True when the whole text matches.
    bool matches(std::string_view text) const;
    // True when the pattern matches anywhere in the text.
    bool contains(std::string_view text) const;
    bool contains(const icu::UnicodeString& text) const;
    // The first match at or after byte offset `from`.
    std::optional<RegexMatch> find(std::string_view text, std::size_t from = 0) const;
    // Every non-overlapping match, left to right.
    std::vector<RegexMatch> findAll(std::string_view text) const;
    std::size_t countMatches(std::string_view text) const;

    // Replaces every match by the template (see RegexTemplate for its syntax).
    std::string replaceAll(std::string_view text, std::string_view replacementTemplate) const;
    std::string replaceAll(std::string_view text, const RegexTemplate& replacement) const;
    // Replaces every match by what `replacer` returns for it.
    std::string replaceAll(std::string_view text,
                           const std::function<std::string(const RegexMatch&)>& replacer) const;
    // UTF-16 form for stages that keep their text as icu::UnicodeString between rules.
    // Returns true when something matched (and `text` was rewritten).
    bool replaceAllInPlace(icu::UnicodeString& text, const RegexTemplate& replacement) const;

    // The template parsed for this pattern's groups.
    RegexTemplate makeTemplate(std::string_view replacementTemplate) const;

    // A fresh matcher over `input`, with the limits set; `input` must outlive the matcher (ICU
    // keeps a reference to it). Returns null when the pattern is invalid. For callers that need
    // ICU directly.
    std::unique_ptr<icu::RegexMatcher> matcher(const icu::UnicodeString& input) const;
    // A temporary input would be gone before the matcher reads it.
    std::unique_ptr<icu::RegexMatcher> matcher(icu::UnicodeString&& input) const = delete;

  private:
    struct Compiled;
    enum class Step { match, end, limit };

    // The next match of the matcher (from UTF-16 index `from` when given); logs the pattern's
    // first limit failure.
    Step next(icu::RegexMatcher& matcher, std::optional<int32_t> from = std::nullopt) const;
    void reportLimit(UErrorCode status) const;

    std::string source_;
    std::string errorName_;
    std::shared_ptr<const Compiled> compiled_;
    int32_t groupCount_ = 0;
};

}  // namespace dovren::core
