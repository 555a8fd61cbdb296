/*
 * Finds and replaces text, either byte for byte or ignoring case. The case-insensitive path folds
 * needle and text one code point at a time into UTF-16, searches there, and maps each hit back to
 * bytes of the original through FoldedText's tables. Hits that would cut a code point or a
 * grapheme cluster are dropped. The replace functions collect all ranges first and then stitch the
 * output from the untouched pieces between them.
 */
#include "core/TextSearch.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "core/TextGraphemes.h"
#include "core/TextUnicode.h"

namespace dovren::core {

namespace {

// Full case folding followed by canonical decomposition, so that "ß" meets "SS" and a
// precomposed "é" meets "e" + U+0301.
void appendFolded(UChar32 c, icu::UnicodeString& out) {
    if (c < 0x80) {
        out.append(static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        return;
    }
    icu::UnicodeString folded(c);
    folded.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // Text that is already decomposed skips the copy. If normalization fails, the case-folded form
    // is used as it is.
    if (U_SUCCESS(status) && !nfd->isNormalized(folded, status)) {
        status = U_ZERO_ERROR;
        icu::UnicodeString decomposed = nfd->normalize(folded, status);
        if (U_SUCCESS(status)) {
            folded = std::move(decomposed);
        }
    }
    out.append(folded);
}

// Uses the same folding per code point as FoldedText, which is what makes the key comparable with
// the haystack. Each code point is decomposed alone, so combining marks from separate code points
// keep their given order.
icu::UnicodeString foldedKey(std::string_view text) {
    icu::UnicodeString out;
    std::size_t i = 0;
    while (i < text.size()) {
        const DecodedCodePoint c = codePointAt(text, i);
        appendFolded(c.value, out);
        i += c.size;
    }
    return out;
}

// The folded form of a text with, for every folded index, the byte offset of the code point it
// came from, and whether the index is where that code point's folded form begins.
struct FoldedText {
    icu::UnicodeString folded;
    std::vector<std::size_t> byteOffset;  // folded length + 1 entries
    std::vector<bool> startsCodePoint;    // folded length + 1 entries

    explicit FoldedText(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            const DecodedCodePoint c = codePointAt(text, i);
            const int32_t before = folded.length();
            appendFolded(c.value, folded);
            // "aß" folds to "ass": the byte offsets become 0, 1, 1 and the start flags true, true,
            // false, because both s units come from the code point at byte 1.
            for (int32_t k = before; k < folded.length(); ++k) {
                byteOffset.push_back(i);
                startsCodePoint.push_back(k == before);
            }
            i += c.size;
        }
        // The extra entry lets a match that reaches the end of the folded text look up its end
        // offset: 3 for "aß".
        byteOffset.push_back(text.size());
        startsCodePoint.push_back(true);
    }
};

std::vector<TextRange> searchFolded(std::string_view text, std::string_view needle,
                                    std::size_t from, std::size_t maxMatches) {
    std::vector<TextRange> matches;
    if (needle.empty() || from >= text.size()) {
        return matches;
    }
    const icu::UnicodeString key = foldedKey(needle);
    const FoldedText haystack(text);
    // Indexed by byte offset, with one more slot for the end of the text.
    std::vector<bool> boundary(text.size() + 1, false);
    for (const auto& range : graphemeRanges(text)) {
        boundary[range.begin] = true;
    }
    boundary[text.size()] = true;

    int32_t position = 0;
    // Translates `from` into the first folded index whose code point begins at or after that byte.
    while (position < haystack.folded.length() && haystack.byteOffset[position] < from) {
        ++position;
    }
    const int32_t keyLength = key.length();
    while (matches.size() < maxMatches) {
        const int32_t found = haystack.folded.indexOf(key, position);
        if (found < 0) {
            break;
        }
        const int32_t foundEnd = found + keyLength;
        const TextRange range{haystack.byteOffset[found], haystack.byteOffset[foundEnd]};
        // "s" in "ß" fails the start flags because its end falls within one code point. "e" in "e"
        // + U+0301 passes them but fails the boundary test, since the accent belongs to the same
        // cluster.
        if (haystack.startsCodePoint[found] && haystack.startsCodePoint[foundEnd] &&
            boundary[range.begin] && boundary[range.end]) {
            matches.push_back(range);
            position = foundEnd;
        } else {
            // Advances by one unit only, as an acceptable match may overlap the rejected one.
            position = found + 1;
        }
    }
    return matches;
}

}  // namespace

std::optional<TextRange> findCaseInsensitive(std::string_view text, std::string_view needle,
                                             std::size_t from) {
    auto matches = searchFolded(text, needle, from, 1);
    if (matches.empty()) {
        return std::nullopt;
    }
    return matches.front();
}

std::vector<TextRange> findAllCaseInsensitive(std::string_view text, std::string_view needle) {
    // An accepted match covers at least one byte and matches do not overlap, so this limit is
    // never reached.
    return searchFolded(text, needle, 0, text.size() + 1);
}

bool containsCaseInsensitive(std::string_view text, std::string_view needle) {
    return findCaseInsensitive(text, needle).has_value();
}

std::string replaceAllCaseInsensitive(std::string_view text, std::string_view needle,
                                      std::string_view replacement) {
    std::string out;
    std::size_t copiedTo = 0;
    for (const auto& range : findAllCaseInsensitive(text, needle)) {
        out.append(text.substr(copiedTo, range.begin - copiedTo));
        out.append(replacement);
        copiedTo = range.end;
    }
    out.append(text.substr(copiedTo));
    return out;
}

bool equalsCaseInsensitive(std::string_view a, std::string_view b) {
    // The byte comparison spares identical texts the folding.
    return a == b || foldedKey(a) == foldedKey(b);
}

std::vector<TextRange> findAll(std::string_view text, std::string_view needle) {
    std::vector<TextRange> matches;
    // An empty needle would be found at the same place again and again, and the loop would not
    // end.
    if (needle.empty()) {
        return matches;
    }
    // Resuming after the whole needle keeps matches apart: "aa" in "aaa" gives only [0,2). No
    // cluster boundaries are checked here.
    for (std::size_t at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, at + needle.size())) {
        matches.push_back({at, at + needle.size()});
    }
    return matches;
}

std::string replaceAll(std::string_view text, std::string_view needle,
                       std::string_view replacement) {
    std::string out;
    std::size_t copiedTo = 0;
    for (const auto& range : findAll(text, needle)) {
        out.append(text.substr(copiedTo, range.begin - copiedTo));
        out.append(replacement);
        copiedTo = range.end;
    }
    out.append(text.substr(copiedTo));
    return out;
}

}  // namespace dovren::core
