// The parser against requests to take a format away in every shape (a removal verb, a particle
// after the object, a negation, a predicate of going, a prefix, "stop"), generated from verbs,
// formats, word orders and negations by phrasings/generate_format_removals.py, beside the
// requests that add the same formats; and against exclamations before a command that takes words
// back, the short forms of such commands and their neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

#include "PhrasingTables.h"
#include "commands/CommandTables.h"
#include "commands/CommandText.h"
#include "commands/VoiceCommandParser.h"
#include "core/WordLists.h"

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

// Every phrase of the vocabulary that adds a format, negated as an order ("don't make it bold"),
// and every name of a format among them in the shapes of a removal ("take the bullets off"),
// takes the format back.
TEST_F(RemovalPhrasingsTest, EveryAddingPhraseOfTheVocabularyNegatedTakesItBack) {
    using enum VoiceCommandType;
    std::vector<std::pair<std::string_view, VoiceCommandType>> adding;
    for (const auto& row : commands::naturalLanguagePatterns()) {
        adding.emplace_back(row.phrase, row.type);
    }
    for (const auto& trigger : commands::allTriggers()) {
        adding.emplace_back(trigger.phrase, trigger.type);
    }
    constexpr std::array kFormats{makeBold, makeItalic, makeHeading, makeBulletList};
    std::erase_if(adding, [&](const auto& phrase) {
        return std::ranges::find(kFormats, phrase.second) == kFormats.end();
    });
    ASSERT_GE(adding.size(), 40u);
    // Words of an order; a phrase without them is the format's name ("bullet points", "title").
    constexpr std::string_view kOrderWords[] = {"make", "add",   "it",    "this",     "that",
                                                "karo", "banao", "lagao", "italicize"};
    constexpr std::string_view kNegatedOrders[] = {"don't ", "do not ", "please don't "};
    constexpr std::pair<std::string_view, std::string_view> kRemovalShapes[] = {
        {"no ", ""},
        {"remove the ", ""},
        {"take the ", " off"},
        {"the ", " should go"},
        {"without the ", ""},
        {"get rid of the ", " please"},
        {"i don't want the ", ""},
        {"un-", " it"},
        {"drop the ", ""}};
    std::size_t tried = 0;
    for (const auto& [phrase, type] : adding) {
        const std::string expected = "undo\t" + std::string(rawValue(type));
        for (const auto negation : kNegatedOrders) {
            const std::string spoken = std::string(negation) + std::string(phrase);
            EXPECT_EQ(outcome(spoken), expected) << spoken;
            ++tried;
        }
        const auto words = commands::splitAtSpaces(phrase);
        if (std::ranges::any_of(words,
                                [&](const auto& w) { return core::isOneOf(w, kOrderWords); })) {
            continue;
        }
        for (const auto& [before, after] : kRemovalShapes) {
            const std::string spoken =
                std::string(before) + std::string(phrase) + std::string(after);
            EXPECT_EQ(outcome(spoken), expected) << spoken;
            ++tried;
        }
    }
    EXPECT_GE(tried, 200u);
}

TEST_F(RemovalPhrasingsTest, InterjectionsActAsTheirStrongerPart) {
    auto perKind = expectRows(*this, "interjections.tsv");
    for (const char* kind : {"combined", "retraction", "purpose", "neighbour"}) {
        EXPECT_GE(perKind[kind], 5u) << kind;
    }
}

}  // namespace
}  // namespace dovren
