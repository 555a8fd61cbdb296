#include <gtest/gtest.h>

#include <set>

#include "core/TextCase.h"
#include "pipeline/TextProcessor.h"
#include "pipeline/TextProcessorTables.h"

namespace dovren {
namespace {

TEST(TextProcessorTablesTest, TablesHoldTheirPairsWithUniqueKeys) {
    struct Table {
        const char* name;
        std::span<const CorrectionPair> pairs;
        std::size_t size;
    };
    const Table tables[] = {{"spelling", spellingCorrections(), 86},
                            {"hinglish words", hinglishCorrections(), 73}};
    for (const auto& [name, pairs, size] : tables) {
        std::set<std::string> keys;
        for (const auto& [heard, written] : pairs) {
            keys.insert(core::toLower(heard));
        }
        EXPECT_EQ(pairs.size(), size) << name;
        EXPECT_EQ(keys.size(), size) << name;
    }
    EXPECT_EQ(hinglishPhraseCorrections().size(), 63u);
}

TEST(TextProcessorTablesTest, EveryExpressionCompiles) {
    struct Keyed {
        const char* name;
        const std::vector<TextProcessor::KeyedRegex>& regexes;
        std::size_t size;
    };
    const Keyed keyed[] = {{"spelling", TextProcessor::spellingRegexes(), 86},
                           {"hinglish words", TextProcessor::hinglishRegexes(), 73},
                           {"hinglish phrases", TextProcessor::hinglishPhraseRegexes(), 63}};
    for (const auto& [name, regexes, size] : keyed) {
        EXPECT_EQ(regexes.size(), size) << name;
        for (const auto& entry : regexes) {
            EXPECT_TRUE(entry.regex.isValid()) << name << ": " << entry.regex.source();
        }
    }
    ASSERT_EQ(TextProcessor::fillerWordRegexes().size(), 17u);
    for (const auto& filler : TextProcessor::fillerWordRegexes()) {
        EXPECT_EQ(filler.rules.failedCount(), 0u) << filler.word;
    }
    EXPECT_EQ(TextProcessor::smartSpacingRules().failedCount(), 0u);
    EXPECT_EQ(TextProcessor::speechPatternRegexes().compiledCount(), 4u);
    ASSERT_EQ(TextProcessor::correctionRegexes().size(), 3u);
    for (const auto& regex : TextProcessor::correctionRegexes()) {
        EXPECT_TRUE(regex.isValid()) << regex.source();
    }
    EXPECT_TRUE(TextProcessor::questionPatternRegex().isValid());
    EXPECT_TRUE(TextProcessor::sentenceCapitalizationRegex().isValid());
}

TEST(TextProcessorTablesTest, EverySpellingKeyIsCorrected) {
    for (const auto& [heard, written] : spellingCorrections()) {
        EXPECT_EQ(TextProcessor::fixSpellingErrors(std::string(heard)), written) << heard;
    }
    EXPECT_EQ(TextProcessor::fixSpellingErrors("DICTION and dIction"), "DICTION and diction");
    EXPECT_EQ(TextProcessor::fixSpellingErrors("tehran"), "tehran");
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

INSTANTIATE_TEST_SUITE_P(
    Examples, HinglishCorrectionsTest,
    testing::Values(HinglishCase{"kya haal hai, khanakar kana khaled",
                                 "kya haal hai, khana kha lete hai"},
                    HinglishCase{"Teak hai", "Theek hai"}, HinglishCase{"MAIN", "main"},
                    HinglishCase{"han han", "haan han"},
                    HinglishCase{"gonna cut lately", "khana kha lately"},
                    HinglishCase{"  kana  kha  ", "khana kha"},
                    // Phrases and words match whole words only.
                    HinglishCase{"thanks for the support", "thanks for the support"},
                    HinglishCase{"it is bye connor", "it is khana kha"},
                    HinglishCase{"the kiosk", "the kiosk"}, HinglishCase{"Kia bolo", "Kya bolo"}));

}  // namespace
}  // namespace dovren
