/*
 * Checks the tables and regular expressions used to clean up text, then the functions that apply
 * spelling and Hinglish corrections. The table tests guard sizes, unique keys and expressions that
 * compile. The later tests run real text through and also make sure that words and names which
 * merely resemble a key are left alone.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/TextCase.h"
#include "pipeline/TextProcessor.h"
#include "pipeline/TextProcessorTables.h"

namespace dovren {
namespace {

TEST(TextProcessorTablesTest, SpellingTableHoldsItsPairsWithUniqueKeys) {
    // Keys are stored in lower case, so two rows that differ just in case collapse into one: a
    // single duplicate among the 79 rows would leave 78 keys.
    std::set<std::string> keys;
    for (const auto& [heard, written] : spellingCorrections()) {
        keys.insert(core::toLower(heard));
        EXPECT_NE(core::toLower(heard), core::toLower(written)) << heard;
    }
    EXPECT_EQ(spellingCorrections().size(), 79u);
    EXPECT_EQ(keys.size(), 79u);
}

TEST(TextProcessorTablesTest, EveryExpressionCompiles) {
    struct Keyed {
        const char* name;
        const std::vector<TextProcessor::KeyedRegex>& regexes;
        std::size_t size;
    };
    const Keyed keyed[] = {{"spelling", TextProcessor::spellingRegexes(), 79}};
    for (const auto& [name, regexes, size] : keyed) {
        EXPECT_EQ(regexes.size(), size) << name;
        for (const auto& entry : regexes) {
            EXPECT_TRUE(entry.regex.isValid()) << name << ": " << entry.regex.source();
        }
    }
    // The size is asserted before the loop because a loop over an empty list would pass without
    // checking anything.
    ASSERT_EQ(TextProcessor::fillerWordRegexes().size(), 18u);
    for (const auto& filler : TextProcessor::fillerWordRegexes()) {
        EXPECT_EQ(filler.rules.failedCount(), 0u) << filler.word;
    }
    EXPECT_EQ(TextProcessor::smartSpacingRules().failedCount(), 0u);
    EXPECT_EQ(TextProcessor::speechPatternRegexes().compiledCount(), 3u);
    ASSERT_EQ(TextProcessor::correctionRegexes().size(), 3u);
    for (const auto& regex : TextProcessor::correctionRegexes()) {
        EXPECT_TRUE(regex.isValid()) << regex.source();
    }
    EXPECT_TRUE(TextProcessor::sentenceCapitalizationRegex().isValid());
}

TEST(TextProcessorTablesTest, EverySpellingKeyIsCorrected) {
    for (const auto& [heard, written] : spellingCorrections()) {
        // Each key is given as a text of its own and has to come out exactly as its written form,
        // which also catches a row whose output another row would alter.
        EXPECT_EQ(TextProcessor::fixSpellingErrors(std::string(heard)), written) << heard;
    }
    // All capitals carry over to the corrected word, while the mixed "tEh" falls back to the
    // written form. "tehran" stays because a key has to match a whole word.
    EXPECT_EQ(TextProcessor::fixSpellingErrors("TEH and tEh"), "THE and the");
    EXPECT_EQ(TextProcessor::fixSpellingErrors("tehran"), "tehran");
    // Words and names of their own, and spellings that dictionaries accept, stay.
    EXPECT_EQ(TextProcessor::fixSpellingErrors("His judgement was sound. Alright, see you."),
              "His judgment was sound. All right, see you.");
    for (const char* text : {"His judgment was sound.", "All right, see you.", "Mr Coffey",
                             "John Singer Sargent", "The Annunciation", "a lesson in diction"}) {
        EXPECT_EQ(TextProcessor::fixSpellingErrors(text), text);
    }
}

struct HinglishCase {
    const char* input;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& out, const HinglishCase& c) {
        return out << '"' << c.input << '"';
    }
};

class HinglishCorrectionsTest : public testing::TestWithParam<HinglishCase> {};

TEST_P(HinglishCorrectionsTest, Corrects) {
    EXPECT_EQ(TextProcessor::applyHinglishCorrections(GetParam().input), GetParam().expected);
}

// A comma divides clauses, and that decides the keys made of English words: "gonna cut lately
// yaar" is rewritten because "yaar" is in the same clause, while "take high road" stays because
// "hai" stands before the comma. A leading capital is kept, so "Teak" gives "Theek", and outer and
// double spaces are dropped.
INSTANTIATE_TEST_SUITE_P(
    Examples, HinglishCorrectionsTest,
    testing::Values(
        HinglishCase{"kya haal hai khanakar kana khaled", "kya haal hai khana kha lete hai"},
        HinglishCase{"Teak hai", "Theek hai"}, HinglishCase{"han han hai", "haan haan hai"},
        HinglishCase{"gonna cut lately yaar", "khana kha lete yaar"},
        HinglishCase{"  kana  kha  ", "khana kha"}, HinglishCase{"Kia bolo", "Kya bolo"},
        // Keys that are no English speech, anywhere.
        HinglishCase{"kya haal hai, khanakar kana khaled", "kya haal hai, khana kha lete hai"},
        HinglishCase{"hye everyone", "hai everyone"},
        // Keys made of English words only in a clause with romanised Hindi, and only whole
        // words.
        HinglishCase{"kya haal hai, take high road", "kya haal hai, take high road"},
        HinglishCase{"MAIN", "MAIN"}, HinglishCase{"it is bye connor", "it is bye connor"},
        HinglishCase{"  the support team may call you up later ",
                     "the support team may call you up later"},
        HinglishCase{"thanks for the support", "thanks for the support"},
        HinglishCase{"the kiosk hai", "the kiosk hai"}));

}  // namespace
}  // namespace dovren
