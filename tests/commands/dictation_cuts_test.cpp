/*
 * Pins where dictated text is cut when its last words or its last sentence are taken back, and
 * which phrases count words. The cutting functions return the length to keep, so each row compares
 * the text up to that offset with what should remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/DictationCuts.h"

using namespace dovren::commands;

TEST(DictationCuts, TheLastWordsOfTheDictatedText) {
    struct Row {
        std::string text;
        std::size_t count;
        std::string kept;
    };
    // White space before a removed word goes with it, except a line break, which stays: the words
    // of the second line leave "first line\n". A count above the number of words empties the text,
    // and zero leaves it whole.
    const std::vector<Row> rows = {
        {"one two three four", 1, "one two three"},
        {"one two three four", 3, "one"},
        {"one two three four", 4, ""},
        {"one two three four", 9, ""},
        {"one, two three.", 1, "one, two"},
        {"one  two   three", 2, "one"},
        {"going to be late [enhanced].", 1, "going to be late"},
        {"first line\nsecond line", 2, "first line\n"},
        {"first line\n", 1, "first"},
        {"one two ", 1, "one"},
        {"one two", 0, "one two"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text + " / " + std::to_string(row.count));
        EXPECT_EQ(std::string(row.text.substr(0, keptBeforeLastWords(row.text, row.count))),
                  row.kept);
    }
    EXPECT_EQ(dictatedWordCount("one  two\nthree "), 3u);
}

TEST(DictationCuts, TheLastSentenceOfTheDictatedText) {
    struct Row {
        std::string text;
        std::string kept;
    };
    // The dot of "Mr." does not end a sentence but a line break does, and the space after the kept
    // sentence goes as well.
    const std::vector<Row> rows = {
        {"second one goes", ""},
        {"Second one stays. Third one goes", "Second one stays."},
        {"One. Two. Three!", "One. Two."},
        {"Ask Mr. Smith today", ""},
        {"Is it late? Maybe", "Is it late?"},
        {"gonna be late\nsee you", "gonna be late\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.text.substr(0, keptBeforeLastSentence(row.text)), row.kept);
    }
}

TEST(DictationCuts, ACountOfWordsIsToldFromAnInterjection) {
    for (const char* counted :
         {"erase the last three words", "delete that word", "erase the last 2 words I said"}) {
        EXPECT_TRUE(countsWords(counted)) << counted;
    }
    // "wordsmith it" shows that "word" has to stand as a word of its own.
    for (const char* interjection :
         {"oops", "scratch that", "never mind", "take that back", "backspace", "wordsmith it"}) {
        EXPECT_FALSE(countsWords(interjection)) << interjection;
    }
}
