// Clean-up rows through the application's path after recognition, per frontmost application and
// per dictation language: `cleanup_text` plays each group of lines with a fresh profile whose
// settings hold that language, as the application would insert them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "corpus/CleanupTextRun.h"

namespace dovren {
namespace {

namespace fs = std::filesystem;

using Row = CleanupRow;

// Each row: the form the clean-up makes, and a correct neighbour that must stay as said.
const Row kRows[] = {
    // Informal speech is written out, in every category.
    {"unknown", "en", "I'm gonna call you later", "I\u2019m going to call you later."},
    {"email", "en", "we wanna meet on Monday", "We want to meet on Monday."},
    {"messaging", "en", "gotta go", "Got to go."},
    {"wordProcessor", "en", "you shoulda told me", "You should have told me."},
    {"unknown", "en", "there's a lotta work left", "There\u2019s a lot of work left."},
    {"unknown", "en", "I'm going to call you later", "I\u2019m going to call you later."},
    // Shorthand in e-mail, also where it opens a sentence.
    {"email", "en", "u there", "You there."},
    {"email", "en", "Make a U-turn at the U.S. border", "Make a U-turn at the U.S. border."},
    // The letters of an abbreviation are no shorthand, and end no sentence.
    {"email", "en", "she is in the u.s. until june", "She is in the u.s. until June."},
    {"email", "en", "we moved to the u.k. last year", "We moved to the u.k. last year."},
    // "two" and "too" said for "to" before a verb; counts and adverbs stay.
    {"unknown", "en", "we need too talk about it", "We need to talk about it."},
    {"unknown", "en", "I bought two play tickets", "I bought two play tickets."},
    {"unknown", "en", "it is too close to call", "It is too close to call."},
    // The preferred forms.
    {"unknown", "en", "it's alright with me", "It\u2019s all right with me."},
    {"unknown", "en", "that was a good judgement call", "That was a good judgment call."},
    {"email", "en", "I cannot make it today", "I can\u2019t make it today."},
    // Operators on a command line; prose in a terminal keeps its words.
    {"terminal", "en", "git status pipe grep modified", "git status | grep modified"},
    {"terminal", "en", "echo hello redirect to log.txt", "echo hello > log.txt"},
    {"terminal", "en", "the pipe is broken in the kitchen", "the pipe is broken in the kitchen"},
    {"terminal", "en", "copy a and then paste", "cp a && paste"},
    {"terminal", "en", "git pull and then make", "git pull && make"},
    {"terminal", "en", "fix the pipe and then move on", "fix the pipe and then move on"},
    // Code and formulas get no sentence capital or mark, and "i" stays a variable; prose in a
    // code editor and a spreadsheet is written as a sentence.
    {"textEditor", "en", "x equals y plus one", "x = y + one"},
    {"textEditor", "en", "a greater than or equal b", "a >= b"},
    {"textEditor", "en", "fat arrow", "=>"},
    {"textEditor", "en", "for i in list", "for i in list"},
    {"textEditor", "en", "return a or b", "return a || b"},
    {"textEditor", "en", "we should refactor this function tomorrow",
     "We should refactor this function tomorrow."},
    {"spreadsheet", "en", "equals sum of one to ten", "= SUM of 1 to 10"},
    {"spreadsheet", "en", "the total for march is higher", "The total for march is higher."},
    // "lets" as the verb of a subject before a comma; articles by sound.
    {"unknown", "en", "The app is free, lets you share files, and works offline.",
     "The app is free, lets you share files, and works offline."},
    {"unknown", "en", "ok, lets go home", "Okay, let\u2019s go home."},
    {"unknown", "en", "I sent an xkcd link", "I sent an xkcd link."},
    {"unknown", "en", "she ate a apple", "She ate an apple."},
    // A lone "a" before a word that never follows the article is the letter.
    {"unknown", "en", "vitamin a and vitamin b", "Vitamin a and vitamin b."},
    {"unknown", "en", "plan a is fine but plan b is better",
     "Plan a is fine but plan b is better."},
    {"unknown", "en", "a orange and a apple", "An orange and an apple."},
    // A hyphenated number stays as said; numbers said as two words become digits.
    {"unknown", "en", "twenty-one days", "Twenty-one days."},
    {"unknown", "en", "twenty one days", "21 days."},
    // A corrected time is replaced whole; a corrected number alone.
    {"unknown", "en", "the kickoff is at 9 30 no 10 30", "The kickoff is at 10 30."},
    {"unknown", "en", "meet at five no six", "Meet at six."},
    // A phrase said again further on is speech; a phrase looped back to back is no speech.
    {"unknown", "en", "we need to buy milk and we need to buy eggs and we need to buy bread",
     "We need to buy milk and we need to buy eggs and we need to buy bread."},
    {"unknown", "en", "I will call you back I will call you back I will call you back", ""},
    // What happens if not, said after a whole clause, is a sentence of its own, as is what follows
    // a closing word.
    {"unknown", "en", "let me know if the time works for you otherwise we can move it to monday",
     "Let me know if the time works for you. Otherwise, we can move it to Monday."},
    {"unknown", "en", "that sounds good we can start now", "That sounds good. We can start now."},
    // What a colon or semicolon opens follows it.
    {"unknown", "en", "meet me at noon;", "Meet me at noon;"},
    {"unknown", "en", "meet me at noon:", "Meet me at noon:"},
    {"wordProcessor", "en", "meet me at noon;", "Meet me at noon;"},
    {"unknown", "en", "meet me at noon", "Meet me at noon."},
    {"unknown", "en", "a unusual day", "An unusual day."},
    {"unknown", "en", "a unanimous vote and a unit test", "A unanimous vote and a unit test."},
    // Contractions heard as other words where a verb shows them; the possessive, the adjective
    // and the adverb stay.
    {"unknown", "en", "their doing great work", "They\u2019re doing great work."},
    {"unknown", "en", "there looking for you", "They\u2019re looking for you."},
    {"email", "en", "your looking great", "You\u2019re looking great."},
    {"unknown", "en", "their doing of it was careless", "Their doing of it was careless."},
    {"unknown", "en", "your looking glass is on the shelf", "Your looking glass is on the shelf."},
    {"unknown", "en", "your doing this is a favour to me", "Your doing this is a favour to me."},
    {"unknown", "en", "I appreciate your doing this", "I appreciate your doing this."},
    {"unknown", "en", "ill call you", "I\u2019ll call you."},
    {"email", "en", "well be there soon", "We\u2019ll be there soon."},
    {"unknown", "en", "ill will between them", "Ill will between them."},
    {"unknown", "en", "she was ill for a month", "She was ill for a month."},
    {"unknown", "en", "we might as well be honest", "We might as well be honest."},
    {"unknown", "en", "well let me think", "Well let me think."},
    // "accept" and "knees" heard for "except" and "needs" where they cannot be the words.
    {"unknown", "en", "everyone is here accept for john", "Everyone is here except for John."},
    {"unknown", "en", "we accept for now", "We accept for now."},
    {"unknown", "en", "they accept for review only short papers",
     "They accept for review only short papers."},
    {"unknown", "en", "it knees to be done today", "It needs to be done today."},
    {"unknown", "en", "my knees to be honest are sore", "My knees to be honest are sore."},
    // Names that are also words, where the words around them show the name.
    {"unknown", "en", "we use python and rust", "We use Python and Rust."},
    {"email", "en", "the java code compiles", "The Java code compiles."},
    {"unknown", "en", "microsoft and apple are big companies",
     "Microsoft and Apple are big companies."},
    {"unknown", "en", "the rust on the car is bad", "The rust on the car is bad."},
    {"unknown", "en", "we use apple and banana in the smoothie",
     "We use apple and banana in the smoothie."},
    {"unknown", "en", "I drink java every morning", "I drink java every morning."},
    // Sentence ends before a turn and a question inside a run of words, and a question at its
    // end; statements that only look like one stay.
    {"unknown", "en", "we should leave early however the bus is late",
     "We should leave early. However, the bus is late."},
    {"unknown", "en", "I will go however late it is", "I will go however late it is."},
    {"unknown", "en", "the meeting moved to friday why did nobody tell me",
     "The meeting moved to Friday. Why did nobody tell me?"},
    {"unknown", "en", "she asked why the train was late", "She asked why the train was late."},
    {"unknown", "en", "what I need is rest", "What I need is rest."},
    {"unknown", "en", "hello how are you", "Hello how are you?"},
    {"email", "en", "we need the report by thursday is that possible",
     "We need the report by Thursday is that possible?"},
    {"unknown", "en", "the good news is it works", "The good news is it works."},
    {"unknown", "en", "that's what did it", "That\u2019s what did it."},
    {"unknown", "en", "what do you think about the new design i like the colours",
     "What do you think about the new design? I like the colours."},
    {"unknown", "en", "where did you put the keys I gave you",
     "Where did you put the keys I gave you?"},
    // Self-corrections that say the phrase again in the same shape; the markers as ordinary
    // words stay.
    {"unknown", "en", "we can meet I mean talk tomorrow", "We can talk tomorrow."},
    {"unknown", "en", "let's order the pasta no the pizza", "Let\u2019s order the pizza."},
    {"unknown", "en", "it was blue actually it was green", "It was green."},
    {"email", "en", "send the file to marketing actually to sales", "Send the file to sales."},
    {"unknown", "en", "I mean, it's fine", "I mean, it\u2019s fine."},
    {"unknown", "en", "no, the pizza was cold", "No, the pizza was cold."},
    {"unknown", "en", "I can help actually quite a lot", "I can help actually quite a lot."},
    // Hinglish: keys that are no English speech anywhere, English-sounding keys only next to
    // Hindi.
    {"unknown", "hinglish", "kya haal hai, khanakar kana khaled",
     "Kya haal hai, khana kha lete hai."},
    {"unknown", "hinglish", "take high yaar", "Theek hai yaar."},
    {"unknown", "hinglish", "no mistake ji", "Namaste ji."},
    {"unknown", "hinglish", "Make no mistake.", "Make no mistake."},
    {"unknown", "hinglish", "tom kahan hai", "Tum kahan hai."},
    {"unknown", "hinglish", "Tom and Jerry.", "Tom and Jerry."},
    {"unknown", "hinglish", "kaam car raha hoon", "Kaam kar raha hoon."},
    {"unknown", "hinglish", "meri car kahan hai", "Meri car kahan hai."},
    {"unknown", "hinglish", "I will take the high road", "I will take the high road."},
    // Words of their own that a contraction, homophone, list or correction row only looks like,
    // each beside the row that fires; sentence marks after inverted conditions, requests,
    // subordinate openings and shortened questions.
    {"unknown", "en", "the shed needs paint", "The shed needs paint."},
    {"unknown", "en", "she said shed be late", "She said she\u2019d be late."},
    {"unknown", "en", "he was hell bent on winning", "He was hell bent on winning."},
    {"unknown", "en", "hell be there soon", "He\u2019ll be there soon."},
    {"unknown", "en", "what the hell goes on here", "What the hell goes on here?"},
    {"unknown", "en", "the shell beach was lovely", "The shell beach was lovely."},
    {"unknown", "en", "shell need a lift", "She\u2019ll need a lift."},
    {"unknown", "en", "we wed beneath the old oak", "We wed beneath the old oak."},
    {"unknown", "en", "wed like a table for two", "We\u2019d like a table for two."},
    {"unknown", "en", "the knot came loose the next day", "The knot came loose the next day."},
    {"unknown", "en", "try not to loose the keys", "Try not to lose the keys."},
    {"unknown", "en", "the food was so so", "The food was so so."},
    {"unknown", "en", "it was so so good", "It was so good."},
    {"unknown", "en", "i really appreciate your coming to the meeting",
     "I really appreciate your coming to the meeting."},
    {"unknown", "en", "your going to love it", "You\u2019re going to love it."},
    {"unknown", "en", "we have a waiting list of twelve people no wait actually fifteen",
     "We have a waiting list of 15 people."},
    {"unknown", "en", "it costs 300 dollars no 350 dollars", "It costs $350."},
    {"unknown", "en", "a basic ally of the team", "A basic ally of the team."},
    {"unknown", "en", "it basic ally works", "It basically works."},
    {"unknown", "en", "should you have any questions please let me know",
     "Should you have any questions please let me know."},
    {"unknown", "en", "should we meet at the usual place", "Should we meet at the usual place?"},
    {"unknown", "en", "had i known i would have come", "Had I known I would have come."},
    {"unknown", "en", "had you heard about the delay", "Had you heard about the delay?"},
    {"unknown", "en", "do it now", "Do it now."},
    {"unknown", "en", "do you want it now", "Do you want it now?"},
    {"unknown", "en", "have it your way", "Have it your way."},
    {"unknown", "en", "did it all by myself", "Did it all by myself."},
    {"unknown", "en", "did it work", "Did it work?"},
    {"unknown", "en", "do it however you like", "Do it however you like."},
    {"unknown", "en", "however you decide we will support you",
     "However you decide we will support you."},
    {"unknown", "en", "so i was thinking we could go to the beach",
     "So I was thinking we could go to the beach."},
    {"unknown", "en", "if you have a spare key what time can you drop it off",
     "If you have a spare key what time can you drop it off?"},
    {"unknown", "en", "if you know what happened tell me", "If you know what happened tell me."},
    {"unknown", "en", "however i have noticed that if you ask nicely they will usually help",
     "However, I have noticed that if you ask nicely they will usually help."},
    {"unknown", "en", "both teams were ready to fight provided they had the upper hand",
     "Both teams were ready to fight provided they had the upper hand."},
    {"unknown", "en", "wow that review is the single best summary i have read",
     "Wow that review is the single best summary I have read!"},
    {"unknown", "en",
     "i wrote three posts about saving and two more about how much money i can make",
     "I wrote three posts about saving and two more about how much money I can make."},
    {"unknown", "en",
     "is there a way to tell the installer about programs i don't want it to touch",
     "Is there a way to tell the installer about programs I don\u2019t want it to touch?"},
    {"unknown", "en", "if somebody steals your laptop what stops them from reading your files",
     "If somebody steals your laptop what stops them from reading your files?"},
    {"unknown", "en", "i have to work late so what time is the dinner",
     "I have to work late so what time is the dinner?"},
    {"unknown", "en", "so where in the document is this again",
     "So where in the document is this again?"},
    {"unknown", "en", "he said, \"I'll be there.\"", "He said, \u201CI\u2019ll be there.\u201D"},
    {"messaging", "en", "any idea when it ships", "Any idea when it ships?"},
    {"messaging", "en", "anyone know a good plumber", "Anyone know a good plumber?"},
    {"messaging", "en", "anyone else is welcome", "Anyone else is welcome."},
    {"notes", "en", "first draft is due on friday", "First draft is due on Friday."},
    {"notes", "en", "first buy milk", "1. Buy milk."},
    {"notes", "en", "number one priority is hiring", "Number one priority is hiring."},
    {"notes", "en", "number two call the bank", "2. Call the bank."},
    {"notes", "en", "second round of interviews next week",
     "Second round of interviews next week."},
    {"notes", "en", "second call the bank", "2. Call the bank."},
    {"email", "en", "the letter u is silent", "The letter u is silent."},
    {"unknown", "hinglish", "han han", "Han han."},
    // "ok" is written "okay"; "OK" in capitals is a written form of its own.
    {"unknown", "en", "ok", "Okay."},
    {"unknown", "en", "click OK to go on", "Click OK to go on."},
    // A run-together contraction in capitals keeps them.
    {"unknown", "en", "DONT", "DON\u2019T."},
    {"unknown", "en", "dont go", "Don\u2019t go."},
};

TEST(CategoryRows, EachRowComesOutAsWrittenThroughTheApplicationsPath) {
    expectRowsComeOutAsWritten(kRows);
}

// The rows of a corpus file (category, tab, spoken, tab, inserted), each group of a category in
// one run with the language setting; at least `minimum` rows.
void expectRowsOfFile(const std::string& name, const std::string& language, std::size_t minimum) {
    std::ifstream data(fs::path(DOVREN_CORPUS_DIR) / name);
    ASSERT_TRUE(data) << name;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> groups;
    std::size_t count = 0;
    for (std::string line; std::getline(data, line);) {
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        ASSERT_NE(second, std::string::npos) << line;
        groups[line.substr(0, first)].emplace_back(line.substr(first + 1, second - first - 1),
                                                   line.substr(second + 1));
        ++count;
    }
    EXPECT_GE(count, minimum) << name;
    for (const auto& [category, rows] : groups) {
        std::vector<std::string> spoken;
        for (const auto& row : rows) {
            spoken.push_back(row.first);
        }
        const auto lines = insertedByCleanup(category, language, spoken);
        ASSERT_EQ(lines.size(), rows.size()) << category;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(lines[i], rows[i].second) << category << ": \"" << rows[i].first << '"';
        }
    }
}

TEST(CategoryRows, RealisticDictationsKeepTheirWords) {
    expectRowsOfFile("realistic_dictations.txt", "en", 400);
}

// Command lines, code and formulas with the default language setting, which tells the language
// of what was said.
TEST(CategoryRows, CommandLinesCodeAndFormulasComeOutAsSaid) {
    expectRowsOfFile("terminal_commands.txt", "auto", 150);
    expectRowsOfFile("code_editor_lines.txt", "auto", 100);
    expectRowsOfFile("spreadsheet_cells.txt", "auto", 60);
}

}  // namespace
}  // namespace dovren
