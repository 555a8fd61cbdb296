/*
 * Tests how a spoken self-correction is carried out in the text: a marker such as "scratch that",
 * "actually" or "no" makes LLMEnhancer take back earlier words and let the following ones stand in
 * their place. The sentence cases form two opposing sets, one that must be rewritten and one where
 * the same markers are ordinary speech and must stay. The remaining tests check the regular
 * expressions and the word helpers that recognise correction pairs, numbers and whole words.
 */
#include <gtest/gtest.h>

#include "pipeline/CourseCorrectionWords.h"
#include "pipeline/LLMEnhancer.h"

namespace dovren {
namespace {

struct CourseCase {
    const char* input;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& out, const CourseCase& c) {
        return out << '"' << c.input << '"';
    }
};

class CourseCorrectionTest : public testing::TestWithParam<CourseCase> {};

// The text is the only input and the comparison is exact, so a space or comma left behind by a
// removed marker fails the case.
TEST_P(CourseCorrectionTest, Corrects) {
    EXPECT_EQ(LLMEnhancer::shared().applyCourseCorrection(GetParam().input), GetParam().expected);
}

// If the words after the marker can stand for some before it, just those are replaced: "moved to
// Tuesday, scratch that, Wednesday" keeps "moved to". Otherwise the sentence before the marker
// goes, so "send it to John scratch that send it to Mary" leaves "send it to Mary". A line break
// also limits the reach: "line one" is removed, but the break before "line two" stays. With
// several markers the results build up: "Monday, sorry, Tuesday at 3 actually 4" gets a new day
// and then a new hour.
INSTANTIATE_TEST_SUITE_P(
    TakesBackWhatWasSaid, CourseCorrectionTest,
    testing::Values(
        CourseCase{"send it to John scratch that send it to Mary", "send it to Mary"},
        CourseCase{"Scratch that", ""}, CourseCase{"forget it, never mind", ""},
        CourseCase{"Meet at 3 actually 4", "Meet at 4"},
        CourseCase{"Tuesday actually Wednesday", "Wednesday"},
        CourseCase{"We meet on Tuesday, actually Wednesday.", "We meet on Wednesday."},
        CourseCase{"that is right actually", "that is right actually"},
        CourseCase{"I mean scratch that go", "go"}, CourseCase{"meet at 3 no wait 4", "meet at 4"},
        CourseCase{"meet at five, no, six", "meet at six"},
        CourseCase{"The party is on Friday, no, Saturday.", "The party is on Saturday."},
        CourseCase{"At 3 o'clock no 5", "at 5"}, CourseCase{"at 3 wait 4", "at 4"},
        // A time said as hours and minutes is replaced whole; its minutes alone by a number.
        CourseCase{"the kickoff is at 9 30 no 10 30", "the kickoff is at 10 30"},
        CourseCase{"the kickoff is 9 30 no 10 30", "the kickoff is 10 30"},
        CourseCase{"the kickoff is at 9:30 no 10:30", "the kickoff is at 10:30"},
        CourseCase{"the kickoff is at 9 30 no 45", "the kickoff is at 9 45"},
        CourseCase{"call me at 6 30 no 7", "call me at 7"},
        CourseCase{"call me at 6 30 no seven", "call me at seven"},
        CourseCase{"line one\nscratch that\nline two", "\nline two"},
        // The separating punctuation goes with the marker.
        CourseCase{"Send it to John. Scratch that. Send it to Mary.", "Send it to Mary."},
        CourseCase{"Call Tom, sorry, Tim", "Call Tim"},
        CourseCase{"Ask John, I mean Jim, to call me.", "Ask Jim to call me."},
        CourseCase{"It costs $40, correction, $45.", "It costs $45."},
        // Only the sentence the phrase stands in is taken back.
        CourseCase{"Dear John, the report is attached. Please review it by Friday. The "
                   "meeting moved to Tuesday, scratch that, Wednesday.",
                   "Dear John, the report is attached. Please review it by Friday. The "
                   "meeting moved to Wednesday."},
        CourseCase{"The report is attached. Call me at noon, never mind.",
                   "The report is attached."},
        CourseCase{"go to the store no wait the park", "go to the park"},
        // A phrase said again in the same shape: a clause, a noun phrase, a phrase of place, a
        // verb after a modal.
        CourseCase{"it was blue actually it was green", "it was green"},
        CourseCase{"I think it was blue, actually, it was green", "I think it was green"},
        CourseCase{"let's order the pasta no the pizza", "let's order the pizza"},
        CourseCase{"let's order the pasta, no, the pizza", "let's order the pizza"},
        CourseCase{"send the file to marketing actually to sales", "send the file to sales"},
        CourseCase{"put it in the box no in the drawer", "put it in the drawer"},
        CourseCase{"we can meet I mean talk tomorrow", "we can talk tomorrow"},
        CourseCase{"you should call actually email her", "you should email her"},
        // Each correction in turn.
        CourseCase{"Meet on Monday, sorry, Tuesday at 3 actually 4.", "Meet on Tuesday at 4."},
        CourseCase{"", ""}));

// Phrases that are only part of ordinary speech, and markers inside other words.
INSTANTIATE_TEST_SUITE_P(
    LeavesOrdinarySentences, CourseCorrectionTest,
    testing::Values(
        CourseCase{"I meant to call you", "I meant to call you"},
        CourseCase{"This is factually correct", "This is factually correct"},
        CourseCase{"I actually think so", "I actually think so"},
        CourseCase{"it's actually fine", "it's actually fine"},
        CourseCase{"My phone actually works now", "My phone actually works now"},
        CourseCase{"She met a man who was actually worthy of him.",
                   "She met a man who was actually worthy of him."},
        CourseCase{"I'm sorry I'm late", "I'm sorry I'm late"},
        CourseCase{"Sorry, I'm late", "Sorry, I'm late"},
        CourseCase{"Actually, I think so", "Actually, I think so"},
        CourseCase{"I mean, I was always wary of him.", "I mean, I was always wary of him."},
        CourseCase{"We left on Monday. Actually Tuesday was better.",
                   "We left on Monday. Actually Tuesday was better."},
        CourseCase{"The correction was applied", "The correction was applied"},
        CourseCase{"Don't forget that the meeting is at 3",
                   "Don't forget that the meeting is at 3"},
        CourseCase{"Please delete that file", "Please delete that file"},
        CourseCase{"Select the line and delete that", "Select the line and delete that"},
        CourseCase{"There was no wait at all", "There was no wait at all"},
        CourseCase{"Never mind the weather, we go.", "Never mind the weather, we go."},
        CourseCase{"I have no idea", "I have no idea"},
        CourseCase{"I told John no Mike would come", "I told John no Mike would come"},
        CourseCase{"Is it 3? No, 4.", "Is it 3? No, 4."},
        CourseCase{"I did not go but she did", "I did not go but she did"},
        CourseCase{"it is not red but blue", "it is not red but blue"},
        CourseCase{"It is not peripheral but central.", "It is not peripheral but central."},
        CourseCase{"a scratchthat b", "a scratchthat b"},
        CourseCase{"I mean, it's fine", "I mean, it's fine"},
        CourseCase{"no, the pizza was cold", "no, the pizza was cold"},
        CourseCase{"let's order the pasta no the pizza was cold",
                   "let's order the pasta no the pizza was cold"},
        CourseCase{"I can help actually quite a lot", "I can help actually quite a lot"},
        CourseCase{"we can go no problem", "we can go no problem"},
        CourseCase{"I went to the gym actually to work out",
                   "I went to the gym actually to work out"},
        CourseCase{"I was tired actually I went home", "I was tired actually I went home"},
        CourseCase{"we need to leave actually now", "we need to leave actually now"},
        CourseCase{"we have no milk no bread and no eggs", "we have no milk no bread and no eggs"},
        CourseCase{"the answer is no the question is why",
                   "the answer is no the question is why"}));

// The deletion expressions carry no names, so the source text is printed to show which one failed
// to compile.
TEST(CourseCorrectionTablesTest, EveryPatternCompiles) {
    for (const auto& regex : LLMEnhancer::deletionRegexes()) {
        EXPECT_TRUE(regex.isValid()) << regex.source();
    }
    EXPECT_TRUE(LLMEnhancer::clockTimePattern().isValid());
}

// Both words of a pair have to be of the same kind, such as two weekdays, two numbers or two
// names. "Tuesday" with "3" mixes kinds and is refused, and so are capitalised ordinary words like
// "The" and "These". A trailing comma or a leading currency sign does not hide the kind, so
// "Tuesday," and "$6" still pass.
TEST(CourseCorrectionWordsTest, TellsCorrectionsFromOrdinaryWords) {
    using namespace pipeline;
    EXPECT_TRUE(isCorrectionPair("Tuesday,", "Wednesday"));
    EXPECT_TRUE(isCorrectionPair("3", "4"));
    EXPECT_TRUE(isCorrectionPair("five", "$6"));
    EXPECT_TRUE(isCorrectionPair("Tom", "Tim"));
    EXPECT_FALSE(isCorrectionPair("Tom", "Tim", false));
    EXPECT_TRUE(isCorrectionPair("Monday", "Tuesday", false));
    EXPECT_FALSE(isCorrectionPair("I", "think"));
    EXPECT_FALSE(isCorrectionPair("it's", "fine"));
    EXPECT_FALSE(isCorrectionPair("red", "the"));
    EXPECT_FALSE(isCorrectionPair("phone", "works"));
    EXPECT_FALSE(isCorrectionPair("peripheral", "central"));
    EXPECT_FALSE(isCorrectionPair("Tuesday", "3"));
    EXPECT_FALSE(isCorrectionPair("The", "These"));
    EXPECT_FALSE(isCorrectionPair("", "Mary"));
    for (const char* number : {"5", "4.5", "10:30", "Six", "twenty,"}) {
        EXPECT_TRUE(isNumberWord(number)) << number;
    }
    // A digit or number word inside something larger does not count, so "v2" and "one's" are
    // refused although "twenty," with its comma is accepted.
    for (const char* word : {"idea", "no", "", "v2", "one's"}) {
        EXPECT_FALSE(isNumberWord(word)) << word;
    }
    // Matching goes by whole words: "like" is found between commas but not in "unlikely", and "no"
    // is not found in "know".
    EXPECT_TRUE(mentionsWord("it was, like, huge", "like"));
    EXPECT_TRUE(mentionsWord("no", "no"));
    EXPECT_FALSE(mentionsWord("unlikely to know", "like"));
    EXPECT_FALSE(mentionsWord("i know", "no"));
}

}  // namespace
}  // namespace dovren
