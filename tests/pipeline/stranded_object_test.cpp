/*
 * Checks the detection of clauses whose verb or preposition lacks its object because a noun before
 * the clause supplies it, as in "the shop we went to". The parameterised test splits a clause into
 * words and asks strandsObject about it directly, with one table for prepositions and one for
 * verbs such as "give" and "do". The last test runs whole texts through markSentenceBoundaries,
 * where a stranded clause must not be cut off from its noun. Both tables pair stranded clauses
 * with close neighbours that are complete, so loosening or tightening the rule shows up on one
 * side or the other.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pipeline/SentenceBoundaries.h"
#include "pipeline/StrandedObject.h"

namespace dovren::pipeline {
namespace {

// The words from the subject on, and whether the clause leaves an object to the noun before it.
struct StrandCase {
    const char* clause;
    bool strands;
    // Prints the clause in a failure message, so the failing row can be found by its text.
    friend std::ostream& operator<<(std::ostream& out, const StrandCase& c) {
        return out << '"' << c.clause << '"';
    }
};

class StrandsObjectTest : public testing::TestWithParam<StrandCase> {};

// The clause is split at whitespace alone, so "they're" stays one word. Index 0 is the subject,
// since every row starts there; a row with words in front of the subject would test something
// else.
TEST_P(StrandsObjectTest, ReadsTheClauseFromItsSubject) {
    std::istringstream in(GetParam().clause);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    EXPECT_EQ(sentence::strandsObject(words, 0), GetParam().strands);
}

// What follows the preposition matters: in "we went to in devon" the word after "to" is another
// preposition, so "to" has no object, while "the beach" fills that place in the false row. The
// verb matters as well: "we lived in" strands, but "we moved in it's lovely" does not, although
// both have "in" with no object after it.
INSTANTIATE_TEST_SUITE_P(
    PrepositionWithoutItsObject, StrandsObjectTest,
    testing::Values(StrandCase{"we went to in devon", true},
                    StrandCase{"we talked about they're affecting my sleep", true},
                    StrandCase{"i was stuck in ran almost an hour", true},
                    StrandCase{"we used to go to as kids", true},
                    StrandCase{"you would like the parcel sent to", true},
                    StrandCase{"they didn't sign up for", true},
                    StrandCase{"you grew up in we're doing a project", true},
                    StrandCase{"we lived in", true},
                    // The object is there, or the preposition is a particle or idiom.
                    StrandCase{"we went to the beach in devon", false},
                    StrandCase{"we moved in it's lovely", false},
                    StrandCase{"if you want to we can go", false},
                    StrandCase{"he's had a cough for over two weeks", false},
                    StrandCase{"we're stuck at home for at least a week", false},
                    StrandCase{"it's active from today", false},
                    StrandCase{"i've got photos from when we collected it", false},
                    StrandCase{"you'll sit with the sopranos to start with", false},
                    StrandCase{"we'll be open until eight with mulled wine", false},
                    // A passive keeps its preposition; a clause or "what" inside brings its own
                    // object.
                    StrandCase{"they're paid for already", false},
                    StrandCase{"she said there's nothing to worry about", false},
                    StrandCase{"i don't even know what to ask for", false}));

// Here the missing object belongs to the verb. In "they gave our mother during the two weeks" the
// mother is the receiver and nothing given is named; adding "a lovely send off" completes the
// clause. For "do", the clause "we can do about it" strands, while "what to do" and "nothing to
// do" carry their object in front of the verb.
INSTANTIATE_TEST_SUITE_P(
    NothingGivenOrDone, StrandsObjectTest,
    testing::Values(StrandCase{"they gave our mother during the two weeks", true},
                    StrandCase{"you gave ellie before her exams", true},
                    StrandCase{"i was given last year", true}, StrandCase{"i was sent", true},
                    StrandCase{"i was sent to the wrong desk", false},
                    StrandCase{"we can do about it", true}, StrandCase{"i can do to help", true},
                    StrandCase{"they gave our mother a lovely send off", false},
                    StrandCase{"i was given a new date", false},
                    StrandCase{"i'll do as you suggest", false},
                    StrandCase{"we need to decide what to do today", false},
                    StrandCase{"she's been sitting with nothing to do for two days", false}));

// Through the sentence finder: the clause stays with its noun, and a clause with its objects
// still opens a sentence of its own.
TEST(StrandedObjectBoundaryTest, ClauseStaysWithItsNoun) {
    // A wrong split would put a full stop after "shop". The expected text equals the input, which
    // also shows that this function adds neither capitals nor a closing mark.
    EXPECT_EQ(
        markSentenceBoundaries("tom keeps asking about the ice cream shop we went to in devon"),
        "tom keeps asking about the ice cream shop we went to in devon");
    // The stranded "to" is the last word, so the clause must be recognised with nothing after it.
    EXPECT_EQ(markSentenceBoundaries("could you confirm the address you would like the parcel "
                                     "sent to"),
              "could you confirm the address you would like the parcel sent to");
    // Two clauses start with "you", and just one opens a sentence. "you gave my father in his last
    // weeks" names no gift and stays with "the care", while "you were so patient with us" is
    // complete and gets the full stop before it.
    EXPECT_EQ(markSentenceBoundaries("thank you for the care you gave my father in his last weeks "
                                     "you were so patient with us"),
              "thank you for the care you gave my father in his last weeks. you were so patient "
              "with us");
    // "much" is what "do" lacks, so no break may fall before "we can do about it".
    EXPECT_EQ(markSentenceBoundaries("the rent goes up in april and there isn't much we can do "
                                     "about it"),
              "the rent goes up in april and there isn't much we can do about it");
}

}  // namespace
}  // namespace dovren::pipeline
