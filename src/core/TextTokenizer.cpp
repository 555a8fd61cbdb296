/*
 * Breaks text into words, sentences or separated pieces, and joins pieces again. Words and
 * sentences come from the break iterator and carry their byte ranges; the split functions scan the
 * text themselves and return plain strings. Tokens and pieces are copies, so they do not depend on
 * the input staying alive.
 */
#include "core/TextTokenizer.h"

#include <unicode/ubrk.h>

#include "core/TextBreakIterators.h"
#include "core/TextCharacters.h"
#include "core/TextUnicode.h"

namespace dovren::core {

std::vector<TextToken> wordTokens(std::string_view text) {
    std::vector<TextToken> tokens;
    forEachBreakSegment(
        text, TextBreakKind::word, [&](std::size_t start, std::size_t end, int32_t status) {
            // Statuses below UBRK_WORD_NONE_LIMIT are spaces and punctuation.
            if (status >= UBRK_WORD_NONE_LIMIT) {
                tokens.push_back({std::string(text.substr(start, end - start)), {start, end}});
            }
        });
    return tokens;
}

std::vector<TextToken> sentenceTokens(std::string_view text) {
    std::vector<TextToken> tokens;
    forEachBreakSegment(
        text, TextBreakKind::sentence, [&](std::size_t start, std::size_t end, int32_t) {
            tokens.push_back({std::string(text.substr(start, end - start)), {start, end}});
        });
    return tokens;
}

std::size_t sentenceCount(std::string_view text) {
    std::size_t count = 0;
    forEachBreakSegment(text, TextBreakKind::sentence,
                        [&](std::size_t, std::size_t, int32_t) { ++count; });
    return count;
}

std::vector<std::string> splitOn(std::string_view text, std::string_view separator,
                                 bool keepEmpty) {
    std::vector<std::string> pieces;
    // An empty separator would match without moving `start` forward, so the text is returned as
    // one piece, or as none when it is empty and empties are not kept.
    if (separator.empty()) {
        if (keepEmpty || !text.empty()) {
            pieces.emplace_back(text);
        }
        return pieces;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        // "a,,b" split at "," gives "a", "", "b", or "a", "b" without empties. The text after the
        // last separator is also a piece, so "a," ends with an empty one when they are kept.
        const std::string_view piece =
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (keepEmpty || !piece.empty()) {
            pieces.emplace_back(piece);
        }
        if (at == std::string_view::npos) {
            break;
        }
        start = at + separator.size();
    }
    return pieces;
}

std::vector<std::string> splitAtWhitespaceAndNewlines(std::string_view text, bool keepEmpty) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    std::size_t i = 0;
    // Reads `start` by reference, so it has to run before `start` moves past the separator.
    auto closePiece = [&](std::size_t end) {
        if (keepEmpty || end > start) {
            pieces.emplace_back(text.substr(start, end - start));
        }
    };
    while (i < text.size()) {
        const DecodedCodePoint c = codePointAt(text, i);
        // Each white space code point separates on its own: "a", two spaces, "b" gives an empty
        // middle piece when keepEmpty is set.
        if (isWhitespaceOrNewline(c.value)) {
            closePiece(i);
            start = i + c.size;
        }
        i += c.size;
    }
    // The last piece has no separator after it. With keepEmpty an empty text therefore gives one
    // empty piece.
    closePiece(text.size());
    return pieces;
}

std::vector<std::string> splitWords(std::string_view text) {
    return splitAtWhitespaceAndNewlines(text, false);
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The separator goes only between pieces, so an empty list gives "" and a single piece
        // comes back unchanged.
        if (i > 0) {
            out.append(separator);
        }
        out.append(pieces[i]);
    }
    return out;
}

}  // namespace dovren::core
