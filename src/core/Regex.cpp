#include "core/Regex.h"

#include <unicode/utypes.h>

#include "core/TextUnicode.h"

namespace dovren::core {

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

// Advances to the next match; an ICU run-time error (such as a stack overflow on a pathological
// pattern) ends the search as if nothing more matched.
bool findNext(icu::RegexMatcher& matcher) {
    UErrorCode status = U_ZERO_ERROR;
    return matcher.find(status) && U_SUCCESS(status);
}

RegexMatch makeMatch(const icu::RegexMatcher& matcher, const Utf16Text& text,
                     std::string_view utf8) {
    RegexMatch match;
    const int32_t groups = matcher.groupCount();
    match.groupRanges.reserve(static_cast<std::size_t>(groups) + 1);
    match.groupTexts.reserve(static_cast<std::size_t>(groups) + 1);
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
    pattern_ = std::move(compiled);
    const icu::UnicodeString empty;
    if (auto m = matcher(empty)) {
        groupCount_ = m->groupCount();
    }
}

std::unique_ptr<icu::RegexMatcher> Regex::matcher(const icu::UnicodeString& input) const {
    if (!pattern_) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(input, status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return m;
}

bool Regex::matches(std::string_view text) const {
    const icu::UnicodeString input = toUnicode(text);
    auto m = matcher(input);
    if (!m) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    return m->matches(status) && U_SUCCESS(status);
}

bool Regex::contains(std::string_view text) const {
    return contains(toUnicode(text));
}

bool Regex::contains(const icu::UnicodeString& text) const {
    auto m = matcher(text);
    return m && findNext(*m);
}

std::optional<RegexMatch> Regex::find(std::string_view text, std::size_t from) const {
    if (from > text.size()) {
        return std::nullopt;
    }
    const Utf16Text input(text);
    auto m = matcher(input.unicode());
    if (!m) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    if (!m->find(input.utf16Index(from), status) || U_FAILURE(status)) {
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
    while (findNext(*m)) {
        matches.push_back(makeMatch(*m, input, text));
    }
    return matches;
}

std::size_t Regex::countMatches(std::string_view text) const {
    const icu::UnicodeString input = toUnicode(text);
    auto m = matcher(input);
    std::size_t count = 0;
    while (m && findNext(*m)) {
        ++count;
    }
    return count;
}

RegexTemplate Regex::makeTemplate(std::string_view replacementTemplate) const {
    return RegexTemplate(replacementTemplate, groupCount());
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacementTemplate) const {
    if (!pattern_) {
        return std::string(text);
    }
    return replaceAll(text, makeTemplate(replacementTemplate));
}

std::string Regex::replaceAll(std::string_view text, const RegexTemplate& replacement) const {
    icu::UnicodeString unicode = toUnicode(text);
    if (!replaceAllInPlace(unicode, replacement)) {
        return std::string(text);
    }
    return toUtf8(unicode);
}

std::string Regex::replaceAll(std::string_view text,
                              const std::function<std::string(const RegexMatch&)>& replacer) const {
    const Utf16Text input(text);
    auto m = matcher(input.unicode());
    if (!m) {
        return std::string(text);
    }
    std::string out;
    std::size_t copiedTo = 0;
    while (findNext(*m)) {
        const RegexMatch match = makeMatch(*m, input, text);
        out.append(text.substr(copiedTo, match.range.begin - copiedTo));
        out += replacer(match);
        copiedTo = match.range.end;
    }
    out.append(text.substr(copiedTo));
    return out;
}

bool Regex::replaceAllInPlace(icu::UnicodeString& text, const RegexTemplate& replacement) const {
    auto m = matcher(text);
    if (!m || !findNext(*m)) {
        return false;
    }
    icu::UnicodeString out;
    int32_t copiedTo = 0;
    do {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = m->start(status);
        out.append(text, copiedTo, start - copiedTo);
        replacement.appendExpansion(*m, out);
        copiedTo = m->end(status);
    } while (findNext(*m));
    out.append(text, copiedTo, text.length() - copiedTo);
    // The matcher refers to `text`: it goes before `text` changes.
    m.reset();
    text = std::move(out);
    return true;
}

}  // namespace dovren::core
