// The parser against requests to take a format away in every shape (a removal verb, a particle
// after the object, a negation, a predicate of going, a prefix, "stop"), generated from verbs,
// formats, word orders and negations by phrasings/generate_format_removals.py, beside the
// requests that add the same formats; and against exclamations before a command that takes words
// back, the short forms of such commands and their neighbours.
#include <gtest/gtest.h>

#include <map>

#include "PhrasingTables.h"
#include "commands/VoiceCommandParser.h"

namespace dovren {
namespace {

using testing_tables::kPhrasings;
using testing_tables::linesOf;
using testing_tables::tabFields;

class RemovalPhrasingsTest : public testing::Test {
  public:
    VoiceCommandParser parser{[] {
                                  return AppContext{"", "Editor", AppCategory::unknown};
                              },
                              commands::CommandLog::silent()};

    std::string outcome(const std::string& spoken) {
        return testing_tables::outcomeOf(parser, spoken);
    }
};

// Every row's parse as the row says; the rows counted by kind.
std::map<std::string, std::size_t> expectRows(RemovalPhrasingsTest& test, std::string_view table) {
    std::map<std::string, std::size_t> perKind;
    for (const auto& line : linesOf(kPhrasings / table)) {
        const auto fields = tabFields(line);
        EXPECT_EQ(fields.size(), 4u) << line;
        if (fields.size() == 4) {
            const auto& [spoken, kind, type, argument] =
                std::tie(fields[0], fields[1], fields[2], fields[3]);
            ++perKind[kind];
            EXPECT_EQ(test.outcome(spoken), type + "\t" + argument)
                << spoken << " (" << kind << ")";
        }
    }
    return perKind;
}

// A removal is an undo naming the command that adds the format, carried out only when that
// command was the last one; an adding request is that command.
TEST_F(RemovalPhrasingsTest, FormatRemovalsTakeBackAndNeverAdd) {
    auto perKind = expectRows(*this, "format_removals.tsv");
    for (const char* kind : {"verb", "particle", "negation", "predicate", "prefix", "stop"}) {
        EXPECT_GE(perKind[kind], 12u) << kind;
    }
    EXPECT_GE(perKind["adding"], 30u);
}

TEST_F(RemovalPhrasingsTest, InterjectionsActAsTheirStrongerPart) {
    auto perKind = expectRows(*this, "interjections.tsv");
    for (const char* kind : {"combined", "retraction", "purpose", "neighbour"}) {
        EXPECT_GE(perKind[kind], 5u) << kind;
    }
}

}  // namespace
}  // namespace dovren
