// Sentences whose correction words belong to them give the engine's inline step no command; a
// correction beside each, with the same words, still gives one.
#include <gtest/gtest.h>

#include "speech/InlineCorrections.h"

namespace dovren {
namespace {

// The phrases here are reported speech ("She said never mind"), part of a noun phrase ("no wait
// staff") or run on into their own clause. A command returned for one of them would lead the next
// step to cut words the speaker meant to keep.
TEST(InlineCorrections, FindsNoCommandInSentencesThatUseTheWords) {
    for (const char* text : {
             "I said delete that file now please.",
             "She said never mind and walked away.",
             "She said never mind.",
             "Nobody said scratch that before.",
             "He said no wait was necessary.",
             "Tell them no wait is required.",
             "The restaurant has no wait staff on Mondays.",
             "My friend always says never mind when she is upset.",
             "I often forget that he is vegetarian.",
             "We arrived at 3, no one was there.",
         }) {
        EXPECT_EQ(detectInlineCommand(text), std::nullopt) << text;
    }
}

// Checks the final text rather than the command's name. "no wait" swaps only the corrected word,
// so "for 5 no wait 6 people" keeps "people".
TEST(InlineCorrections, CorrectsBesideSentencesThatUseTheWords) {
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {"Send the file to Tom delete that send it to Anna", "send it to Anna"},
        {"Send it to John, never mind, send it to Mary.", "send it to Mary."},
        {"Let's meet on Tuesday no wait Wednesday at 3", "Let's meet on Wednesday at 3"},
        {"The table is for 5 no wait 6 people", "The table is for 6 people"},
    };
    for (const auto& c : cases) {
        const auto command = detectInlineCommand(c.text);
        // An empty optional must not reach the dereference in the next line.
        ASSERT_TRUE(command) << c.text;
        EXPECT_EQ(applyInlineCommand(c.text, *command), c.result) << c.text;
    }
}

}  // namespace
}  // namespace dovren
