/*
 * Checks how a feed document becomes an UpdateFeedItem and how its version is weighed against the
 * running one. Parsing either yields an item or nothing, and only the version is required. The
 * comparison tests then cover the ordering of version strings, and isNewerRelease, which adds the
 * build number as a tie-breaker.
 */
#include "app/ui/UpdateFeed.h"

#include <gtest/gtest.h>

namespace dovren {
namespace {

TEST(UpdateFeed, ReadsTheReleaseObject) {
    const auto item = parseUpdateFeed(
        R"({"version":"1.3.0","build":"130","downloadPage":"https://example.org/d","notes":"n",)"
        R"("download":"https://example.org/f.tar.gz","sha256":"ab12","extra":1})");
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, (UpdateFeedItem{"1.3.0", "130", "https://example.org/d", "n",
                                     "https://example.org/f.tar.gz", "ab12"}));
}

// A number for build and a null for notes both read as empty strings rather than spoiling the
// whole document.
TEST(UpdateFeed, OptionalFieldsMayBeMissingOrMistyped) {
    const auto item = parseUpdateFeed(R"({"version":"2","build":7,"notes":null})");
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, (UpdateFeedItem{"2", "", "", ""}));
}

TEST(UpdateFeed, RejectsDocumentsWithoutAVersion) {
    // The version must be a non-empty string: the number 1.2 is refused, and the last document
    // lacks its closing brace.
    for (const char* document : {"", "not json", "[]", R"({"build":"1"})", R"({"version":""})",
                                 R"({"version":1.2})", R"({"version":"1.2")"}) {
        EXPECT_FALSE(parseUpdateFeed(document)) << document;
    }
}

TEST(UpdateFeed, ComparesVersions) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"1.2.0", "1.2.0", 0},
        {"1.2", "1.2.0", 0},
        {"1.10", "1.9", 1},
        {"1.9", "1.10", -1},
        {"2", "1.99.99", 1},
        {"1.2.0-beta", "1.2.0", -1},
        {"1.2.0", "1.2.0-rc1", 1},
        {"1.2.0-beta.2", "1.2.0-beta.10", -1},
        {"1.2.1-beta", "1.2.0", 1},
        {"1.2.a", "1.2.1", -1},
        {"1.2.b", "1.2.a", 1},
        {"18446744073709551616", "1", -1},  // beyond 64 bits: compared as text, below a number
    };
    for (const auto& c : cases) {
        const int order = compareVersions(c.a, c.b);
        // Reduces the result to its sign, so compareVersions may return any positive or negative
        // number: 5 becomes 1 - 0 = 1.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
    }
}

// The build decides only between equal versions, so build 999 of 1.2.0 doesn't beat 1.3.0. With
// "Unknown" as the current build, 121 isn't considered newer.
TEST(UpdateFeed, NewerReleaseByVersionThenBuild) {
    EXPECT_TRUE(isNewerRelease({"1.3.0", "", "", ""}, "1.2.9", "200"));
    EXPECT_FALSE(isNewerRelease({"1.2.0", "999", "", ""}, "1.3.0", "1"));
    EXPECT_TRUE(isNewerRelease({"1.2.0", "121", "", ""}, "1.2.0", "120"));
    EXPECT_FALSE(isNewerRelease({"1.2.0", "120", "", ""}, "1.2.0", "120"));
    EXPECT_FALSE(isNewerRelease({"1.2.0", "121", "", ""}, "1.2.0", "Unknown"));
}

}  // namespace
}  // namespace dovren
