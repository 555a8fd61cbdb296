/*
 * Checks how a take-back phrase such as "never mind" is told apart from the same words used inside
 * a sentence. Rows of texts go through phraseBelongsToSentence, which gets the whole text and the
 * range of the phrase within it. A second test gives opensNoOne only the text that comes after the
 * word "no".
 */
#include <gtest/gtest.h>

#include "core/PhraseInSentence.h"

namespace dovren::core {
namespace {

// A text with a take-back phrase in it (once), and whether its words belong to the sentence.
struct Case {
    const char* text;
    const char* phrase;
    // True when the words are part of what is being said, as in "there was no wait at all"; false
    // when they take back what came before, as in "meet at 3 no wait at 4".
    bool belongs;
};

TEST(PhraseInSentence, ReadsTheWordsAroundThePhrase) {
    const Case cases[] = {
        // Reported speech.
        {"she said never mind and walked away", "never mind", true},
        {"the driver told us scratch that twice", "scratch that", true},
        {"tell them no wait is required", "no wait", true},
        {"sarah wrote back never mind", "never mind", true},
        {"send it to him scratch that send it to her", "scratch that", false},
        {"she said, never mind, send it", "never mind", false},
        // Quoted words, in code, a command line or a sentence.
        {"print(\"never mind found\")", "never mind", true},
        {"echo 'scratch that' >> log.txt", "scratch that", true},
        {"label = `no wait`", "no wait", true},
        {"the sign read \u201Cno wait\u201D all day", "no wait", true},
        {"don't send it to him scratch that send it to her", "scratch that", false},
        {"she said \"hi\" to him scratch that to her", "scratch that", false},
        // A frequency adverb.
        {"I often forget that he is away", "forget that", true},
        // A noun phrase the phrase opens.
        {"there was no wait staff", "no wait", true},
        {"there was no wait at all", "no wait", true},
        {"meet at 3 no wait at 4", "no wait", false},
        {"the table is for 5 no wait 6 people", "no wait", false},
        {"then delete that file", "delete that", true},
        {"send it to Bob delete that send it to Ann", "delete that", false},
        {"we are going never mind the rain", "never mind", true},
        {"call Tom never mind I will do it", "never mind", false},
        {"I was going to ask but never mind", "never mind", true},
        {"if you are busy never mind", "never mind", true},
        {"Call the bank. Never mind.", "Never mind", false},
    };
    for (const auto& c : cases) {
        // The search is case-sensitive, so the phrase must be spelled as in the text, hence the
        // capital in the last row. A phrase that is not found would give npos and a meaningless
        // range.
        const auto at = std::string_view(c.text).find(c.phrase);
        // The end is one past the last byte: in "she said never mind and walked away" the range is
        // 9 to 19.
        const TextRange phrase{at, at + std::string_view(c.phrase).size()};
        EXPECT_EQ(phraseBelongsToSentence(c.text, phrase), c.belongs) << c.text;
    }
}

TEST(PhraseInSentence, TellsThePronounNoOneFromACorrectedNumber) {
    for (const char* after :
         {" one was there", " one answered the phone", " one came to the door"}) {
        EXPECT_TRUE(opensNoOne(after)) << after;
    }
    // A bare "one", or one that goes on as a number or a time, stays a number. Empty text has no
    // word to read and gives false too.
    for (const char* after : {" one", " one.", " one thirty", " one pm", " two people", ""}) {
        EXPECT_FALSE(opensNoOne(after)) << after;
    }
}

}  // namespace
}  // namespace dovren::core
