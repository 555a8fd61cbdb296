/*
 * Pins down which transcribed words a learned term may take the place of. The free function
 * isInflectionOf decides whether two words are forms of one another, and mayReplace refuses a word
 * when the dictionary knows it, when the user listed it, or when it is an inflection. The spell
 * checker is passed to the guard as a pointer, and null is a legal value for it.
 */
#include <gtest/gtest.h>

#include "language/LearnedTermGuard.h"
#include "linux/HunspellSpellChecker.h"

namespace dovren {
namespace {

// The relation works both ways, ignores letter case and accepts straight and curly apostrophes.
// Equal words do not count as inflections, and neither does a shared beginning: "Europa" only
// swaps the last letter of "Europe".
TEST(LearnedTermGuardTest, TellsInflections) {
    struct Case {
        const char* word;
        const char* other;
        bool inflection;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"Tuesdays", "Tuesday", true},
             {"Americas", "America", true},
             {"America", "Americas", true},
             {"Europe", "European", true},
             {"Chilean", "Chile", true},
             {"American", "America", true},
             {"Israeli", "Israel", true},
             {"Dovren's", "Dovren", true},
             {"Dovren’s", "dovren", true},
             {"Buses", "bus", true},
             {"Parisian", "Paris", true},
             {"Tuesday", "Tuesday", false},
             {"Thursday", "Tuesday", false},
             {"Adelbert", "Albert", false},
             {"Europa", "Europe", false},
             {"Spacing", "Spain", false},
         }) {
        EXPECT_EQ(isInflectionOf(c.word, c.other), c.inflection) << c.word << " / " << c.other;
    }
}

TEST(LearnedTermGuardTest, KeepsWordsInTheirOwnRight) {
    const desktop::HunspellSpellChecker spelling;
    // Without a dictionary the rows for ordinary words would fail for an unrelated reason, so the
    // test stops here.
    ASSERT_TRUE(spelling.isAvailable());
    // The guard is declared after the checker it points to, so it is destroyed first.
    const LearnedTermGuard guard(&spelling, {"Katerina", "grafna"});
    struct Case {
        const char* word;
        const char* term;
        bool replaceable;
    };
    for (const auto& c : std::initializer_list<Case>{
             // Dictionary words, in any case and with punctuation around them.
             {"while", "Chile", false},
             {"stage,", "State", false},
             {"Thursday.", "Tuesday", false},
             {"Adelbert", "Albert", false},
             {"(present)", "President", false},
             // The user's own words.
             {"Katerina", "Katarina", false},
             {"GRAFNA", "grafana", false},
             // Inflections of the term that no dictionary knows.
             {"Dovrens", "Dovren", false},
             {"dovrens", "Dovren", false},
             // Names and their inflections in any letter case.
             {"carolinas", "Caroline", false},
             {"CAROLINAS", "Caroline", false},
             {"chiles", "Charles", false},
             {"texas", "Texan", false},
             // Misrecognitions.
             {"kubernetis", "Kubernetes", true},
             {"Dovran,", "Dovren", true},
             {"Katarena", "Katarina", true},
             {"", "Dovren", false},
         }) {
        EXPECT_EQ(guard.mayReplace(c.word, c.term), c.replaceable) << c.word << " -> " << c.term;
    }
}

// With no dictionary "while" becomes replaceable, though the user's words still match in either
// letter case.
TEST(LearnedTermGuardTest, WithoutASpellCheckerKeepsOnlyTheUsersWordsAndInflections) {
    const LearnedTermGuard guard(nullptr, {"Katerina"});
    EXPECT_TRUE(guard.mayReplace("while", "Chile"));
    EXPECT_FALSE(guard.mayReplace("katerina", "Katarina"));
    EXPECT_FALSE(guard.mayReplace("Europeans", "European"));
}

}  // namespace
}  // namespace dovren
