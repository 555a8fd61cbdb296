// The parser against tables of spoken commands in varied phrasings (with fillers and reasons)
// and of ordinary sentences (e-mail, chat, statements, questions), many of which hold command
// words; against the command vocabulary (every trigger and phrase, the hints, the common
// mis-hearings and the worked examples) with the few results that differ on purpose listed, each
// with its reason, in one file; and against requests to rewrite the text, which must never edit
// words. The tables are the files in phrasings/, which the parse_command harness reads as well.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "PhrasingTables.h"
#include "commands/CommandText.h"
#include "commands/VoiceCommandParser.h"

namespace dovren {
namespace {

using testing_tables::linesOf;
using testing_tables::tabFields;
const std::filesystem::path& kTables = testing_tables::kPhrasings;

std::optional<AppCategory> categoryNamed(std::string_view name) {
    for (int value = 0; value <= static_cast<int>(AppCategory::unknown); ++value) {
        if (toString(static_cast<AppCategory>(value)) == name) {
            return static_cast<AppCategory>(value);
        }
    }
    return std::nullopt;
}

// Erasing, replacing, undoing and redoing: the commands that must be the whole utterance.
bool takesWordsAway(VoiceCommandType type) {
    return destroysText(type) || type == VoiceCommandType::redo;
}

class ParserPhrasingsTest : public testing::Test {
  protected:
    // The application in front; the parser is asked as command mode asks it, with no context.
    AppCategory frontmost = AppCategory::unknown;
    VoiceCommandParser parser{[this] {
                                  return AppContext{"", "Editor", frontmost};
                              },
                              commands::CommandLog::silent()};

    // "type<TAB>argument" of the parse, "none<TAB>" for no command.
    std::string outcome(const std::string& spoken) {
        return testing_tables::outcomeOf(parser, spoken);
    }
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

// A request to remove something takes back the command that adds what it names (an undo naming
// it), erases, removes a named word, or is not understood; its neighbours keep their commands.
TEST_F(ParserPhrasingsTest, RemovalRequestsNeverAddWhatTheyName) {
    const auto lines = linesOf(kTables / "removal_requests.tsv");
    ASSERT_GE(lines.size(), 40u);
    for (const auto& line : lines) {
        const auto fields = tabFields(line);
        ASSERT_EQ(fields.size(), 3u) << line;
        EXPECT_EQ(outcome(fields[0]), fields[1] + "\t" + fields[2]) << fields[0];
    }
}

// An ordinary sentence never takes words away or selects; one that names a command that leaves them
// is that command, and every other is none.
TEST_F(ParserPhrasingsTest, OrdinarySentencesNeverTakeWordsAway) {
    const auto lines = linesOf(kTables / "ordinary_sentences.txt");
    ASSERT_GE(lines.size(), 200u);
    for (const auto& line : lines) {
        const auto fields = tabFields(line);
        ASSERT_LE(fields.size(), 2u) << line;
        const auto& sentence = fields[0];
        const std::string expected = fields.size() == 2 ? fields[1] : "none";
        const auto parsed = parser.parse(sentence);
        EXPECT_EQ(parsed ? std::string(rawValue(parsed->type)) : "none", expected) << sentence;
        EXPECT_FALSE(parsed && takesWordsAway(parsed->type)) << sentence;
        EXPECT_FALSE(parsed && rawValue(parsed->type).starts_with("select")) << sentence;
    }
}

// Each row of the vocabulary: spoken, category of the application in front (empty: unknown),
// type, argument. A mend row replaces the expected outcome of the row with the same spoken text
// and category, and says why.
TEST_F(ParserPhrasingsTest, VocabularyAsItIsSaidOrMended) {
    std::map<std::pair<std::string, std::string>, std::string> mends;
    for (const auto& line : linesOf(kTables / "vocabulary_mends.tsv")) {
        const auto fields = tabFields(line);
        ASSERT_EQ(fields.size(), 5u) << line;
        ASSERT_FALSE(fields[4].empty()) << "a mend says why: " << line;
        mends[{fields[0], fields[1]}] = fields[2] + "\t" + fields[3];
    }
    const auto rows = linesOf(kTables / "vocabulary.tsv");
    ASSERT_GE(rows.size(), 480u);
    std::size_t mended = 0;
    for (const auto& line : rows) {
        const auto fields = tabFields(line);
        ASSERT_EQ(fields.size(), 4u) << line;
        const auto category =
            fields[1].empty() ? std::optional(AppCategory::unknown) : categoryNamed(fields[1]);
        ASSERT_TRUE(category) << line;
        frontmost = *category;
        std::string expected = fields[2] + "\t" + fields[3];
        if (const auto mend = mends.find({fields[0], fields[1]}); mend != mends.end()) {
            EXPECT_NE(mend->second, expected) << "a mend that changes nothing: " << line;
            expected = mend->second;
            ++mended;
        }
        EXPECT_EQ(outcome(fields[0]), expected) << fields[0] << " (" << fields[1] << ")";
    }
    EXPECT_EQ(mended, mends.size()) << "every mend names a row of the vocabulary";
}

// What a user says to have the text rewritten: an AI rewrite, a format, or nothing, but never a
// command that erases, replaces, undoes, redoes or selects words.
TEST_F(ParserPhrasingsTest, RewriteRequestsNeverEditWords) {
    const auto requests = linesOf(kTables / "rewrite_requests.txt");
    ASSERT_GE(requests.size(), 40u);
    for (const auto& request : requests) {
        const auto parsed = parser.parse(request);
        if (!parsed) {
            continue;
        }
        const std::string type(rawValue(parsed->type));
        EXPECT_FALSE(takesWordsAway(parsed->type) || type.starts_with("select"))
            << request << " gave " << type << " " << parsed->argument.value_or("");
    }
}

}  // namespace
}  // namespace dovren
