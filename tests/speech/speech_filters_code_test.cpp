// The transcript filter keeps what code and command lines hold: a star that encloses no words set
// apart is a glob, a pointer or a product, and blanks inside a quoted literal or before a comment
// after code are as the recogniser wrote them.
#include <gtest/gtest.h>

#include "speech/TranscriptFilters.h"

namespace dovren {
namespace {

TEST(SpecialTokensInCode, StarsOfCodeAndBlanksOfLiteralsStay) {
    struct Case {
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        // Globs in every position of a command line.
        {"du -sh * | sort -h", "du -sh * | sort -h"},
        {"cp * /backup/", "cp * /backup/"},
        {"chmod 644 * && ls", "chmod 644 * && ls"},
        {"tar czf all.tgz * --exclude=tmp", "tar czf all.tgz * --exclude=tmp"},
        {"ls * > listing.txt", "ls * > listing.txt"},
        {"for f in *.log; do gzip \"$f\"; done", "for f in *.log; do gzip \"$f\"; done"},
        // Pointers and products.
        {"int *p = &x;", "int *p = &x;"},
        {"char **names = nullptr;", "char **names = nullptr;"},
        {"total = price * count * 2", "total = price * count * 2"},
        {"a * b * c", "a * b * c"},
        // Annotations: words between two stars, set apart.
        {"that was funny *laughs* anyway", "that was funny laughs anyway"},
        {"* Music * thanks for coming", "Music thanks for coming"},
        {"*clears throat* so, as I said", "clears throat so, as I said"},
        // Blanks.
        {"print(\"a  b\")", "print(\"a  b\")"},
        {"x = 1  # one", "x = 1  # one"},
        {"count += 1  // next", "count += 1  // next"},
        {"we  met   today", "we met today"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filterSpecialTokens(c.input), c.output) << c.input;
    }
}

}  // namespace
}  // namespace dovren
