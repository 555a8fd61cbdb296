/*
 * Guards the table of misheard Hinglish words and the correction that uses it. The first tests
 * check rules that the rows must keep, because a careless new row could rewrite proper English or
 * Hindi. The parameterised test then runs whole utterances through correctHinglishMishearings(),
 * both ones that must change and ones that must come back untouched. The last test covers the
 * letter case of a replacement. One table test needs an installed spelling dictionary; the others
 * work on the table and the text alone.
 */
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
    std::set<std::string_view> shown;
    // Each failure names the row's key, so a bad row can be found directly. A key given twice
    // fails at the insert, and a key that is itself a romanised Hindi word fails because it would
    // mark correct Hindi as a mishearing.
    for (const auto& [heard, meant, noEnglish, shownBy] : hinglishMishearings()) {
        EXPECT_EQ(core::toLower(heard), heard);
        EXPECT_TRUE(keys.insert(heard).second) << heard;
        EXPECT_FALSE(isRomanHindiWord(heard)) << heard;
        EXPECT_FALSE(meant.empty()) << heard;
        // Collects the keys that carry a condition on the words around them. The list of English
        // words further down is looked up here and not in keys, so it fails both when a row is
        // missing and when its condition has been dropped.
        if (!shownBy.empty()) {
            shown.insert(heard);
        }
    }
    // English words that Hinglish speech keeps as English are no keys, or keys only where the
    // Hindi words beside them show the Hindi word.
    for (const auto* word : {"app", "up", "may", "main"}) {
        EXPECT_FALSE(keys.contains(word)) << word;
    }
    // For example, "car" becomes "kar" in "kaam car raha hoon" but stays in "mera car kharab hai".
    // Without a condition, the second sentence would lose its English word.
    for (const auto* word : {"car", "care", "case", "welcome", "jail", "hey", "bye", "cut"}) {
        EXPECT_TRUE(shown.contains(word)) << word;
    }
}

// A key corrected anywhere holds a word that English spells in no letter case.
TEST(HinglishMishearingsTable, KeysCorrectedAnywhereAreNoEnglish) {
    const desktop::HunspellSpellChecker spelling;
    // Stops the test here when the spell checker is not available, since its answers could not
    // tell English from other words.
    ASSERT_TRUE(spelling.isAvailable());
    for (const auto& row : hinglishMishearings()) {
        if (!row.noEnglish) {
            continue;
        }
        // One foreign piece is enough for the whole key, so a phrase may contain English words
        // beside it. Keys are split at spaces and then at full stops, so that each piece is looked
        // up alone. A piece counts as foreign only if it is misspelled both as written and with a
        // capital first letter; otherwise a name, which is spelled right only with its capital,
        // would pass as foreign.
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
    // Some of these are Hindi words in Roman letters as well, such as "me", "par" and "log", but
    // English spells them the same way. Counting them as Hindi would make plain English sentences
    // look like Hinglish.
    for (const auto* word : {"me", "par", "main", "log", "the", "may", "ye"}) {
        EXPECT_FALSE(isRomanHindiWord(word)) << word;
    }
}

struct MishearingCase {
    const char* input;
    const char* expected;
    // GoogleTest prints a parameter through this operator, so a failing case shows its utterance
    // instead of the bytes of two pointers.
    friend std::ostream& operator<<(std::ostream& out, const MishearingCase& c) {
        return out << '"' << c.input << '"';
    }
};

class HinglishMishearingsTest : public testing::TestWithParam<MishearingCase> {};

// Runs once for each case of the suites below and compares the whole utterance, so an unwanted
// change to any other word fails too. Many cases come in pairs that differ only in the surrounding
// words: "tick hai" becomes "theek hai" while "tick kar do yaar" stays, and "gear haal hai"
// becomes "kya haal hai" while "gear kharab hai yaar" stays. When adding a key, add both kinds.
// "tum kaise ho, Tom is here" shows that Hindi before a comma must not affect the English after
// it.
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
                                         MishearingCase{"no mistake ji", "namaste ji"},
                                         MishearingCase{"tom kahan hai", "tum kahan hai"},
                                         MishearingCase{"gear haal hai", "kya haal hai"},
                                         MishearingCase{"kaam car raha hoon", "kaam kar raha hoon"},
                                         MishearingCase{"khana cut liya", "khana kha liya"},
                                         MishearingCase{"theek hey yaar", "theek hai yaar"},
                                         MishearingCase{"case ho aap", "kaise ho aap"},
                                         MishearingCase{"tick hai", "theek hai"},
                                         MishearingCase{"boot accha hai", "bahut accha hai"},
                                         MishearingCase{"ghar jail yaar", "ghar jao yaar"},
                                         MishearingCase{"gonna kha liya", "khana kha liya"},
                                         MishearingCase{"kha welcome", "kha lete hai"},
                                         MishearingCase{"KYA BAAT HIGH", "KYA BAAT HAI"}));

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
        MishearingCase{"Make no mistake, yaar.", "Make no mistake, yaar."},
        MishearingCase{"gear kharab hai yaar", "gear kharab hai yaar"},
        MishearingCase{"take care yaar", "take care yaar"},
        MishearingCase{"phone cut kar diya yaar", "phone cut kar diya yaar"},
        MishearingCase{"accha bye yaar", "accha bye yaar"},
        MishearingCase{"hey yaar kya haal hai", "hey yaar kya haal hai"},
        MishearingCase{"is case mein kya karein", "is case mein kya karein"},
        MishearingCase{"tick kar do yaar", "tick kar do yaar"},
        MishearingCase{"laptop boot kar do yaar", "laptop boot kar do yaar"},
        MishearingCase{"woh jail gaya", "woh jail gaya"},
        MishearingCase{"mera jaw dard kar raha hai", "mera jaw dard kar raha hai"},
        MishearingCase{"aapka welcome hai", "aapka welcome hai"},
        MishearingCase{"Connor kahan hai", "Connor kahan hai"},
        MishearingCase{"app open karo", "app open karo"},
        MishearingCase{"mera blood pressure high hai", "mera blood pressure high hai"},
        MishearingCase{"kal fever high tha", "kal fever high tha"},
        MishearingCase{"marcher hai", "marcher hai"}, MishearingCase{"the kiosk", "the kiosk"}));

// Capitals throughout give "THE", and a capital first letter alone gives "The". In the third case
// the lower-case first letter of "tEH" wins over the capital of the replacement, so "The" comes
// out as "the". The last case fixes the result for empty heard text, where there is no letter to
// follow: "x" comes out as "X".
TEST(HinglishMishearings, MatchLetterCaseFollowsTheHeardText) {
    EXPECT_EQ(matchLetterCase("TEH", "the"), "THE");
    EXPECT_EQ(matchLetterCase("Teh", "the"), "The");
    EXPECT_EQ(matchLetterCase("tEH", "The"), "the");
    EXPECT_EQ(matchLetterCase("", "x"), "X");
}

}  // namespace
}  // namespace dovren
