// Sound-alike words, contractions, list markers and sentence marks through the application's path
// after recognition: each row with a correct neighbour, and the end marks and breaks of bare
// lower-case e-mail dictations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Regex.h"
#include "corpus/CleanupTextRun.h"

namespace dovren {
namespace {

using SoundAlikeRow = CleanupRow;

const SoundAlikeRow kSoundAlikeRows[] = {
    // A noun after an adjective or an owner is no contraction; at the start of a clause it is.
    {"unknown", "en", "the old shed never looked better", "The old shed never looked better."},
    {"unknown", "en", "shed like to come tomorrow", "She\u2019d like to come tomorrow."},
    {"unknown", "en", "the couple wed like royalty in june",
     "The couple wed like royalty in June."},
    {"unknown", "en", "wed better leave now", "We\u2019d better leave now."},
    {"unknown", "en", "please show your id like everyone else",
     "Please show your id like everyone else."},
    {"unknown", "en", "id like a coffee", "I\u2019d like a coffee."},
    // "there" after a pronoun or a noun is the adverb.
    {"unknown", "en", "is anyone there going to help", "Is anyone there going to help?"},
    {"unknown", "en", "there going to be late", "They\u2019re going to be late."},
    // "loose" after the object of a verb that frees it.
    {"unknown", "en", "they let the dogs loose the moment we arrived",
     "They let the dogs loose the moment we arrived."},
    {"unknown", "en", "they turned the horses loose the next day",
     "They turned the horses loose the next day."},
    {"unknown", "en", "i dont want to loose the game", "I don\u2019t want to lose the game."},
    // "then" before a clause of its own tells the time.
    {"unknown", "en", "it got better then it got worse", "It got better then it got worse."},
    {"unknown", "en", "it was bigger then i thought", "It was bigger than I thought."},
    // A chat contraction never ends a clause.
    {"messaging", "en", "that is what it is and yes i am", "That\u2019s what it is and yes I am."},
    {"messaging", "en", "it is raining again", "It\u2019s raining again."},
    // A list marker opens an item only where an item follows.
    {"notes", "en", "bullet points are overused in slides",
     "Bullet points are overused in slides."},
    {"notes", "en", "bullet point buy milk", "\u2022 buy milk."},
    {"notes", "en", "first we need to decide on the venue then we can send invites",
     "First, we need to decide on the venue then we can send invites."},
    {"notes", "en", "first we book the room", "1. We book the room."},
    // An English adjective before "hai" stays.
    {"unknown", "hinglish", "mera blood pressure high hai", "Mera blood pressure high hai."},
    {"unknown", "hinglish", "take high yaar", "Theek hai yaar."},
    // A greeting or an interjection before a question.
    {"unknown", "en", "hi sarah can you send me the file", "Hi Sarah can you send me the file?"},
    {"unknown", "en", "hi sarah i sent you the file", "Hi Sarah I sent you the file."},
    {"unknown", "en", "hey are you coming tonight", "Hey are you coming tonight?"},
    {"unknown", "en", "hey we are coming tonight", "Hey we are coming tonight."},
    {"unknown", "en", "wait what happened", "Wait what happened?"},
    {"unknown", "en", "wait for me at the door", "Wait for me at the door."},
    {"unknown", "en", "ok what time is it", "Okay what time is it?"},
    {"unknown", "en", "ok that time works for me", "Okay that time works for me."},
    {"email", "en", "morning sarah did you manage to speak to the accountant",
     "Morning Sarah did you manage to speak to the accountant?"},
    {"email", "en", "morning sarah the accountant called back",
     "Morning Sarah the accountant called back."},
    {"email", "en", "dear mr jones please could you confirm the delivery date",
     "Dear Mr Jones please could you confirm the delivery date?"},
    {"email", "en", "please can you check whether my refund has gone through",
     "Please can you check whether my refund has gone through?"},
    {"email", "en", "please check whether my refund has gone through",
     "Please check whether my refund has gone through."},
    {"email", "en", "could facilities come and check the vents",
     "Could facilities come and check the vents?"},
    {"email", "en", "facilities could come and check the vents",
     "Facilities could come and check the vents."},
    {"email", "en", "did tom make any friends at the new school",
     "Did tom make any friends at the new school?"},
    {"email", "en", "could facilities fix them this week", "Could facilities fix them this week?"},
    {"email", "en", "can't thank you enough for this", "Can’t thank you enough for this."},
    // A noun or a name after "is", "did" or "has" is the subject of a question; what is said of
    // a left-out "it" states, and so do the words after a greeting that name no one.
    {"email", "en", "is breakfast included in the room rate",
     "Is breakfast included in the room rate?"},
    {"email", "en", "is fine by me if you want to move it",
     "Is fine by me if you want to move it."},
    {"email", "en", "did payroll ever sort out your overtime",
     "Did payroll ever sort out your overtime?"},
    {"email", "en", "did help a lot thank you", "Did help a lot. Thank you."},
    {"email", "en", "has mum had her lunch yet", "Has mum had her lunch yet?"},
    {"email", "en", "guess who i bumped into at the supermarket",
     "Guess who I bumped into at the supermarket?"},
    {"email", "en", "guess what happened when we checked in",
     "Guess what happened when we checked in?"},
    // An outing proposed with its time asks; one that a noun before it names, or one that is
    // offered, does not.
    {"email", "en", "we must meet up properly coffee next week",
     "We must meet up properly. Coffee next week?"},
    {"email", "en", "drinks on me tonight", "Drinks on me tonight."},
    {"email", "en", "is it your turn or mine to host sunday lunch this month",
     "Is it your turn or mine to host Sunday lunch this month?"},
    {"email", "en", "has been a long week", "Has been a long week."},
    {"email", "en", "would max be interested in the spare ticket",
     "Would max be interested in the spare ticket?"},
    {"email", "en", "was sent to the old address by mistake",
     "Was sent to the old address by mistake."},
    {"email", "en", "morning session was brutal i might need a lie down",
     "Morning session was brutal. I might need a lie down."},
    {"email", "en", "hi this is bronwyn from the residents association",
     "Hi this is bronwyn from the residents association."},
    {"email", "en", "should i have him do both", "Should I have him do both?"},
    {"email", "en", "should you need anything let me know",
     "Should you need anything let me know."},
    {"email", "en", "when you've had a chance to review the contract let me know",
     "When you’ve had a chance to review the contract let me know."},
    {"email", "en", "what i'm saying is we need more time",
     "What I’m saying is we need more time."},
    {"email", "en", "has that happened to you before", "Has that happened to you before?"},
    {"email", "en", "that has happened to me before", "That has happened to me before."},
    {"unknown", "en", "fancy a walk on sunday afternoon", "Fancy a walk on Sunday afternoon?"},
    {"unknown", "en", "fancy dress is optional on sunday", "Fancy dress is optional on Sunday."},
    // A day after an auxiliary is its subject; questions that chat shortens.
    {"unknown", "en", "would tuesday or wednesday work better for you",
     "Would Tuesday or Wednesday work better for you?"},
    {"unknown", "en", "tuesday would work better for me", "Tuesday would work better for me."},
    {"unknown", "en", "you still awake", "You still awake?"},
    {"unknown", "en", "you still owe me lunch", "You still owe me lunch."},
    // A condition with its auxiliary first states; without its main clause it asks.
    {"unknown", "en", "were we to delay the launch the costs would go up",
     "Were we to delay the launch the costs would go up."},
    {"unknown", "en", "were we told about the delay", "Were we told about the delay?"},
    // No break after an opening clause; a closing word before a new subject makes one.
    {"unknown", "en", "if the weather is good we will go to the beach",
     "If the weather is good we will go to the beach."},
    {"unknown", "en", "since the plan is fine we should go ahead",
     "Since the plan is fine we should go ahead."},
    {"unknown", "en", "although the numbers look good we should be careful",
     "Although the numbers look good we should be careful."},
    {"unknown", "en", "that sounds good we can start now", "That sounds good. We can start now."},
    // A relative clause asks nothing, an adjective of a noun exclaims nothing.
    {"unknown", "en", "once upon a time there was a small fox who lived near a river",
     "Once upon a time there was a small fox who lived near a river."},
    {"unknown", "en", "who lived near the river", "Who lived near the river?"},
    {"unknown", "en", "the perfect tense describes completed actions",
     "The perfect tense describes completed actions."},
    {"unknown", "en", "that is perfect", "That is perfect!"},
    // The clause that reports a quoted question goes on with its sentence.
    {"unknown", "en", "\"is it ready?\" she asked", "\u201CIs it ready?\u201D she asked."},
    {"unknown", "en", "is it ready",
     "Is it ready?"},  // After a question, a subject whose verb has its object starts a sentence; a
                       // clause on the
    // question's last noun leaves that object out.
    {"email", "en", "can you send me the file i need it before the meeting",
     "Can you send me the file? I need it before the meeting."},
    {"email", "en", "can you send me the file i need for the meeting",
     "Can you send me the file I need for the meeting?"},
    // A clause whose verb has an -ing object or a preposition with a noun phrase of its own is no
    // clause on the noun before it.
    {"email", "en", "the client approved the budget we can start hiring",
     "The client approved the budget. We can start hiring."},
    {"email", "en", "this is the book i have been reading all week",
     "This is the book I have been reading all week."},
    {"email", "en", "thank you for your patience we are working on a fix",
     "Thank you for your patience. We are working on a fix."},
    {"email", "en", "the project we are working on is almost done",
     "The project we are working on is almost done."},
    {"email", "en", "what do you think of the new logo i am not sure about the colour",
     "What do you think of the new logo? I am not sure about the colour."},
    {"email", "en", "the logo i am not sure about is the blue one",
     "The logo I am not sure about is the blue one."},
    {"email", "en", "the storm knocked out the power we are working from the cafe",
     "The storm knocked out the power. We are working from the cafe."},
    {"email", "en", "i liked the talk she gave at the conference",
     "I liked the talk she gave at the conference."},
    // A verb with "to" and a verb that has its own object after a question starts a sentence.
    {"email", "en", "can you send me the link to the survey i want to share it with my group",
     "Can you send me the link to the survey? I want to share it with my group."},
    {"email", "en", "what is the name of the tool i need for the sink",
     "What is the name of the tool I need for the sink?"},
    {"email", "en", "is the office open on the holiday i need to pick up some papers",
     "Is the office open on the holiday? I need to pick up some papers."},
    {"email", "en", "can you look at the draft we sent to the client on monday",
     "Can you look at the draft we sent to the client on Monday?"},
    {"email", "en", "are you free on the day we plan to launch the product",
     "Are you free on the day we plan to launch the product?"},
    // A day after "to" at the end closes the phrase; a verb there leaves its object to the noun.
    {"email", "en", "is monday too early for the review we could push it to wednesday",
     "Is Monday too early for the review? We could push it to Wednesday."},
    {"email", "en", "these are the programs i do not want it to touch",
     "These are the programs I do not want it to touch."},
    // A question opened by "when" is no opening clause that a main clause must follow.
    {"email", "en", "when can you start we would like you to begin as soon as possible",
     "When can you start? We would like you to begin as soon as possible."},
    {"email", "en", "when i get home i will call you", "When I get home I will call you."},
    // "another" opens an object as "a" does.
    {"email", "en", "the bank called about the transfer they need another signature",
     "The bank called about the transfer. They need another signature."},
    {"email", "en", "the transfer they need is large", "The transfer they need is large."},
    // A noun after a question's verb is its object when a pronoun subject follows it.
    {"email", "en", "is it possible to extend the deadline we are waiting for the results",
     "Is it possible to extend the deadline? We are waiting for the results."},
    {"email", "en", "can you extend the deadline the team is waiting",
     "Can you extend the deadline? The team is waiting."},
    // "do" after a modal is the verb, and its object fills the clause.
    {"email", "en", "who is taking notes at the workshop i can do it if nobody else wants to",
     "Who is taking notes at the workshop? I can do it if nobody else wants to."},
    {"email", "en", "this is the best job i could do", "This is the best job I could do."},
    // In chat "we are" and "it is" stay whole where what the verb says came before it, and
    // before a clause of their own.
    {"messaging", "en", "tell your parents how grateful we are for the dinner",
     "Tell your parents how grateful we are for the dinner."},
    {"messaging", "en", "the boys argue about whose turn it is to walk the dog",
     "The boys argue about whose turn it is to walk the dog."},
    {"messaging", "en", "i know where we are going", "I know where we’re going."},
    {"messaging", "en", "i am sure it is fine", "I’m sure it’s fine."},
    // "you" after "of" is its object, and the verb belongs to the whole phrase.
    {"messaging", "en", "the two of you are always arguing", "The two of you are always arguing."},
    {"messaging", "en", "all of you will be there", "All of you will be there."},
    {"messaging", "en", "i know you will love it", "I know you’ll love it."},
    // A phrase of time that ends the text goes with the clause before it.
    {"email", "en", "they were happy just then", "They were happy just then."},
    {"email", "en", "we will be there by then", "We will be there by then."},
    // A noun after "kind of" takes the clause that says which.
    {"email", "en", "we need the sort of van we had last year it worked well",
     "We need the sort of van we had last year. It worked well."},
    // A question tag asks and goes with the statement before it; a question after a positive
    // statement is one of its own.
    {"email", "en", "it is cold today isn't it", "It is cold today isn’t it?"},
    {"email", "en", "you will be there won't you", "You will be there won’t you?"},
    {"email", "en", "it is a lovely view don't you think", "It is a lovely view don’t you think?"},
    {"email", "en", "you are not coming are you", "You are not coming are you?"},
    {"email", "en", "i didn't know that was it", "I didn’t know that was it."},
    {"email", "en", "i finished the report did you", "I finished the report. Did you?"},
    // "sorry" after "be" or a word of degree is how someone feels; after a clause it apologises.
    {"email", "en", "we are very sorry for the delay", "We are very sorry for the delay."},
    {"email", "en", "i am truly sorry for the mistake", "I am truly sorry for the mistake."},
    {"email", "en", "the invoice is attached sorry for the delay",
     "The invoice is attached. Sorry for the delay."},
    // After a time, "no one" takes a comma and what else is ruled out is said anew.
    {"email", "en", "we arrived at three no one was there",
     "We arrived at three, no one was there."},
    {"email", "en", "lunch is at one no phones at the table",
     "Lunch is at one. No phones at the table."},
    // A Hindi verb's stem and the verb after it are one verb.
    {"messaging", "en", "please woh purani files delete kar do before friday",
     "Please woh purani files delete kar do before Friday."},
    // Apologies that someone offers, and "there's no way" with its clause, stay whole.
    {"email", "en", "please accept my apologies for the late reply",
     "Please accept my apologies for the late reply."},
    {"email", "en", "the meeting ran late apologies for the delay",
     "The meeting ran late. Apologies for the delay."},
    {"email", "en", "there is no way i am driving in this snow",
     "There is no way I am driving in this snow!"},
    // A count goes on after a word that measures it or a larger unit, and what is heard or
    // meant is the clause after it.
    {"email", "en", "he quoted two thousand four hundred pounds which seems high",
     "He quoted two thousand four hundred pounds which seems high."},
    {"email", "en", "the vet quoted us nearly six hundred pounds and i nearly fainted",
     "The vet quoted us nearly six hundred pounds and I nearly fainted."},
    {"email", "en", "since the new rota came in half the team have been working weekends",
     "Since the new rota came in half the team have been working weekends."},
    {"email", "en", "sorry to hear you are not well stay in bed",
     "Sorry to hear you are not well. Stay in bed."},
    {"email", "en", "the new policy means you no longer need to print receipts",
     "The new policy means you no longer need to print receipts."},
    {"email", "en", "that is lovely to hear i am coming down on tuesday",
     "That is lovely to hear. I am coming down on Tuesday."},
    // What is to be confirmed, what the fingers are crossed for and what "not" puts instead go
    // on with the sentence.
    {"email", "en", "could you confirm you have received the signed forms",
     "Could you confirm you have received the signed forms?"},
    {"email", "en", "fingers crossed it is sunny on saturday",
     "Fingers crossed it is sunny on Saturday."},
    {"email", "en", "fingers crossed text me when you board",
     "Fingers crossed. Text me when you board."},
    {"email", "en", "the wedding is on the fourteenth not the fifteenth",
     "The wedding is on the fourteenth not the fifteenth."},
    // A request after a condition that a statement ran into is the condition's main clause; after
    // a request the condition stays with it.
    {"email", "en", "the forms are attached if you have any questions let me know",
     "The forms are attached. If you have any questions let me know."},
    {"email", "en", "call me if you need anything please don't worry",
     "Call me if you need anything. Please don’t worry."},
    // An amount after a verb that takes one goes on; a short question after a long statement is
    // a sentence of its own; a clause whose verb may leave its object to the noun before it is
    // weighed, not kept whole; an opening clause with "that" for its subject has its verb.
    {"email", "en", "the new sofa cost nine hundred pounds we love it",
     "The new sofa cost nine hundred pounds. We love it."},
    {"email", "en", "i'd like to push the deadline back by a week is that okay",
     "I’d like to push the deadline back by a week. Is that okay?"},
    {"email", "en", "everything is booked for the trip we leave on the fourteenth",
     "Everything is booked for the trip. We leave on the fourteenth."},
    {"email", "en", "if that works for you i will book the room please let everyone know",
     "If that works for you I will book the room. Please let everyone know."},
    {"email", "en", "if that suits you i will book the table can you tell the others",
     "If that suits you I will book the table. Can you tell the others?"},
    // Two words may say all there is to say before a question or a request.
    {"email", "en", "i'm terrified would you mind looking at my slides",
     "I’m terrified. Would you mind looking at my slides?"},
    {"email", "en", "i'm gutted can someone else take my shift",
     "I’m gutted. Can someone else take my shift?"},
    // An owner, a word that describes the noun ahead, "without", "but at least" and "by the
    // time" wait for what follows them.
    {"email", "en", "please pass on our thanks to the whole team",
     "Please pass on our thanks to the whole team."},
    {"email", "en", "how are the older people supposed to get to town",
     "How are the older people supposed to get to town?"},
    {"email", "en", "it's a bit of a trek but at least they open until ten",
     "It’s a bit of a trek but at least they open until ten."},
    {"email", "en", "we should be clear by the time the early shift starts",
     "We should be clear by the time the early shift starts."},
    // After a question, a clause whose verb lacks its object before a phrase is one on the noun.
    {"email", "en", "why did the bank charge us a fee for a transfer we made between our accounts",
     "Why did the bank charge us a fee for a transfer we made between our accounts?"},
    // "who" after a person or "the one" says which.
    {"email", "en", "you're the one who should present them on monday",
     "You’re the one who should present them on Monday."},
    // A question announced asks after the announcement; news is not announced by "is".
    {"email", "en", "quick one is the deadline still friday",
     "Quick one. Is the deadline still Friday?"},
    {"email", "en", "good news is that the roof is fixed", "Good news is that the roof is fixed."},
    // "which" with its verb says more of what came before; with a subject after its verb it asks.
    {"email", "en", "we've put you in the back room which is a bit quieter",
     "We’ve put you in the back room which is a bit quieter."},
    {"email", "en", "the covers band is cheaper which would your dad prefer",
     "The covers band is cheaper. Which would your dad prefer?"},
    // What someone was told or wonders goes with them.
    {"email", "en", "please tell the client we might be a little late",
     "Please tell the client we might be a little late."},
    {"email", "en", "i was wondering could you send me the slides",
     "I was wondering could you send me the slides?"},
    // "wont" and "cant" as nouns keep their letters.
    {"email", "en", "he sang in the shower as was his wont",
     "He sang in the shower as was his wont."},
    {"email", "en", "the speech was full of cant about values",
     "The speech was full of cant about values."},
    {"email", "en", "the kids wont eat it so we cant stay",
     "The kids won’t eat it, so we can’t stay."},
};

TEST(SoundAlikeAndMarkRows, EachRowAndItsNeighbourComeOutAsWritten) {
    expectRowsComeOutAsWritten(kSoundAlikeRows);
}

// Each word of a text, lower-cased, with the end mark after it ('.', '?', '!') or 0.
std::vector<std::pair<std::string, char>> markedWords(const std::string& text) {
    static const core::Regex kWord(R"(([A-Za-z0-9'\x{80}-\x{10FFFF}]+)[^A-Za-z0-9\s]*)");
    std::vector<std::pair<std::string, char>> words;
    for (const auto& match : kWord.findAll(text)) {
        std::string word = match.group(1);
        for (auto& c : word) {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        const std::string after = match.group(0).substr(word.size());
        const auto mark = after.find_first_of(".?!");
        words.emplace_back(word, mark == std::string::npos ? 0 : after[mark]);
    }
    return words;
}

// How the marks of bare lower-case e-mail dictations (spoken, tab, written) come out: each
// sentence of the written text whose end mark comes out otherwise is wrong, and each mark inside
// a written sentence is a break too many. A "!" that the exclamation rules give a sentence ("in
// perfect shape", "finally") is counted apart.
struct MarkCount {
    std::size_t sentences = 0;
    std::size_t wrong = 0;
    std::size_t breaksInside = 0;
    std::size_t exclaimed = 0;
};

MarkCount countMarks(const std::string& file, std::size_t minimumRows) {
    std::ifstream data(std::filesystem::path(DOVREN_CORPUS_DIR) / file);
    EXPECT_TRUE(data) << file;
    std::vector<std::string> spoken, written;
    for (std::string line; std::getline(data, line);) {
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        const auto tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << line;
        spoken.push_back(line.substr(0, tab));
        written.push_back(line.substr(tab + 1));
    }
    EXPECT_GE(spoken.size(), minimumRows) << file;
    const auto lines = insertedByCleanup("email", "en", spoken);
    EXPECT_EQ(lines.size(), spoken.size()) << file;
    MarkCount count;
    for (std::size_t i = 0; i < lines.size() && i < written.size(); ++i) {
        const auto expected = markedWords(written[i]);
        const auto got = markedWords(lines[i]);
        for (const auto& [word, mark] : expected) {
            count.sentences += mark != 0 ? 1 : 0;
        }
        if (got.size() != expected.size()) {
            continue;  // a word written as a figure ("twenty" as "20") leaves the marks unjudged
        }
        for (std::size_t w = 0; w < got.size(); ++w) {
            const char want = expected[w].second;
            const char have = got[w].second;
            if (want == have) {
                continue;
            }
            if (want == '.' && have == '!') {
                ++count.exclaimed;
            } else {
                ++count.wrong;
                count.breaksInside += want == 0 ? 1 : 0;
            }
        }
    }
    return count;
}

TEST(SoundAlikeAndMarkRows, EmailDictationsGetTheirEndMarksAndBreaks) {
    // Two or three sentences said as one run without a pause. What is left is mostly a clause
    // that could as well be one on the noun before it ("where did you park the van | I need to
    // load the boxes") and a noun subject after a noun ("on the launch | sales are up").
    for (const auto& [file, percent] :
         {std::pair<std::string, std::size_t>{"email_marks.txt", 7}, {"email_runons.txt", 5}}) {
        const auto count = countMarks(file, 150);
        EXPECT_LE(count.wrong * 100, count.sentences * percent)
            << file << ": " << count.wrong << " wrong marks in " << count.sentences << " sentences";
    }
}

// The same on dictations written apart from the rules, by writers who had not seen them: the
// figures that tell how the rules and the model learnt from e-mail text do on text neither was
// made on, held where they stand.
TEST(SoundAlikeAndMarkRows, UnseenEmailDictationsStayWhereTheyStand) {
    const auto runOns = countMarks("email_runons_unseen.txt", 950);
    EXPECT_LE(runOns.wrong * 100, runOns.sentences * 15)
        << runOns.wrong << " wrong marks in " << runOns.sentences << " sentences";
    // A later writer's set, kept apart from every rule and test row since.
    const auto fresh = countMarks("email_runons_fresh.txt", 250);
    EXPECT_LE(fresh.wrong * 100, fresh.sentences * 23)
        << fresh.wrong << " wrong marks in " << fresh.sentences << " sentences";
    const auto single = countMarks("email_single_sentences_unseen.txt", 550);
    EXPECT_LE(single.breaksInside, 8u);
    EXPECT_LE(single.wrong * 100, single.sentences * 4)
        << single.wrong << " wrong end marks in " << single.sentences << " sentences";
}

TEST(SoundAlikeAndMarkRows, CorrectSingleSentencesGetNoBreak) {
    // Clauses on a noun without "that", clauses after verbs of saying, opening subordinate
    // clauses, embedded questions and long subjects: each stays one sentence.
    const auto count = countMarks("email_single_sentences.txt", 400);
    EXPECT_EQ(count.breaksInside, 0u);
    EXPECT_LE(count.wrong * 100, count.sentences * 1)
        << count.wrong << " wrong end marks in " << count.sentences << " sentences";
}

}  // namespace
}  // namespace dovren
