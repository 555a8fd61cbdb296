/*
 * Checks single words, suggestions, corrections and the search for misspelled words in a text,
 * first with the default dictionary and then with a missing one. The fixture builds one checker
 * for the whole suite, which the tests only query. Whatever the checker cannot judge counts as
 * correct.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "linux/HunspellSpellChecker.h"

namespace dovren::desktop {
namespace {

class HunspellSpellCheckerTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { checker_ = std::make_unique<HunspellSpellChecker>(); }
    static void TearDownTestSuite() { checker_.reset(); }
    static std::unique_ptr<HunspellSpellChecker> checker_;
};
std::unique_ptr<HunspellSpellChecker> HunspellSpellCheckerTest::checker_;

TEST_F(HunspellSpellCheckerTest, ChecksEnglishWords) {
    // Stops here without a dictionary, since the checker would then accept every word and the
    // misspellings below would fail for the wrong reason.
    ASSERT_TRUE(checker_->isAvailable());
    for (const char* word : {"receive", "definitely", "don't", "London", "you're"}) {
        EXPECT_TRUE(checker_->isCorrect(word)) << word;
    }
    for (const char* word : {"recieve", "definately", "teh", "wierd"}) {
        EXPECT_FALSE(checker_->isCorrect(word)) << word;
    }
}

TEST_F(HunspellSpellCheckerTest, WordsItCannotJudgeCountAsCorrect) {
    // Another script, a number, letters mixed with digits, an empty word and a lone dash.
    for (const char* word : {"नमस्ते", "3.5", "mp3", "", "—"}) {
        EXPECT_TRUE(checker_->isCorrect(word)) << word;
    }
}

TEST_F(HunspellSpellCheckerTest, SuggestsAndCorrects) {
    const auto suggestions = checker_->suggestions("recieve");
    EXPECT_NE(std::ranges::find(suggestions, "receive"), suggestions.end());
    // "en" and "en_US" both fit the dictionary, while "de" gets no correction even for a
    // misspelled word. A word that is already correct gets none either.
    EXPECT_EQ(checker_->correction("recieve", "en"), "receive");
    EXPECT_EQ(checker_->correction("recieve", "en_US"), "receive");
    EXPECT_EQ(checker_->correction("receive", "en"), std::nullopt);
    EXPECT_EQ(checker_->correction("recieve", "de"), std::nullopt);
}

TEST_F(HunspellSpellCheckerTest, FindsTheNextMisspelledWordFromAnOffset) {
    const std::string text = "I recieve the coffee mail definately, nice tëh";
    auto first = checker_->firstMisspelledWord(text, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->of(text), "recieve");
    // Each search goes on from the end of the last word found, so the same word is not reported
    // twice.
    auto second = checker_->firstMisspelledWord(text, first->end);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->of(text), "definately");
    auto third = checker_->firstMisspelledWord(text, second->end);
    ASSERT_TRUE(third);
    // The "ë" takes two bytes in UTF-8; the word must still come back whole.
    EXPECT_EQ(third->of(text), "tëh");
    EXPECT_FALSE(checker_->firstMisspelledWord(text, third->end));
    // An offset past the end of the text finds nothing and is no error.
    EXPECT_FALSE(checker_->firstMisspelledWord(text, text.size() + 10));
}

TEST(HunspellSpellCheckerMissingDictionary, AcceptsEverything) {
    HunspellSpellChecker checker("/nonexistent/xx_XX");
    EXPECT_FALSE(checker.isAvailable());
    EXPECT_TRUE(checker.isCorrect("recieve"));
    EXPECT_TRUE(checker.suggestions("recieve").empty());
    EXPECT_FALSE(checker.firstMisspelledWord("recieve", 0));
}

}  // namespace
}  // namespace dovren::desktop
