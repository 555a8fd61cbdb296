/*
 * Checks voice command handling in two halves: turning a spoken utterance into a command, and
 * applying a command to the text of a session. The recognition tests feed a string through check()
 * and compare category, action and parameter. The execution test builds a command by hand and
 * sends it with a made-up history through run(), so it does not depend on recognition. Both
 * helpers use await() to turn the processor's tasks into plain values. Macros are state held by
 * the processor, which makes the order of calls matter in the macro test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "advanced/VoiceCommandProcessor.h"
#include "fakes/FinishedTask.h"

namespace dovren {
namespace {

using testing_support::await;

using Category = VoiceCommandProcessor::CommandCategory;
using A = CommandAction;

// Makes one final segment per text. Execution sees the segments joined by a space, so {"a", "b"}
// stands for a session that reads "a b".
std::vector<TranscriptionSegment> historyOf(const std::vector<std::string>& finalTexts) {
    std::vector<TranscriptionSegment> history;
    for (const auto& text : finalTexts) {
        history.emplace_back(text, true);
    }
    return history;
}

class VoiceCommandProcessorTest : public ::testing::Test {
  protected:
    std::optional<VoiceCommand> check(const std::string& text) {
        return await(processor.checkForCommand(text, {}));
    }
    // Bypasses recognition. The category stays deletion whatever the action is, so the expected
    // results hold only while execution goes by the action. The word "spoken" is filler and must
    // not turn up in a result.
    VoiceCommandResult run(const A& action, const std::vector<std::string>& history,
                           std::optional<std::string> parameter = std::nullopt) {
        VoiceCommand command{Category::deletion, action, "spoken", std::move(parameter)};
        return await(
            processor.execute(command, historyOf(history), TranscriptionSegment("spoken", true)));
    }

    // GoogleTest builds a new fixture for each TEST_F, so a macro added in one test is unknown in
    // the others.
    VoiceCommandProcessor processor;
};

TEST_F(VoiceCommandProcessorTest, RecognisesCommandsThatStartTheUtterance) {
    struct Case {
        std::string text;
        Category category;
        A action;
        // Text that follows the phrase, for the commands that replace with it. Counts, replacement
        // pairs and inserted text travel inside the action, so those rows expect no value here.
        std::optional<std::string> parameter;
    };
    // Matching ignores letter case, outer white space and a closing mark. Counts may be digits or
    // number words, "last word" means 1, and a number too large for int is held at INT_MAX instead
    // of overflowing. Replacement pairs come back in lower case ("not Monday but Tuesday" gives
    // "monday" and "tuesday"), whereas the parameter keeps its case: "Actually NEXT Tuesday" gives
    // "NEXT Tuesday".
    const std::vector<Case> cases = {
        {"Scratch that", Category::deletion, A::deleteAll(), std::nullopt},
        {"  scratch that  ", Category::deletion, A::deleteAll(), std::nullopt},
        {"Scratch that.", Category::deletion, A::deleteAll(), std::nullopt},
        {"delete last word", Category::deletion, A::deleteWords(1), std::nullopt},
        {"delete last two words", Category::deletion, A::deleteWords(2), std::nullopt},
        {"Delete last sentence.", Category::deletion, A::deleteSentence(), std::nullopt},
        {"delete last 4 words", Category::deletion, A::deleteWords(4), std::nullopt},
        {"delete last seven words", Category::deletion, A::deleteWords(7), std::nullopt},
        {"delete last 0 words", Category::deletion, A::deleteWords(0), std::nullopt},
        {"delete last 99999999999999999999 words", Category::deletion, A::deleteWords(INT_MAX),
         std::nullopt},
        {"replace cat with dog.", Category::correction, A::replaceWord("cat", "dog"), std::nullopt},
        {"not Monday but Tuesday", Category::correction, A::replaceWord("monday", "tuesday"),
         std::nullopt},
        {"insert hello world", Category::navigation, A::insert("hello world"), std::nullopt},
        {"sorry", Category::correction, A::replaceWithFollowing(), std::nullopt},
        {"Actually NEXT Tuesday", Category::correction, A::replaceWithFollowing(), "NEXT Tuesday"},
        {"i mean\tZürich ", Category::correction, A::replaceWithFollowing(), "Zürich"},
        {"New line", Category::navigation, A::insert("\n"), std::nullopt},
        {"new paragraph.", Category::navigation, A::insert("\n\n"), std::nullopt},
        {"tab", Category::navigation, A::insert("\t"), std::nullopt},
        {"go back", Category::navigation, A::moveCursor(CursorDirection::back), std::nullopt},
        {"All caps", Category::formatting, A::format(FormatStyle::uppercase), std::nullopt},
        {"dash", Category::punctuation, A::insert("\u2014"), std::nullopt},
        {"open quote", Category::punctuation, A::insert("\""), std::nullopt},
        {"Question mark?", Category::punctuation, A::insert("?"), std::nullopt},
        {"backslash", Category::punctuation, A::insert("\\"), std::nullopt},
        {"Stop listening.", Category::control, A::stopListening(), std::nullopt},
        {"resume", Category::control, A::resume(), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto command = check(c.text);
        // Ends the test at a miss, since the checks below dereference the optional.
        ASSERT_TRUE(command) << c.text;
        EXPECT_EQ(command->category, c.category) << c.text;
        EXPECT_EQ(command->action, c.action) << c.text;
        EXPECT_EQ(command->parameter, c.parameter) << c.text;
        // The original text is the input untouched, so "  scratch that  " keeps its outer spaces
        // although matching ignores them.
        EXPECT_EQ(command->originalText, c.text);
    }
}

TEST_F(VoiceCommandProcessorTest, OrdinaryDictationIsNoCommand) {
    for (const char* text : {
             "I was actually going to say Tuesday",
             "the trial period ended",
             "send me your resume",
             "please delete that file",
             "cancel the meeting",
             "I need a new line of credit",
             "bold moves pay off",
             "tablet",
             "stable tab",
             "the tablet pauses",
             "pauses",
             "delete last words",
             "it is not red but blue",
             "we should replace the tire with a new one",
             "delete last 4 words of the email",
             "",
             "   \n ",
         }) {
        EXPECT_EQ(check(text), std::nullopt) << text;
    }
}

// The parameter can be cut from the spoken text only if lower-casing keeps the length in UTF-16
// units. With the Kelvin sign both forms have 17 units, so "Tuesday" keeps its capital. "Actually
// İstanbul" grows from 17 to 18 units, so the cut is made in the lower-cased text and the capital
// is lost.
TEST_F(VoiceCommandProcessorTest, ParameterKeepsTheSpokenLetterCaseOnlyWhereOffsetsAgree) {
    // The Kelvin sign lower-cases to "k": same length in UTF-16, not in bytes.
    EXPECT_EQ(check("MA\u212AE THAT Tuesday")->parameter, "Tuesday");
    // "İ" lower-cases to two code points, so the lower-cased text is used.
    EXPECT_EQ(check("Actually İstanbul")->parameter, "i\u0307stanbul");
}

TEST_F(VoiceCommandProcessorTest, MacrosMatchTheWholeTrimmedUtterance) {
    await(processor.addMacro("My Sig", "Best regards"));
    // Names are lower-cased when stored but not trimmed, while utterances are trimmed before the
    // lookup. This name is therefore kept and listed with its space, yet speaking it finds
    // nothing.
    await(processor.addMacro("trailing ", "never"));
    for (const char* text : {"my sig", " My Sig "}) {
        const auto command = check(text);
        ASSERT_TRUE(command) << text;
        EXPECT_EQ(command->category, Category::custom);
        EXPECT_EQ(command->action, A::insert("Best regards"));
        EXPECT_EQ(command->parameter, "Best regards");
    }
    EXPECT_EQ(check("my sig please"), std::nullopt);
    EXPECT_EQ(check("trailing"), std::nullopt);
    EXPECT_EQ(
        await(processor.getMacros()),
        (std::map<std::string, std::string>{{"my sig", "Best regards"}, {"trailing ", "never"}}));

    // Removal lower-cases its argument too, so this spelling reaches the stored "my sig".
    await(processor.removeMacro("MY SIG"));
    EXPECT_EQ(check("my sig"), std::nullopt);

    // Has to run before the empty name is added: blank speech is no command until such a macro
    // exists. After that "  " trims to "" and matches, so blank input must still reach the macro
    // lookup.
    EXPECT_EQ(check(""), std::nullopt);
    await(processor.addMacro("", "empty"));
    EXPECT_EQ(check("  ")->action, A::insert("empty"));
}

TEST_F(VoiceCommandProcessorTest, CarriesCommandsOutOnTheSessionText) {
    struct Case {
        const char* name;
        A action;
        std::vector<std::string> history;
        // Read by the replaceWithFollowing rows. It takes the place of the last word, is the whole
        // text in an empty session, and if it is missing the command is not executed.
        std::optional<std::string> parameter;
        // An empty string means that no text remains. No value means that the command yields no
        // text, as with cursor movement, pause or a command that was not executed.
        std::optional<std::string> expected;
        bool executed;
    };
    // Deletions and replacements return the whole session text after the edit, whereas insert
    // returns just the new text and formatting just the last segment. Sentence deletion treats
    // "?!" as one ending, so "Go. Really?!" leaves "Go."; without an end mark or line break the
    // last segment is dropped instead. A count above the number of words empties the text, and a
    // negative one changes nothing.
    const std::vector<Case> cases = {
        {"delete all", A::deleteAll(), {"one two"}, std::nullopt, "", true},
        {"delete words across segments",
         A::deleteWords(2),
         {"one  two", "three"},
         std::nullopt,
         "one",
         true},
        {"delete more words than there are",
         A::deleteWords(3),
         {"one two"},
         std::nullopt,
         "",
         true},
        {"a negative count deletes nothing",
         A::deleteWords(-2),
         {"one two"},
         std::nullopt,
         "one two",
         true},
        {"replace whole words in any case",
         A::replaceWord("cat", "dog"),
         {"The Cat sat. the cat ran", "concatenate cats"},
         std::nullopt,
         "The dog sat. the dog ran concatenate cats",
         true},
        {"insert gives only the text",
         A::insert("hello world"),
         {"one"},
         std::nullopt,
         "hello world",
         true},
        {"cursor movement has no text",
         A::moveCursor(CursorDirection::forward),
         {"one"},
         std::nullopt,
         std::nullopt,
         true},
        {"pause has no text", A::pause(), {"one"}, std::nullopt, std::nullopt, true},
        {"bold with no history", A::format(FormatStyle::bold), {}, std::nullopt, "****", true},
        {"capitalize the last segment",
         A::format(FormatStyle::capitalize),
         {"a", "hello WORLD"},
         std::nullopt,
         "Hello World",
         true},
        {"upper case",
         A::format(FormatStyle::uppercase),
         {"straße"},
         std::nullopt,
         "STRASSE",
         true},
        {"italic", A::format(FormatStyle::italic), {"x"}, std::nullopt, "*x*", true},
        {"underline", A::format(FormatStyle::underline), {"x"}, std::nullopt, "_x_", true},
        {"unterminated last sentence",
         A::deleteSentence(),
         {"One. Two.", "Three"},
         std::nullopt,
         "One. Two.",
         true},
        {"terminated last sentence",
         A::deleteSentence(),
         {"One. Two."},
         std::nullopt,
         "One.",
         true},
        {"only sentence", A::deleteSentence(), {"One."}, std::nullopt, "", true},
        {"closing marks together",
         A::deleteSentence(),
         {"Go. Really?!"},
         std::nullopt,
         "Go.",
         true},
        {"no sentence marks: the last segment",
         A::deleteSentence(),
         {"a", "b"},
         std::nullopt,
         "a",
         true},
        {"no sentence marks, one segment", A::deleteSentence(), {"a"}, std::nullopt, "", true},
        {"last line", A::deleteLine(), {"x\ny", "z"}, std::nullopt, "x", true},
        {"no line break: the last segment", A::deleteLine(), {"a", "b"}, std::nullopt, "a", true},
        {"no line break, one segment", A::deleteLine(), {"a"}, std::nullopt, "", true},
        {"replace the last word",
         A::replaceWithFollowing(),
         {"see you Monday"},
         "going to say Tuesday",
         "see you going to say Tuesday",
         true},
        {"replace in an empty session", A::replaceWithFollowing(), {}, "Tuesday", "Tuesday", true},
        {"nothing to replace with",
         A::replaceWithFollowing(),
         {"see you Monday"},
         std::nullopt,
         std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        const VoiceCommandResult result = run(c.action, c.history, c.parameter);
        EXPECT_EQ(result.resultText, c.expected) << c.name;
        EXPECT_EQ(result.executed, c.executed) << c.name;
        EXPECT_EQ(result.affectedRange, std::nullopt) << c.name;
        EXPECT_EQ(result.command.action, c.action) << c.name;
    }
}

}  // namespace
}  // namespace dovren
