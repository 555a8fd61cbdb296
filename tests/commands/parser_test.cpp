#include <gtest/gtest.h>

#include <filesystem>

#include "CommandTestLog.h"
#include "commands/VoiceCommandParser.h"

namespace dovren {
namespace {

using enum VoiceCommandType;
using enum CommandConfidence;
using testing_support::CommandTestLog;

AppContext contextOf(AppCategory category, std::string name = "Target") {
    return AppContext{"org.example.target", std::move(name), category};
}

class VoiceCommandParserTest : public testing::Test {
  protected:
    CommandTestLog testLog;
    AppContext frontmost = contextOf(AppCategory::unknown);
    VoiceCommandParser parser{[this] { return frontmost; },
                              commands::CommandLog::parser(&testLog.log(), &testLog.console())};
};

struct Expected {
    std::string_view spoken;
    AppCategory category;
    std::optional<VoiceCommandType> type;
    std::optional<std::string> argument;
    CommandConfidence confidence = low;
};

void expectParses(VoiceCommandParser& parser, const Expected& row) {
    SCOPED_TRACE(std::string(row.spoken));
    const auto parsed = parser.parse(row.spoken, contextOf(row.category));
    ASSERT_EQ(parsed.has_value(), row.type.has_value());
    if (parsed) {
        EXPECT_EQ(displayName(parsed->type), displayName(*row.type));
        EXPECT_EQ(parsed->argument, row.argument);
        EXPECT_EQ(toString(parsed->confidence), toString(row.confidence));
    }
}

TEST_F(VoiceCommandParserTest, WorkedExamples) {
    constexpr auto unknown = AppCategory::unknown;
    const Expected rows[] = {
        {"bold that", unknown, makeBold, std::nullopt, high},
        {"bold", AppCategory::textEditor, std::nullopt, std::nullopt},
        {"bold", AppCategory::browser, makeBold, std::nullopt, high},
        {"clear", AppCategory::terminal, eraseAll, std::nullopt, medium},
        {"clear", unknown, eraseLastWords, "1", medium},
        {"send", AppCategory::email, newParagraph, std::nullopt, medium},
        {"send", AppCategory::messaging, newParagraph, std::nullopt, medium},
        {"replace cat with dog", unknown, replaceWord, "cat|dog", high},
        {"replacement cat with dog", unknown, replaceWord, "ment cat|dog", high},
        {"translate to spanish", unknown, translateTo, "spanish", high},
        {"translate", unknown, translateTo, std::nullopt, definite},
        {"say in french", unknown, translateTo, "french", high},
        {"wipe", unknown, eraseAll, std::nullopt, definite},
        {"swap", unknown, replaceWord, std::nullopt, definite},
        {"insert after hello", unknown, insertAfter, std::nullopt, definite},
        {"condence", unknown, summarize, std::nullopt, medium},
        {"summery", unknown, summarize, std::nullopt, medium},
        {"titel", unknown, makeHeading, std::nullopt, low},
        {"deleet", unknown, std::nullopt, std::nullopt},
        {"", unknown, std::nullopt, std::nullopt},
        {"Um, delete that!", unknown, eraseLastWords, "3", medium},  // close to "delete this"
        {"scratch that", unknown, eraseLastWords, "3", definite},
        {"undo that", unknown, undo, std::nullopt, high},
        {"make it sound more professional", unknown, makeFormal, std::nullopt, high},
        {"next line", unknown, newLine, std::nullopt, high},
        {"erase last two words", unknown, eraseLastWords, "2", high},
        {"delete last 4 words please", unknown, eraseLastWords, "4", medium},
        {"erase the last sentence", unknown, eraseLastSentence, std::nullopt, high},
        {"comment", AppCategory::textEditor, newLine, std::nullopt, medium},
    };
    for (const auto& row : rows) {
        expectParses(parser, row);
    }
}

// Misparses that would destroy text the speaker did not mean.
TEST_F(VoiceCommandParserTest, OnlyEraseCommandsErase) {
    constexpr auto unknown = AppCategory::unknown;
    const Expected rows[] = {
        {"select the last word", unknown, std::nullopt, std::nullopt},
        {"highlight the last word", unknown, std::nullopt, std::nullopt},
        {"bold the last word", unknown, makeBold, std::nullopt, high},
        {"italicize the last word", unknown, makeItalic, std::nullopt, high},
        {"select and delete the last word", unknown, eraseLastWords, "1", high},
    };
    for (const auto& row : rows) {
        expectParses(parser, row);
    }
    for (std::string_view spoken :
         {"select the last sentence", "swipe left", "running late", "an unclear allegation"}) {
        const auto parsed = parser.parse(spoken, contextOf(AppCategory::textEditor));
        const bool erases =
            parsed && (parsed->type == eraseLastWords || parsed->type == eraseLastSentence ||
                       parsed->type == eraseAll || parsed->type == newLine);
        EXPECT_FALSE(erases) << spoken << " gave " << displayName(parsed->type);
    }
    const auto small = parser.parse("remove small words", contextOf(unknown));
    ASSERT_TRUE(small);
    EXPECT_NE(small->type, eraseAll);
}

TEST_F(VoiceCommandParserTest, SpokenCountsAreHonoured) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"erase last 3 words", "3"},   {"erase last three words", "3"},
        {"delete last 5 words", "5"},  {"delete the last five words", "5"},
        {"erase last six words", "6"}, {"erase last twelve words", "12"},
        {"delete 4 words", "4"},       {"delete three words", "3"},
        {"remove last 2 words", "2"},  {"erase last 30 words", "30"},
        {"never mind", "5"},           {"delete kar do", "3"},
    };
    for (const auto& [spoken, count] : rows) {
        const auto parsed = parser.parse(spoken, contextOf(AppCategory::unknown));
        ASSERT_TRUE(parsed) << spoken;
        EXPECT_EQ(parsed->type, eraseLastWords) << spoken;
        EXPECT_EQ(parsed->argument, std::string(count)) << spoken;
    }
}

