/*
 * Checks how CommandNormalizer turns a spoken phrase into the plain wording of a command. Cleaning
 * lowers the case and strips outer punctuation and courtesy words, then mis-heard phrases are
 * replaced by the command words they stand for. Separate helpers remove fillers inside a command
 * and cut off a trailing reason. The tables pair phrases that must change with similar ones that
 * must not, since ordinary speech should not become a command by accident.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/CommandNormalizer.h"
#include "core/TextGraphemes.h"
#include "core/TextTrim.h"

namespace dovren {
namespace {

TEST(CommandNormalizerTest, NormalisesSpokenCommands) {
    struct Case {
        std::string_view spoken;
        std::string_view normalised;
    };
    const Case cases[] = {
        {"Um, delete that!", "delete that"},
        {"summarize this", "summarize this"},
        {"highlight everything", "highlight everything"},
        {"please please undo", "undo"},
        {"I want to erase it", "erase"},
        {"a race last word", "erase last word"},
        {"translate to spanish", "translate spanish"},
        {"maybe undo", "undo"},
        {"", ""},
        {"Um, okay.", ""},
        {"Wipe it", "erase all"},
        {"  Hey,   NEW   line?  ", "new line"},
        {"um um undo", "undo"},
        {"so some thing", "some thing"},
        {"don't stop: 3-4", "don't stop: 3-4"},
        {"Let\u2019s start over.", "start over"},
        {"Could you spell-check this for me, thanks?", "spell check this"},
        {"Remove the word \u201Cvery\u201D.", "remove the word very"},
        {"delete the\nlast word", "delete the last word"},
        // Mis-hearings and courtesy words are whole words: nothing inside a word changes.
        {"adjust the font", "adjust the font"},
        {"bold italic", "bold italic"},
        {"exit is near", "exit is near"},
        {"it is raining outside", "it is raining outside"},
        {"she recalled it onto the page", "she recalled it onto the page"},
        {"the deleted scenes", "the delete scenes"},
        // Courtesy words are taken only where the command opens or closes.
        {"replace so with just", "replace so with just"},
        {"okay now please undo that thanks", "undo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandNormalizer::normalize(c.spoken), c.normalised) << c.spoken;
    }
}

// Compares the stages on the same words: clean() leaves "the leet that" alone, and the change to
// "delete that" comes from the later correction of mis-hearings.
TEST(CommandNormalizerTest, CleanKeepsTheWordsAsSaid) {
    EXPECT_EQ(CommandNormalizer::clean("Please erase it."), "erase it");
    EXPECT_EQ(CommandNormalizer::correctMishearings("erase it"), "erase");
    EXPECT_EQ(CommandNormalizer::clean("Um, the leet that"), "the leet that");
    EXPECT_EQ(CommandNormalizer::normalize("Um, the leet that"), "delete that");
}

// Said alone, an ordinary phrase that sounds like a command word is that word; inside a
// longer command, or after a courtesy word, it stays as said.
TEST(CommandNormalizerTest, SoundAlikesAreCommandWordsOnlyAsTheWholeCommand) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"It is.", "erase"},        {"stretch that", "scratch that"},
        {"and do", "undo"},         {"For more.", "formal"},
        {"so it is", "so it is"},   {"it is what it is", "it is what it is"},
        {"called", "bold"},         {"I called her", "i called her"},
        {"um, hedging", "heading"}, {"okay onto", "okay onto"},
    };
    for (const auto& [spoken, normalised] : cases) {
        EXPECT_EQ(CommandNormalizer::normalize(spoken), normalised) << spoken;
    }
}

TEST(CommandNormalizerTest, FillersGoWhereverTheyStandAndReasonsAreCutOff) {
    EXPECT_EQ(CommandNormalizer::withoutFillers("make it like more formal"), "make it more formal");
    EXPECT_EQ(CommandNormalizer::withoutFillers("delete the you know last two words"),
              "delete the last two words");
    // Fillers are matched as whole words, so "like" inside "likely" and "so" inside "so-so" must
    // stay.
    EXPECT_EQ(CommandNormalizer::withoutFillers("likely so-so"), "likely so-so");
    // Each possible cut gives one candidate, longest first: cutting at "for" leaves "make it bold
    // so it stands out", and cutting at "so" leaves "make it bold".
    EXPECT_EQ(CommandNormalizer::headsBeforePurposeClause("make it bold so it stands out for bob"),
              (std::vector<std::string>{"make it bold so it stands out", "make it bold"}));
    EXPECT_EQ(CommandNormalizer::headsBeforePurposeClause("undo that last bold"),
              std::vector<std::string>{});
    // Nothing stands before the "so", and an empty head would be no command, so no candidate is
    // returned.
    EXPECT_EQ(CommandNormalizer::headsBeforePurposeClause("so undo"), std::vector<std::string>{});
}

TEST(CommandNormalizerTest, CourtesyListsHoldWholePhrases) {
    for (auto list : {CommandNormalizer::openingCourtesy(), CommandNormalizer::closingCourtesy()}) {
        EXPECT_FALSE(list.empty());
        for (std::string_view phrase : list) {
            EXPECT_FALSE(phrase.empty());
            // Blanks around an entry would be part of the phrase to match, so entries have to be
            // stored already trimmed.
            EXPECT_EQ(phrase, core::trimWhitespace(phrase));
        }
    }
}

TEST(CommandNormalizerTest, MishearingsAreSortedLongestFirstAndNeverEverydayWords) {
    // (The sound-alikes that are ordinary words are corrected only as the whole command.)
    const auto& pairs = CommandNormalizer::sortedMishearings();
    ASSERT_FALSE(pairs.empty());
    // Longest first lets a long phrase be replaced before a shorter one inside it can break it up.
    // Equal lengths may stand in either order, and length is counted in visible characters, not
    // bytes.
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        EXPECT_GE(core::graphemeCount(pairs[i - 1].first), core::graphemeCount(pairs[i].first));
    }
    // Words of ordinary sentences that once turned them into commands.
    for (std::string_view everyday : {"it is", "called", "onto", "race", "explain", "we do",
                                      "and do", "match that", "catch that"}) {
        EXPECT_EQ(std::count_if(pairs.begin(), pairs.end(),
                                [&](const auto& pair) { return pair.first == everyday; }),
                  0)
            << everyday;
    }
}

}  // namespace
}  // namespace dovren
