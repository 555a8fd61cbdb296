/*
 * Tests the built-in US English rules, which rewrite text in two separate operations: correct
 * repairs contractions, misspellings and split words, and normalize turns spoken numbers, money,
 * percentages and times into written form. The first tests walk the rule tables row by row, so a
 * new row is exercised without a new test, though the size checks must change with it. Later ones
 * use sentences where rules meet or must hold back. Static functions do that work directly, while
 * the last test goes through a pack object and its awaited calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "LanguageTestSupport.h"
#include "language/BuiltinEnUSPack.h"
#include "language/BuiltinEnUSPackTables.h"

namespace dovren {
namespace {

using en_us_tables::RowGuard;
using testing_support::await;

std::string correct(std::string_view text) {
    return BuiltinEnUSPack::correct(text);
}
std::string normalize(std::string_view text) {
    return BuiltinEnUSPack::normalize(text);
}

TEST(EnUSPackTables, HaveTheirSizesAndCompileInFull) {
    const auto rows = en_us_tables::phoneticRows();
    // Exact sizes make an accidentally lost or doubled row visible. Of the 204 patterns, 110 span
    // several words.
    EXPECT_EQ(rows.size(), 204u);
    EXPECT_EQ(std::ranges::count_if(
                  rows, [](const auto& row) { return row.pattern.find(' ') != row.pattern.npos; }),
              110);
    EXPECT_EQ(en_us_tables::spellingRows().size(), 31u);
    EXPECT_EQ(en_us_tables::homophoneGroups().size(), 35u);
    EXPECT_EQ(en_us_tables::fragmentSuffixes().size(), 24u);
    EXPECT_EQ(en_us_tables::knownLongWords().size(), 116u);
    // A rule that did not compile could not fire, so this count has to be zero.
    EXPECT_EQ(BuiltinEnUSPack::uncompiledRuleCount(), 0u);
    for (const auto word : en_us_tables::knownLongWords()) {
        EXPECT_FALSE(word.empty());
    }

    BuiltinEnUSPack pack;
    EXPECT_EQ(pack.phoneticCorrections().size(), 204u);
    // Together with the size, the two end rows show that the pack hands out the table without
    // cutting it short at either end.
    EXPECT_EQ(pack.phoneticCorrections().front(), (PhoneticPair{"dont", "don't"}));
    EXPECT_EQ(pack.phoneticCorrections().back(), (PhoneticPair{"approximate ly", "approximately"}));
    EXPECT_EQ(pack.spellingCorrections().size(), 31u);
    EXPECT_EQ(pack.homophoneGroups()[22], (std::vector<std::string>{"sight", "site", "cite"}));
}

// Every row corrects its own key, in the context its guard asks for.
TEST(EnUSPackTables, EveryPhoneticRowFiresInItsContext) {
    for (const auto& row : en_us_tables::phoneticRows()) {
        // These hold the surroundings a row needs. They stay empty for the first three guards,
        // whose rows must fire with the pattern standing alone.
        std::string before;
        std::string after;
        // There is no default branch, so compilers that warn about unhandled enumerators point
        // here when a guard is added.
        switch (row.guard) {
            case RowGuard::none:
            case RowGuard::suggestionStarts:
            case RowGuard::notDetermined:
                break;
            case RowGuard::clauseFollows:
            case RowGuard::replyStarts:
                after = ".";
                break;
            case RowGuard::clauseFollowsAfterOneWord:
                // One word stands between the pattern and the full stop that ends the clause.
                after = " nice.";
                break;
            case RowGuard::verbFollows:
                after = " eat";
                break;
            case RowGuard::toFollows:
                after = " to win";
                break;
            case RowGuard::notCounting:
                // This guard needs a lead-in, because at the start of a sentence the pattern could
                // be a real count, as in "Two do not agree."
                before = "I want ";
                break;
        }
        // The comparison covers the context as well, so a rule that swallowed or changed its
        // neighbours would fail.
        EXPECT_EQ(correct(before + std::string(row.pattern) + after),
                  before + std::string(row.replacement) + after)
            << row.pattern;
    }
}

TEST(EnUSPackTables, EverySpellingRowFires) {
    for (const auto& row : en_us_tables::spellingRows()) {
        // Neighbours on both sides show that the match works inside a sentence and leaves the
        // spaces alone.
        EXPECT_EQ(correct("I " + std::string(row.from) + " it"), "I " + std::string(row.to) + " it")
            << row.from;
    }
}

TEST(EnUSPackCorrections, WorkedExamples) {
    // "outlets go" protects the word boundary: "lets" must not match inside a longer word.
    // Replacements come out as the table spells them, so "Dont" becomes "don't", while joined
    // pieces such as "Occasional ly" keep their capital.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"dont worry", "don't worry"},
        {"outlets go", "outlets go"},
        {"Lets go", "let's go"},
        {"I'm gonna go", "I'm going to go"},
        {"gonna go", "going to go"},
        {"we wanna leave and you shoulda known", "we want to leave and you should have known"},
        {"a lotta work, get outta here", "a lot of work, get out of here"},
        {"cannot", "can't"},
        {"Dont", "don't"},
        {"Alot of it", "a lot of it"},
        {"proper ly done", "properly done"},
        {"Occasional ly", "Occasionally"},
        {"careful ly", "carefully"},
        {"a p i key", "API key"},
        {"i o s", "iOS"},
        {"recieve", "receive"},
        {"Seperate", "separate"},
        {"whose going", "who's going"},
        {"I need two eat", "I need to eat"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(correct(input), expected) << input;
    }
}

// Rows whose key is also correct English fire only where the contraction is meant.
TEST(EnUSPackCorrections, LeaveCorrectEnglishAlone) {
    // The word after the pattern often decides: "two" before "apples" is a count, but before "eat"
    // it is a misheard "to". Preceding words matter too, as "He lets go" has a subject and "Lets
    // go" does not.
    const std::vector<std::string> correctSentences{
        "I need two apples.",
        "We have two cats and a dog.",
        "They want two tickets for the show.",
        "Do you want two or three?",
        "The company changed its time zone.",
        "The dog wagged its good leg.",
        "The report shows its true cost.",
        "The team lost its only goalkeeper.",
        "The laptop replaced its hard drive.",
        "The bird spread its very large wings.",
        "The museum has its own shop and its more famous sibling.",
        "The plan and its clear goals.",
        "Raise your right hand.",
        "Turn to your right.",
        "It is your right to vote.",
        "He stood on your right side.",
        "Read your welcome message.",
        "That is so-called progress and its so-called experts.",
        // Words as said, names and words of their own.
        "It's a rite of passage.",
        "Try the lite version.",
        "The city of Ur.",
        // "lets" after a subject, "two" as a count, "your" and "their" as possessives.
        "He lets go of the rope.",
        "Mum lets me stay up.",
        "The two go together.",
        "Two do not agree.",
        "One or two get lost.",
        "It is going two ways.",
        "That is your right.",
        "Thanks for your welcome.",
        "It was their going away party.",
        "Your going away present.",
        // A noun phrase after a determiner.
        "She is a basic ally of the team.",
    };
    for (const auto& sentence : correctSentences) {
        EXPECT_EQ(correct(sentence), sentence);
    }
}

// Counterparts to the sentences above, some differing in just a word or two: "its only a game"
// against "its only goalkeeper", "it basic ally works" against "a basic ally". Loosening a guard
// tends to break the list above and tightening it this one, so change guards with both in view.
TEST(EnUSPackCorrections, ContractionsStillFireWhereMeant) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"its time to go", "it's time to go"},
        {"I think its true.", "I think it's true."},
        {"its only a game", "it's only a game"},
        {"its really good.", "it's really good."},
        {"its very important to me", "it's very important to me"},
        {"your right, I was wrong", "you're right, I was wrong"},
        {"Thanks! your welcome", "Thanks! you're welcome"},
        {"you want two go", "you want to go"},
        {"I have two leave now", "I have to leave now"},
        {"so lets go", "so let's go"},
        {"Okay, lets try it", "Okay, let's try it"},
        {"yeah your right", "yeah you're right"},
        {"their going to win", "they're going to win"},
        {"we are going two see", "we are going to see"},
        {"it basic ally works", "it basically works"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(correct(input), expected) << input;
    }
}

TEST(EnUSPackFragments, MergesOnlyBarePiecesIntoKnownWords) {
    // A piece joins the next one when the next is a bare suffix and the joined word is among the
    // known long words. The lookup ignores letter case, the result keeps it, and a double space
    // elsewhere in the text survives.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"careful ly", "carefully"},
        {"Careful ly", "Carefully"},
        {"so ly", "so ly"},              // a current piece of 2 characters is never merged
        {"careful ly.", "careful ly."},  // punctuation keeps the piece from being a suffix
        {"word", "word"},
        {"happen ing now", "happening now"},
        {"random ly", "random ly"},  // not a known long word
        {"a  careful ly", "a  carefully"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(BuiltinEnUSPack::mergeWordFragments(input), expected) << input;
    }
}

TEST(EnUSPackNormalization, EveryCompoundNumber) {
    for (const auto& tens : en_us_tables::tensWords()) {
        for (const auto& ones : en_us_tables::onesWords()) {
            // For example 20 + 1: "about twenty one of them" must become "about 21 of them". The
            // words around it show that a compound converts inside a sentence and without a unit
            // after it.
            const std::string spoken = std::string(tens.word) + " " + std::string(ones.word);
            EXPECT_EQ(normalize("about " + spoken + " of them"),
                      "about " + std::to_string(tens.value + ones.value) + " of them");
        }
    }
}

TEST(EnUSPackNormalization, EveryNumberWordBeforeEveryUnit) {
    for (const auto& number : en_us_tables::numberWords()) {
        for (const auto unit : en_us_tables::units()) {
            // Two spaces go in and one comes out, so extra space between number and unit must not
            // stop the match or remain in the result: "wait five  minutes" becomes "wait 5
            // minutes".
            const std::string spoken = std::string(number.from) + "  " + std::string(unit);
            std::string expected = std::string(number.to) + " " + std::string(unit);
            EXPECT_EQ(normalize("wait " + spoken), "wait " + expected) << spoken;
        }
    }
}

TEST(EnUSPackNormalization, WorkedExamples) {
    // The order of the steps shows in the results. Compounds become digits before money is
    // handled, so "twenty five dollars" ends as "$25"; a single number word is converted
    // afterwards, so "five dollars" stops at "5 dollars". Times accept "PM" and "pm" but not "Pm",
    // hyphenated numbers stay as they are, and "one" and "thirty" are left alone before a unit.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"twenty one", "21"},
        {"Ninety Nine", "99"},
        {"twenty five dollars", "$25"},
        {"it cost 1,500 dollars", "it cost $1,500"},
        {"2.50 dollars each", "$2.50 each"},
        {"12,500,000 dollars", "$12,500,000"},
        {"up 2.5 percent", "up 2.5%"},
        {"1,200 percent", "1,200%"},
        {"1 Dollar", "$1"},
        {"five dollars", "5 dollars"},
        {"50 percent", "50%"},
        {"50 Percent", "50%"},
        {"twenty percent", "20 percent"},
        {"meet at 3 30 PM", "meet at 3:30 PM"},
        {"3 30pm", "3:30 pm"},
        {"3 30 Pm", "3 30 Pm"},
        {"twenty minutes", "20 minutes"},
        {"Five Minutes", "5 minutes"},
        {"twenty-one days", "twenty-one days"},
        {"forty-five minutes", "forty-five minutes"},
        {"thirty minutes", "thirty minutes"},
        {"twenty-one", "twenty-one"},
        {"one hour", "one hour"},
        {"someone is done", "someone is done"},
        // Part of a longer spoken number: left as said rather than half converted.
        {"twenty twenty four was good", "twenty twenty four was good"},
        {"one hundred twenty five minutes", "one hundred twenty five minutes"},
        {"twenty four seven", "twenty four seven"},
        {"twenty four thousand", "twenty four thousand"},
        {"a hundred and sixty two pounds", "a hundred and sixty two pounds"},
        {"two thousand and five minutes", "two thousand and five minutes"},
        {"bread and twenty minutes", "bread and 20 minutes"},
    };
    // An "and" blocks conversion when a number comes before it, as in "a hundred and sixty two
    // pounds", but not after an ordinary word, as in "bread and twenty minutes".
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(normalize(input), expected) << input;
    }
}

TEST(EnUSPackOperations, AsynchronousOperationsAndLookups) {
    BuiltinEnUSPack pack;
    EXPECT_EQ(pack.languageCode(), "en-US");
    EXPECT_EQ(pack.displayName(), "English (US)");
    EXPECT_EQ(pack.version(), "1.0.0");
    EXPECT_EQ(pack.sizeBytes(), 0);
    // These calls go through the object and its awaited results, yet must follow the same rules as
    // the static functions used above.
    EXPECT_EQ(await(pack.applyCorrections("dont go")), "don't go");
    EXPECT_EQ(await(pack.applyITN("twenty two")), "22");
    // The text comes back unexpanded even for a domain that the pack has keywords for.
    EXPECT_EQ(pack.expandAbbreviations("asap", "business"), "asap");

    // A word needs at least two characters and at least one letter, not necessarily a Latin one:
    // "x1" qualifies, "x" is too short and "42" has no letter.
    EXPECT_TRUE(pack.isKnownWord("ok"));
    EXPECT_TRUE(pack.isKnownWord("x1"));
    EXPECT_TRUE(pack.isKnownWord("नम"));
    EXPECT_FALSE(pack.isKnownWord("a"));
    EXPECT_FALSE(pack.isKnownWord("x"));
    EXPECT_FALSE(pack.isKnownWord("42"));

    EXPECT_EQ(pack.domainKeywords("programming").size(), 20u);
    EXPECT_EQ(pack.domainKeywords("medical").front(), "patient");
    EXPECT_EQ(pack.domainKeywords("business").back(), "milestone");
    // Domain names are matched in their exact letter case, and an unknown one gives an empty list
    // rather than an error.
    EXPECT_TRUE(pack.domainKeywords("Programming").empty());
    EXPECT_TRUE(pack.domainKeywords("cooking").empty());
}

}  // namespace
}  // namespace dovren
