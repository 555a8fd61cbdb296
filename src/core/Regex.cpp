/*
 * Runs ICU regular expressions over UTF-8 text by converting it to UTF-16, searching there and
 * mapping the results back to bytes. The constructor compiles the pattern once; each call then
 * asks matcher() for a limited matcher of its own and, except in matches(), steps it through
 * next(), which tells a match, the end and a limit apart. Callers that gather several matches drop
 * what they have gathered on a limit, so a result is complete or empty. The only state changed
 * after construction is the limitReported flag.
 */
#include "core/Regex.h"

#include <unicode/utypes.h>

#include <atomic>
#include <iostream>

#include "core/TextUnicode.h"

namespace dovren::core {

// Held through a pointer to const and shared by copies of a Regex, so the flag has to be mutable
// to be set from const searches and atomic because those may run on several threads.
struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
    // Whether a search of this pattern has hit a limit before.
    mutable std::atomic<bool> limitReported{false};
};

namespace {

uint32_t icuFlags(RegexFlags flags) {
    uint32_t out = 0;
    if (hasFlag(flags, RegexFlags::caseInsensitive)) {
        out |= UREGEX_CASE_INSENSITIVE;
    }
    if (hasFlag(flags, RegexFlags::multiline)) {
        out |= UREGEX_MULTILINE;
    }
    if (hasFlag(flags, RegexFlags::dotMatchesAll)) {
        out |= UREGEX_DOTALL;
    }
    return out;
}

// Other ICU errors are not limits: next() turns them into Step::end, without a log line.
bool isLimit(UErrorCode status) {
    return status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW;
}

// Needs a matcher standing on a successful match, since group 0 is dereferenced at the end. ICU
// counts in UTF-16 units and the result in bytes: in "é1" a match of the digit is 1..2 for ICU but
// 2..3 in UTF-8.
RegexMatch makeMatch(const icu::RegexMatcher& matcher, const Utf16Text& text,
                     std::string_view utf8) {
    RegexMatch match;
    const int32_t groups = matcher.groupCount();
    match.groupRanges.reserve(static_cast<std::size_t>(groups) + 1);
    match.groupTexts.reserve(static_cast<std::size_t>(groups) + 1);
    // groupCount() leaves out the whole match, so the loop includes `groups` itself. ICU gives
    // start -1 for a group that took no part; it still gets an entry in both vectors, which keeps
    // their indexes equal to the group numbers.
    for (int32_t g = 0; g <= groups; ++g) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = matcher.start(g, status);
        const int32_t end = matcher.end(g, status);
        if (U_FAILURE(status) || start < 0) {
            match.groupRanges.emplace_back(std::nullopt);
            match.groupTexts.emplace_back();
            continue;
        }
        const TextRange range = text.byteRange(start, end);
        match.groupRanges.emplace_back(range);
        match.groupTexts.emplace_back(range.of(utf8));
    }
    match.range = *match.groupRanges[0];
    match.text = match.groupTexts[0];
    return match;
}

}  // namespace

const std::string& RegexMatch::group(std::size_t n) const {
    // The return type is a reference, so the fallback must outlive the call.
    static const std::string empty;
    return n < groupTexts.size() ? groupTexts[n] : empty;
}

Regex::Regex(std::string_view pattern, RegexFlags flags) : source_(pattern) {
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toUnicode(pattern), icuFlags(flags), parseError, status));
    if (U_FAILURE(status) || !compiled) {
        errorName_ = u_errorName(status);
        return;
    }
    auto shared = std::make_shared<Compiled>();
    shared->pattern = std::move(compiled);
    // Has to be set before the call to matcher() below, which returns null while compiled_ is
    // empty.
    compiled_ = std::move(shared);
    const icu::UnicodeString empty;
    if (auto m = matcher(empty)) {
        groupCount_ = m->groupCount();
    }
}

std::unique_ptr<icu::RegexMatcher> Regex::matcher(const icu::UnicodeString& input) const {
    if (!compiled_) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(compiled_->pattern->matcher(input, status));
    if (U_SUCCESS(status)) {
        // The division is whole: 499 characters add nothing to the base of 20 units, 10,000
        // characters add 20 and give 40.
        m->setTimeLimit(kTimeLimitBase + input.length() / kCharactersPerTimeUnit, status);
        m->setStackLimit(kStackLimit, status);
    }
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return m;
}

Regex::Step Regex::next(icu::RegexMatcher& matcher, std::optional<int32_t> from) const {
    UErrorCode status = U_ZERO_ERROR;
    // With an index ICU resets the matcher and searches from there; without one it goes on after
    // the previous match, which is what the loops below rely on.
    const bool found = from ? matcher.find(*from, status) : matcher.find(status);
    if (isLimit(status)) {
        reportLimit(status);
        return Step::limit;
    }
    return found && U_SUCCESS(status) ? Step::match : Step::end;
}

