/*
 * Checks the compiled-in Hindi pack, both through its static correct() and normalize() and through
 * a pack object whose results are awaited. The table tests walk the rows themselves, so a new row
 * that never fires is caught without a new example. The worked examples then fix where rules must
 * hold back, above all on English text that resembles romanised Hindi.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LanguageTestSupport.h"
#include "language/BuiltinHiINPack.h"
#include "language/BuiltinHiINPackTables.h"

namespace dovren {
namespace {

using testing_support::await;

std::string correct(std::string_view text) {
    return BuiltinHiINPack::correct(text);
}
std::string normalize(std::string_view text) {
    return BuiltinHiINPack::normalize(text);
}

TEST(HiINPackTables, HaveTheirSizesAndCompileInFull) {
    // The sizes are fixed here, so adding or removing a row means changing these numbers too.
    EXPECT_EQ(hi_in_tables::phoneticRows().size(), 8u);
    EXPECT_EQ(hi_in_tables::spellingRows().size(), 5u);
    EXPECT_EQ(hi_in_tables::homophoneGroups().size(), 5u);
    EXPECT_EQ(hi_in_tables::knownWords().size(), 46u);
    EXPECT_EQ(hi_in_tables::numberWords().size(), 16u);
    EXPECT_EQ(hi_in_tables::units().size(), 9u);
    for (const auto word : hi_in_tables::knownWords()) {
        EXPECT_FALSE(word.empty());
    }
    EXPECT_EQ(BuiltinHiINPack::uncompiledRuleCount(), 0u);

    BuiltinHiINPack pack;
    EXPECT_EQ(pack.languageCode(), "hi-IN");
    EXPECT_EQ(pack.displayName(), "Hindi (हिन्दी)");
    // The size is in bytes: 7 for "Hindi (", 18 for six Devanagari code points of three bytes
    // each, and 1 for the closing bracket.
    EXPECT_EQ(pack.displayName().size(), 26u);
    EXPECT_EQ(pack.version(), "1.0.0");
    EXPECT_EQ(pack.sizeBytes(), 0);
    EXPECT_EQ(pack.phoneticCorrections().front(), (PhoneticPair{"karanaa", "karna"}));
    EXPECT_EQ(pack.spellingCorrections().at("bhaut"), "bahut");
    EXPECT_EQ(pack.homophoneGroups().back(), (std::vector<std::string>{"me", "mein"}));
}

TEST(HiINPackTables, EveryRowFires) {
    // Phonetic rows are tried between "haan" and "ji" because some fire only when the clause holds
    // other romanised Hindi. The spelling rows below need no such company.
    for (const auto& row : hi_in_tables::phoneticRows()) {
        EXPECT_EQ(correct("haan " + std::string(row.from) + " ji"),
                  "haan " + std::string(row.to) + " ji")
            << row.from;
    }
    for (const auto& row : hi_in_tables::spellingRows()) {
        EXPECT_EQ(correct(row.from), row.to) << row.from;
    }
    // Tries every number word with every unit, 16 times 9 pairs.
    for (const auto& number : hi_in_tables::numberWords()) {
        for (const auto unit : hi_in_tables::units()) {
            EXPECT_EQ(normalize(std::string(number.from) + " " + std::string(unit)),
                      std::string(number.to) + " " + std::string(unit));
        }
    }
}

TEST(HiINPack, WorkedExamples) {
    // A replacement brings its own casing, so "Dekhna" loses its capital.
    const std::vector<std::pair<std::string, std::string>> corrections{
        {"haan take high", "haan theek hai"},
        {"nama stay dosto", "namaste dosto"},
        // English without romanised Hindi in its clause keeps its words.
        {"Take high", "Take high"},
        {"Bye Connor, see you.", "Bye Connor, see you."},
        {"Dekhna", "dekhna"},
        {"bhaut accha", "bahut accha"},
        // Correct English that the Hindi rows must leave alone.
        {"no mistake", "no mistake"},
        {"Make no mistake about it.", "Make no mistake about it."},
        {"There was no mistake in the report.", "There was no mistake in the report."},
    };
    for (const auto& [input, expected] : corrections) {
        EXPECT_EQ(correct(input), expected) << input;
    }
    // A number word changes only when a listed unit follows directly. "minutes" is not listed, so
    // "do" stays; in "ek hazaar rupees" only "hazaar" touches the unit, so "ek" stays. The unit is
    // written in its listed form, which turns "Saal" into "saal".
    const std::vector<std::pair<std::string, std::string>> numbers{
        {"ek din", "1 din"},
        {"Do Saal", "2 saal"},
        {"sau rupees", "100 rupees"},
        {"das baje", "10 baje"},
        {"do minutes", "do minutes"},
        {"ek hazaar rupees", "ek 1000 rupees"},
        {"teen", "teen"},
    };
    for (const auto& [input, expected] : numbers) {
        EXPECT_EQ(normalize(input), expected) << input;
    }
}

TEST(HiINPack, Lookups) {
    BuiltinHiINPack pack;
    EXPECT_TRUE(pack.isKnownWord("Hai"));
    EXPECT_TRUE(pack.isKnownWord("dhanyavaad"));
    EXPECT_FALSE(pack.isKnownWord("hello"));
    EXPECT_FALSE(pack.isKnownWord(" hai"));
    EXPECT_TRUE(pack.domainKeywords("programming").empty());
    EXPECT_EQ(pack.expandAbbreviations("abhi", "general"), "abhi");
    // "yaar" marks the clause as Hindi and lets "tick high" change; without it the same words are
    // kept.
    EXPECT_EQ(await(pack.applyCorrections("tick high yaar")), "theek hai yaar");
    EXPECT_EQ(await(pack.applyCorrections("tick high")), "tick high");
    EXPECT_EQ(await(pack.applyITN("char baar")), "4 baar");
}

}  // namespace
}  // namespace dovren
