/*
 * Drives a complete VoiceCommandParser with spoken text and checks the type, argument and
 * confidence it returns, or that it returns nothing. The phrase tests list Expected rows and pass
 * them to expectParses, which builds a context from the row's category and parses the words in it.
 * Other tests parse directly, to check counts, the application lookup without a context, the
 * history of recognised types and what reaches the log. The parser and its history belong to the
 * fixture, so earlier parses count within one test but not in the next. The switch that shows user
 * text is static, so the test that turns it on must turn it off.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <span>

#include "CommandTestLog.h"
#include "commands/VoiceCommandParser.h"

namespace dovren {
namespace {

using enum VoiceCommandType;
using enum CommandConfidence;
using testing_support::CommandTestLog;

// The default name matters to the log test, which looks for "Target (unknown)" in the console
// line; a new default has to be changed there too.
AppContext contextOf(AppCategory category, std::string name = "Target") {
    return AppContext{"org.example.target", std::move(name), category};
}

// GoogleTest builds a fresh fixture for each test, so the history of recent commands starts empty
// and a row cannot lean on a parse from another test.
class VoiceCommandParserTest : public testing::Test {
  protected:
    // Declared before the parser because members are constructed in order and destroyed in
    // reverse: the parser's log is given pointers into this object.
    CommandTestLog testLog;
    AppContext frontmost = contextOf(AppCategory::unknown);
    // The callback captures the fixture and reads frontmost when it is called, so a test can
    // assign another application after the parser is built.
    VoiceCommandParser parser{[this] { return frontmost; },
                              commands::CommandLog::parser(&testLog.log(), &testLog.console())};
};

// One row of a phrase table. An empty type means the words must be no command, and then argument
// and confidence are not compared, which is why such rows leave the confidence at its default. An
// empty argument on a command row is compared: the parse must carry no argument at all, not an
// empty string.
struct Expected {
    std::string_view spoken;
    AppCategory category;
    std::optional<VoiceCommandType> type;
    std::optional<std::string> argument;
    CommandConfidence confidence = low;
};

// Parses with an explicit context, so the fixture's frontmost plays no part here.
void expectParses(VoiceCommandParser& parser, std::span<const Expected> rows) {
    for (const auto& row : rows) {
        // Adds the spoken words to any failure below, since the assertions themselves compare
        // values that do not name the row.
        SCOPED_TRACE(std::string(row.spoken));
        const auto parsed = parser.parse(row.spoken, contextOf(row.category));
        // A fatal assertion leaves this helper, not the test that called it: the rows after a
        // mismatch are skipped while the caller carries on. It also guards the dereference of
        // row.type below, because a parse that exists then implies a type in the row.
        ASSERT_EQ(parsed.has_value(), row.type.has_value());
        if (parsed) {
            EXPECT_EQ(displayName(parsed->type), displayName(*row.type));
            EXPECT_EQ(parsed->argument, row.argument);
            EXPECT_EQ(toString(parsed->confidence), toString(row.confidence));
        }
    }
}

TEST_F(VoiceCommandParserTest, WorkedExamples) {
    constexpr auto unknown = AppCategory::unknown;
    // Several words repeat under different categories, because the application in front can change
    // the result. "clear" erases everything in a terminal, with medium confidence, but one word,
    // with high confidence, when the application is unknown. "bold" alone is nothing in a text
    // editor and makeBold in a browser. Misspellings differ by what they would do: "titel" still
    // gives a heading at low confidence, while "deleet" gives nothing.
    const Expected rows[] = {
        {"bold that", unknown, makeBold, std::nullopt, high},
        {"bold", AppCategory::textEditor, std::nullopt, std::nullopt},
        {"bold", AppCategory::browser, makeBold, std::nullopt, high},
        {"clear", AppCategory::terminal, eraseAll, std::nullopt, medium},
        {"clear", unknown, eraseLastWords, "1", high},
        {"send", AppCategory::email, newParagraph, std::nullopt, medium},
        {"send", AppCategory::messaging, newParagraph, std::nullopt, medium},
        {"replace cat with dog", unknown, replaceWord, "cat|dog", high},
        {"replacement cat with dog", unknown, std::nullopt, std::nullopt},
        {"translate to spanish", unknown, translateTo, "Spanish", high},
        {"translate", unknown, translateTo, std::nullopt, high},
        {"say in french", unknown, translateTo, "French", high},
        {"wipe", unknown, eraseAll, std::nullopt, high},
        {"swap", unknown, replaceWord, std::nullopt, definite},
        {"insert after hello", unknown, insertAfter, "hello", high},
        {"summary", unknown, summarize, std::nullopt, high},
        {"condense the last paragraph", unknown, summarize, std::nullopt, high},
        {"condence", unknown, summarize, std::nullopt, medium},
        {"summery", unknown, summarize, std::nullopt, medium},
        {"titel", unknown, makeHeading, std::nullopt, low},
        {"deleet", unknown, std::nullopt, std::nullopt},
        {"", unknown, std::nullopt, std::nullopt},
        {"Um, delete that!", unknown, eraseLastWords, "3", high},
        {"scratch that", unknown, eraseLastWords, "3", high},
        {"undo that", unknown, undo, std::nullopt, high},
        {"make it sound more professional", unknown, makeFormal, std::nullopt, high},
        {"next line", unknown, newLine, std::nullopt, high},
        {"erase last two words", unknown, eraseLastWords, "2", high},
        {"delete last 4 words please", unknown, eraseLastWords, "4", high},
        {"erase the last sentence", unknown, eraseLastSentence, std::nullopt, high},
        {"comment", AppCategory::textEditor, newLine, std::nullopt, medium},
    };
    expectParses(parser, rows);
}

// Misparses that would destroy text the speaker did not mean.
TEST_F(VoiceCommandParserTest, OnlyEraseCommandsErase) {
    constexpr auto unknown = AppCategory::unknown;
    // Naming the last word is not enough to erase it; the verb decides. "select the last word"
    // gives no command, "bold the last word" formats, and "select and delete the last word" erases
    // with the count "1".
    const Expected rows[] = {
        {"select the last word", unknown, std::nullopt, std::nullopt},
        {"highlight the last word", unknown, std::nullopt, std::nullopt},
        {"bold the last word", unknown, makeBold, std::nullopt, high},
        {"italicize the last word", unknown, makeItalic, std::nullopt, high},
        {"select and delete the last word", unknown, eraseLastWords, "1", high},
    };
    expectParses(parser, rows);
    // Some of these hold an erasing word inside a longer one: "swipe" contains "wipe" and
    // "unclear" contains "clear", so matching on fragments would take text away. The text editor
    // category is used because it has readings of its own, such as "comment" for a new line.
    for (std::string_view spoken :
         {"select the last sentence", "swipe left", "running late", "an unclear allegation"}) {
        const auto parsed = parser.parse(spoken, contextOf(AppCategory::textEditor));
        // newLine is counted with the erasing types here, so a stray line break fails the test as
        // well. Any other command, or none, passes.
        const bool erases =
            parsed && (parsed->type == eraseLastWords || parsed->type == eraseLastSentence ||
                       parsed->type == eraseAll || parsed->type == newLine);
        // The message is built only when the expectation fails, and erases can be true only if
        // parsed holds a value, so the dereference is never reached for an empty result.
        EXPECT_FALSE(erases) << spoken << " gave " << displayName(parsed->type);
    }
    // "small" ends in "all", which must not be read as a request to erase everything. The check
    // rules out eraseAll alone and leaves other results open.
    const auto small = parser.parse("remove small words", contextOf(unknown));
    EXPECT_FALSE(small && small->type == eraseAll);
}

// Each failing utterance beside a command that must still work.
// A command that takes words away is only ever the whole utterance (or the utterance before a
// reason); one that leaves them is also found where the utterance names it.
TEST_F(VoiceCommandParserTest, OnlyTheWholeUtteranceTakesWordsAway) {
    constexpr auto unknown = AppCategory::unknown;
    const Expected rows[] = {
        {"It is raining outside.", unknown, std::nullopt, std::nullopt},
        {"erase the last word", unknown, eraseLastWords, "1", high},
        {"I think we should start over with the design", unknown, std::nullopt, std::nullopt},
        {"Okay, let's start over.", unknown, eraseAll, std::nullopt, high},
        {"My summary of the meeting is attached.", unknown, summarize, std::nullopt, high},
        {"Give me a summary.", unknown, summarize, std::nullopt, high},
        {"What's the return policy?", unknown, newLine, std::nullopt, high},
        {"Press return.", unknown, newLine, std::nullopt, high},
        {"I called him, but he was busy.", unknown, std::nullopt, std::nullopt},
        {"Called it!", unknown, std::nullopt, std::nullopt},
        {"Put the box onto the shelf.", unknown, std::nullopt, std::nullopt},
        {"The deleted scenes were better.", unknown, improveGrammar, std::nullopt, high},
        {"Never mind.", unknown, eraseLastWords, "5", high},
        {"Never mind, I found it.", unknown, std::nullopt, std::nullopt},
        {"remove that sentence", unknown, eraseLastSentence, std::nullopt, high},
        {"remove that", unknown, eraseLastWords, "3", high},
        {"select the last sentence", unknown, selectLastSentence, std::nullopt, high},
        {"select the last paragraph", unknown, selectLastParagraph, std::nullopt, high},
        {"make this more relaxed", unknown, makeCasual, std::nullopt, high},
        {"make this more formal", unknown, makeFormal, std::nullopt, high},
        {"say it in German", unknown, translateTo, "German", high},
        {"Say it in a minute.", unknown, std::nullopt, std::nullopt},
        {"please remove the word very", unknown, replaceWord, "very|", high},
        {"please remove the last word", unknown, eraseLastWords, "1", high},
        {"translate this into French", unknown, translateTo, "French", high},
        {"delete the last word because it's wrong", unknown, eraseLastWords, "1", high},
        {"Delete my account from your mailing list.", unknown, std::nullopt, std::nullopt},
        {"Undo the changes before you leave.", unknown, std::nullopt, std::nullopt},
        // An ordinary phrase that sounds like a command word is the command only said alone.
        {"It is.", unknown, eraseLastWords, "1", high},
        {"So it is.", unknown, std::nullopt, std::nullopt},
        {"And do.", unknown, undo, std::nullopt, high},
    };
    expectParses(parser, rows);
}

// The words as said are tried before any mis-hearing is corrected, so a named word survives.
TEST_F(VoiceCommandParserTest, MishearingsAreCorrectedOnlyWhenTheWordsAreNoCommand) {
    constexpr auto unknown = AppCategory::unknown;
    // The first three rows name words that a correction might change, and the argument must hold
    // them as spoken: "just|", "like|love", "deleted|". The last three make sense only once
    // corrected, such as "a race" for "erase", and still come back with high confidence.
    const Expected rows[] = {
        {"remove the word just", unknown, replaceWord, "just|", high},
        {"replace like with love", unknown, replaceWord, "like|love", high},
        {"remove the word deleted", unknown, replaceWord, "deleted|", high},
        {"a race the last word", unknown, eraseLastWords, "1", high},
        {"trans late this into spanish", unknown, translateTo, "Spanish", high},
        {"make it for mall", unknown, makeFormal, std::nullopt, high},
    };
    expectParses(parser, rows);
}

// A near miss may name a harmless command, never one that takes text away.
TEST_F(VoiceCommandParserTest, NearMissesNeverDestroyText) {
    constexpr auto unknown = AppCategory::unknown;
    // "wife" is one letter from "wipe" and "undoo" one letter from "undo", yet both give nothing.
    // "condence" and "bolt that" are as close to their commands and are accepted, because
    // summarizing and bolding do not erase; their confidence drops to medium and low.
    const Expected rows[] = {
        {"delete everythin", unknown, std::nullopt, std::nullopt},
        {"stay over", unknown, std::nullopt, std::nullopt},
        {"wife", unknown, std::nullopt, std::nullopt},
        {"undoo", unknown, std::nullopt, std::nullopt},
        {"condence", unknown, summarize, std::nullopt, medium},
        {"bolt that", unknown, makeBold, std::nullopt, low},
        {"please hold", unknown, std::nullopt, std::nullopt},
    };
    expectParses(parser, rows);
}

TEST_F(VoiceCommandParserTest, SpokenCountsAreHonoured) {
    // Digits and number words must give the same argument, written in digits: "twelve" becomes
    // "12". The count is kept as spoken at least up to 30. "delete kar do" states no number and
    // gets "3", the same as "delete that".
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"erase last 3 words", "3"},      {"erase last three words", "3"},
        {"delete last 5 words", "5"},     {"delete the last five words", "5"},
        {"erase last six words", "6"},    {"erase last twelve words", "12"},
        {"delete 4 words", "4"},          {"delete three words", "3"},
        {"remove last 2 words", "2"},     {"erase last 30 words", "30"},
        {"delete the last 7 words", "7"}, {"delete kar do", "3"},
    };
    for (const auto& [spoken, count] : rows) {
        const auto parsed = parser.parse(spoken, contextOf(AppCategory::unknown));
        // Ends the test on a missing parse, since the lines below dereference it.
        ASSERT_TRUE(parsed) << spoken;
        EXPECT_EQ(parsed->type, eraseLastWords) << spoken;
        // The argument is an optional string, so a parse without one compares unequal and fails
        // instead of passing as an empty count.
        EXPECT_EQ(parsed->argument, std::string(count)) << spoken;
    }
}

TEST_F(VoiceCommandParserTest, UsesTheFrontmostApplicationWithoutContext) {
    frontmost = contextOf(AppCategory::terminal, "xterm");
    // No context is passed, so the category comes from the fixture's callback. The result tells
    // the two apart: with an unknown application the same word would erase one word, not
    // everything.
    const auto parsed = parser.parse("clear");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->type, eraseAll);
    EXPECT_EQ(parsed->rawText, "clear");
}

TEST_F(VoiceCommandParserTest, KeepsTheLastFiveRecognisedTypes) {
    // Seven utterances, one of them no command. The six recognised types are undo, redo, makeBold,
    // eraseAll, newLine and summarize; with room for five the oldest, undo, drops out. The list
    // runs from oldest to newest, and the unrecognised words take no place in it.
    for (std::string_view spoken :
         {"undo", "redo", "bold that", "nonsense words xyz", "wipe", "new line", "summarize"}) {
        parser.parse(spoken, contextOf(AppCategory::unknown));
    }
    EXPECT_EQ(parser.recentCommands(),
              (std::vector<VoiceCommandType>{redo, makeBold, eraseAll, newLine, summarize}));
}

TEST_F(VoiceCommandParserTest, AppendsOnlyToAnExistingLogFile) {
    parser.parse("undo", contextOf(AppCategory::unknown));
    // The first parse finds no file and must not create one, although its lines still reach the
    // console. Only after createFile does the second parse have somewhere to append.
    EXPECT_FALSE(std::filesystem::exists(testLog.file()));
    EXPECT_NE(testLog.console().str().find("VoiceCommandParser: App context: Target (unknown)"),
              std::string::npos);

    testLog.createFile();
    parser.parse("undo", contextOf(AppCategory::unknown));
    const std::string text = testLog.fileText();
    // Even the file holds the length in place of the words while user text is hidden: "undo"
    // becomes '<4 characters>'.
    EXPECT_NE(text.find("] VoiceCommandParser: Normalized text: '<4 characters>'\n"),
              std::string::npos);
}

TEST_F(VoiceCommandParserTest, RotatesAnOversizedLogWithoutRecreatingIt) {
    // One byte more than 5 MiB (5 * 1024 * 1024 = 5,242,880).
    testLog.createFile(5'242'881);
    parser.parse("undo", contextOf(AppCategory::unknown));
    // The size is unchanged under the new name, so nothing was appended before the move. The old
    // name then stays absent, in line with the rule that logging does not create the file.
    EXPECT_EQ(std::filesystem::file_size(testLog.file().string() + ".old"), 5'242'881u);
    EXPECT_FALSE(std::filesystem::exists(testLog.file()));
}

TEST_F(VoiceCommandParserTest, ConsoleNeverCarriesTheSpokenText) {
    testLog.createFile();
    parser.parse("replace flamingo with heron", contextOf(AppCategory::unknown));
    EXPECT_EQ(testLog.fileText().find("flamingo"), std::string::npos);
    // Applies to the whole process, so it has to be off again before another test checks that the
    // words are hidden.
    dovren::core::DiagnosticLog::setShowsUserText(true);
    parser.parse("flamingo heron pelican", contextOf(AppCategory::unknown));
    dovren::core::DiagnosticLog::setShowsUserText(false);
    EXPECT_NE(testLog.fileText().find("flamingo"), std::string::npos);
    EXPECT_EQ(testLog.console().str().find("flamingo"), std::string::npos);
    // The 27 characters are those of the first utterance, "replace flamingo with heron"; the
    // second has 22. The console shows the length even though the file was allowed the words.
    EXPECT_NE(testLog.console().str().find("Normalized text: '<27 characters>'"),
              std::string::npos);
}

}  // namespace
}  // namespace dovren
