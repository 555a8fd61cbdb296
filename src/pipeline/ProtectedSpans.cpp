#include "pipeline/ProtectedSpans.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "core/Regex.h"

namespace dovren::pipeline {

namespace {

const core::Regex& protectedSpanPattern() {
    static const core::Regex pattern(
        // e-mail address
        R"([\w.%+\-]+@[\w\-]+(?:\.[\w\-]+)*)"
        // URL with a scheme, or starting with "www.", without the punctuation that ends a clause
        R"(|\b(?:[A-Za-z][A-Za-z0-9+.\-]*://|www\.)\S+?(?=[.,!?;:)\]]*(?:\s|$)))"
        // dotted abbreviation
        R"(|\b\p{L}(?:\.\p{L})+\.?(?!\w))"
        // words joined by dots where a lower-case letter or a digit follows each dot: domains,
        // file names, decimals, version numbers
        R"(|\w+(?:\.(?=[\p{Ll}\p{Nd}])\w+)+)"
        // a word that starts with a dot: a file extension (".txt") or a decimal (".5")
        R"(|(?<!\S)\.\w+)");
    return pattern;
}

}  // namespace

std::vector<Utf16Span> findProtectedSpans(const icu::UnicodeString& text) {
    // No span holds white space, and each holds ".", "@" or ":"; so only the white-space-delimited
    // words with one of those are searched, each on its own, which finds what a search of the
    // whole text would.
    std::vector<Utf16Span> spans;
    int32_t wordStart = 0;
    while (wordStart < text.length()) {
        while (wordStart < text.length() && u_isUWhiteSpace(text.char32At(wordStart))) {
            ++wordStart;
        }
        int32_t wordLimit = wordStart;
        bool mayHoldSpan = false;
        while (wordLimit < text.length() && !u_isUWhiteSpace(text.char32At(wordLimit))) {
            const char16_t c = text.charAt(wordLimit);
            mayHoldSpan = mayHoldSpan || c == u'.' || c == u'@' || c == u':';
            ++wordLimit;
        }
        if (mayHoldSpan) {
            const icu::UnicodeString word(text, wordStart, wordLimit - wordStart);
            if (auto matcher = protectedSpanPattern().matcher(word)) {
                UErrorCode status = U_ZERO_ERROR;
                while (matcher->find(status) && U_SUCCESS(status)) {
                    spans.push_back(
                        {wordStart + matcher->start(status), wordStart + matcher->end(status)});
                }
            }
        }
        wordStart = wordLimit;
    }
    return spans;
}

bool overlapsAny(const std::vector<Utf16Span>& spans, int32_t start, int32_t limit) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const Utf16Span& span) { return span.overlaps(start, limit); });
}

bool replaceOutsideProtectedSpans(const core::CompiledRegexRule& rule, icu::UnicodeString& text) {
    auto matcher = rule.regex.matcher(text);
    if (!matcher) {
        return false;
    }
    std::vector<Utf16Span> spans;
    bool spansFound = false;
    icu::UnicodeString out;
    int32_t copiedTo = 0;
    bool replaced = false;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (!spansFound) {
            spans = findProtectedSpans(text);
            spansFound = true;
        }
        if (overlapsAny(spans, start, end)) {
            continue;
        }
        out.append(text, copiedTo, start - copiedTo);
        rule.replacement.appendExpansion(*matcher, out);
        copiedTo = end;
        replaced = true;
    }
    if (!replaced) {
        return false;
    }
    out.append(text, copiedTo, text.length() - copiedTo);
    text = std::move(out);
    return true;
}

}  // namespace dovren::pipeline
