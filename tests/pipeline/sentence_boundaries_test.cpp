/*
 * Pins down, with everyday English phrases, when text without punctuation counts as a question,
 * where a full stop or question mark has to go inside it, and when a verb leaves its object to an
 * earlier noun. Loops over phrases check the yes-or-no functions, tables of input and expected
 * output drive the marking of whole texts, and nested loops glue parts together and check the
 * place of one mark. Many rows come in near pairs that differ by a word or two yet need opposite
 * answers, so a change to a rule has to hold for both sides. The tests share no state and may run
 * in any order.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pipeline/ClauseShape.h"
#include "pipeline/SentenceBoundaries.h"

namespace dovren::pipeline {
namespace {

// Two lists meet here: phrases that must open a question, then phrases that begin with the same
// words and must not. The first word alone therefore cannot settle the answer. "have you seen it"
// asks and "have a good day" wishes; "what happened" asks and "what happened was a mistake"
// states, although the second contains the whole of the first. A rule that is loosened to accept
// one more question should be tried against the second list, and a rule that is tightened against
// the first.
TEST(OpensQuestionTest, QuestionWordsAndInvertedAuxiliaries) {
    // None of these phrases ends in a question mark, so the answer has to come from the words and
    // their order. "Could you send me the file" and "Which one do you want" start with a capital
    // while the others do not, so case must make no difference. "why" stands alone, so a single
    // word has to be enough. The phrases that begin with "or", "so" and "and" need the conjunction
    // passed over: in "so where is the file" the question starts at the second word.
    for (const char* question : {
             "can you send me the file",
             "Could you send me the file",
             "is the meeting at five",
             "has security been told",
             "does it work",
             "have you seen it",
             "what time is it",
             "how many people are coming",
             "where did you go",
             "why not",
             "how about lunch",
             "what's the plan",
             "Which one do you want",
             "why",
             // The question word is the subject, or a conjunction comes first.
             "what happened",
             "who wants pizza",
             "what time works for you",
             "who called you yesterday",
             "how many people came to the party",
             "or should we wait",
             "so where is the file",
             "and what did she say",
             "so is it ready",
         }) {
        // EXPECT_TRUE records a failure and lets the loop go on, so one run reports each phrase in
        // the list that is misread and not just the first. The macro by itself would print the
        // expression with the variable's name, the same text for each turn of the loop; streaming
        // the phrase after it is what tells the failures apart.
        EXPECT_TRUE(opensQuestion(question)) << question;
    }
    for (const char* statement : {
             "so let us work together and do it now",
             "she met a man who was worthy of him",
             "which is why I bought the film",
             "when I get home I will call you",
             "what we need is more time",
             "do the dishes",
             "have a good day",
             "may the best team win",
             "So is everyone who is born of the Spirit",
             "I wonder what time it is",
             "what I need is rest",
             "what the team needs is rest",
             "what happened was a mistake",
             "which makes sense",
             "what a day",
             "so do I",
             "and then we left",
             "",
         }) {
        // For the empty string the streamed phrase adds nothing to the message, so a failure
        // reported here with no phrase after it belongs to that entry. As with the list before,
        // the check does not stop the loop, and the statements after a misread one are still
        // tried.
        EXPECT_FALSE(opensQuestion(statement)) << statement;
    }
}

// A sentence that ends in a short question of its own asks; statements whose last words look
// like one stay statements.
TEST(AsksQuestionTest, ShortQuestionAtTheEnd) {
    // Unlike the openings tested before, the question here may start well into the text: "hello
    // how are you" only begins to ask at its second word, and "i have to work late so what time is
    // it" after a whole clause. The list also takes in questions that have no question word or
    // leading auxiliary, such as "you coming to the party", "any questions" and "fancy it". Where
    // a name could be read as an auxiliary, as in "hi will can you cover my shift", the name has
    // to be passed over so that "can you" is seen.
    for (const char* question :
         {"hello how are you", "hey how is it going",
          "we need the report by thursday is that possible", "i will send it tomorrow is that ok",
          "we meet at noon does that work", "can you send it",
          // Asked in the main clause, after "so", or shortened.
          "if you are free on thursday what time works for you",
          "since you are in town would you like to meet", "i have to work late so what time is it",
          "any idea when it ships", "anyone know a good plumber", "you coming to the party",
          // After a greeting and a name, in the main clause.
          "hi simon when you get a chance could you approve my holiday request",
          "hello anna if you are free would you like to meet",
          // A modal before a noun phrase and a bare verb.
          "will the paint you picked be too bright", "can you check if the room is free",
          // Asked of whoever did something, and plans without a verb.
          "could whoever does the coffee run buy more milk", "any plans for saturday night",
          // An auxiliary before its subject after "but".
          "sorry to nag but have you booked the venue yet",
          "i know it's short notice but are you free on friday",
          "no rush but when you're free could you look over the budget",
          // After a word that adds a point, and with "a" opening the subject after a modal.
          "also can you bring the spare key", "anyway how did the interview go",
          "would an afternoon slot suit you better", "could a porter take our bags up",
          // A possessive pronoun for the subject, and "have" before a participle.
          "did yours arrive on time", "is mine still in your car", "have the invoices been paid",
          "have the builders finished the roof",
          // Fragments asking for something, a coming day for the subject, and greetings that
          // call someone by a title, "there" or the name "will".
          "any tips for getting paint off a carpet", "any takers for the spare ticket",
          "would next thursday suit you", "hello coach patel is there training on monday",
          "hi coach what time is kick off", "hi there is it okay to park on the verge",
          "hi will can you cover my shift", "will the room we booked have a view",
          "will the kids need their swimming things",
          // "something" after "has", family, a plural before a participle, "do" with a noun
          // phrase and its verb.
          "has something gone wrong with the printer", "is grandad feeling better",
          "mum can you feed the cat tonight", "are pets allowed on the tour",
          "do the neighbours know about the party", "fancy it", "still on for friday night",
          // The same again at a coming time.
          "any advice on what to look for", "any other ideas for friday", "any questions",
          "same time next week", "same again next year", "same time tomorrow"}) {
        // Only a yes or no for the whole text is checked here, not where its question begins. The
        // two readings are held apart on purpose by the expectations: "we need the report by
        // thursday is that possible" has to count as asking, while a later table expects the close
        // relation "we need it by thursday is that possible" to come back from
        // markSentenceBoundaries with no mark in it. So a text may ask without a break being put
        // before its question.
        EXPECT_TRUE(asksQuestion(question)) << question;
    }
    // Near twins of the questions in the loop before. "any questions" asks but "any questions just
    // ask" does not; "same time next week" proposes a time but "same time next door" does not;
    // "have the builders finished the roof" has a participle with an object, while "have the kids
    // ready by eight" is a request. The finest pair ends alike: "is that possible" asks after "we
    // need the report by thursday", which already has its verb, but in "the answer is that simple"
    // the "is" belongs to "the answer", which has no other verb.
    for (const char* statement :
         {"that's what did it", "the good news is it works", "so that is it",
          "I know what you mean", "I think that is fine", "tell me how you are",
          "we can do it if that is ok", "the answer is that simple", "I know how it works",
          // Conditions with the auxiliary first, requests, and questions a verb takes.
          "should you have any questions please let me know", "had i known i would have come",
          "were it not for you we would have lost", "do it now", "have it your way",
          "did it all by myself", "if you know what happened tell me",
          "if you tell me where the file is i will get it", "anyone else is welcome",
          // "will" before a subject and "is" or "keeps" is a name.
          "hi will the spreadsheet keeps saying it's read only",
          "hi will the paint you picked was too bright", "any plans we make will have to wait",
          "we looked everywhere but could not find it", "the van is old but it is reliable",
          "also we need more milk", "did a great job on the stall", "have a safe drive home",
          "have your ticket ready", "have the kids ready by eight",
          "any suggestions we get will be read out", "hi there are two parcels for you",
          "hi will the printer is jammed again", "hi will the client loved the first draft",
          "hey will the plumber needs a key", "mum was the last to leave",
          "do the dishes before you go out", "still on the bus", "any questions just ask",
          "same time as usual", "same time next door"}) {
        EXPECT_FALSE(asksQuestion(statement)) << statement;
    }
}

// Here the text may hold several sentences, already divided by a mark or a line break, and only
// the last of them counts. The test carries the same suite name as the first one in the file, so a
// filter of OpensQuestionTest.* runs both although they call different functions.
TEST(OpensQuestionTest, LastSentenceDecides) {
    // The statement before the full stop must not hide the question after it. What remains after
    // the stop is "can you send it", which the list for asksQuestion also expects to ask, and
    // there is no question mark in the text that could give the answer away. The last sentence
    // starts with a small letter, so the divide cannot depend on a capital.
    EXPECT_TRUE(lastSentenceAsksQuestion("It was fine. can you send it"));
    // The same two halves in the other order turn the answer round. "Can you send it?" is a
    // question and even has its mark, but it is not the last sentence; "it was fine" is, so the
    // result is false. A search for a question mark anywhere in the text would pass the line
    // before it by other means and fail this one.
    EXPECT_FALSE(lastSentenceAsksQuestion("Can you send it? it was fine"));
    // No punctuation here at all: the two parts are set apart by a newline alone, and the last
    // line is "how are you". The answer has to be true although the text as a whole begins with a
    // plain "Line one", so the words at the very start must not decide.
    EXPECT_TRUE(lastSentenceAsksQuestion("Line one\nhow are you"));
}

// One row for the table-driven tests of markSentenceBoundaries. It is an aggregate, which is what
// lets rows be written as BoundaryCase{"input", "expected"}; declaring a constructor would end
// that, and swapping the two members would silently exchange the text given and the text wanted,
// since both have the same type. The rows hold bare pointers, which suits string literals because
// they live as long as the program. A pointer into a temporary std::string would dangle, as
// GoogleTest keeps the rows and uses them only when the tests run.
struct BoundaryCase {
    // The text as it goes in, for the most part in small letters and without marks. A few rows
    // bring punctuation of their own, and it matters: the comma in "yes, i will come tomorrow
    // morning" stays, while the one in "the plan is good, we can start now" gives way to a full
    // stop. Others bring finished sentences, a newline or runs of several spaces, which have to
    // come through as they are.
    const char* input;
    // The whole text wanted back, not just the place of a break. A row that must stay one sentence
    // repeats its input here. The closing words get no mark even when they ask: "i finished the
    // report can you check it" becomes "i finished the report. can you check it", with nothing
    // after "it". The word after a new mark keeps its small letter. The mark itself suits the
    // sentence it closes and not the one that follows, so "where did you put the keys" gets a
    // question mark before "i can't find them".
    const char* expected;
    // GoogleTest uses this to show the row when it describes a parameterised test or reports that
    // one failed. Without a way to print the type it falls back to dumping the object's bytes,
    // which here would be two pointers and tell the reader nothing. As a friend defined inside the
    // struct it is found through the argument's type, so it needs no declaration elsewhere. It has
    // to return the stream it was given, as the library may go on writing to it.
    friend std::ostream& operator<<(std::ostream& out, const BoundaryCase& c) {
        // Only the input is written, as that is enough to find the row by searching the file; the
        // expected text appears in the message of the failed comparison anyway. The quotes show
        // where the text starts and stops. A newline inside the input is written as it is, so the
        // row that holds two lines is also printed over two.
        return out << '"' << c.input << '"';
    }
};

// An empty fixture whose one job is to give the test body GetParam() and to tie the tables to it
// by name. GoogleTest puts a table's prefix before the suite name, so rows run as, for example,
// RunOnText/MarkSentenceBoundariesTest.Marks/0, counted from zero. Plain tests further down use
// the same suite name with no prefix. A filter that should catch both therefore needs a wildcard
// in front, as in *MarkSentenceBoundariesTest.*, and the prefixes given to the tables must differ
// from one another.
class MarkSentenceBoundariesTest : public testing::TestWithParam<BoundaryCase> {};

// Runs once for each row of each table that names this suite, with a fresh fixture object each
// time, so one failing row does not keep the others from running. Some texts stand in more than
// one place: "hey just checking in did you get a chance to look" is in the first table and again
// among the clause ends that look open. Anyone who changes what is wanted for such a text has to
// change each copy, or two rows will demand different things and one must fail.
TEST_P(MarkSentenceBoundariesTest, Marks) {
    // The comparison is exact, so a missing mark, an extra one, a wrong kind of mark and a changed
    // space all fail alike. That is why a row such as "one  two   three    four" is of use: it
    // fails if the text is split into words and joined again with single spaces. The result is a
    // string object, so comparing it with the row's pointer compares characters and not addresses.
    EXPECT_EQ(markSentenceBoundaries(GetParam().input), GetParam().expected);
}

// The basic table: a finished clause followed by a second one, with most rows split in two. In "we
// tried hard however it failed again" the first clause is whole after "hard", so the stop goes
// there and "however" opens the next. "yes, i will come tomorrow morning" is the counterweight
// that must not be split at its comma, because "yes" is no clause. A row added in the middle moves
// the number of those after it, which changes the names under which they run; one added at the end
// leaves the names alone.
INSTANTIATE_TEST_SUITE_P(
    RunOnText, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"could you send me the file i will review it tomorrow",
                     "could you send me the file? i will review it tomorrow"},
        BoundaryCase{"i finished the report we can discuss it tomorrow",
                     "i finished the report. we can discuss it tomorrow"},
        BoundaryCase{"i sent the file you should check it today",
                     "i sent the file. you should check it today"},
        BoundaryCase{"thanks for the update i'll take a look tonight",
                     "thanks for the update. i'll take a look tonight"},
        BoundaryCase{"that sounds good we can start now", "that sounds good. we can start now"},
        BoundaryCase{"where did you put the keys i can't find them",
                     "where did you put the keys? i can't find them"},
        BoundaryCase{"i finished the report can you check it",
                     "i finished the report. can you check it"},
        BoundaryCase{"that is fine what time should we meet",
                     "that is fine. what time should we meet"},
        BoundaryCase{"we tried hard however it failed again",
                     "we tried hard. however it failed again"},
        BoundaryCase{"yes, i will come tomorrow morning", "yes, i will come tomorrow morning"},
        BoundaryCase{"the plan is good, we can start now", "the plan is good. we can start now"},
        BoundaryCase{"in the end i fixed it we can ship tomorrow",
                     "in the end i fixed it. we can ship tomorrow"},
        BoundaryCase{"hey just checking in did you get a chance to look",
                     "hey just checking in. did you get a chance to look"},
        BoundaryCase{"have a nice day we will see you soon",
                     "have a nice day. we will see you soon"},
        BoundaryCase{"we should leave early however the bus is late",
                     "we should leave early. however the bus is late"},
        // "at all" takes no clause on it, but "anything at all" does.
        BoundaryCase{"the tomatoes didn't ripen at all the beans were fine though",
                     "the tomatoes didn't ripen at all. the beans were fine though"},
        BoundaryCase{"just say if there's anything at all we can do to help",
                     "just say if there's anything at all we can do to help"},
        // "otherwise" closes what would have happened; elsewhere it leads the alternative.
        BoundaryCase{"the whole evening would have fallen apart otherwise you were brilliant",
                     "the whole evening would have fallen apart otherwise. you were brilliant"},
        BoundaryCase{"we would have missed the train otherwise please let me pay you back",
                     "we would have missed the train otherwise. please let me pay you back"},
        BoundaryCase{"please confirm the booking by friday otherwise let me know",
                     "please confirm the booking by friday. otherwise let me know"},
        BoundaryCase{"just add a bit more about social media otherwise it's ready to go",
                     "just add a bit more about social media. otherwise it's ready to go"},
        // A superlative after "the very" or "the single" is the phrase's.
        BoundaryCase{"please give him our very best wishes for the new job",
                     "please give him our very best wishes for the new job"},
        // "one" takes a clause on it, but none that "however" opens.
        BoundaryCase{"the new printer is quicker than the old one however it jams every morning",
                     "the new printer is quicker than the old one. however it jams every morning"},
        BoundaryCase{"the meeting moved to friday why did nobody tell me",
                     "the meeting moved to friday. why did nobody tell me"},
        BoundaryCase{"what do you think about the new design i like the colours",
                     "what do you think about the new design? i like the colours"},
        BoundaryCase{"did you get my message i sent it this morning",
                     "did you get my message? i sent it this morning"}));

// "I think" before a question or the end, and "I'm afraid" after news, close the clause before.
INSTANTIATE_TEST_SUITE_P(
    HedgesAfterTheClause, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"it was a hundred pounds each but still worth it i think did you get yours",
                     "it was a hundred pounds each but still worth it i think. did you get yours"},
        BoundaryCase{"the carol service is on sunday and he would enjoy it i think",
                     "the carol service is on sunday and he would enjoy it i think"},
        BoundaryCase{"morning kev bad news i'm afraid the stirling site has lost power",
                     "morning kev bad news i'm afraid. the stirling site has lost power"}));

// "it", "you" and "please" before a clause with a subject of its own end the clause before;
// before a verb, or "it" after "did", they open the next.
INSTANTIATE_TEST_SUITE_P(
    ObjectBeforeNewClause, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"the bulb has gone and i can't reach it could you send someone round",
                     "the bulb has gone and i can't reach it. could you send someone round"},
        BoundaryCase{"please empty the bin after you use it it's a fire risk otherwise",
                     "please empty the bin after you use it. it's a fire risk otherwise"},
        BoundaryCase{"how is the new job treating you are they working you hard",
                     "how is the new job treating you? are they working you hard"},
        BoundaryCase{"a table for two at eight please we'll be there on time",
                     "a table for two at eight please. we'll be there on time"},
        BoundaryCase{"nobody has replied i would like a full refund please regards martin shaw",
                     "nobody has replied. i would like a full refund please. regards martin shaw"},
        BoundaryCase{"the franking machine has been updated with the new postage rates it did it "
                     "automatically overnight you don't need to do anything",
                     "the franking machine has been updated with the new postage rates. it did it "
                     "automatically overnight. you don't need to do anything"},
        BoundaryCase{"the hire car has a scratch on the door it was there when we picked it up",
                     "the hire car has a scratch on the door. it was there when we picked it up"}));

// A clause that has closed (on a time, a number, what follows "be", an adverb or an object) and
// a new subject, request, question, comment or sign-off after it.
INSTANTIATE_TEST_SUITE_P(
    AfterAClosedClause, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"the meeting was moved to thursday the room is the same",
                     "the meeting was moved to thursday. the room is the same"},
        BoundaryCase{"can we move the call to three something came up at two",
                     "can we move the call to three? something came up at two"},
        BoundaryCase{"hi omar when are you fixing the gate the latch has gone again",
                     "hi omar when are you fixing the gate? the latch has gone again"},
        BoundaryCase{"the bridge on main street is closed take the long way around",
                     "the bridge on main street is closed. take the long way around"},
        BoundaryCase{"the forecast says rain all weekend remember to pack your wellies",
                     "the forecast says rain all weekend. remember to pack your wellies"},
        BoundaryCase{"i'll remember to pack your wellies", "i'll remember to pack your wellies"},
        BoundaryCase{"we shipped the update this morning so far there have been no complaints",
                     "we shipped the update this morning. so far there have been no complaints"},
        BoundaryCase{"the printer is fixed thanks", "the printer is fixed. thanks"},
        BoundaryCase{"bring your passport on monday security will ask for photo id",
                     "bring your passport on monday. security will ask for photo id"},
        BoundaryCase{"why was the order cancelled the customer never asked for that",
                     "why was the order cancelled? the customer never asked for that"},
        BoundaryCase{"how was your holiday i hope you had some sun",
                     "how was your holiday? i hope you had some sun"},
        BoundaryCase{"prices for the trip went up is everyone still in",
                     "prices for the trip went up. is everyone still in"},
        BoundaryCase{"the new software is much faster it saves me an hour every day",
                     "the new software is much faster. it saves me an hour every day"},
        BoundaryCase{"i just got your voicemail what happened",
                     "i just got your voicemail. what happened"},
        BoundaryCase{
            "the server crashed twice overnight nobody noticed until the morning shift",
            "the server crashed twice overnight. nobody noticed until the morning shift"}));

// An opening clause of time or condition and the main clause after it, whose verb may be one of
// a request ("please drop me a message") or a noun subject's ("the weather's"), and a new sentence
// after them.
INSTANTIATE_TEST_SUITE_P(
    AfterAnOpeningClauseAndItsMainClause, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{
            "if you'd like to contribute please drop me a message she finishes on friday",
            "if you'd like to contribute please drop me a message. she finishes on friday"},
        BoundaryCase{"whoever owns the fish please take it home thank you",
                     "whoever owns the fish please take it home. thank you"},
        BoundaryCase{"before i forget the dentist wants to see ella again i've put it in the "
                     "calendar",
                     "before i forget the dentist wants to see ella again. i've put it in the "
                     "calendar"},
        BoundaryCase{"if the weather's bad we'll move the picnic indoors i'll text everyone",
                     "if the weather's bad we'll move the picnic indoors. i'll text everyone"},
        BoundaryCase{"every time we call we're told it's on its way when will it be delivered",
                     "every time we call we're told it's on its way. when will it be delivered"},
        BoundaryCase{"if you spot any mistakes let me know beforehand thanks everyone",
                     "if you spot any mistakes let me know beforehand. thanks everyone"},
        BoundaryCase{"no rush but when you're free could you look over the budget",
                     "no rush but when you're free could you look over the budget"},
        // A condition whose main clause bids, or has a name, a noun phrase or "it" for subject.
        BoundaryCase{"everything seems fine but we'll keep an eye on it for the rest of the day "
                     "if you see anything odd shout",
                     "everything seems fine but we'll keep an eye on it for the rest of the day. "
                     "if you see anything odd shout"},
        BoundaryCase{"your payslips will look a little different this month if you spot anything "
                     "odd tell hr straight away",
                     "your payslips will look a little different this month. if you spot "
                     "anything odd tell hr straight away"},
        BoundaryCase{"did you manage to find a babysitter for friday if not my niece might be free",
                     "did you manage to find a babysitter for friday? if not my niece might be "
                     "free"},
        BoundaryCase{"we've decided to get mum a personal alarm she can wear round her neck if "
                     "she falls it calls the monitoring team",
                     "we've decided to get mum a personal alarm she can wear round her neck. if "
                     "she falls it calls the monitoring team"},
        BoundaryCase{"the physio said i should see you again if it wasn't better in a month and it "
                     "isn't",
                     "the physio said i should see you again if it wasn't better in a month and it "
                     "isn't"},
        BoundaryCase{"i was tired and when i got home i went straight to bed",
                     "i was tired and when i got home i went straight to bed"},
        BoundaryCase{"we were late and when we arrived the doors were shut",
                     "we were late and when we arrived the doors were shut"},
        BoundaryCase{"i tried calling and when nobody answered i left a message i'll try again "
                     "tomorrow",
                     "i tried calling and when nobody answered i left a message. i'll try again "
                     "tomorrow"},
        BoundaryCase{"hi simon when you get a chance could you approve my request it's for august",
                     "hi simon when you get a chance could you approve my request? it's for "
                     "august"}));

// A noun phrase after a verb that takes it is the verb's object, where what follows it is no verb
// of its own: a subject with its verb run into it opens a clause of its own, one thing takes no
// plural verb, and an ordinal time takes the clause after it.
INSTANTIATE_TEST_SUITE_P(
    ObjectsThatLookLikeSubjects, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"the laptop keeps freezing whenever i open the shared drive i've restarted it",
                     "the laptop keeps freezing whenever i open the shared drive. i've restarted "
                     "it"},
        BoundaryCase{"would you be free to help me move the piano on sunday it's too heavy",
                     "would you be free to help me move the piano on sunday? it's too heavy"},
        BoundaryCase{"the hotel we booked looks nothing like the photos the room smells of damp",
                     "the hotel we booked looks nothing like the photos. the room smells of damp"},
        BoundaryCase{"this is the third time the payment portal has logged me out",
                     "this is the third time the payment portal has logged me out"},
        BoundaryCase{"we need to decide on the caterer by friday the first one is cheaper but the "
                     "second is nicer",
                     "we need to decide on the caterer by friday. the first one is cheaper but the "
                     "second is nicer"},
        BoundaryCase{"can we meet on friday the first at the usual place",
                     "can we meet on friday the first at the usual place"},
        BoundaryCase{"it logged me out for the third time can someone reset my password",
                     "it logged me out for the third time. can someone reset my password"},
        BoundaryCase{"the app crashed every time can you check the logs",
                     "the app crashed every time. can you check the logs"},
        BoundaryCase{"every time i call the line is busy", "every time i call the line is busy"},
        BoundaryCase{"the figures in the slide deck don't match the ones in the report which ones "
                     "are right",
                     "the figures in the slide deck don't match the ones in the report. which ones "
                     "are right"},
        BoundaryCase{"we found a quote for the roof which was much cheaper than the others",
                     "we found a quote for the roof which was much cheaper than the others"},
        BoundaryCase{
            "the match has moved to the field because of the rain kickoff is still at ten",
            "the match has moved to the field because of the rain. kickoff is still at ten"},
        BoundaryCase{
            "if it's late we'll take the lamb off the lunch menu i'll let you know how it goes",
            "if it's late we'll take the lamb off the lunch menu. i'll let you know how it goes"},
        BoundaryCase{
            "when i called back nobody had any record of my call please explain what happened",
            "when i called back nobody had any record of my call. please explain what happened"},
        BoundaryCase{"until then the garden tools are in our porch sorry for the mess",
                     "until then the garden tools are in our porch. sorry for the mess"},
        BoundaryCase{"as a result half the guests are going to be late let's hold the ceremony for "
                     "twenty minutes",
                     "as a result half the guests are going to be late. let's hold the ceremony "
                     "for twenty minutes"},
        BoundaryCase{"should i just switch it off i haven't saved my work since lunch",
                     "should i just switch it off? i haven't saved my work since lunch"},
        BoundaryCase{"should you need anything let me know",
                     "should you need anything let me know"},
        BoundaryCase{"if there's anything else you need just let me know",
                     "if there's anything else you need just let me know"},
        BoundaryCase{
            "we've asked him twice to trim it is this something the council can help with",
            "we've asked him twice to trim it. is this something the council can help with"},
        BoundaryCase{"after all it was his idea", "after all it was his idea"},
        BoundaryCase{"when the client signs off the design we'll send it to print then it's done",
                     "when the client signs off the design we'll send it to print. then it's done"},
        BoundaryCase{"if today works for you let me know", "if today works for you let me know"},
        // A condition whose main clause has a noun phrase for its subject opens a sentence with
        // it; one without a main clause stays with the sentence before.
        BoundaryCase{"the office is closed all of next week for repairs if you need help the "
                     "housing team can advise",
                     "the office is closed all of next week for repairs. if you need help the "
                     "housing team can advise"},
        BoundaryCase{"call me on my mobile if you need anything",
                     "call me on my mobile if you need anything"},
        // The main clause after a condition or a time may open with "it" before a modal, "it"
        // after a noun or a time, or "that's"; the condition may have "nobody" for its subject.
        BoundaryCase{"if nobody claims it by friday it's going in the box there are already three "
                     "in there",
                     "if nobody claims it by friday it's going in the box. there are already three "
                     "in there"},
        BoundaryCase{"once the replacement arrives it will be fitted within a week thank you for "
                     "your patience",
                     "once the replacement arrives it will be fitted within a week. thank you for "
                     "your patience"},
        BoundaryCase{"if you need to collect a parking permit that's the best time bring proof of "
                     "address",
                     "if you need to collect a parking permit that's the best time. bring proof "
                     "of address"},
        BoundaryCase{"when i asked how much longer it would be she told me to wait",
                     "when i asked how much longer it would be she told me to wait"},
        BoundaryCase{"if not i'll delete it on friday thanks for bearing with us",
                     "if not i'll delete it on friday. thanks for bearing with us"},
        BoundaryCase{"if so could i grab a seat i'll chip in for petrol",
                     "if so could i grab a seat? i'll chip in for petrol"},
        BoundaryCase{"after that we'll grab a taxi straight to the hotel don't wait up",
                     "after that we'll grab a taxi straight to the hotel. don't wait up"},
        BoundaryCase{"next year we might add a matinee would you help with another show",
                     "next year we might add a matinee. would you help with another show"},
        BoundaryCase{"every time i call the line is busy", "every time i call the line is busy"},
        BoundaryCase{"the moment you arrive give me a ring",
                     "the moment you arrive give me a ring"},
        BoundaryCase{"if you grab your shovel i'll grab mine see you in ten minutes",
                     "if you grab your shovel i'll grab mine. see you in ten minutes"},
        BoundaryCase{"until the new sign arrives people will just have to use the side door the "
                     "main entrance is locked",
                     "until the new sign arrives people will just have to use the side door. the "
                     "main entrance is locked"},
        BoundaryCase{"after the service on sunday there will be tea and biscuits in the side room "
                     "everyone is welcome",
                     "after the service on sunday there will be tea and biscuits in the side room. "
                     "everyone is welcome"},
        BoundaryCase{"after six weeks away it feels good to be home we missed the dog",
                     "after six weeks away it feels good to be home. we missed the dog"},
        BoundaryCase{"because of the rain it was called off we'll try again next week",
                     "because of the rain it was called off. we'll try again next week"},
        BoundaryCase{"after you fix it let me know", "after you fix it let me know"},
        BoundaryCase{"whoever baked the lemon cake deserves a prize we ate every slice",
                     "whoever baked the lemon cake deserves a prize. we ate every slice"},
        BoundaryCase{"whatever you pick works for us let me know by friday",
                     "whatever you pick works for us. let me know by friday"},
        BoundaryCase{"whatever it costs we will pay", "whatever it costs we will pay"},
        BoundaryCase{"after the kids went to bed we watched a film",
                     "after the kids went to bed we watched a film"},
        BoundaryCase{"after the kids go to bed i'll have a proper look at the quote",
                     "after the kids go to bed i'll have a proper look at the quote"},
        BoundaryCase{"if there will be a delay let us know",
                     "if there will be a delay let us know"},
        BoundaryCase{
            "the location fell through at the last minute i'll be in touch as soon as i can",
            "the location fell through at the last minute. i'll be in touch as soon as i can"},
        BoundaryCase{"it was the best holiday we've had in years",
                     "it was the best holiday we've had in years"},
        BoundaryCase{"you've been the best landlord we've ever had",
                     "you've been the best landlord we've ever had"},
        BoundaryCase{"the nearest charger i can find is miles away",
                     "the nearest charger i can find is miles away"},
        BoundaryCase{
            "is there still a chance i could join your course i'm really keen on the topic",
            "is there still a chance i could join your course? i'm really keen on the topic"},
        BoundaryCase{"can i bring my son along to the archery taster session he's eleven",
                     "can i bring my son along to the archery taster session? he's eleven"},
        BoundaryCase{
            "could we donate some to the shelter downtown they're always short in january",
            "could we donate some to the shelter downtown? they're always short in january"},
        BoundaryCase{
            "the software update everyone was worried about actually fixed most of our problems",
            "the software update everyone was worried about actually fixed most of our problems"},
        BoundaryCase{"did you find the recipe you were looking for",
                     "did you find the recipe you were looking for"},
        BoundaryCase{
            "are we still doing the book swap at the meeting if so what's the price limit",
            "are we still doing the book swap at the meeting? if so what's the price limit"},
        BoundaryCase{
            "she's placing a trial order of fifty units if it goes well there'll be more",
            "she's placing a trial order of fifty units. if it goes well there'll be more"},
        BoundaryCase{"we hope to finish before the holidays if nothing else goes wrong",
                     "we hope to finish before the holidays if nothing else goes wrong"}));

// A remark said on its own before a sentence, a suggestion, a request after "in there", a question
// after a verb with no object; and beside each, words of the same shape that stay one sentence.
INSTANTIATE_TEST_SUITE_P(
    RemarksSuggestionsAndQuestions, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"good news the bank approved our mortgage",
                     "good news. the bank approved our mortgage"},
        BoundaryCase{"the fuse keeps tripping whenever the kettle is on any chance you could "
                     "fit us in this week",
                     "the fuse keeps tripping whenever the kettle is on. any chance you could fit "
                     "us in this week"},
        BoundaryCase{"did a package get left with you by any chance",
                     "did a package get left with you by any chance"},
        BoundaryCase{"yes please i'll bring the cake on saturday",
                     "yes please. i'll bring the cake on saturday"},
        BoundaryCase{"good question i'll ask the office tomorrow",
                     "good question. i'll ask the office tomorrow"},
        BoundaryCase{"quick question do you have the password for the guest wifi",
                     "quick question. do you have the password for the guest wifi"},
        BoundaryCase{"quick question where can i park tomorrow",
                     "quick question. where can i park tomorrow"},
        BoundaryCase{"hey stranger long time no see what have you been up to",
                     "hey stranger long time no see. what have you been up to"},
        BoundaryCase{"good news what we ordered has arrived",
                     "good news what we ordered has arrived"},
        BoundaryCase{"happy birthday tom have a great day", "happy birthday tom. have a great day"},
        BoundaryCase{"happy birthday hope you have a great day",
                     "happy birthday. hope you have a great day"},
        BoundaryCase{"hi chris happy birthday have a great day",
                     "hi chris happy birthday. have a great day"},
        BoundaryCase{"guess what sam passed his driving test",
                     "guess what? sam passed his driving test"},
        // After a question a clause whose verb has its object is a sentence; "last
        // night" tells a time.
        BoundaryCase{"could you send me a copy of the contract i seem to have "
                     "deleted the original",
                     "could you send me a copy of the contract? i seem to have "
                     "deleted the original"},
        BoundaryCase{"hi ryan did you get home okay last night you left your jacket here i "
                     "will bring it to work",
                     "hi ryan did you get home okay last night? you left your jacket here. i "
                     "will bring it to work"},
        BoundaryCase{"did you find the last book you ordered",
                     "did you find the last book you ordered"},
        BoundaryCase{"i guess what matters most is the price",
                     "i guess what matters most is the price"},
        BoundaryCase{"the minutes are attached see the second page for the dates",
                     "the minutes are attached. see the second page for the dates"},
        BoundaryCase{"congratulations on the promotion thanks for all your hard work",
                     "congratulations on the promotion. thanks for all your hard work"},
        BoundaryCase{"good news travels fast", "good news travels fast"},
        BoundaryCase{"happy birthday to you and your family",
                     "happy birthday to you and your family"},
        BoundaryCase{"no worries we can move the call to next week",
                     "no worries we can move the call to next week"},
        BoundaryCase{"we had a brilliant time let's do it again next year",
                     "we had a brilliant time. let's do it again next year"},
        BoundaryCase{"the new setting lets you choose a colour",
                     "the new setting lets you choose a colour"},
        BoundaryCase{"somebody left fish in there please clear out your food",
                     "somebody left fish in there. please clear out your food"},
        BoundaryCase{"my phone screen cracked is it covered by the warranty",
                     "my phone screen cracked. is it covered by the warranty"},
        BoundaryCase{"the reason the project failed is that nobody owned it",
                     "the reason the project failed is that nobody owned it"},
        BoundaryCase{"the man who called is he coming back",
                     "the man who called is he coming back"},
        BoundaryCase{"the staff were very kind we'd definitely stay again",
                     "the staff were very kind. we'd definitely stay again"},
        BoundaryCase{"we stood the whole way next time let's book seats",
                     "we stood the whole way. next time let's book seats"},
        BoundaryCase{"the new one arrives tomorrow it scans straight to email",
                     "the new one arrives tomorrow. it scans straight to email"},
        BoundaryCase{"we finished the audit nothing unusual came up",
                     "we finished the audit. nothing unusual came up"}));

// Words that look like the end of a clause and are not: a greeting with its names, a noun that
// is also a closing word, an adverb after an auxiliary, an adverb in "s", "how" with its
// adjective, "or" before a second question, a clause opened by "whoever"; beside them, a
// participle after "be", "now" and a comparison that end a clause, a month, a remark of thanks.
INSTANTIATE_TEST_SUITE_P(
    ClauseEndsThatLookOpen, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"dear mr jones i'm writing about the invoice",
                     "dear mr jones i'm writing about the invoice"},
        BoundaryCase{"hey just checking in did you get a chance to look",
                     "hey just checking in. did you get a chance to look"},
        BoundaryCase{"i want to dispute the parking fine i received on monday",
                     "i want to dispute the parking fine i received on monday"},
        BoundaryCase{"we should probably check the train times before we book the hotel",
                     "we should probably check the train times before we book the hotel"},
        BoundaryCase{"i wonder if we should move the party indoors in case it rains",
                     "i wonder if we should move the party indoors in case it rains"},
        BoundaryCase{"did the plumber say how long the part would take to arrive",
                     "did the plumber say how long the part would take to arrive"},
        BoundaryCase{"do you want me to book the taxi or will you sort it out yourself",
                     "do you want me to book the taxi or will you sort it out yourself"},
        BoundaryCase{"whoever owns the fish please take it home",
                     "whoever owns the fish please take it home"},
        BoundaryCase{"the school trip is confirmed children must bring a packed lunch",
                     "the school trip is confirmed. children must bring a packed lunch"},
        BoundaryCase{"he is resting now the doctors are very pleased",
                     "he is resting now. the doctors are very pleased"},
        BoundaryCase{"it went much faster than we expected all services are back online",
                     "it went much faster than we expected. all services are back online"},
        BoundaryCase{"my passport expires in may i need to renew it",
                     "my passport expires in may. i need to renew it"},
        BoundaryCase{"apologies for the late reply i've been off sick all week",
                     "apologies for the late reply. i've been off sick all week"},
        BoundaryCase{"i'll send the slides tomorrow no rush",
                     "i'll send the slides tomorrow. no rush"},
        BoundaryCase{"i wonder if you could help me with a problem i'm having with my account",
                     "i wonder if you could help me with a problem i'm having with my account"},
        BoundaryCase{"the landlord is selling the house i'm moving to glasgow",
                     "the landlord is selling the house. i'm moving to glasgow"},
        BoundaryCase{"the nurse told my dad he should rest his leg",
                     "the nurse told my dad he should rest his leg"},
        BoundaryCase{"the gentleman whose wallet you found wants to thank you in person",
                     "the gentleman whose wallet you found wants to thank you in person"},
        BoundaryCase{"the report you wanted is on the shared drive in the folder marked march",
                     "the report you wanted is on the shared drive in the folder marked march"},
        BoundaryCase{"the people who moved into number six last month have a drum kit",
                     "the people who moved into number six last month have a drum kit"},
        BoundaryCase{"the pallets are in bay three the driver comes at noon",
                     "the pallets are in bay three. the driver comes at noon"},
        BoundaryCase{"it costs an extra five pounds for a window seat",
                     "it costs an extra five pounds for a window seat"},
        BoundaryCase{"i've asked the twins to tidy their room before their friends come round",
                     "i've asked the twins to tidy their room before their friends come round"},
        BoundaryCase{"the form asks for the date you started work",
                     "the form asks for the date you started work"},
        BoundaryCase{"we booked the italian place near the river is anyone vegetarian",
                     "we booked the italian place near the river. is anyone vegetarian"},
        BoundaryCase{"we need it by thursday is that possible",
                     "we need it by thursday is that possible"},
        BoundaryCase{"the heating is off again when will an engineer come",
                     "the heating is off again. when will an engineer come"},
        BoundaryCase{"the invoice is due within thirty days kind regards anna",
                     "the invoice is due within thirty days. kind regards anna"},
        BoundaryCase{"i'll bring the salad and the wine see you at seven",
                     "i'll bring the salad and the wine. see you at seven"},
        BoundaryCase{"we moved the meeting to friday hope that's okay",
                     "we moved the meeting to friday. hope that's okay"},
        BoundaryCase{"the parcel will come between eight and one can you be in",
                     "the parcel will come between eight and one. can you be in"},
        BoundaryCase{"let's go with thursday then i'll book the room",
                     "let's go with thursday then. i'll book the room"},
        BoundaryCase{"it got better then it got worse", "it got better then it got worse"},
        // After a longer clause "then" and its subject open the next step, unless "and" or a
        // word of time takes "then".
        BoundaryCase{"i waited for the engineer all morning then he rang to cancel",
                     "i waited for the engineer all morning. then he rang to cancel"},
        BoundaryCase{"we sat on the runway for three hours and then they made us get off",
                     "we sat on the runway for three hours and then they made us get off"},
        BoundaryCase{"we'll need to migrate everything before then i'll set up a meeting",
                     "we'll need to migrate everything before then. i'll set up a meeting"},
        BoundaryCase{"hi sam first we paint the walls then we lay the carpet",
                     "hi sam first we paint the walls then we lay the carpet"},
        BoundaryCase{"the rain eased then it started again",
                     "the rain eased then it started again"},
        BoundaryCase{"thanks for letting me know i'll tell the others",
                     "thanks for letting me know. i'll tell the others"},
        BoundaryCase{"the tomatoes are by the back door help yourself to anything",
                     "the tomatoes are by the back door. help yourself to anything"},
        BoundaryCase{"i'm running about ten minutes late start without me",
                     "i'm running about ten minutes late. start without me"},
        BoundaryCase{"we booked a table for six on saturday one of the guests is vegetarian",
                     "we booked a table for six on saturday. one of the guests is vegetarian"},
        BoundaryCase{"thanks for the quote if you get a chance could you approve it",
                     "thanks for the quote. if you get a chance could you approve it"},
        BoundaryCase{"the shop was closed when i got there i will try again tomorrow",
                     "the shop was closed when i got there. i will try again tomorrow"},
        BoundaryCase{"could you forward this to you know who",
                     "could you forward this to you know who"},
        BoundaryCase{"i asked him twice to trim it is this something the council can do",
                     "i asked him twice to trim it. is this something the council can do"}));

// After a noun, a clause whose verb is passive leaves no gap for the noun unless the verb is one
// of giving or leaves its preposition behind; nor does a verb of giving with both its objects.
INSTANTIATE_TEST_SUITE_P(
    GapsAfterANoun, MarkSentenceBoundariesTest,
    testing::Values(BoundaryCase{"the spare keys are in the drawer i am locked out",
                                 "the spare keys are in the drawer. i am locked out"},
                    BoundaryCase{"the room we were locked in was cold",
                                 "the room we were locked in was cold"},
                    BoundaryCase{"i met the people i was introduced to at the party",
                                 "i met the people i was introduced to at the party"},
                    BoundaryCase{"the refund i was promised never came",
                                 "the refund i was promised never came"},
                    BoundaryCase{"did you get the parcel i sent you last week",
                                 "did you get the parcel i sent you last week"},
                    BoundaryCase{"i'd like to cancel the order i placed this morning i've found "
                                 "it cheaper elsewhere",
                                 "i'd like to cancel the order i placed this morning. i've found "
                                 "it cheaper elsewhere"},
                    BoundaryCase{"i finished the report i sent you the link",
                                 "i finished the report. i sent you the link"},
                    // A place word after a noun takes the noun phrase; after a verb it may close.
                    BoundaryCase{"mr novak has got a studio above the bakery on bridge street",
                                 "mr novak has got a studio above the bakery on bridge street"},
                    BoundaryCase{"sorry about the mess when you came round the builders are "
                                 "still here",
                                 "sorry about the mess when you came round. the builders are "
                                 "still here"}));

// The neighbours of those rows, each one sentence: a clause on the noun before it, a clause
// after a verb of saying, a verb or particle still waiting for its object, a number or "too"
// before its noun, a subject whose verb is yet to come.
INSTANTIATE_TEST_SUITE_P(
    OneSentenceBesideAClosedClause, MarkSentenceBoundariesTest,
    testing::Values(BoundaryCase{"i loved the cake your mom made for the party",
                                 "i loved the cake your mom made for the party"},
                    BoundaryCase{"the keys i gave you open the back door",
                                 "the keys i gave you open the back door"},
                    BoundaryCase{"let me know if the files i sent you open properly",
                                 "let me know if the files i sent you open properly"},
                    BoundaryCase{"the pilot announced we would land early",
                                 "the pilot announced we would land early"},
                    BoundaryCase{"when the kids are asleep the house is so quiet",
                                 "when the kids are asleep the house is so quiet"},
                    BoundaryCase{"i'll look up the train times for saturday",
                                 "i'll look up the train times for saturday"},
                    BoundaryCase{"we hope the new manager brings some fresh ideas",
                                 "we hope the new manager brings some fresh ideas"},
                    BoundaryCase{"the boy painted the window and went inside",
                                 "the boy painted the window and went inside"},
                    BoundaryCase{"there are too many people on the project",
                                 "there are too many people on the project"},
                    BoundaryCase{"my worry is that too many people are logging on at once",
                                 "my worry is that too many people are logging on at once"},
                    BoundaryCase{"the printer is fixed something was stuck in the tray",
                                 "the printer is fixed. something was stuck in the tray"},
                    BoundaryCase{"the film was amazing the whole cinema clapped at the end",
                                 "the film was amazing. the whole cinema clapped at the end"},
                    BoundaryCase{"the new heater something was rattling in all week finally "
                                 "broke down",
                                 "the new heater something was rattling in all week finally "
                                 "broke down"},
                    BoundaryCase{"they want to renew the lease for two years",
                                 "they want to renew the lease for two years"},
                    BoundaryCase{"the council is planting new trees along the high street",
                                 "the council is planting new trees along the high street"},
                    BoundaryCase{"is the report you promised ready yet",
                                 "is the report you promised ready yet"},
                    BoundaryCase{"i like the way you explained it",
                                 "i like the way you explained it"},
                    BoundaryCase{"the results are better than we expected",
                                 "the results are better than we expected"}));

// One sentence, however long: what follows goes with the clause before.
INSTANTIATE_TEST_SUITE_P(
    OneSentence, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"i think we should leave early", "i think we should leave early"},
        // A verb in -ing or after a modal takes the noun phrase after it for its object, and a
        // question its verb after a short subject.
        BoundaryCase{"i'll be handling your monthly statements from now on",
                     "i'll be handling your monthly statements from now on"},
        BoundaryCase{"we should list the house at four hundred thousand",
                     "we should list the house at four hundred thousand"},
        BoundaryCase{"can the it team take a look before lunch",
                     "can the it team take a look before lunch"},
        BoundaryCase{"would you be free to help me move the piano on sunday it is too heavy",
                     "would you be free to help me move the piano on sunday? it is too heavy"},
        // A number said digit by digit, or as tens and units, and a day with its date go on.
        BoundaryCase{"my gran is eighty seven and still drives to the shops every day",
                     "my gran is eighty seven and still drives to the shops every day"},
        BoundaryCase{"the reference number is four seven two nine it should be on the letter",
                     "the reference number is four seven two nine. it should be on the letter"},
        BoundaryCase{"the roofers start on monday the third and should finish within a week",
                     "the roofers start on monday the third and should finish within a week"},
        // A determiner with a joining word after it ends the phrase before.
        BoundaryCase{"the kids ate one slice each and left the rest",
                     "the kids ate one slice each and left the rest"},
        BoundaryCase{"we paid ten pounds each and went home",
                     "we paid ten pounds each and went home"},
        BoundaryCase{"shall we aim for half ten at the cafe on the corner",
                     "shall we aim for half ten at the cafe on the corner"},
        BoundaryCase{"i will go however late it is", "i will go however late it is"},
        BoundaryCase{"you can pay however you like", "you can pay however you like"},
        BoundaryCase{"where did you put the keys i gave you",
                     "where did you put the keys i gave you"},
        BoundaryCase{"did you see the film we watched", "did you see the film we watched"},
        BoundaryCase{"what do you think i should do", "what do you think i should do"},
        BoundaryCase{"can you tell me you like it", "can you tell me you like it"},
        BoundaryCase{"i wonder why nobody called", "i wonder why nobody called"},
        BoundaryCase{"i know you are busy today", "i know you are busy today"},
        BoundaryCase{"when i get home i will call you", "when i get home i will call you"},
        BoundaryCase{"had i known i would have come", "had i known i would have come"},
        BoundaryCase{"however you decide we will support you",
                     "however you decide we will support you"},
        BoundaryCase{"so i was thinking we could go to the beach",
                     "so i was thinking we could go to the beach"},
        BoundaryCase{"if you have a spare key what time can you drop it off",
                     "if you have a spare key what time can you drop it off"},
        BoundaryCase{"i noticed that if you ask nicely they will help",
                     "i noticed that if you ask nicely they will help"},
        BoundaryCase{"they were ready to fight provided they had the upper hand",
                     "they were ready to fight provided they had the upper hand"},
        BoundaryCase{"that is the single best summary i have read",
                     "that is the single best summary i have read"},
        BoundaryCase{"tell it about programs i don't want it to touch",
                     "tell it about programs i don't want it to touch"},
        BoundaryCase{"i told him we are late", "i told him we are late"},
        BoundaryCase{"let me know if you can make it", "let me know if you can make it"},
        BoundaryCase{"how much money do you need for the trip",
                     "how much money do you need for the trip"},
        BoundaryCase{"she met a man who was worthy of him", "she met a man who was worthy of him"},
        BoundaryCase{"i need to know what time it is", "i need to know what time it is"},
        BoundaryCase{"i wanted to go but it was raining", "i wanted to go but it was raining"},
        BoundaryCase{"we went to the shop and we bought milk",
                     "we went to the shop and we bought milk"},
        BoundaryCase{"could you please let me know", "could you please let me know"},
        BoundaryCase{"hello there my friend", "hello there my friend"},
        BoundaryCase{"this is the book you should read", "this is the book you should read"},
        BoundaryCase{"i saw the car we will buy next year", "i saw the car we will buy next year"},
        // A clause that completes the words before it ("the house we are buying"), a phrase set
        // before its clause, a verb still waiting for its complement.
        BoundaryCase{"to be honest i don't really know", "to be honest i don't really know"},
        BoundaryCase{"in my opinion we should wait", "in my opinion we should wait"},
        BoundaryCase{"one of the best movies i have ever seen",
                     "one of the best movies i have ever seen"},
        BoundaryCase{"there's no way we can finish this by friday",
                     "there's no way we can finish this by friday"},
        BoundaryCase{"is there any chance we could meet earlier",
                     "is there any chance we could meet earlier"},
        BoundaryCase{"the only reason we are late is the traffic",
                     "the only reason we are late is the traffic"},
        BoundaryCase{"the thing is we don't have enough time",
                     "the thing is we don't have enough time"},
        BoundaryCase{"all i know is we have to leave soon", "all i know is we have to leave soon"},
        BoundaryCase{"ok i'm done", "ok i'm done"},
        // The recogniser's own sentence ends stand, and no break is guessed.
        BoundaryCase{"that sounds good. we can start now", "that sounds good. we can start now"},
        BoundaryCase{"It was fine all week. Can you send me the report when you get a chance?",
                     "It was fine all week. Can you send me the report when you get a chance?"},
        BoundaryCase{"line one we will\nline two we will", "line one we will\nline two we will"},
        BoundaryCase{"one  two   three    four", "one  two   three    four"}));

// An auxiliary before a person asks anew after a clause that has its verb, even after a verb
// that may take a clause; after a word that leads into the inversion, and where the auxiliary
// opens a condition, it goes on with the sentence.
INSTANTIATE_TEST_SUITE_P(
    InvertedAuxiliaries, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"it's a bit longer than we agreed could you read the section on costs",
                     "it's a bit longer than we agreed. could you read the section on costs"},
        BoundaryCase{"she'll be sitting next to ben could someone show her around",
                     "she'll be sitting next to ben. could someone show her around"},
        BoundaryCase{"i've propped them up for now could you come and have a look",
                     "i've propped them up for now. could you come and have a look"},
        BoundaryCase{"we'll meet at noon then can you bring the projector",
                     "we'll meet at noon then. can you bring the projector"},
        BoundaryCase{"i was wondering could you send me the slides",
                     "i was wondering could you send me the slides"},
        BoundaryCase{"she said could you wait outside for a minute",
                     "she said could you wait outside for a minute"},
        BoundaryCase{"we went out and little did we know the power was off",
                     "we went out and little did we know the power was off"},
        BoundaryCase{"we arrived late and only then did we see the sign",
                     "we arrived late and only then did we see the sign"},
        BoundaryCase{"this is a problem that can you know get out of hand",
                     "this is a problem that can you know get out of hand"},
        BoundaryCase{"call me on my mobile should you need anything at all",
                     "call me on my mobile should you need anything at all"},
        BoundaryCase{"it would have been fine had we known about the delay",
                     "it would have been fine had we known about the delay"},
        BoundaryCase{"the costs would go up were we to delay the launch",
                     "the costs would go up were we to delay the launch"},
        BoundaryCase{"the report is ready should i send it to the client",
                     "the report is ready. should i send it to the client"},
        BoundaryCase{"the client wants a few changes could you take a look",
                     "the client wants a few changes. could you take a look"},
        BoundaryCase{"the invoice is still unpaid can someone chase it",
                     "the invoice is still unpaid. can someone chase it"}));

// A clause whose verb takes no object, or has its own, cannot hang on the noun before it; one
// that leaves its preposition at the end can.
INSTANTIATE_TEST_SUITE_P(
    ClausesWithoutAGapForTheNoun, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"the parcel still hasn't arrived your tracking page says it was delivered",
                     "the parcel still hasn't arrived. your tracking page says it was delivered"},
        BoundaryCase{"they asked for an administrator password i don't have one",
                     "they asked for an administrator password. i don't have one"},
        BoundaryCase{"we'd like a room with a sea view we'll be arriving quite late on friday",
                     "we'd like a room with a sea view. we'll be arriving quite late on friday"},
        BoundaryCase{"she threw mud all over my carpet he did not apologise",
                     "she threw mud all over my carpet. he did not apologise"},
        BoundaryCase{"please review the attached draft any comments are welcome",
                     "please review the attached draft. any comments are welcome"},
        BoundaryCase{"we visited the town they're moving to next year",
                     "we visited the town they're moving to next year"},
        BoundaryCase{"any chance you could cover my shift on saturday",
                     "any chance you could cover my shift on saturday"},
        BoundaryCase{"there was a problem with your payment the card you used has expired",
                     "there was a problem with your payment. the card you used has expired"},
        BoundaryCase{"the tap is still dripping the washer you fitted doesn't seem to work",
                     "the tap is still dripping. the washer you fitted doesn't seem to work"},
        BoundaryCase{"the manager agreed the hours we worked would be paid",
                     "the manager agreed the hours we worked would be paid"},
        BoundaryCase{"i spoke to the landlord this morning he said the heating would be fixed",
                     "i spoke to the landlord this morning. he said the heating would be fixed"},
        BoundaryCase{"the printer isn't working the light keeps flashing red",
                     "the printer isn't working. the light keeps flashing red"},
        BoundaryCase{"my laptop won't charge anymore the light comes on but nothing happens",
                     "my laptop won't charge anymore. the light comes on but nothing happens"},
        BoundaryCase{"she can't come on thursday anymore would friday work for you",
                     "she can't come on thursday anymore. would friday work for you"},
        BoundaryCase{"he is working the night shift this week",
                     "he is working the night shift this week"},
        BoundaryCase{"thank you so much for the flowers they really cheered me up",
                     "thank you so much for the flowers. they really cheered me up"},
        BoundaryCase{"thanks for organising the quiz night we raised over six hundred pounds",
                     "thanks for organising the quiz night. we raised over six hundred pounds"},
        BoundaryCase{"i attached a letter for the design role i have five years of experience",
                     "i attached a letter for the design role. i have five years of experience"},
        BoundaryCase{"i lost the receipt i still had in my wallet",
                     "i lost the receipt i still had in my wallet"},
        BoundaryCase{"check the files we have on the shared drive",
                     "check the files we have on the shared drive"},
        BoundaryCase{"the directors were really impressed let's grab a coffee",
                     "the directors were really impressed. let's grab a coffee"},
        BoundaryCase{"bring the slides you showed me yesterday see you there",
                     "bring the slides you showed me yesterday. see you there"},
        BoundaryCase{"i've been thinking about you all day call me when you land",
                     "i've been thinking about you all day. call me when you land"},
        BoundaryCase{"she was really pleased we could make it",
                     "she was really pleased we could make it"},
        // After "anything" the clause leaves its object to it, "do" being the verb.
        BoundaryCase{"is there anything we can do about it",
                     "is there anything we can do about it"},
        BoundaryCase{"is there anything i can get you", "is there anything i can get you"},
        BoundaryCase{"sorry i completely forgot it was your birthday",
                     "sorry i completely forgot it was your birthday"},
        BoundaryCase{"dear mr rees i understand you look after the church hall bookings",
                     "dear mr rees i understand you look after the church hall bookings"},
        // "it" too ("I'm so sorry | it should reach you friday" is left to the model).
        BoundaryCase{"the fence is leaning i'm a little concerned it might come down",
                     "the fence is leaning. i'm a little concerned it might come down"}));

// A question or a subject that is still waiting for its verb goes on, and so does a clause whose
// verb leaves its object to the thing a sentence points out; "what a shame" asks anew.
INSTANTIATE_TEST_SUITE_P(
    WaitingForTheVerb, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"could the person who borrowed the projector please return it by monday",
                     "could the person who borrowed the projector please return it by monday"},
        BoundaryCase{"which of the two quotes we got do you think is more reasonable",
                     "which of the two quotes we got do you think is more reasonable"},
        BoundaryCase{"everyone should have received a confirmation email this morning",
                     "everyone should have received a confirmation email this morning"},
        BoundaryCase{"the software update everyone was worried about actually fixed it",
                     "the software update everyone was worried about actually fixed it"},
        BoundaryCase{"i've sent the confirmation email me if anything is missing",
                     "i've sent the confirmation. email me if anything is missing"},
        BoundaryCase{"anyone who hasn't turned in their expense reports should do so by friday",
                     "anyone who hasn't turned in their expense reports should do so by friday"},
        BoundaryCase{"there she is i can see her by the gate",
                     "there she is. i can see her by the gate"},
        BoundaryCase{"in my opinion this is great", "in my opinion this is great"},
        BoundaryCase{"to be honest i forgot to send it", "to be honest i forgot to send it"},
        BoundaryCase{"what the problem is we do not know yet",
                     "what the problem is we do not know yet"},
        BoundaryCase{"can you each send me the dates that suit you",
                     "can you each send me the dates that suit you"},
        BoundaryCase{"could someone from the office collect the parcel on monday",
                     "could someone from the office collect the parcel on monday"},
        BoundaryCase{"do you usually take the train in the mornings",
                     "do you usually take the train in the mornings"},
        BoundaryCase{"could whoever borrowed my charger bring it back to my desk",
                     "could whoever borrowed my charger bring it back to my desk"},
        BoundaryCase{"can you make it bring a salad", "can you make it? bring a salad"},
        BoundaryCase{"my granddaughter who is learning the violin played for us on sunday",
                     "my granddaughter who is learning the violin played for us on sunday"},
        BoundaryCase{"everyone who came had a great time we should do it again",
                     "everyone who came had a great time. we should do it again"},
        BoundaryCase{"are the forms the school sent home supposed to be signed",
                     "are the forms the school sent home supposed to be signed"},
        BoundaryCase{"the bathroom tiles we picked out in the showroom are no longer made",
                     "the bathroom tiles we picked out in the showroom are no longer made"},
        BoundaryCase{"i'll forward you the email the supplier sent me this morning",
                     "i'll forward you the email the supplier sent me this morning"},
        BoundaryCase{"which of the two rooms at the station do you prefer",
                     "which of the two rooms at the station do you prefer"},
        BoundaryCase{"how many of the new starters have signed their contracts",
                     "how many of the new starters have signed their contracts"},
        BoundaryCase{"what i mean to say in the card is thank you for everything",
                     "what i mean to say in the card is thank you for everything"},
        BoundaryCase{"that was the best meal we have had in ages",
                     "that was the best meal we have had in ages"},
        BoundaryCase{"this is the third time i have asked", "this is the third time i have asked"},
        BoundaryCase{"this is the book i have been reading since june",
                     "this is the book i have been reading since june"},
        BoundaryCase{"i have noticed that if you ask nicely they will usually help",
                     "i have noticed that if you ask nicely they will usually help"},
        BoundaryCase{"what a shame will they reschedule it",
                     "what a shame. will they reschedule it"}));

// Where the word rules show no start, the model learnt from e-mail text may find one; where they
// rule one out for a subordinate clause, a time that takes a clause, "I mean", "otherwise", "no
// one" after a time or a clause on a noun after a superlative or in a question, it finds none. A
// clause after "so" and how something was, and a phrase of time, go either way: it weighs them;
// after "never mind" a noun phrase is as often its object.
INSTANTIATE_TEST_SUITE_P(
    LearntFromEmail, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"the train was so packed i had to stand all the way",
                     "the train was so packed i had to stand all the way"},
        BoundaryCase{"i'm so sorry i'll buy you a new one", "i'm so sorry. i'll buy you a new one"},
        BoundaryCase{"my boss said never mind the typos just get the draft to him today",
                     "my boss said never mind the typos just get the draft to him today"},
        BoundaryCase{"the car park will be closed all next week we'll have to park at the leisure "
                     "centre",
                     "the car park will be closed all next week. we'll have to park at the leisure "
                     "centre"},
        BoundaryCase{"our smoke alarm keeps beeping every few minutes i think the battery is low",
                     "our smoke alarm keeps beeping every few minutes. i think the battery is low"},
        BoundaryCase{"i'll be in berlin until thursday email me if it's urgent",
                     "i'll be in berlin until thursday. email me if it's urgent"},
        BoundaryCase{"welcome to the team your desk is by the window lunch is on us today",
                     "welcome to the team. your desk is by the window. lunch is on us today"},
        BoundaryCase{"the school trip is on friday children need a packed lunch and a coat",
                     "the school trip is on friday. children need a packed lunch and a coat"},
        BoundaryCase{"we rang the bell at 5 no one answered",
                     "we rang the bell at 5 no one answered"},
        BoundaryCase{"is there any chance the order i placed on monday could still be changed",
                     "is there any chance the order i placed on monday could still be changed"},
        BoundaryCase{"what i mean is that we should wait another week",
                     "what i mean is that we should wait another week"},
        BoundaryCase{"let me know if the time works otherwise we can move it to monday",
                     "let me know if the time works otherwise we can move it to monday"},
        BoundaryCase{
            "my grandson is taller than his father which surprises me every time i see him",
            "my grandson is taller than his father which surprises me every time i see him"},
        BoundaryCase{
            "we're hoping to wrap up the project before the holidays if nothing else goes wrong",
            "we're hoping to wrap up the project before the holidays if nothing else goes wrong"},
        BoundaryCase{
            "our son said the professor he had for biology is the best teacher he's ever had",
            "our son said the professor he had for biology is the best teacher he's ever had"},
        BoundaryCase{"unless i hear otherwise i'll assume we're still meeting at ten",
                     "unless i hear otherwise i'll assume we're still meeting at ten"},
        BoundaryCase{"we met anna i mean the whole family came",
                     "we met anna i mean the whole family came"},
        BoundaryCase{
            "is there a way to tell the installer about programs i don't want it to touch",
            "is there a way to tell the installer about programs i don't want it to touch"}));

// "be" with an adjective leaves no object to the noun before it, and "on the day" and "by the
// time" take the clause that says which.
INSTANTIATE_TEST_SUITE_P(
    ClausesThatHaveWhatTheirVerbNeeds, MarkSentenceBoundariesTest,
    testing::Values(BoundaryCase{"the shop is on the high street we're open until half past five",
                                 "the shop is on the high street. we're open until half past five"},
                    BoundaryCase{"i've checked the stock for the bar we're short on gin",
                                 "i've checked the stock for the bar. we're short on gin"},
                    BoundaryCase{"by the time we got there the shop was shut",
                                 "by the time we got there the shop was shut"},
                    BoundaryCase{"are you free on the day we open the new office",
                                 "are you free on the day we open the new office"}));

// What opens a clause, and what the main clause after it needs, keep the sentence whole.
INSTANTIATE_TEST_SUITE_P(
    ClausesThatWaitForWhatFollows, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"if i don't get the grades i need i'll probably take a gap year",
                     "if i don't get the grades i need i'll probably take a gap year"},
        BoundaryCase{
            "i think the reason the website is slow is that too many people are logging on",
            "i think the reason the website is slow is that too many people are logging on"},
        BoundaryCase{"the sooner we get the invitations out the more people are likely to come",
                     "the sooner we get the invitations out the more people are likely to come"},
        BoundaryCase{"the more i think about the offer the less i like it",
                     "the more i think about the offer the less i like it"},
        BoundaryCase{"delete that file now please the council said",
                     "delete that file now please the council said"},
        BoundaryCase{"the volunteers deserve a huge thank you",
                     "the volunteers deserve a huge thank you"},
        BoundaryCase{"what i mean is that we should wait another week",
                     "what i mean is that we should wait another week"},
        BoundaryCase{"about a hundred people came to the open day",
                     "about a hundred people came to the open day"},
        BoundaryCase{"first thing tomorrow call the plumber",
                     "first thing tomorrow call the plumber"},
        BoundaryCase{"we can't book the pitch otherwise it's forty pounds for the season",
                     "we can't book the pitch otherwise. it's forty pounds for the season"},
        BoundaryCase{"i'd never have made it on time otherwise let me buy you lunch",
                     "i'd never have made it on time otherwise. let me buy you lunch"},
        BoundaryCase{"i'd be grateful if you could return it by the end of this week otherwise "
                     "i'll have to contact the office",
                     "i'd be grateful if you could return it by the end of this week. otherwise "
                     "i'll have to contact the office"},
        BoundaryCase{"i'll wait to hear from the insurer then have a good weekend",
                     "i'll wait to hear from the insurer then. have a good weekend"},
        BoundaryCase{
            "it was sitting behind the recycling bins the whole time thanks for chasing it",
            "it was sitting behind the recycling bins the whole time. thanks for chasing "
            "it"},
        BoundaryCase{"can't thank you enough for stepping in at the last minute the whole evening "
                     "would have fallen apart",
                     "can't thank you enough for stepping in at the last minute. the whole evening "
                     "would have fallen apart"},
        BoundaryCase{"hello mr khan the boy you're tutoring did very well in his test",
                     "hello mr khan the boy you're tutoring did very well in his test"},
        BoundaryCase{"morning raj the figures you sent over yesterday don't match the ones in the "
                     "report",
                     "morning raj the figures you sent over yesterday don't match the ones in the "
                     "report"},
        BoundaryCase{"let me know which day next week works best for you",
                     "let me know which day next week works best for you"},
        BoundaryCase{"anyone who misses more than two sessions will have to start again",
                     "anyone who misses more than two sessions will have to start again"},
        BoundaryCase{"dave mentioned the client wanted the design changed again",
                     "dave mentioned the client wanted the design changed again"},
        BoundaryCase{"hello mrs king i wanted to let you know how well harry has settled in",
                     "hello mrs king i wanted to let you know how well harry has settled in"},
        BoundaryCase{"good morning dave i've checked the stock and we have twelve boxes left",
                     "good morning dave i've checked the stock and we have twelve boxes left"},
        // After a subject with a clause on it, the verb that follows is the subject's own.
        BoundaryCase{"the results you asked about came back normal there's nothing to worry about",
                     "the results you asked about came back normal. there's nothing to worry "
                     "about"},
        BoundaryCase{"i have put the money towards a new bike lots of love",
                     "i have put the money towards a new bike. lots of love"}));

// A name that the dictionaries know only as a name opens a sentence after a finished one, as a
// pronoun would; after a noun that may take a clause it is that clause's subject. A time after
// its preposition is no sentence of two words.
INSTANTIATE_TEST_SUITE_P(
    NamesAndTimes, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"we had a great time at the party oliver was the last to leave",
                     "we had a great time at the party. oliver was the last to leave"},
        BoundaryCase{"just a quick update gareth has booked the venue",
                     "just a quick update. gareth has booked the venue"},
        BoundaryCase{"the survey results are in fiona wants to discuss them on friday",
                     "the survey results are in. fiona wants to discuss them on friday"},
        BoundaryCase{"have a great holiday lucy says hi", "have a great holiday. lucy says hi"},
        BoundaryCase{"we finally finished the kitchen chloe chose the tiles",
                     "we finally finished the kitchen. chloe chose the tiles"},
        BoundaryCase{"by the time noah arrived the film had started",
                     "by the time noah arrived the film had started"},
        BoundaryCase{"the last time lucy visited we went to the beach",
                     "the last time lucy visited we went to the beach"},
        BoundaryCase{"the party oliver threw last year was the best one yet",
                     "the party oliver threw last year was the best one yet"},
        BoundaryCase{"we stayed at the hotel lucy recommended and it was lovely",
                     "we stayed at the hotel lucy recommended and it was lovely"},
        BoundaryCase{"i told oliver the party starts at eight",
                     "i told oliver the party starts at eight"},
        BoundaryCase{"on friday no one was in the office", "on friday no one was in the office"},
        BoundaryCase{"by friday nobody had replied to my email",
                     "by friday nobody had replied to my email"}));

// A phrase after a preposition or made of words of time leads into the clause after it, and a noun
// phrase after an article that ends the text is no sentence of its own, nor a clause on a noun
// after "any", nor the object of "round"; a stock remark or a clause of what happens if not, after
// a whole clause, is one.
INSTANTIATE_TEST_SUITE_P(
    OpeningPhrasesAndRemarks, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"on the way home last night my car started making a grinding noise",
                     "on the way home last night my car started making a grinding noise"},
        BoundaryCase{"further to our call this morning i am attaching the quote",
                     "further to our call this morning i am attaching the quote"},
        BoundaryCase{"dear mr thompson further to our conversation this morning i am attaching the "
                     "quote",
                     "dear mr thompson further to our conversation this morning i am attaching the "
                     "quote"},
        BoundaryCase{"at the start of next term the timetable will change",
                     "at the start of next term the timetable will change"},
        BoundaryCase{"sometime next week we should meet for coffee",
                     "sometime next week we should meet for coffee"},
        BoundaryCase{"last week the builders dug down their foreman found an old well",
                     "last week the builders dug down. their foreman found an old well"},
        BoundaryCase{"first i clean the desk then i start the work",
                     "first i clean the desk then i start the work"},
        BoundaryCase{"we should celebrate with dinner one night my treat",
                     "we should celebrate with dinner one night. my treat"},
        BoundaryCase{"all sorted now the engineer replaced the faulty cable",
                     "all sorted now. the engineer replaced the faulty cable"},
        BoundaryCase{"what a day the car broke down on the motorway",
                     "what a day. the car broke down on the motorway"},
        BoundaryCase{"fair enough we will leave the launch until after easter",
                     "fair enough. we will leave the launch until after easter"},
        BoundaryCase{"hi raj happy monday how was the trip to leeds",
                     "hi raj happy monday. how was the trip to leeds"},
        BoundaryCase{"let me know if the time works for you otherwise we can move it to monday",
                     "let me know if the time works for you. otherwise we can move it to monday"},
        // A clause on a noun after "any".
        BoundaryCase{"could you send me any photos you have of him",
                     "could you send me any photos you have of him"},
        BoundaryCase{"does alfie have any allergies we should know about",
                     "does alfie have any allergies we should know about"},
        // "round" and "plus" take the noun phrase after them.
        BoundaryCase{"a reach truck came round the corner too fast",
                     "a reach truck came round the corner too fast"},
        BoundaryCase{"it's sandwiches for twenty people plus the umpires and scorers",
                     "it's sandwiches for twenty people plus the umpires and scorers"}));

// A subject run into its verb ends no sentence, and a sign-off of several words stays whole; a
// sentence may still end before either.
INSTANTIATE_TEST_SUITE_P(
    ContractedSubjectsAndSignOffs, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"he said he'd let us know by today", "he said he'd let us know by today"},
        BoundaryCase{"i've asked the surgery and they'll let us know it could take a week",
                     "i've asked the surgery and they'll let us know. it could take a week"},
        BoundaryCase{"the boxes are in the hall where's the tape",
                     "the boxes are in the hall. where's the tape"},
        BoundaryCase{"is there a later train i could catch kind regards",
                     "is there a later train i could catch kind regards"},
        BoundaryCase{"please send it over when you can many thanks anna",
                     "please send it over when you can. many thanks anna"},
        BoundaryCase{"no rush speak soon", "no rush. speak soon"},
        BoundaryCase{"the chef will ring you tomorrow warm regards",
                     "the chef will ring you tomorrow. warm regards"},
        BoundaryCase{"we look forward to hearing from you yours faithfully",
                     "we look forward to hearing from you. yours faithfully"},
        BoundaryCase{"thanks again for covering my shift i owe you one cheers mo",
                     "thanks again for covering my shift. i owe you one. cheers mo"},
        // Signed by two, and after a number that counts nothing.
        BoundaryCase{"the kids loved their presents lots of love kate and ravi",
                     "the kids loved their presents. lots of love kate and ravi"},
        BoundaryCase{"the garage shuts at five cheers dan", "the garage shuts at five. cheers dan"},
        BoundaryCase{"we bought five cheeses and two loaves",
                     "we bought five cheeses and two loaves"},
        BoundaryCase{"please tidy your room she'll be sleeping in there love dad",
                     "please tidy your room. she'll be sleeping in there. love dad"},
        BoundaryCase{"you won't be able to borrow anything until it's paid sorry",
                     "you won't be able to borrow anything until it's paid. sorry"},
        BoundaryCase{"it's better to be safe than sorry", "it's better to be safe than sorry"},
        BoundaryCase{"thanks for all your help this term have a lovely summer see you in september",
                     "thanks for all your help this term. have a lovely summer. see you in "
                     "september"},
        BoundaryCase{"love you see you soon", "love you see you soon"},
        // "best" alone signs off, unless the sentence likes or picks something best.
        BoundaryCase{"can you send a new version by wednesday best",
                     "can you send a new version by wednesday? best"},
        BoundaryCase{"which weeks suit people best", "which weeks suit people best"},
        BoundaryCase{"which seat gives the view best", "which seat gives the view best"},
        BoundaryCase{"the kids tried their best", "the kids tried their best"},
        BoundaryCase{"the second draft reads best", "the second draft reads best"},
        // "best" and a name sign off too, and a sign-off with a name follows even a clause that
        // was left open.
        BoundaryCase{"let us know if we can ever return the favour best claire",
                     "let us know if we can ever return the favour. best claire"},
        BoundaryCase{"which option suits you best tom", "which option suits you best tom"},
        BoundaryCase{"she's my best friend", "she's my best friend"},
        BoundaryCase{"could you take a look cheers emily", "could you take a look? cheers emily"},
        BoundaryCase{"i'd value your thoughts before i carry on best tom",
                     "i'd value your thoughts before i carry on. best tom"},
        BoundaryCase{"is there anyone i could speak to kind regards chloe adams",
                     "is there anyone i could speak to? kind regards chloe adams"},
        BoundaryCase{"please give him my love sue", "please give him my love sue"},
        BoundaryCase{"i can't wait to show you love ella", "i can't wait to show you. love ella"},
        BoundaryCase{"could you check the account please regards sanjay mehta",
                     "could you check the account please? regards sanjay mehta"},
        BoundaryCase{"i'd like some kind of compensation sincerely howard lane",
                     "i'd like some kind of compensation. sincerely howard lane"},
        BoundaryCase{"how do you keep the squirrels off yours",
                     "how do you keep the squirrels off yours"},
        BoundaryCase{"we hope to see you soon warmest regards",
                     "we hope to see you soon. warmest regards"}));

// After a question a statement may follow on its own; a clause on the question's noun stays with
// it. "should I" and "should we" ask where "should you" opens a condition, and a condition that a
// request follows may open a sentence. A time after a clause may end it.
INSTANTIATE_TEST_SUITE_P(
    QuestionsAndConditions, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"can you believe jenny is moving to seattle she told me at lunch today",
                     "can you believe jenny is moving to seattle? she told me at lunch today"},
        BoundaryCase{"where can i find the form i need to fill in",
                     "where can i find the form i need to fill in"},
        BoundaryCase{"do you have the tools i need to fix the sink",
                     "do you have the tools i need to fix the sink"},
        BoundaryCase{"my mother has been feeling dizzy should she stop taking them she has a "
                     "repeat prescription due on friday",
                     "my mother has been feeling dizzy. should she stop taking them? she has a "
                     "repeat prescription due on friday"},
        BoundaryCase{"he also offered to look at the garage door should i have him do both",
                     "he also offered to look at the garage door. should i have him do both"},
        BoundaryCase{"the supplier has sent the wrong beans again should we find a new one",
                     "the supplier has sent the wrong beans again. should we find a new one"},
        BoundaryCase{"please call the office should you need anything else",
                     "please call the office should you need anything else"},
        BoundaryCase{"the car tax is due at the end of this month if you've already renewed please "
                     "ignore this letter",
                     "the car tax is due at the end of this month. if you've already renewed "
                     "please ignore this letter"},
        BoundaryCase{"call me if you need anything please", "call me if you need anything please"},
        // A noun phrase and its verb after a clause that closed start anew, "a" and all, unless a
        // verb before theirs makes them a clause on the noun.
        BoundaryCase{"what's the password for the guest network my visitor arrives at two",
                     "what's the password for the guest network? my visitor arrives at two"},
        BoundaryCase{"the online banking app my parents use keeps logging them out",
                     "the online banking app my parents use keeps logging them out"},
        BoundaryCase{
            "dear mrs wilson your prescription is ready to collect the pharmacy closes at "
            "six today",
            "dear mrs wilson your prescription is ready to collect. the pharmacy closes at "
            "six today"},
        BoundaryCase{"we're ready to sign the contract", "we're ready to sign the contract"},
        BoundaryCase{"the warehouse shipped yours to the wrong address a new one will go out "
                     "tomorrow",
                     "the warehouse shipped yours to the wrong address. a new one will go out "
                     "tomorrow"},
        BoundaryCase{
            "there's a strange smell coming from the air vents in our office a few people "
            "have complained of headaches",
            "there's a strange smell coming from the air vents in our office. a few people "
            "have complained of headaches"},
        BoundaryCase{"if you're passing please pop in and say hello they'd love to see you",
                     "if you're passing please pop in and say hello. they'd love to see you"},
        BoundaryCase{
            "because of the roadworks the van will be an hour late they've closed the high "
            "street",
            "because of the roadworks the van will be an hour late. they've closed the "
            "high street"},
        BoundaryCase{"i sent the wrong one last time sorry about that",
                     "i sent the wrong one last time. sorry about that"},
        BoundaryCase{"every time i try to print it says the printer is offline",
                     "every time i try to print it says the printer is offline"},
        // An auxiliary waits for its verb after its subject or adverbs.
        BoundaryCase{"hi kath did the plumber ever come back about the church toilets",
                     "hi kath did the plumber ever come back about the church toilets"},
        BoundaryCase{"could the driver ring me when he's ten minutes away",
                     "could the driver ring me when he's ten minutes away"},
        // A question phrase after a greeting takes its auxiliary, and a question known about
        // stays with the verb that knows it.
        BoundaryCase{"hi jo how many chairs do we need for the party",
                     "hi jo how many chairs do we need for the party"},
        BoundaryCase{"i still don't understand how it was charged twice",
                     "i still don't understand how it was charged twice"},
        BoundaryCase{"could you show him where the fuse box is",
                     "could you show him where the fuse box is"},
        // A question told or asked about puts its subject before its verb.
        BoundaryCase{"can you check when the bin collection is this week i keep missing it",
                     "can you check when the bin collection is this week? i keep missing it"},
        BoundaryCase{"i've lost my glasses where on earth are they",
                     "i've lost my glasses. where on earth are they"},
        BoundaryCase{"can someone from the front desk bring up extra towels",
                     "can someone from the front desk bring up extra towels"},
        BoundaryCase{"could the owner of the blue van move it please",
                     "could the owner of the blue van move it please"},
        BoundaryCase{"would the caretaker let us in early on friday",
                     "would the caretaker let us in early on friday"},
        BoundaryCase{"does that sound fair let me know", "does that sound fair? let me know"},
        BoundaryCase{"is there a spare key for the shed check the kitchen drawer",
                     "is there a spare key for the shed? check the kitchen drawer"},
        BoundaryCase{"i can easily take the morning off", "i can easily take the morning off"},
        BoundaryCase{"what time does your flight land text me the number",
                     "what time does your flight land? text me the number"}));

// Words that lead into the clause after them, beside words of the same look that end a sentence:
// a span of time before "later", "both" or "all" after nouns without a verb, an apology told or
// said, "the minute" and "as was his wont".
INSTANTIATE_TEST_SUITE_P(
    LeadsIntoWhatFollows, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"ten minutes later no one was left", "ten minutes later no one was left"},
        BoundaryCase{"a few days later it arrived in the post",
                     "a few days later it arrived in the post"},
        BoundaryCase{"the parcel arrived two days later than promised it was fine though",
                     "the parcel arrived two days later than promised. it was fine though"},
        BoundaryCase{"the shed and the garage both need work",
                     "the shed and the garage both need work"},
        BoundaryCase{"we painted the shed and the garage all the walls look great",
                     "we painted the shed and the garage. all the walls look great"},
        BoundaryCase{"please tell anna sorry mark could not come",
                     "please tell anna sorry mark could not come"},
        BoundaryCase{"we missed the last train sorry we will be late",
                     "we missed the last train. sorry we will be late"},
        BoundaryCase{"they let the pony loose the minute it stopped raining",
                     "they let the pony loose the minute it stopped raining"},
        BoundaryCase{"he walked to the station every morning as was his wont",
                     "he walked to the station every morning as was his wont"}));

// A clause on a person or on a noun before it stays with it; a question with its own subject
// after a clause opens a sentence.
INSTANTIATE_TEST_SUITE_P(
    ClausesOnNounsAndQuestionsAfterClauses, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"could you send me the name of the guy who did your drive",
                     "could you send me the name of the guy who did your drive"},
        BoundaryCase{"i am writing on behalf of my father who is in hospital and cannot come",
                     "i am writing on behalf of my father who is in hospital and cannot come"},
        BoundaryCase{"the plumber is busy who did the haslams use",
                     "the plumber is busy. who did the haslams use"},
        BoundaryCase{"dear mr harrison following our phone call this morning i am attaching the "
                     "documents you asked for",
                     "dear mr harrison following our phone call this morning i am attaching the "
                     "documents you asked for"},
        BoundaryCase{"the only thing we'd ask is that the landlord fixes the bathroom window does "
                     "that sound reasonable",
                     "the only thing we'd ask is that the landlord fixes the bathroom window. does "
                     "that sound reasonable"},
        BoundaryCase{
            "ever since the builders knocked through the wall there's been dust everywhere",
            "ever since the builders knocked through the wall there's been dust everywhere"},
        BoundaryCase{"the boiler is making that noise again is it worth fixing do you think",
                     "the boiler is making that noise again. is it worth fixing do you think"},
        BoundaryCase{"the spreadsheet you shared is read only i can't add my numbers",
                     "the spreadsheet you shared is read only. i can't add my numbers"},
        BoundaryCase{"anyone could have driven in has security been told",
                     "anyone could have driven in. has security been told"},
        BoundaryCase{"how was the first day at the new school did tom make any friends",
                     "how was the first day at the new school? did tom make any friends"},
        // "did" or "does" before a name that is also a word, or any one word, and a bare verb
        // asks anew; inside a clause "if" opened it is that clause's verb.
        BoundaryCase{"hi sue how was the trip to the coast did mark get any sleep on the ferry",
                     "hi sue how was the trip to the coast? did mark get any sleep on the ferry"},
        BoundaryCase{"i've reserved the back room for noon does lunch suit everyone",
                     "i've reserved the back room for noon. does lunch suit everyone"},
        BoundaryCase{"do you know if the chemist on the high street does flu jabs",
                     "do you know if the chemist on the high street does flu jabs"},
        BoundaryCase{"i'd be happy to show you how the machine works when would suit you",
                     "i'd be happy to show you how the machine works. when would suit you"}));

// "all" after the object it counts, "each" after a price and a bare verb after "letting us"
// finish the phrase before them.
TEST(MarkSentenceBoundariesTest, WordThatFinishesThePhraseBeforeItStaysWithIt) {
    // Four verbs, three objects and four endings give 48 texts. The loop variable is declared as
    // std::string and not auto for a reason: the braces hold string literals, so auto would make
    // it a const char*, and adding " " to that does not compile. Every verb here wants an object,
    // so the pronoun that follows is taken by it and the clause looks finished just before "all",
    // which is the place where a break would be tempting.
    for (const std::string verb : {"i've put", "please pack", "we counted", "she named"}) {
        // Pronouns stand in for the object because "all" can count what they point to, as in "we
        // counted them all". "it" is singular and still goes with "all" in "please pack it all
        // back in the box", so the rule cannot depend on a plural. The pronouns also cannot take
        // "all" as the start of a clause about them, which leaves the break before "all" as the
        // one mistake under test.
        for (const std::string object : {"them", "it", "these"}) {
            // In each ending "all" is followed by a preposition or an adverb ("in", "back",
            // "after", "over") and not by a noun that it could introduce. That is the difference
            // from "all the money goes to the hospice" at the end of this test, where "all" has a
            // noun phrase after it and does open a sentence. A new ending for this list should
            // keep to the first shape, or the expectation no longer fits it.
            for (const std::string rest : {"all in the shared folder", "all back in the box",
                                           "all after fruit", "all over again"}) {
                // One turn builds, for example, "i've put them all in the shared folder". The
                // result is kept in a variable because it is used twice, once for the search and
                // once in the failure message. Since the parts are combined mechanically, some
                // texts are odd English, such as "we counted it all after fruit"; the rule about
                // "all" has to hold for those as well.
                const auto marked = markSentenceBoundaries(verb + " " + object + " " + rest);
                // The search returns npos when the text is not found, so equality with npos means
                // that no full stop stands right before "all". This is deliberately narrower than
                // comparing the whole text: what the function does elsewhere in these glued
                // sentences is left open, and a table row is the better place to fix a complete
                // result. For "she named them all after fruit" a result of "she named them. all
                // after fruit" is what fails.
                EXPECT_EQ(marked.find(". all"), std::string::npos) << marked;
            }
        }
    }
    // Here the word at risk is "each" after a price. The prices vary the currency word and the
    // length of the number: "ten pounds" has one number word, "twenty five pounds" two, and "quid"
    // has no plural ending, unlike "pounds" and "euros". With three endings for each of the four
    // prices this makes twelve texts. The price already completes "tickets for the dinner are", so
    // the clause seems closed before "each" is read.
    for (const std::string price : {"ten pounds", "twenty five pounds", "five quid", "six euros"}) {
        // What follows "each" differs in kind, so that the word after it cannot be what saves the
        // price. "children go free" is a clause with its own subject, "that includes dinner" opens
        // with a pronoun, and "and we've sold forty" goes on with a conjunction. "each children"
        // is the awkward one: "each" may stand before a noun, and only its being tied to the price
        // keeps it from being read as the start of the next sentence. A singular noun there would
        // make that reading much more natural.
        for (const std::string rest :
             {"each children go free", "each that includes dinner", "each and we've sold forty"}) {
            // The opening words are the same for all twelve texts, so only the price and what
            // comes after it vary. The first text reads "tickets for the dinner are ten pounds
            // each children go free". A reader would pause after "each", and a result with a full
            // stop there passes the check, as does one without any mark.
            const auto marked =
                markSentenceBoundaries("tickets for the dinner are " + price + " " + rest);
            // Only a full stop directly before "each" counts as a failure. In the first text that
            // would be "are ten pounds. each children go free", which cuts the price from the word
            // that says it is per person. The check is made on the marked text and not on the
            // parts, and the streamed result shows where the stop went when it fails.
            EXPECT_EQ(marked.find(". each"), std::string::npos) << marked;
        }
    }
    // After "letting us", "letting me" or "help us" a bare verb completes the phrase, though the
    // same verb could also begin a request. The pronoun at the end of each opening is the trap:
    // "thanks for letting us" looks as if its object had closed it, and "use your drive" looks
    // like an order. The third opening has "help" in place of "letting" and a different start, so
    // the rule must reach beyond one fixed expression of thanks.
    for (const std::string thanks : {"thanks for letting us", "thank you so much for letting me",
                                     "it was kind of you to help us"}) {
        // Both endings start with a bare verb that has its own object, "use your drive" and
        // "borrow the trailer", and then go on, one with a clause of time and the other with a
        // phrase. Nothing in either begins a second sentence, which is why the test can ask for
        // the whole text back here, where the loops before it look at a single spot.
        for (const std::string rest :
             {"use your drive while the road was closed", "borrow the trailer for the move"}) {
            // Built once and held, because the same string is both the input and the expected
            // result. An example is "it was kind of you to help us borrow the trailer for the
            // move". Writing the text out twice would risk two versions that differ by a space,
            // and the exact comparison would then fail for no reason of grammar.
            const auto said = thanks + " " + rest;
            // Stricter than the searches around it: any mark anywhere in the text fails, whether
            // before the verb, before "while" or after "us". No message is streamed because a
            // failed EXPECT_EQ on two strings prints both of them, and the difference between the
            // two is the misplaced mark.
            EXPECT_EQ(markSentenceBoundaries(said), said);
        }
    }
    // The verb after "letting us" or "helping me" takes the noun phrase after it.
    for (const std::string thanks : {"thanks for letting us", "thank you for helping me"}) {
        // The risk moves one word to the right in this group: the loops before it guard the gap in
        // front of the bare verb, this one the gap behind it. Each of the three verbs can do
        // without an object in other sentences, as in "we move on friday", so a break straight
        // after it is not absurd on its face. Two openings, three verbs and two endings make
        // twelve texts.
        for (const std::string verb : {"use", "move", "fix"}) {
            // Both endings start with "the" and a noun that the verb needs, but they go on
            // differently. After "the charger" comes "thanks again", a remark that can stand
            // alone, so a break further on may be right; "the dresser on saturday" runs on to its
            // end as one sentence. With two such endings in the same loop a whole expected text
            // would have to vary, so only the gap after the verb is tested.
            for (const std::string rest : {"the charger thanks again", "the dresser on saturday"}) {
                // A typical text is "thanks for letting us move the dresser on saturday". If the
                // verb were cut off there, the remainder "the dresser on saturday" would be a noun
                // phrase with no verb, and "thanks for letting us move" would have lost what is
                // being moved. That is the damage the next check looks for.
                const auto marked = markSentenceBoundaries(thanks + " " + verb + " " + rest);
                // The verb with a full stop attached is the sign of a sentence that ended too
                // early, for example "letting us move. the dresser". The pattern has no space in
                // front, so it would also match a longer word that ends in the same letters; none
                // of the words used in these loops does. A verb or an ending added to the lists
                // should keep that true. Marks in other places, such as one before "thanks again",
                // are accepted.
                EXPECT_EQ(marked.find(verb + "."), std::string::npos) << marked;
            }
        }
    }
    // Before a noun of its own "all" opens the next sentence.
    EXPECT_EQ(markSentenceBoundaries("would you like to join us all the money goes to the hospice"),
              "would you like to join us? all the money goes to the hospice");
}

// No sentence ends on a determiner, even before words that open one of their own ("thank you").
TEST(MarkSentenceBoundariesTest, DeterminerKeepsItsNoun) {
    // The openings all leave something to be supplied, a verb without its object or a preposition
    // without its noun, so the determiner that comes next belongs to them and needs a noun in
    // turn. Two of the four ask ("did you get", "would you help me with") and two do not, because
    // a sentence cut off after the determiner might be closed by either mark. These are
    // std::string vectors so that the parts can be joined with + in the loop.
    const std::vector<std::string> openings = {"did you get", "we've received",
                                               "would you help me with", "thanks so much for"};
    // The choice covers an article, three possessives and "an". That "an thank you card" is not
    // correct English does no harm: the rule concerns the place of the break, and a determiner
    // should not be left dangling whatever comes next. "our" is the ending of "your", a
    // coincidence that the searches below have to allow for with the space they put in front.
    const std::vector<std::string> determiners = {"the", "your", "our", "their", "an"};
    // Every entry begins with "thank you", here the first part of a noun such as "thank you card".
    // Elsewhere the same two words do open a sentence: a table row expects "please take it home.
    // thank you". Only the determiner in front tells the two uses apart. The second entry also has
    // a clause on its noun, "the children wrote", and the others a prepositional phrase, so what
    // follows the noun varies too.
    const std::vector<std::string> nouns = {"thank you card from the shelter",
                                            "thank you letter the children wrote",
                                            "thank you notes for the volunteers"};
    // Four openings, five determiners and three nouns give 60 texts, and each is searched twice,
    // for a stop and for a question mark. Building the texts this way ensures that the rule holds
    // for the determiner as such and not for one remembered phrase; a word added to any list is
    // tried at once with all the others.
    for (const auto& opening : openings) {
        // The determiner is needed on its own inside the loop, not only as part of the joined
        // text, because the two searches are built from it. It must therefore stay a single bare
        // word without spaces around it; the joining and the searches add the spaces themselves.
        for (const auto& determiner : determiners) {
            // The noun varies innermost, so in a run of failures the reports for one opening and
            // determiner come together. If all three nouns fail for a pair, the words before the
            // gap are the likely cause; if just one does, the words after "thank you" are worth a
            // look first.
            for (const auto& noun : nouns) {
                // Gives, for instance, "did you get the thank you card from the shelter" or
                // "thanks so much for your thank you notes for the volunteers". In the second,
                // words of thanks appear both as the true opening and inside the noun, so treating
                // each "thank" as a fresh start would cut the sentence at the wrong one.
                const auto marked = markSentenceBoundaries(opening + " " + determiner + " " + noun);
                // The spaces are part of the pattern. The one in front keeps " our. " from being
                // found inside "your. ", so a failure names the determiner that was really used;
                // the one behind fits a mark set inside the text, where another word follows.
                // "we've received the. thank you card from the shelter" is the kind of result that
                // fails.
                EXPECT_EQ(marked.find(" " + determiner + ". "), std::string::npos) << marked;
                // The same search for the other mark, needed because a wrong break after a
                // question would be closed with a question mark: "did you get the? thank you card
                // from the shelter" contains no full stop and would pass the check before this
                // one. Both searches run for each opening, so the test does not have to know which
                // openings ask.
                EXPECT_EQ(marked.find(" " + determiner + "? "), std::string::npos) << marked;
            }
        }
    }
}

// A condition or a time that leaves out its verb after a modal closes the sentence it ends, and
// its subject is never left at the end of one, whatever the clause after it opens with.
TEST(MarkSentenceBoundariesTest, ConditionWithoutItsVerbClosesTheSentence) {
    // Each request is complete in itself, so a sentence could end right after it. The last two
    // finish on a time, "this weekend" and "on thursday", while the first two finish on an object.
    // That matters because a condition after a time may be drawn to either side, and the check at
    // the end of the test allows for it. All four are phrased as orders, so the mark expected
    // after them is a full stop.
    const std::vector<std::string> requests = {"please bring a torch", "send me the figures",
                                               "give your gran a ring this weekend",
                                               "come along to the meeting on thursday"};
    // Each condition stops at "can" or "could" with the verb left unsaid, since the request has
    // already named it: "please bring a torch if you can" means if you can bring one. The trap is
    // that the next clause then follows a modal directly, as if it were to supply the verb. The
    // subjects vary between "you", "they" and "we", and the opening word between "if", "when",
    // "whenever" and "as soon as", which is itself three words long.
    const std::vector<std::string> conditions = {"if you can",         "when you can",
                                                 "as soon as you can", "if you could",
                                                 "whenever they can",  "if we can"};
    // Each of these has a subject and a verb of its own, so it can stand as a sentence after the
    // modal. The subjects are pronouns, some with the verb run into them ("we'll", "it's"), and in
    // the last entry a name, which cannot be recognised from a short list of pronouns. "she won't
    // ask but she'd love it" contains a second clause after "but", where a further break would
    // also be wrong.
    const std::vector<std::string> following = {
        "we'll be walking back in the dark", "we need a few more helpers",
        "she won't ask but she'd love it",   "it's about the boiler",
        "i know it's short notice",          "they want them by friday",
        "olivia needs them for the board"};
    // Four requests, six conditions and seven following clauses make 168 texts. Not all of them
    // make good sense, as when "send me the figures" meets "whenever they can", but the place of
    // the break depends on the shape of the words, and the shape is the same in each. A rule that
    // only works for a particular request or pronoun shows up here as a cluster of failures.
    for (const auto& request : requests) {
        // The condition sits in the middle, between two parts that could both claim it. It may
        // finish the request, "send me the figures when you can", or lead into the clause after
        // it. Its own words must stay together in either case: the test has no accepted result in
        // which "if you" ends one sentence and "can" begins the next.
        for (const auto& condition : conditions) {
            // The clause after the condition varies innermost, so a condition that is misread for
            // all seven continuations gives seven reports in a row. That pattern points to the
            // condition, while single reports spread through the run point to one way of opening
            // the next clause, such as the name "olivia".
            for (const auto& after : following) {
                // After a time the condition may as well open the next sentence.
                const auto said = request + " " + condition + " " + after;
                // The result is compared below with texts built from the same three parts, and a
                // copy is kept so that it can be shown. For the first combination the input is
                // "please bring a torch if you can we'll be walking back in the dark", with no
                // mark anywhere.
                const auto marked = markSentenceBoundaries(said);
                // Two results are right and nothing else is: "please bring a torch if you can.
                // we'll be walking back in the dark" or "please bring a torch. if you can we'll be
                // walking back in the dark". An unmarked text fails, and so does one with both
                // stops, one cut between "you" and "can", or one with an extra mark inside a part.
                // Because the two comparisons are joined by "or", the macro sees a single bool and
                // would report just true or false, so the marked text has to be streamed by hand.
                EXPECT_TRUE(marked == request + " " + condition + ". " + after ||
                            marked == request + ". " + condition + " " + after)
                    << marked;
            }
        }
    }
}

// A question tag goes with the clause it asks about, and a clause with its own subject after the
// tag opens a sentence; a question after a negative statement is no tag.
INSTANTIATE_TEST_SUITE_P(
    QuestionTagsInsideTheText, MarkSentenceBoundariesTest,
    testing::Values(BoundaryCase{"you haven't booked the table yet have you i'll ring them now",
                                 "you haven't booked the table yet have you? i'll ring them now"},
                    BoundaryCase{"the new cafe is lovely isn't it we should go again",
                                 "the new cafe is lovely isn't it? we should go again"},
                    BoundaryCase{"you're bringing the tent aren't you we've only got the one",
                                 "you're bringing the tent aren't you? we've only got the one"},
                    BoundaryCase{"the printer still isn't working is it broken again",
                                 "the printer still isn't working. is it broken again"},
                    BoundaryCase{"the heating hasn't come on is there anyone who can look at it",
                                 "the heating hasn't come on. is there anyone who can look at it"},
                    BoundaryCase{"we're out of bread again aren't we could you pick some up",
                                 "we're out of bread again aren't we? could you pick some up"}));

// Words that finish the phrase before the gap: a noun after a time that owns it, the object of a
// verb after "could you", the clause after "and then", a request after a reported one, the verb
// of a subject "that" opened, and the people a remark was said to.
INSTANTIATE_TEST_SUITE_P(
    PhrasesFinishedAfterTheGap, MarkSentenceBoundariesTest,
    testing::Values(
        BoundaryCase{"can you forward me tomorrow's agenda the old one has the wrong room",
                     "can you forward me tomorrow's agenda? the old one has the wrong room"},
        BoundaryCase{"i've kept last year's the new ones are too small",
                     "i've kept last year's. the new ones are too small"},
        BoundaryCase{"can you update your address details we still have the old one",
                     "can you update your address details? we still have the old one"},
        BoundaryCase{"we queued for an hour and then they closed the gate",
                     "we queued for an hour and then they closed the gate"},
        BoundaryCase{"first we sort the seating plan then we print the place cards",
                     "first we sort the seating plan then we print the place cards"},
        BoundaryCase{"my gran said never mind the mess just come in and sit down",
                     "my gran said never mind the mess just come in and sit down"},
        BoundaryCase{
            "a reminder that the closing date for the raffle is friday tickets are a pound",
            "a reminder that the closing date for the raffle is friday. tickets are a "
            "pound"},
        BoundaryCase{"by midnight no one was left in the hall",
                     "by midnight no one was left in the hall"},
        BoundaryCase{"do you sell gift cards my sister loves your shop",
                     "do you sell gift cards? my sister loves your shop"},
        BoundaryCase{"can you tell me about the way my refund has been handled",
                     "can you tell me about the way my refund has been handled"},
        BoundaryCase{"anyone who books more than three classes will get a discount",
                     "anyone who books more than three classes will get a discount"},
        BoundaryCase{"we ate at the cafe maria recommended and it was lovely",
                     "we ate at the cafe maria recommended and it was lovely"},
        BoundaryCase{"brilliant effort on the stall everyone let's have a drink",
                     "brilliant effort on the stall everyone. let's have a drink"}));

// Whether the verb after a subject leaves its object to a noun before the subject: the words
// from the subject on, and the place of the verb in them.
struct GapCase {
    // The words from the subject onwards, without the noun that the clause might belong to: for "a
    // problem i'm having with my account" the row holds "i'm having with my account". Words beyond
    // the clause may follow and are there on purpose, since they can decide the answer, as in "i
    // ordered it should be here by now". Each row needs two words at least, because the test
    // points at the second one.
    const char* clause;
    // True when the clause still lacks an object that an earlier noun can supply. "you sent on
    // monday" is true: what was sent is not said, so a noun such as "the parcel" can fill the
    // place. "we'll leave at eight" is false, since nothing is missing. The tables for whole texts
    // show why it matters: "where did you put the keys i gave you" stays whole, while "where did
    // you put the keys i can't find them" is split, its last verb having "them".
    bool leavesGap;
    // Serves the same end as the printer of the other row type, and here it matters more. The test
    // compares two bools, so a failed comparison shows only true and false; the parameter that
    // GoogleTest prints beside it is what identifies the clause. The expected value is left out,
    // as the comparison reports it.
    friend std::ostream& operator<<(std::ostream& out, const GapCase& c) {
        // Writes the clause in quotes exactly as it stands in the table, before it is cut into
        // words. A search for the printed text therefore leads straight to the row, unless the
        // literal was wrapped over two lines in the source.
        return out << '"' << c.clause << '"';
    }
};

// A separate fixture is needed because a parameterised fixture has one parameter type, and these
// rows carry a bool where the others carry a second text. Like the other it holds no data and does
// no setting up; the body turns each row into a list of words itself. Two tables feed it, and
// their prefixes keep their rows apart in the names of the tests.
class LeavesGapTest : public testing::TestWithParam<GapCase> {};

// Tests the question about the verb directly and not through the marks in a finished text. A wrong
// answer here names the clause and nothing else, whereas a misplaced mark in a whole text could
// have several causes. When a table row about a clause on a noun fails, it can help to add the
// clause here and see whether the verb was misread.
TEST_P(LeavesGapTest, ReadsTheVerbWithWhatFollowsIt) {
    // The function under test takes separate words, while the rows are easier to read and write as
    // plain text, so the text is split here. The stream makes its own copy of the characters, and
    // the row itself is not changed.
    std::istringstream in(GetParam().clause);
    // Holds the words in the order of the clause, which the call below relies on, as it names the
    // verb by its position. For "you sent on monday" it ends up as "you", "sent", "on", "monday",
    // counted from 0 to 3.
    std::vector<std::string> words;
    // Extraction skips white space and stops at the next one, so an apostrophe stays inside its
    // word: "i'm" is one entry and "having" is the second, which keeps the position used below
    // right. The loop ends when no word is left, because the failed extraction turns the stream's
    // value to false; the test comes before the body, so no empty word is added at the end.
    for (std::string word; in >> word;) {
        // Stores a copy, as the same variable is filled again on the next turn. Nothing is changed
        // to small letters or stripped on the way, so a row has to be written in the form in which
        // the function is meant to meet the words.
        words.push_back(word);
    }
    // The position 1 is the second word, counted from zero, and it is the same for each row, so a
    // clause has to begin with a subject of a single word. A contraction helps here: in "we'll
    // leave at eight" the subject and auxiliary are one word and position 1 is "leave". Written as
    // "we will leave at eight" it would be "will". In "i can't read it will you check" the
    // position does fall on the auxiliary, so the function must also find its way from there to
    // "read".
    EXPECT_EQ(sentence::leavesGap(words, 1), GetParam().leavesGap);
}

// The verb is judged with what comes after it. "i'm having with my account" has a preposition
// where the object of "having" should be, so a gap is left. "they've gone with a cheaper agency"
// looks alike, but "gone" takes no object and "with" has its own, so there is none. A preposition
// can leave the gap too: in "you're thinking of was last wednesday" the word after "of" is another
// verb. In "they've stopped work and are getting a new quote" both verbs have their objects.
INSTANTIATE_TEST_SUITE_P(
    VerbsAndTheirObjects, LeavesGapTest,
    testing::Values(GapCase{"i'm having with my account", true},
                    GapCase{"you sent on monday", true},
                    GapCase{"we bought in the sale are too small", true},
                    GapCase{"we'll leave at eight", false},
                    GapCase{"we're looking for schools who'd like to join", false},
                    GapCase{"they've gone with a cheaper agency", false},
                    GapCase{"they've stopped work and are getting a new quote", false},
                    GapCase{"they said storm damage is covered", false},
                    GapCase{"you're thinking of was last wednesday", true}));

// A clause straight after the verb, its particle or the person it went to leaves the verb's object
// to the noun; "it" and "you" after the verb are its object unless a verb of their own follows,
// and some verbs take the clause itself.
INSTANTIATE_TEST_SUITE_P(ClauseStraightAfterTheVerb, LeavesGapTest,
                         testing::Values(GapCase{"we did not order i have asked for a refund",
                                                 true},
                                         GapCase{"you lent me it was brilliant", true},
                                         GapCase{"i sent over let me know", true},
                                         GapCase{"i ordered it should be here by now", true},
                                         GapCase{"you need we'll cover your classes", true},
                                         GapCase{"she had it serviced only last month", false},
                                         GapCase{"i can't read it will you check", false},
                                         GapCase{"we missed you let's get lunch", false},
                                         GapCase{"i found it was broken", false},
                                         GapCase{"they've promised it'll be done by friday", false},
                                         GapCase{"it's all fixed you should be fine", false},
                                         GapCase{"are changing i hope nothing gets lost", false},
                                         GapCase{"did everything they could", false}));

}  // namespace
}  // namespace dovren::pipeline
