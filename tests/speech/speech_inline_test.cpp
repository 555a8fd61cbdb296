/*
 * Tests spoken corrections in their two steps: detection returns a command with the words said
 * after the phrase, and application rewrites the text with it. Application receives the original
 * text again along with the command, so it has to find the phrase anew and must cope when the two
 * do not fit. One table drives both steps in a row. The other tests feed ordinary sentences to
 * detection alone and handmade commands to application alone.
 */
#include <gtest/gtest.h>

#include "speech/InlineCorrections.h"

namespace dovren {
namespace {

struct Case {
    const char* text;
    // Two levels of absence: no value here means no command, while a command whose own correction
    // is empty was found with nothing said after it.
    std::optional<InlineCommand> command;
    const char* result;
};

// Returns the optional, not the bare command, so that a row compares directly with what detection
// returns. Names are in lower case, as in "actually i meant", however the phrase was spoken.
std::optional<InlineCommand> command(const char* name, std::optional<std::string> correction) {
    return InlineCommand{name, std::move(correction)};
}

TEST(InlineCorrections, DetectsAndAppliesSpokenCorrections) {
    // In the last row the list is the detector's own order of phrases, not the order of speech:
    // "no wait" wins although "scratch that" was said first.
    const Case cases[] = {
        // Erasing keeps what was said after the phrase and takes back at most the sentence the
        // phrase stands in.
        {"I want pizza scratch that I want pasta", command("scratch that", "I want pasta"),
         "I want pasta"},
        {"please buy milk eggs and bread scratch that", command("scratch that", std::nullopt), ""},
        {"The list is ready. Please buy milk eggs and bread scratch that",
         command("scratch that", std::nullopt), "The list is ready."},
        {"I want pizza, scratch that, I want pasta.", command("scratch that", "I want pasta."),
         "I want pasta."},
        {"I want pizza scratch that", command("scratch that", std::nullopt), ""},
        {"Send it to Bob delete that to Alice", command("delete that", "to Alice"),
         "Send it to Alice"},
        {"The meeting moved to Tuesday, scratch that, Wednesday.",
         command("scratch that", "Wednesday."), "The meeting moved to Wednesday."},
        {"Buy milk and bread. Call the bank. Never mind.", command("never mind", std::nullopt),
         "Buy milk and bread."},
        {"The shop closes at six. Never mind.", command("never mind", std::nullopt), ""},
        // Said alone, "scratch that" takes back the dictation itself.
        {"Scratch that.", command("scratch that", std::nullopt), ""},
        {"delete that", command("delete that", std::nullopt), ""},
        // The "I meant" phrases replace the words they correct.
        {"the meeting is at 5 actually I meant 6", command("actually i meant", "6"),
         "the meeting is at 6"},
        {"go to the store no wait the park", command("no wait", "the park"), "go to the park"},
        {"Call me Monday sorry I meant Tuesday", command("sorry i meant", "Tuesday"),
         "Call me Tuesday"},
        {"book the room no I meant", command("no i meant", std::nullopt), "book the room"},
        // A trailing "X no Y" between numbers, days or names.
        {"meet at five no six", command("replace five with six", "six"), "meet at six"},
        {"come on Monday no Tuesday", command("replace Monday with Tuesday", "Tuesday"),
         "come on Tuesday"},
        {"call John I mean Jim", command("replace John with Jim", "Jim"), "call Jim"},
        {"table for 4 actually 5", command("replace 4 with 5", "5"), "table for 5"},
        // Detected but changes nothing.
        {"send it now wait no", command("wait no", std::nullopt), "send it now wait no"},
        // The earlier phrase of the list wins.
        {"take the bus scratch that no wait the train", command("no wait", "the train"),
         "the train"},
    };
    for (const auto& c : cases) {
        const auto detected = detectInlineCommand(c.text);
        EXPECT_EQ(detected, c.command) << c.text;
        // Without a command there is nothing to apply, and the comparison above has already
        // reported a row that should have had one.
        if (detected) {
            EXPECT_EQ(applyInlineCommand(c.text, *detected), c.result) << c.text;
        }
    }
}

// Small differences decide: "meet at five No six" with a capital "No" is left alone, while "five
// no six" is a correction. Said alone, "Never mind." is a reply, but "Scratch that." is a command.
TEST(InlineCorrections, OrdinarySentencesAreLeftAlone) {
    for (const char* text : {
             "I have no idea",
             "This is no joke",
             "The piano waiting in the hall",
             "Please delete that file",
             "Please delete that file now",
             "Scratch that itch",
             "sorry I meant it",
             "meet at five No six",
             "say yes no maybe",
             "ok so delete that",
             "There was no wait at all",
             "Never mind what he said, the plan stays.",
             "I will never forget that day",
             "My phone actually works now",
             "I told John no Mike",
             // Said alone, these are replies.
             "Never mind.",
             "Forget that.",
         }) {
        EXPECT_EQ(detectInlineCommand(text), std::nullopt) << text;
    }
}

// A command that does not fit returns the text unchanged. "meet at five" holds the old word but no
// spoken "six", so the replacement must not be forced. The last row does match, because the
// command's name is compared without regard to case.
TEST(InlineCorrections, CommandsThatNoLongerMatchChangeNothing) {
    EXPECT_EQ(applyInlineCommand("nothing to see", {"scratch that", std::nullopt}),
              "nothing to see");
    EXPECT_EQ(applyInlineCommand("meet at five", {"replace five with six", "six"}), "meet at five");
    EXPECT_EQ(applyInlineCommand("no wait", {"no wait", std::nullopt}), "no wait");
    EXPECT_EQ(applyInlineCommand("I want pizza scratch that", {"SCRATCH THAT", std::nullopt}), "");
}

}  // namespace
}  // namespace dovren
