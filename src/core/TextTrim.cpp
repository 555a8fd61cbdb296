/*
 * Strips unwanted characters from the ends of a text and squeezes runs of them inside it. The trim
 * functions differ only in the predicate they hand to the shared templates and return views into
 * the caller's text, which must stay alive. The collapse functions build a new string. Work goes
 * by whole code points, so a multi-byte character is kept or removed as a unit.
 */
#include "core/TextTrim.h"

#include "core/TextCharacters.h"
#include "core/TextUnicode.h"

namespace dovren::core {

namespace {

template <class Predicate>
std::string_view trimLeading(std::string_view text, Predicate shouldTrim) {
    std::size_t start = 0;
    while (start < text.size()) {
        const DecodedCodePoint c = codePointAt(text, start);
        if (!shouldTrim(c.value)) {
            break;
        }
        start += c.size;
    }
    return text.substr(start);
}

// Walks backwards, with `end` staying just past the last code point still kept; if everything
// matches, the result is empty.
template <class Predicate>
std::string_view trimTrailing(std::string_view text, Predicate shouldTrim) {
    std::size_t end = text.size();
    while (end > 0) {
        const DecodedCodePoint c = codePointBefore(text, end);
        if (!shouldTrim(c.value)) {
            break;
        }
        end -= c.size;
    }
    return text.substr(0, end);
}

// The trailing pass sees only what the leading pass left, so a text made up wholly of trimmed
// characters is already empty by then.
template <class Predicate>
std::string_view trimBoth(std::string_view text, Predicate shouldTrim) {
    return trimTrailing(trimLeading(text, shouldTrim), shouldTrim);
}

bool isSpaceOrTab(int32_t c) {
    return c == ' ' || c == '\t';
}

// A run becomes one space whatever it was made of, so a single tab inside a run predicate's set
// turns into a space too. Runs at the ends are shortened, not removed.
template <class Predicate>
std::string collapseRuns(std::string_view text, Predicate inRun) {
    std::string out;
    // The output cannot outgrow the input, because a run of one or more bytes writes a single
    // byte.
    out.reserve(text.size());
    bool inside = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const DecodedCodePoint c = codePointAt(text, i);
        if (inRun(c.value)) {
            if (!inside) {
                out.push_back(' ');
            }
            inside = true;
        } else {
            out.append(text.substr(i, c.size));
            inside = false;
        }
        i += c.size;
    }
    return out;
}

}  // namespace

std::string_view trimSpacesAndTabs(std::string_view text) {
    return trimBoth(text, isSpaceOrTab);
}

std::string_view trimWhitespace(std::string_view text) {
    return trimBoth(text, [](int32_t c) { return isWhitespace(c); });
}

std::string_view trimWhitespaceAndNewlines(std::string_view text) {
    return trimBoth(text, [](int32_t c) { return isWhitespaceOrNewline(c); });
}

std::string_view trimPunctuation(std::string_view text) {
    return trimBoth(text, [](int32_t c) { return isPunctuation(c); });
}

std::string_view trimPunctuationAndWhitespace(std::string_view text) {
    // One combined predicate removes the two kinds in any mixture, where trimming one kind after
    // the other could stop at the first change between them.
    return trimBoth(text, [](int32_t c) { return isPunctuation(c) || isWhitespaceOrNewline(c); });
}

std::string_view trimCharacters(std::string_view text, std::string_view characters) {
    // Decoding the set first lets a multi-byte character match as a whole instead of by its
    // separate bytes.
    const std::u32string set = toCodePoints(characters);
    return trimBoth(text, [&](int32_t c) {
        return set.find(static_cast<char32_t>(c)) != std::u32string::npos;
    });
}

std::string_view trimLeadingWhitespaceAndNewlines(std::string_view text) {
    return trimLeading(text, [](int32_t c) { return isWhitespaceOrNewline(c); });
}

std::string_view trimTrailingWhitespaceAndNewlines(std::string_view text) {
    return trimTrailing(text, [](int32_t c) { return isWhitespaceOrNewline(c); });
}

// Removes closing parentheses and apostrophes as well, so "dogs')" becomes "dogs".
std::string_view trimTrailingClosingQuotes(std::string_view text) {
    return trimTrailing(text, [](int32_t c) {
        return c == '"' || c == '\'' || c == ')' || c == 0x201D || c == 0x2019;
    });
}

// Only U+0020 counts, so a tab is copied through and ends the run: two spaces, a tab and a space
// become space, tab, space.
std::string collapseSpaces(std::string_view text) {
    return collapseRuns(text, [](int32_t c) { return c == ' '; });
}

std::string collapseWhitespace(std::string_view text) {
    return collapseRuns(text, [](int32_t c) { return isWhitespace(c); });
}

}  // namespace dovren::core
