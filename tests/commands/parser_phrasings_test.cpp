// The parser against tables of spoken commands in varied phrasings and of ordinary sentences
// (e-mail, chat, statements, questions), many of which hold command words. The tables are the
// files in phrasings/, which the parse_command harness reads as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commands/CommandText.h"
#include "commands/VoiceCommandParser.h"

namespace dovren {
namespace {

const std::filesystem::path kTables = std::filesystem::path(__FILE__).parent_path() / "phrasings";

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The pieces of a line at each tab, empty pieces kept.
std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

class ParserPhrasingsTest : public testing::Test {
  protected:
    VoiceCommandParser parser{[] {
                                  return AppContext{"", "Editor", AppCategory::unknown};
                              },
                              commands::CommandLog::silent()};
};

TEST_F(ParserPhrasingsTest, SpokenCommandsInVariedPhrasings) {
    const auto lines = linesOf(kTables / "spoken_commands.tsv");
    ASSERT_GE(lines.size(), 60u);
    for (const auto& line : lines) {
        const auto fields = tabFields(line);
        ASSERT_EQ(fields.size(), 3u) << line;
        const auto& [spoken, type, argument] = std::tie(fields[0], fields[1], fields[2]);
        const auto parsed = parser.parse(spoken);
        ASSERT_TRUE(parsed) << spoken;
        EXPECT_EQ(rawValue(parsed->type), type) << spoken;
        EXPECT_EQ(parsed->argument.value_or(""), argument) << spoken;
    }
}

TEST_F(ParserPhrasingsTest, OrdinarySentencesAreNoCommands) {
    const auto lines = linesOf(kTables / "ordinary_sentences.txt");
    ASSERT_GE(lines.size(), 200u);
    for (const auto& sentence : lines) {
        const auto parsed = parser.parse(sentence);
        EXPECT_FALSE(parsed) << sentence << " gave " << rawValue(parsed->type);
    }
}

}  // namespace
}  // namespace dovren
