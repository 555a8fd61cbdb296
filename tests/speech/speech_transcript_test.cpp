#include <gtest/gtest.h>

#include "core/TextTokenizer.h"
#include "speech/DictationTranscript.h"

namespace dovren {
namespace {

std::vector<std::string> words(const char* text) {
    return core::splitWords(text);
}

TEST(DictationTranscript, LinesTheOldTailUpWithTheNewHead) {
    struct Case {
        const char* previous;
        const char* next;
        std::size_t expected;
        std::size_t before;
    };
    const Case cases[] = {
        // The new window repeats the last three words.
        {"one two three four five", "three four five six", 2, 2},
        // Case and punctuation do not matter; the guess is overruled by the match.
        {"One two, three four.", "three four five", 0, 2},
        // A word cut at the window edge may lead the new text.
        {"alpha bravo charlie delta", "lta charlie delta echo", 2, 2},
        // One word in common closing the old window near the guess.
        {"alpha bravo charlie", "charlie delta", 2, 2},
        // A single common word far from the guess is chance: the guess holds.
        {"the cat sat on the mat today", "the dog barked", 5, 5},
        // Nothing in common: the guess holds.
        {"alpha bravo charlie", "xray yankee", 1, 1},
        // The guess never goes past the old text.
        {"alpha bravo", "charlie", 9, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            DictationTranscript::wordsBeforeOverlap(words(c.previous), words(c.next), c.expected),
            c.before)
            << c.previous << " | " << c.next;
    }
}

TEST(DictationTranscript, CommitsTextAsTheWindowMovesOn) {
    DictationTranscript transcript;
    EXPECT_EQ(transcript.update("one two three", 0, 48'000), "one two three");
    // Same window start: the text is replaced, nothing committed.
    EXPECT_EQ(transcript.update("one two three four", 0, 64'000), "one two three four");
    EXPECT_EQ(transcript.committedText(), "");
    // The window moved: "one two" left it.
    EXPECT_EQ(transcript.update("three four five", 8'000, 80'000), "one two three four five");
    EXPECT_EQ(transcript.committedText(), "one two");
    // A window starting after the old one ended commits all of the old text.
    EXPECT_EQ(transcript.update("nine", 90'000, 100'000), "one two three four five nine");

    transcript.shiftBy(10'000);
    EXPECT_EQ(transcript.state().windowStart, 80'000);
    auto parked = transcript.state();
    transcript.reset();
    EXPECT_EQ(transcript.fullText(), "");
    transcript.restore(parked);
    EXPECT_EQ(transcript.fullText(), "one two three four five nine");
}

}  // namespace
}  // namespace dovren
