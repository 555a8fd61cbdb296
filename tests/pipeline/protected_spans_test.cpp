/*
 * Tests which parts of a text the clean-up rules must leave alone, such as addresses, version
 * numbers and abbreviations, and that a replacement honours them. The first test lists the spans
 * found in a text; the second applies a rule whose pattern also matches inside such spans.
 */
#include <gtest/gtest.h>

#include "core/RegexTable.h"
#include "core/TextUnicode.h"
#include "pipeline/ProtectedSpans.h"

namespace dovren::pipeline {
namespace {

// The offsets count in the ICU string, not in UTF-8 bytes, so each span is cut from that string
// and converted afterwards.
std::vector<std::string> spansOf(const std::string& text) {
    const icu::UnicodeString unicode = core::toUnicode(text);
    std::vector<std::string> found;
    for (const auto& span : findProtectedSpans(unicode)) {
        found.push_back(core::toUtf8(unicode, span.start, span.limit));
    }
    return found;
}

// A full stop or comma after an address is left out of the span, but the last dot of "e.g." and
// "U.S.A." belongs to it. "end.Next" is a missing space, not a name like "notes.md", so it gives
// no span.
TEST(ProtectedSpansTest, FindsAddressesNumbersAndDottedNames) {
    const struct {
        const char* text;
        std::vector<std::string> spans;
    } cases[] = {
        {"mail john.doe@example.com now", {"john.doe@example.com"}},
        {"see https://example.com/a?b=c.", {"https://example.com/a?b=c"}},
        {"www.example.org, ok", {"www.example.org"}},
        {"version v1.2.3 costs 3.5", {"v1.2.3", "3.5"}},
        {"e.g. this and U.S.A. too", {"e.g.", "U.S.A."}},
        {"rename to .txt or notes.md", {".txt", "notes.md"}},
        {"the end.Next sentence", {}},
        {"plain words, nothing else.", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spansOf(c.text), c.spans) << c.text;
    }
}

TEST(ProtectedSpansTest, ReplacesOnlyOutsideTheSpans) {
    // The rule puts a space between a mark and a letter: "Hi.There,see" becomes "Hi. There, see".
    // It would also match ".c" in "example.com" and ".o" in "b.org", which must stay.
    const core::RegexTable split(
        std::vector<core::RegexRule>{{R"(([.,!?;:])([A-Za-z]))", "$1 $2"}});
    icu::UnicodeString text = core::toUnicode("Hi.There,see example.com and a@b.org");
    EXPECT_TRUE(replaceOutsideProtectedSpans(split.rules().front(), text));
    EXPECT_EQ(core::toUtf8(text), "Hi. There, see example.com and a@b.org");

    icu::UnicodeString untouched = core::toUnicode("example.com");
    // The rule matches only inside the span here, so nothing is replaced and the function returns
    // false.
    EXPECT_FALSE(replaceOutsideProtectedSpans(split.rules().front(), untouched));
    EXPECT_EQ(core::toUtf8(untouched), "example.com");
}

}  // namespace
}  // namespace dovren::pipeline
