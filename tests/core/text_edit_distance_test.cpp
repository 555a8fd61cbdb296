/*
 * Checks edit distances counted in grapheme clusters, so that an accented letter or an emoji with
 * a skin tone is one unit. The plain distance is exact, the bounded one may give up above a
 * maximum, and the similarity scales the distance to a range from 0 to 1.
 */
#include <gtest/gtest.h>

#include "core/TextEditDistance.h"

namespace dovren::core {
namespace {

struct DistanceCase {
    const char* a;
    const char* b;
    std::size_t distance;
};

class EditDistances : public testing::TestWithParam<DistanceCase> {};

TEST_P(EditDistances, CountGraphemeEdits) {
    const auto& c = GetParam();
    EXPECT_EQ(editDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    // Swapping the texts also swaps which is the longer, and that must not change the count.
    EXPECT_EQ(editDistance(c.b, c.a), c.distance) << "symmetric: " << c.a << " / " << c.b;
}

// "kitten" becomes "sitting" by changing k to s and e to i and adding g, so 3. Letter case counts
// as a difference.
INSTANTIATE_TEST_SUITE_P(
    Distances, EditDistances,
    testing::Values(DistanceCase{"", "", 0}, DistanceCase{"", "abc", 3},
                    DistanceCase{"kitten", "sitting", 3}, DistanceCase{"flaw", "lawn", 2},
                    DistanceCase{"same", "same", 0}, DistanceCase{"Same", "same", 1},
                    DistanceCase{"café", "cafe", 1},
                    DistanceCase{"e\u0301", "a", 1},              // one cluster, two code points
                    DistanceCase{"👍🏽ok", "👍🏿ok", 1},  // skin tones differ: one cluster
                    DistanceCase{"नमस्ते", "नमस्कार", 2},  // clusters स्ते vs स्का, + र
                    DistanceCase{"a\r\nb", "a\nb", 1}));

TEST(BoundedEditDistance, StopsEarlyAboveTheMaximum) {
    EXPECT_EQ(boundedEditDistance("government", "govermnent", 2), 2u);
    EXPECT_EQ(boundedEditDistance("word", "words", 2), 1u);
    // Above the maximum the result is the maximum plus one, not the true distance of 4. With an
    // empty text it can be larger still, so compare with "greater than the maximum".
    EXPECT_EQ(boundedEditDistance("ab", "abcdef", 2), 3u);  // lengths differ by 4
    EXPECT_EQ(boundedEditDistance("abcdef", "uvwxyz", 2), 3u);
    EXPECT_EQ(boundedEditDistance("", "abcdef", 2), 6u);  // empty: the other's length
    EXPECT_EQ(boundedEditDistance("kitten", "sitting", 3), 3u);
}

TEST(EditSimilarity, IsOneMinusDistanceOverTheLongerLength) {
    // Two empty texts count as equal, although the formula would divide zero by zero.
    EXPECT_DOUBLE_EQ(editSimilarity("", ""), 1.0);
    EXPECT_DOUBLE_EQ(editSimilarity("abc", "abc"), 1.0);
    EXPECT_DOUBLE_EQ(editSimilarity("abc", "abd"), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(editSimilarity("abc", ""), 0.0);
    // One space is missing out of ten characters: 1 - 1/10.
    EXPECT_DOUBLE_EQ(editSimilarity("select all", "selectall"), 0.9);
}

}  // namespace
}  // namespace dovren::core
