#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/TextCase.h"
#include "core/TextTokenizer.h"
#include "language/HinglishMishearings.h"
#include "linux/HunspellSpellChecker.h"

namespace dovren {
namespace {

TEST(HinglishMishearingsTable, KeysAreLowerCaseUniqueAndNoRomanHindiWord) {
    std::set<std::string_view> keys;
    for (const auto& [heard, meant, noEnglish] : hinglishMishearings()) {
        EXPECT_EQ(core::toLower(heard), heard);
        EXPECT_TRUE(keys.insert(heard).second) << heard;
        EXPECT_FALSE(isRomanHindiWord(heard)) << heard;
        EXPECT_FALSE(meant.empty()) << heard;
    }
    // English words that Hinglish speech keeps as English are no keys.
    for (const auto* word : {"app", "up", "car", "case", "welcome", "may", "main", "jail", "hey"}) {
        EXPECT_FALSE(keys.contains(word)) << word;
    }
}

// A key corrected anywhere holds a word that English spells in no letter case.
TEST(HinglishMishearingsTable, KeysCorrectedAnywhereAreNoEnglish) {
    const desktop::HunspellSpellChecker spelling;
    ASSERT_TRUE(spelling.isAvailable());
    for (const auto& row : hinglishMishearings()) {
        if (!row.noEnglish) {
            continue;
        }
        bool foreign = false;
        for (const auto& word : core::splitOn(row.heard, " ", false)) {
            for (const auto& piece : core::splitOn(word, ".", false)) {
                foreign = foreign || (!spelling.isCorrect(piece) &&
                                      !spelling.isCorrect(core::capitalizeFirst(piece)));
            }
        }
        EXPECT_TRUE(foreign) << row.heard;
    }
}

TEST(HinglishMishearingsTable, RomanHindiWordsAreNoEnglishWords) {
    for (const auto* word : {"hai", "kya", "nahi", "aap", "yaar", "accha"}) {
        EXPECT_TRUE(isRomanHindiWord(word)) << word;
    }
    for (const auto* word : {"me", "par", "main", "log", "the", "may", "ye"}) {
        EXPECT_FALSE(isRomanHindiWord(word)) << word;
    }
}

struct MishearingCase {
    const char* input;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& out, const MishearingCase& c) {
        return out << '"' << c.input << '"';
    }
};

class HinglishMishearingsTest : public testing::TestWithParam<MishearingCase> {};

TEST_P(HinglishMishearingsTest, Corrects) {
    EXPECT_EQ(correctHinglishMishearings(GetParam().input), GetParam().expected);
}

// A clause that holds romanised Hindi gets the Hindi words that were meant.
INSTANTIATE_TEST_SUITE_P(RomanHindiClauses, HinglishMishearingsTest,
                         testing::Values(MishearingCase{"yaar khana ready high",
                                                        "yaar khana ready hai"},
                                         MishearingCase{"aap Casey ho", "aap Kaise ho"},
                                         MishearingCase{"accha take high", "accha theek hai"},
                                         MishearingCase{"kal meeting hai, boss ne kaha teak hai",
                                                        "kal meeting hai, boss ne kaha theek hai"},
                                         MishearingCase{"aaj ghana kab hai", "aaj khana kab hai"},
                                         MishearingCase{"Kia bolo yaar", "Kya bolo yaar"},
                                         MishearingCase{"kya haal hai khanakar kana khaled",
                                                        "kya haal hai khana kha lete hai"},
                                         MishearingCase{"kana kha lo", "khana kha lo"},
                                         MishearingCase{"HIGH hai", "HAI hai"}));

// A key that is no English speech is corrected wherever it stands.
INSTANTIATE_TEST_SUITE_P(
    NoEnglishKeys, HinglishMishearingsTest,
    testing::Values(MishearingCase{"khanakar kana khaled", "khana kha lete hai"},
                    MishearingCase{"Hye everyone", "Hai everyone"},
                    MishearingCase{"the kaana was good, thanks", "the khana was good, thanks"}));

// English stays as it was said, also next to a Hindi clause; English words of Hinglish speech
// stay English.
INSTANTIATE_TEST_SUITE_P(
    EnglishStays, HinglishMishearingsTest,
    testing::Values(
        MishearingCase{"the support team may call you up later",
                       "the support team may call you up later"},
        MishearingCase{"Casey called me from Ghana, the price was high.",
                       "Casey called me from Ghana, the price was high."},
        MishearingCase{"Bye Connor, see you tomorrow.", "Bye Connor, see you tomorrow."},
        MishearingCase{"I'll take the high road", "I'll take the high road"},
        MishearingCase{"tum kaise ho, Tom is here", "tum kaise ho, Tom is here"},
        MishearingCase{"theek hai. The price is high.", "theek hai. The price is high."},
        MishearingCase{"mera car kharab hai", "mera car kharab hai"},
        MishearingCase{"app open karo", "app open karo"},
        MishearingCase{"marcher hai", "marcher hai"}, MishearingCase{"the kiosk", "the kiosk"}));

TEST(HinglishMishearings, MatchLetterCaseFollowsTheHeardText) {
    EXPECT_EQ(matchLetterCase("TEH", "the"), "THE");
    EXPECT_EQ(matchLetterCase("Teh", "the"), "The");
    EXPECT_EQ(matchLetterCase("tEH", "The"), "the");
    EXPECT_EQ(matchLetterCase("", "x"), "X");
}

}  // namespace
}  // namespace dovren