void Regex::reportLimit(UErrorCode status) const {
    // exchange returns the old value, so of several threads hitting a limit together just one
    // writes the message. compiled_ is not null here, as callers already hold a matcher made from
    // it.
    if (compiled_->limitReported.exchange(true)) {
        return;
    }
    std::cerr << "Regex: the pattern '" << source_ << "' "
              << (status == U_REGEX_TIME_OUT ? "ran past its time limit"
                                             : "ran out of backtracking stack")
              << " on a text; it is skipped wherever that happens\n";
}

bool Regex::matches(std::string_view text) const {
    const icu::UnicodeString input = toUnicode(text);
    auto m = matcher(input);
    if (!m) {
        return false;
    }
    // Matching the whole text is a different ICU call from find, so the limit is checked here
    // instead of in next(). Both limit codes are failures, which makes the result false.
    UErrorCode status = U_ZERO_ERROR;
    const bool matched = m->matches(status);
    if (isLimit(status)) {
        reportLimit(status);
    }
    return matched && U_SUCCESS(status);
}

bool Regex::contains(std::string_view text) const {
    return contains(toUnicode(text));
}

bool Regex::contains(const icu::UnicodeString& text) const {
    auto m = matcher(text);
    return m && next(*m) == Step::match;
}

std::optional<RegexMatch> Regex::find(std::string_view text, std::size_t from) const {
    // An offset equal to the size is allowed: a pattern such as "$" can still match empty at the
    // end.
    if (from > text.size()) {
        return std::nullopt;
    }
    const Utf16Text input(text);
    auto m = matcher(input.unicode());
    if (!m || next(*m, input.utf16Index(from)) != Step::match) {
        return std::nullopt;
    }
    return makeMatch(*m, input, text);
}

std::vector<RegexMatch> Regex::findAll(std::string_view text) const {
    std::vector<RegexMatch> matches;
    const Utf16Text input(text);
    auto m = matcher(input.unicode());
    if (!m) {
        return matches;
    }
    Step step;
    while ((step = next(*m)) == Step::match) {
        matches.push_back(makeMatch(*m, input, text));
    }
    // If the fifth search hits a limit, the four matches before it are dropped too.
    if (step == Step::limit) {
        matches.clear();
    }
    return matches;
}

std::size_t Regex::countMatches(std::string_view text) const {
    const icu::UnicodeString input = toUnicode(text);
    auto m = matcher(input);
    std::size_t count = 0;
    // Starts as end so that an invalid pattern, for which the loop never runs, counts 0.
    Step step = Step::end;
    while (m && (step = next(*m)) == Step::match) {
        ++count;
    }
    return step == Step::limit ? 0 : count;
}

RegexTemplate Regex::makeTemplate(std::string_view replacementTemplate) const {
    return RegexTemplate(replacementTemplate, groupCount());
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacementTemplate) const {
    if (!compiled_) {
        return std::string(text);
    }
    return replaceAll(text, makeTemplate(replacementTemplate));
}

std::string Regex::replaceAll(std::string_view text, const RegexTemplate& replacement) const {
    icu::UnicodeString unicode = toUnicode(text);
    // Without a replacement the caller's own bytes are returned, not a round trip through UTF-16.
    if (!replaceAllInPlace(unicode, replacement)) {
        return std::string(text);
    }
    return toUtf8(unicode);
}

std::string Regex::replaceAll(std::string_view text,
                              const std::function<std::string(const RegexMatch&)>& replacer) const {
    // Every match is found before the first replacement, so that a search that fails part-way
    // replaces nothing.
    std::string out;
    std::size_t copiedTo = 0;
    // For "a1b22" with the pattern \d+ the ranges are 1..2 and 3..5, so "a" and "b" are copied
    // from the gaps and the tail after 5 is empty. An invalid pattern gives no matches, and the
    // tail is then the whole text.
    for (const auto& match : findAll(text)) {
        out.append(text.substr(copiedTo, match.range.begin - copiedTo));
        out += replacer(match);
        copiedTo = match.range.end;
    }
    out.append(text.substr(copiedTo));
    return out;
}

bool Regex::replaceAllInPlace(icu::UnicodeString& text, const RegexTemplate& replacement) const {
    auto m = matcher(text);
    if (!m) {
        return false;
    }
    // Built apart from `text`, which the matcher is still reading and which must stay as it was if
    // a later search hits a limit.
    icu::UnicodeString out;
    int32_t copiedTo = 0;
    bool matched = false;
    Step step;
    while ((step = next(*m)) == Step::match) {
        matched = true;
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = m->start(status);
        out.append(text, copiedTo, start - copiedTo);
        replacement.appendExpansion(*m, out);
        copiedTo = m->end(status);
    }
    if (!matched || step == Step::limit) {
        return false;
    }
    out.append(text, copiedTo, text.length() - copiedTo);
    // The matcher refers to `text`: it goes before `text` changes.
    m.reset();
    text = std::move(out);
    return true;
}

}  // namespace dovren::core
