/*
 * Feeds thousands of random word runs to the sentence-end finder and checks one property that must
 * hold for any input: no word is lost, added, changed or moved. Each run is built twice at the
 * same time, as a list of words and as one string joined by spaces. The string goes through the
 * finder, wordsOf() strips the marks again, and the words left must equal the list. The test says
 * nothing about whether the marks stand in the right places, so it cannot replace tests with fixed
 * sentences.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/SentenceBoundaries.h"

namespace dovren::pipeline {
namespace {

// Words of every kind the sentence-end finder looks at, so that random runs of them reach its
// rules at every distance from the start and the end of the text.
constexpr auto kVocabulary = std::to_array<std::string_view>({"i",        "you",
                                                              "we",       "they",
                                                              "he",       "she",
                                                              "it",       "there",
                                                              "i'm",      "we'd",
                                                              "you're",   "it's",
                                                              "let's",    "lets",
                                                              "is",       "are",
                                                              "was",      "were",
                                                              "be",       "am",
                                                              "can",      "could",
                                                              "will",     "would",
                                                              "may",      "must",
                                                              "do",       "did",
                                                              "have",     "had",
                                                              "the",      "a",
                                                              "an",       "my",
                                                              "our",      "your",
                                                              "this",     "that",
                                                              "those",    "some",
                                                              "all",      "each",
                                                              "one",      "two",
                                                              "more",     "much",
                                                              "very",     "too",
                                                              "so",       "not",
                                                              "now",      "then",
                                                              "than",     "when",
                                                              "if",       "because",
                                                              "what",     "who",
                                                              "which",    "how",
                                                              "why",      "where",
                                                              "in",       "on",
                                                              "at",       "to",
                                                              "for",      "with",
                                                              "of",       "by",
                                                              "from",     "out",
                                                              "up",       "back",
                                                              "off",      "again",
                                                              "today",    "tomorrow",
                                                              "monday",   "tonight",
                                                              "sorted",   "sent",
                                                              "attached", "confirmed",
                                                              "locked",   "expected",
                                                              "finished", "booked",
                                                              "feeling",  "getting",
                                                              "looking",  "better",
                                                              "close",    "good",
                                                              "great",    "happy",
                                                              "news",     "question",
                                                              "birthday", "congratulations",
                                                              "thanks",   "please",
                                                              "sorry",    "next",
                                                              "time",     "way",
                                                              "idea",     "report",
                                                              "meeting",  "file",
                                                              "prices",   "keys",
                                                              "team",     "works",
                                                              "arrives",  "goes",
                                                              "need",     "want",
                                                              "take",     "send",
                                                              "call",     "book",
                                                              "grab",     "nothing",
                                                              "everyone", "something",
                                                              "else",     "unusual",
                                                              "came",     "went",
                                                              "broke",    "left",
                                                              "well",     "done",
                                                              "quick",    "just",
                                                              "heads",    "carefully",
                                                              "however",  "otherwise",
                                                              "maybe",    "unfortunately",
                                                              "and",      "but"});

// Splits a text at white space and takes the sentence marks off the end of each word, which undoes
// what the finder may add. If the finder returned "thanks. i sent it.", this would give "thanks",
// "i", "sent" and "it" again.
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) {
        // Removes several marks in a row, but only these three and only at the end. An apostrophe
        // inside "we'd" stays, and a comma added by the finder would stay too and make the test
        // fail.
        while (!word.empty() && (word.back() == '.' || word.back() == '?' || word.back() == '!')) {
            word.pop_back();
        }
        // A mark standing alone is stripped to an empty word and still kept. The list is then one
        // longer than the words said, so a mark set apart by a space fails the test.
        words.push_back(word);
    }
    return words;
}

// Whatever the run of words, the finder only adds marks: every word stays, in its place.
TEST(MarkSentenceBoundariesGeneratedTest, RandomRunsOfWordsKeepEveryWord) {
    // The fixed seed makes each run of the program draw the same words, so a failure can be
    // repeated. Another standard library may map the same random numbers to other words, as the
    // standard leaves the method of the distributions open.
    std::mt19937 random(20261215);
    // Both ends of the range are included, so the upper one must be the last index and not the
    // size.
    std::uniform_int_distribution<std::size_t> pick(0, kVocabulary.size() - 1);
    // Starts at one, so the empty text is not tried. Single words and pairs do occur, where a rule
    // that looks at the words before or after has to cope with the edge of the text.
    std::uniform_int_distribution<int> length(1, 16);
    for (int run = 0; run < 4000; ++run) {
        std::string text;
        std::vector<std::string> said;
        // The length is drawn once, when the loop starts. With 1 to 16 words, 8.5 on average, the
        // 4000 runs come to about 34,000 words.
        for (int n = length(random); n > 0; --n) {
            // The words in the vocabulary hold no spaces and do not end in a mark. Both matter
            // when one is added there: "e.g." would lose its last dot in wordsOf(), and an entry
            // of two words would be split, so the comparison would fail without a fault in the
            // finder.
            said.emplace_back(kVocabulary[pick(random)]);
            // Puts a space before each word except the first, so the text has no space at either
            // end.
            text.append(text.empty() ? "" : " ").append(said.back());
        }
        // The comparison is exact, so a word the finder wrote with a capital would fail as well;
        // capitals are not its task here. The input is printed on failure, as it can be tried
        // again by itself without the random draw.
        EXPECT_EQ(wordsOf(markSentenceBoundaries(text)), said) << text;
    }
}

}  // namespace
}  // namespace dovren::pipeline