TEST_F(VoiceCommandParserTest, UsesTheFrontmostApplicationWithoutContext) {
    frontmost = contextOf(AppCategory::terminal, "xterm");
    const auto parsed = parser.parse("clear");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->type, eraseAll);
    EXPECT_EQ(parsed->rawText, "clear");
}

TEST_F(VoiceCommandParserTest, KeepsTheLastFiveRecognisedTypes) {
    for (std::string_view spoken :
         {"undo", "redo", "bold that", "nonsense words xyz", "wipe", "new line", "summarize"}) {
        parser.parse(spoken, contextOf(AppCategory::unknown));
    }
    EXPECT_EQ(parser.recentCommands(),
              (std::vector<VoiceCommandType>{redo, makeBold, eraseAll, newLine, summarize}));
}

TEST_F(VoiceCommandParserTest, AppendsOnlyToAnExistingLogFile) {
    parser.parse("undo", contextOf(AppCategory::unknown));
    EXPECT_FALSE(std::filesystem::exists(testLog.file()));
    EXPECT_NE(testLog.console().str().find("VoiceCommandParser: App context: Target (unknown)"),
              std::string::npos);

    testLog.createFile();
    parser.parse("undo", contextOf(AppCategory::unknown));
    const std::string text = testLog.fileText();
    EXPECT_NE(text.find("] VoiceCommandParser: Normalized text: 'undo'\n"), std::string::npos);
}

TEST_F(VoiceCommandParserTest, RotatesAnOversizedLogWithoutRecreatingIt) {
    testLog.createFile(5'242'881);
    parser.parse("undo", contextOf(AppCategory::unknown));
    EXPECT_EQ(std::filesystem::file_size(testLog.file().string() + ".old"), 5'242'881u);
    EXPECT_FALSE(std::filesystem::exists(testLog.file()));
}

TEST_F(VoiceCommandParserTest, ConsoleNeverCarriesTheSpokenText) {
    testLog.createFile();
    parser.parse("replace flamingo with heron", contextOf(AppCategory::unknown));
    parser.parse("flamingo heron pelican", contextOf(AppCategory::unknown));
    EXPECT_NE(testLog.fileText().find("flamingo"), std::string::npos);
    EXPECT_EQ(testLog.console().str().find("flamingo"), std::string::npos);
    EXPECT_NE(testLog.console().str().find("Normalized text: '<27 characters>'"),
              std::string::npos);
}

}  // namespace
}  // namespace dovren
