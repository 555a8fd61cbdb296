/*
 * Checks how text is cut into words, sentences and pieces, and that the cuts can be traced back to
 * the source. Tokens carry both their text and their range, and the two must agree. Splitting on
 * separators is checked with and without empty pieces, and joining is its inverse when they are
 * kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TextBreakIterators.h"
#include "core/TextGraphemes.h"
#include "core/TextTokenizer.h"

namespace dovren::core {
namespace {

// Drops the ranges so that tokens can be compared with a plain list of strings.
std::vector<std::string> texts(const std::vector<TextToken>& tokens) {
    std::vector<std::string> out;
    for (const auto& token : tokens) {
        out.push_back(token.text);
    }
    return out;
}

TEST(WordTokens, WordsOnlyWithRangesInTheText) {
    const std::string text = "Hello, world! Don't stop 3.5 times — नमस्ते दुनिया.";
    const auto tokens = wordTokens(text);
    EXPECT_EQ(texts(tokens), (std::vector<std::string>{"Hello", "world", "Don't", "stop", "3.5",
                                                       "times", "नमस्ते", "दुनिया"}));
    for (const auto& token : tokens) {
        EXPECT_EQ(token.range.of(text), token.text);
    }
    // Ranges are half-open byte offsets: "Hello, " takes bytes 0 to 6, so "world" is {7, 12}.
    EXPECT_EQ(tokens[1].range, (TextRange{7, 12}));
    EXPECT_TRUE(wordTokens("  ... !").empty());
    EXPECT_TRUE(wordTokens("").empty());
}

// The white space after a sentence belongs to that sentence's token, so the four texts put
// together give the source again.
TEST(SentenceTokens, StandardAbbreviationsDoNotEndASentence) {
    const std::string text = "Mr. Smith went home. Did he? Yes! e.g. this one";
    EXPECT_EQ(
        texts(sentenceTokens(text)),
        (std::vector<std::string>{"Mr. Smith went home. ", "Did he? ", "Yes! ", "e.g. this one"}));
    EXPECT_EQ(sentenceCount(text), 4u);
    EXPECT_EQ(sentenceCount("Just one."), 1u);
    EXPECT_EQ(sentenceCount(""), 0u);
}

TEST(BreakSegments, AVisitMayUseTheTextLayerAgain) {
    const std::string text = "one two three";
    std::vector<std::string> words;
    // Visits the spaces as well as the words, five segments for this text. The visit starts
    // another word iteration before the outer one is finished, and the outer one must go on from
    // its own place.
    forEachBreakSegment(text, TextBreakKind::word,
                        [&](std::size_t start, std::size_t end, int32_t) {
                            // Nested use of the same kind of iterator on this thread.
                            const auto inner = wordTokens("x y z w");
                            EXPECT_EQ(inner.size(), 4u);
                            // Keeps segments of more than one character, which leaves out the
                            // single spaces.
                            if (graphemeCount(text.substr(start, end - start)) > 1) {
                                words.push_back(text.substr(start, end - start));
                            }
                        });
    EXPECT_EQ(words, (std::vector<std::string>{"one", "two", "three"}));
}

struct SplitCase {
    const char* text;
    bool keepEmpty;
    std::vector<std::string> pieces;
};

// Two separators in a row enclose an empty piece, so "a  b" gives three pieces or, without empty
// ones, two. An empty text is one empty piece when those are kept and no piece at all when they
// aren't.
TEST(Split, OnALiteralSeparator) {
    const std::vector<SplitCase> cases = {
        {"a  b", true, {"a", "", "b"}},
        {"a  b", false, {"a", "b"}},
        {" a ", true, {"", "a", ""}},
        {"", true, {""}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitOn(c.text, " ", c.keepEmpty), c.pieces) << "'" << c.text << "'";
    }
    EXPECT_EQ(splitOn("a, b, c", ", ", false), (std::vector<std::string>{"a", "b", "c"}));
    // The pieces are "one", "", "two" and ""; the empty ones are what bring back the double and
    // the final space.
    EXPECT_EQ(join(splitOn("one  two ", " ", true), " "), "one  two ");
}

TEST(Split, AtWhiteSpaceAndLineBreaks) {
    // Each white-space character separates by itself, so the line break and tab leave an empty
    // piece between them. The no-break space separates too.
    EXPECT_EQ(splitAtWhitespaceAndNewlines("a\n\tb\u00A0c", true),
              (std::vector<std::string>{"a", "", "b", "c"}));
    EXPECT_EQ(splitWords("  hello \n\n world  "), (std::vector<std::string>{"hello", "world"}));
    EXPECT_TRUE(splitWords(" \t\n").empty());
    EXPECT_EQ(join({}, ", "), "");
    EXPECT_EQ(join({"a", "b", "c"}, ", "), "a, b, c");
}

}  // namespace
}  // namespace dovren::core
