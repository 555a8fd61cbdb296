/*
 * Parses a replacement template once into an ordered list of literal and group pieces, then
 * replays that list for each match. The constructor does all the reading of "$" and "\", so
 * expansion only copies text, either from a piece or from the matcher's input. Group numbers
 * stored in the list never exceed the group count given at construction.
 */
#include "core/RegexTemplate.h"

#include "core/TextUnicode.h"

namespace dovren::core {

namespace {

int32_t digitValue(char16_t c) {
    return (c >= u'0' && c <= u'9') ? c - u'0' : -1;
}

}  // namespace

RegexTemplate::RegexTemplate(std::string_view replacement, int32_t groupCount)
    : RegexTemplate(toUnicode(replacement), groupCount) {}

RegexTemplate::RegexTemplate(const icu::UnicodeString& replacement, int32_t groupCount) {
    icu::UnicodeString literal;
    const int32_t length = replacement.length();
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            pieces_.push_back({literal, -1});
            literal.remove();
        }
    };
    int32_t i = 0;
    while (i < length) {
        const char16_t c = replacement.charAt(i);
        if (c == u'\\' && i + 1 < length) {
            // The next code point (both halves of a surrogate pair) is literal.
            const UChar32 next = replacement.char32At(i + 1);
            literal.append(next);
            i += 1 + U16_LENGTH(next);
            continue;
        }
        if (c == u'$' && i + 1 < length) {
            int32_t group = digitValue(replacement.charAt(i + 1));
            // Group 0, the whole match, passes even when the pattern has no capture groups.
            if (group >= 0 && group <= groupCount) {
                int32_t j = i + 2;
                while (j < length) {
                    const int32_t digit = digitValue(replacement.charAt(j));
                    // Tested before the digit is taken, so the number stays in range: with 12
                    // groups, "$123" stops at 12 and the "3" is read as literal text.
                    if (digit < 0 || group * 10 + digit > groupCount) {
                        break;
                    }
                    group = group * 10 + digit;
                    ++j;
                }
                // Text collected before the reference has to become a piece first, or it would
                // come out after the group.
                flushLiteral();
                pieces_.push_back({icu::UnicodeString(), group});
                i = j;
                continue;
            }
        }
        // A lone "$", a "$" without an existing group, a trailing "\" and every other character
        // are literal.
        literal.append(c);
        ++i;
    }
    flushLiteral();
}

void RegexTemplate::appendExpansion(const icu::RegexMatcher& matcher,
                                    icu::UnicodeString& out) const {
    for (const auto& piece : pieces_) {
        if (piece.group < 0) {
            out.append(piece.literal);
            continue;
        }
        // Reset for each piece, since ICU calls do nothing once the status holds a failure.
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = matcher.start(piece.group, status);
        const int32_t end = matcher.end(piece.group, status);
        // ICU reports a start of -1 for a group that took no part in the match.
        if (U_SUCCESS(status) && start >= 0 && end >= start) {
            out.append(matcher.input(), start, end - start);
        }
    }
}

bool RegexTemplate::isLiteral() const {
    for (const auto& piece : pieces_) {
        if (piece.group >= 0) {
            return false;
        }
    }
    return true;
}

}  // namespace dovren::core
