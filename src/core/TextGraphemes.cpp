/*
 * Cuts UTF-8 text into grapheme clusters and answers questions about prefixes, suffixes, counts
 * and positions in those units. Nearly everything rests on graphemeRanges, whose sorted byte
 * ranges the other functions index or search; graphemeCount does its own counting to avoid
 * building the list. The functions that return a string_view point into the caller's text, which
 * must outlive the result.
 */
#include "core/TextGraphemes.h"

#include <algorithm>

#include "core/TextBreakIterators.h"
#include "core/TextCharacters.h"

namespace dovren::core {

std::vector<TextRange> graphemeRanges(std::string_view text) {
    std::vector<TextRange> ranges;
    // A cluster takes at least one byte, so the byte count is an upper bound on the number of
    // ranges.
    ranges.reserve(text.size());
    // In ASCII text every character is a grapheme of its own but for a carriage return before a
    // line feed, which make one; the break iterator is not needed there.
    if (isAscii(text)) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            // "a\r\nb" gives [0,1), [1,3) and [3,4); the extra step below keeps the line feed from
            // getting a range of its own.
            ranges.push_back({i, i + (crlf ? 2 : 1)});
            i += crlf ? 1 : 0;
        }
        return ranges;
    }
    forEachBreakSegment(text, TextBreakKind::character,
                        [&](std::size_t start, std::size_t end, int32_t) {
                            ranges.push_back({start, end});
                        });
    return ranges;
}

std::size_t graphemeCount(std::string_view text) {
    if (isAscii(text)) {
        // Starts from one cluster per byte and takes one off for each CR LF pair: "a\r\nb" is 4 -
        // 1 = 3. Testing i + 1 keeps the loop valid for an empty text.
        std::size_t count = text.size();
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            count -= text[i] == '\r' && text[i + 1] == '\n' ? 1 : 0;
        }
        return count;
    }
    std::size_t count = 0;
    forEachBreakSegment(text, TextBreakKind::character,
                        [&](std::size_t, std::size_t, int32_t) { ++count; });
    return count;
}

std::vector<std::string> graphemes(std::string_view text) {
    std::vector<std::string> out;
    for (const auto& range : graphemeRanges(text)) {
        out.emplace_back(range.of(text));
    }
    return out;
}

// All ranges are computed before the first visit, so stopping early saves calls to `visit` but not
// the segmentation.
void forEachGrapheme(std::string_view text,
                     const std::function<bool(std::string_view, TextRange)>& visit) {
    for (const auto& range : graphemeRanges(text)) {
        if (!visit(range.of(text), range)) {
            return;
        }
    }
}

std::string_view firstGrapheme(std::string_view text) {
    return prefixGraphemes(text, 1);
}

std::string_view lastGrapheme(std::string_view text) {
    return suffixGraphemes(text, 1);
}

std::string_view prefixGraphemes(std::string_view text, std::size_t count) {
    // A grapheme seldom takes more than a few bytes, so a short prefix of the text usually tells:
    // a boundary that has a whole character after it inside the prefix is one in the text too.
    std::size_t probe = std::min(text.size(), (count + 2) * 4);
    // Moves past continuation bytes (10xxxxxx) so that the probe does not end in the middle of a
    // code point.
    while (probe < text.size() && (static_cast<unsigned char>(text[probe]) & 0xC0) == 0x80) {
        ++probe;
    }
    if (probe < text.size()) {
        const auto ranges = graphemeRanges(text.substr(0, probe));
        // At least count + 2 clusters are required, so the one starting at the cut is followed by
        // another inside the probe. For count 1 the probe is 12 bytes and must hold 3 clusters;
        // otherwise the whole text is segmented.
        if (ranges.size() > count + 1) {
            return text.substr(0, ranges[count].begin);
        }
    }
    const auto ranges = graphemeRanges(text);
    if (count >= ranges.size()) {
        return text;
    }
    return text.substr(0, ranges[count].begin);
}

std::string_view suffixGraphemes(std::string_view text, std::size_t count) {
    const auto ranges = graphemeRanges(text);
    if (count >= ranges.size()) {
        return text;
    }
    return text.substr(ranges[ranges.size() - count].begin);
}

std::string_view dropFirstGraphemes(std::string_view text, std::size_t count) {
    const auto ranges = graphemeRanges(text);
    if (count >= ranges.size()) {
        return text.substr(text.size());
    }
    return text.substr(ranges[count].begin);
}

std::string_view dropLastGraphemes(std::string_view text, std::size_t count) {
    const auto ranges = graphemeRanges(text);
    if (count >= ranges.size()) {
        return text.substr(0, 0);
    }
    return text.substr(0, ranges[ranges.size() - count].begin);
}

// For "a\r\nb" the clusters begin at 0, 1 and 3, so offset 2, inside the CR LF, gives 2, and so
// does offset 3. An offset past the end gives the full count.
std::size_t graphemeIndexOfByte(std::string_view text, std::size_t byteOffset) {
    const auto ranges = graphemeRanges(text);
    // Clusters that begin before the offset.
    return static_cast<std::size_t>(
        std::partition_point(ranges.begin(), ranges.end(),
                             [&](const TextRange& range) { return range.begin < byteOffset; }) -
        ranges.begin());
}

bool isGraphemeBoundary(std::string_view text, std::size_t byteOffset) {
    // The end of the text has to be accepted here, because the search below only knows where
    // clusters begin.
    if (byteOffset == 0 || byteOffset == text.size()) {
        return true;
    }
    if (byteOffset > text.size()) {
        return false;
    }
    const auto ranges = graphemeRanges(text);
    return std::binary_search(
        ranges.begin(), ranges.end(), TextRange{byteOffset, byteOffset},
        [](const TextRange& a, const TextRange& b) { return a.begin < b.begin; });
}

}  // namespace dovren::core
