#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/TextBreakIterators.h"
#include "core/TextGraphemes.h"

namespace dovren::core {
namespace {

struct CountCase {
    const char* text;
    std::size_t graphemes;
};

class GraphemeCounts : public testing::TestWithParam<CountCase> {};

TEST_P(GraphemeCounts, CountUserPerceivedCharacters) {
    EXPECT_EQ(graphemeCount(GetParam().text), GetParam().graphemes) << GetParam().text;
    EXPECT_EQ(graphemeRanges(GetParam().text).size(), GetParam().graphemes);
}

INSTANTIATE_TEST_SUITE_P(Counts, GraphemeCounts,
                         testing::Values(CountCase{"", 0}, CountCase{"abc", 3},
                                         CountCase{"नमस्ते", 3},  // न, म, स्ते (as ICU's rules give it)
                                         CountCase{"e\u0301", 1},   // base and combining accent
                                         CountCase{"👍🏽", 1},  // emoji with skin tone
                                         CountCase{"👨‍👩‍👧",
                                                   1},        // zero-width-joiner family
                                         CountCase{"🇮🇳", 1},  // flag
                                         CountCase{"\r\n", 1},
                                         CountCase{"a\xFF"
                                                   "b",
                                                   3}));  // malformed byte

TEST(Graphemes, SplitsDevanagariAndEmojiIntoWholeClusters) {
    EXPECT_EQ(graphemes("नमस्ते"), (std::vector<std::string>{"न", "म", "स्ते"}));
    EXPECT_EQ(graphemes("a👍🏽b"), (std::vector<std::string>{"a", "👍🏽", "b"}));
    std::vector<std::string> visited;
    forEachGrapheme("xyz", [&](std::string_view cluster, TextRange) {
        visited.emplace_back(cluster);
        return visited.size() < 2;
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"x", "y"}));
}

TEST(Graphemes, PrefixSuffixAndDropCountClusters) {
    const std::string text = "ab👍🏽cd";
    EXPECT_EQ(firstGrapheme(text), "a");
    EXPECT_EQ(lastGrapheme("x👍🏽"), "👍🏽");
    EXPECT_EQ(prefixGraphemes(text, 3), "ab👍🏽");
    EXPECT_EQ(suffixGraphemes(text, 3), "👍🏽cd");
    EXPECT_EQ(suffixGraphemes(text, 99), text);
    EXPECT_EQ(dropFirstGraphemes("hello world delete that", 11), " delete that");
    EXPECT_EQ(dropFirstGraphemes(text, 5), "");
    EXPECT_EQ(dropLastGraphemes(text, 2), "ab👍🏽");
    EXPECT_EQ(dropLastGraphemes(text, 9), "");
    EXPECT_EQ(firstGrapheme(""), "");
    // Long texts and long clusters: the prefix ends on a boundary of the whole text.
    std::string accents = "e";
    for (int i = 0; i < 40; ++i) {
        accents += "\u0301";
    }
    EXPECT_EQ(firstGrapheme(accents + "xyz" + std::string(200, 'q')), accents);
    EXPECT_EQ(prefixGraphemes(std::string(200, 'q') + "👍🏽", 199), std::string(199, 'q'));
    EXPECT_EQ(prefixGraphemes("q👍🏽" + std::string(100, 'q'), 2), "q👍🏽");

    std::string hundred;
    for (int i = 0; i < 100; ++i) {
        hundred += static_cast<char>('a' + i % 26);
    }
    EXPECT_EQ(suffixGraphemes(hundred, 30), hundred.substr(70));
}

TEST(Graphemes, ByteOffsetsMapToClusters) {
    const std::string text = "e\u0301x";  // bytes: e, 2 of the accent, x
    EXPECT_EQ(graphemeIndexOfByte(text, 0), 0u);
    EXPECT_EQ(graphemeIndexOfByte(text, 1), 1u);  // inside the first cluster
    EXPECT_EQ(graphemeIndexOfByte(text, 3), 1u);
    EXPECT_EQ(graphemeIndexOfByte(text, 4), 2u);
    EXPECT_TRUE(isGraphemeBoundary(text, 0));
    EXPECT_FALSE(isGraphemeBoundary(text, 1));
    EXPECT_TRUE(isGraphemeBoundary(text, 3));
    EXPECT_TRUE(isGraphemeBoundary(text, 4));
    EXPECT_FALSE(isGraphemeBoundary(text, 5));
}

// exit() destroys the thread's objects before its handlers run; one that counts text (as the one
// keeping an interrupted dictation does) must still get the count.
TEST(GraphemesDeathTest, CountInAnExitHandlerAfterTheThreadsObjectsAreGone) {
    EXPECT_EXIT(
        {
            EXPECT_EQ(graphemeCount("warm"), 4U);
            std::atexit([] { std::_Exit(graphemeCount("née") == 3 ? 7 : 1); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");
}

// ASCII text is split without the break iterator; it must split as the iterator does: every pair
// of ASCII characters, and longer runs of control characters, spaces and marks.
std::vector<TextRange> iteratorRanges(std::string_view text) {
    std::vector<TextRange> ranges;
    forEachBreakSegment(text, TextBreakKind::character,
                        [&](std::size_t start, std::size_t end, int32_t) {
                            ranges.push_back({start, end});
                        });
    return ranges;
}

TEST(Graphemes, AsciiSplitsAsTheBreakIteratorDoes) {
    const auto same = [](std::string_view text) {
        const auto expected = iteratorRanges(text);
        const auto actual = graphemeRanges(text);
        ASSERT_EQ(actual.size(), expected.size()) << '"' << text << '"';
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].begin, expected[i].begin) << '"' << text << '"';
            EXPECT_EQ(actual[i].end, expected[i].end) << '"' << text << '"';
        }
        EXPECT_EQ(graphemeCount(text), expected.size()) << '"' << text << '"';
    };
    for (int a = 1; a < 128; ++a) {
        for (int b = 1; b < 128; ++b) {
            same(std::string{char(a), char(b)});
        }
    }
    for (const char* text : {"\r\n\r\n", "\r\r\n", "\n\r\n\r", "a\r\nb", "\r\n", "\r", "\n",
                             "line one\r\nline two\n", "\t \x7f\x01\r\n\x1b[0m"}) {
        same(text);
    }
}

}  // namespace
}  // namespace dovren::core
