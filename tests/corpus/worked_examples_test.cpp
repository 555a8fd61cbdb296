// The clean-up's worked examples through the application's path after recognition, the path of
// bench/cleanup_text: each dictation with the category of the application in front (and the
// Hinglish language where it says so) and the text it inserts. The expected texts are the
// examples' results as the whole path finishes any text: a capital at the start and an end mark
// in prose. The examples that come out differently on purpose are listed once, in
// kDeliberateDifferences, each with what it gives instead and why.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "TranscriptReplay.h"
#include "core/DefaultsStore.h"
#include "linux/HardwareInfoLinux.h"
#include "records/DovrenaSettings.h"

namespace dovren {
namespace {

using Category = AppCategory;

// One row of the table below. It holds pointers to string literals, which live as long as the
// program, so the test can keep pointers to rows and string views of their texts without owning
// anything.
struct Example {
    // Does two jobs: with hinglish it picks the process the row runs in, and with said it forms
    // the key that finds a listed difference.
    Category category;
    // The dictation as recognised, compared by its exact bytes when a difference is looked up, so
    // case, spaces and end marks count: "Scratch that." and "scratch that" are two separate rows.
    const char* said;
    // Left unchecked when kDeliberateDifferences holds the same category and dictation; that row's
    // text is then expected instead. An empty string means that nothing may be inserted, and such
    // a row still takes one line in the child's answer.
    const char* inserted;
    // Rows that leave out the fourth value get false and run with the language of a fresh profile.
    // It is not part of the key for differences, so one listed row covers a dictation in either
    // setting.
    bool hinglish = false;
};

// Rows with the same category and hinglish value go through one TranscriptReplay in the order they
// stand here, so moving a row changes what is replayed before it. A row listed as a difference
// keeps its original result here: "Ok." still says "Ok.", while the test expects "Okay." from the
// other table.
const Example kExamples[] = {
    // Transcript filters.
    {Category::unknown, "[BLANK_AUDIO]", ""},
    {Category::unknown, "Hello (speaking in foreign language) world", "Hello world!"},
    {Category::unknown, "...", ""},
    {Category::unknown, "A.", ""},
    {Category::unknown, "Ok.", "Ok."},
    {Category::unknown, "Bye Connor, connor welcome", "Khana kha lete hai.", true},
    {Category::unknown, "Tom and Jerry", "Tum and Jerry.", true},
    // Inline spoken corrections and course correction.
    {Category::unknown, "I want pizza scratch that I want pasta", "I want pasta."},
    {Category::unknown, "the meeting is at 5 actually I meant 6", "The meeting is at 6."},
    {Category::unknown, "scratch that", ""},
    {Category::unknown, "Scratch that.", ""},
    {Category::unknown, "send it to John scratch that send it to Mary", "Send it to Mary."},
    {Category::unknown, "forget it, never mind", ""},
    {Category::unknown, "Meet at 3 actually 4", "Meet at 4."},
    {Category::unknown, "Tuesday actually Wednesday", "Wednesday."},
    {Category::unknown, "This is factually correct", "This is correct."},
    {Category::unknown, "I mean scratch that go", "Go!"},
    {Category::unknown, "meet at 3 no wait 4", "4."},
    {Category::unknown, "it is not red but blue", "It is blue."},
    {Category::unknown, "At 3 o'clock no 5", "At 5."},
    {Category::unknown, "at 3 wait 4", "At 4."},
    {Category::unknown, "meet at five no six", "Meet at six."},
    // Formatting for the application in front.
    {Category::textEditor, "add comment fix this", "// fix this"},
    {Category::textEditor, "x equals y plus one", "x = y + one"},
    {Category::textEditor, "a greater than or equal b", "a >= b"},
    {Category::textEditor, "fat arrow", "=>"},
    {Category::textEditor, "semicolon", ";"},
    {Category::browser, "go to example dot com", "exampledotcom.com"},
    {Category::terminal, "List the files.", "ls the files"},
    {Category::terminal, "Delete temp", "rm temp"},
    {Category::terminal, "Hello There!", "hello there"},
    {Category::terminal, "List files.", "ls"},
    {Category::terminal, "change directory to home, then list files", "cd to home, then ls"},
    {Category::terminal, "git status pipe grep modified", "git status | grep modified"},
    {Category::terminal, "Copy A and then paste", "cp a && paste"},
    {Category::email, "see you soon", "See you soon."},
    {Category::email, "fyi the meeting moved", "For your information the meeting moved."},
    {Category::email, "u there", "You there."},
    {Category::email, "is it done?", "Is it done?"},
    {Category::messaging, "on my way.", "On my way"},
    {Category::messaging, "Done. On my way.", "Done. On my way."},
    {Category::messaging, "i am here", "I’m here"},
    {Category::messaging, "do not worry", "Don’t worry"},
    {Category::notes, "bullet point buy milk", "• buy milk"},
    {Category::spreadsheet, "equals sum of one to ten", "= SUM of 1 to 10"},
    {Category::wordProcessor, "hello world. bye", "Hello world. Bye!"},
    {Category::wordProcessor, "see page 4:", "See page 4:"},
    {Category::unknown, "hello", "Hello!"},
    // Code-switch processing of Latin text.
    {Category::unknown, "Hello   there , friend !", "Hello there, friend!"},
    // Grammar.
    {Category::unknown, "a apple and an banana", "An apple and a banana."},
    {Category::unknown, "an university", "A university."},
    {Category::unknown, "an hour", "An hour."},
    {Category::unknown, "the the cat sat", "The cat sat."},
    {Category::unknown, "that that is", "That that is."},
    {Category::unknown, "she have a car", "She has a car."},
    {Category::unknown, "he have to go", "He have to go."},
    {Category::unknown, "we loop for i in list", "We loop for i in list."},
    {Category::unknown, "ok i'm done", "Ok, I’m done."},
    {Category::unknown, "the meeting meeting starts at noon", "The meeting starts at noon."},
    {Category::unknown, "it was very very good", "It was very very good."},
    {Category::unknown, "we need too talk about it", "We need to talk about it."},
    // Staged corrections.
    {Category::unknown, "i dont think ur right", "I don’t think your right."},
    {Category::unknown, "ill be there", "I’ll be there."},
    {Category::unknown, "feeling ill today", "Feeling ill today."},
    {Category::unknown, "I saw teh dog", "I saw the dog."},
    {Category::unknown, "I'm gonna call you later", "I’m going to call you later."},
    // Fillers.
    {Category::unknown, "um, I think, uh, we should go", "I think we should go."},
    {Category::unknown, "So, what now", "What now?"},
    {Category::unknown, "well done", "Done."},
    {Category::unknown, "so so good", "So good."},
    {Category::unknown, "I like like this", "I like this."},
    {Category::unknown, "I think you know the answer", "I think the answer."},
    {Category::unknown, "it works you know", "It works."},
    {Category::unknown, "we should go um", "We should go."},
    {Category::unknown, "Summer water yeah", "Summer water yeah."},
    {Category::unknown, "um", ""},
    {Category::unknown, "ah I forgot my keys", "I forgot my keys."},
    {Category::unknown, "basically we need more tests", "We need more tests."},
    {Category::unknown, "actually I think it works", "I think it works."},
    // Sentence ends, end marks, commas and capitals.
    {Category::unknown, "that sounds good we can start now", "That sounds good. We can start now."},
    {Category::unknown, "i wanted to go but it was raining", "I wanted to go. But it was raining."},
    {Category::unknown, "i went to the store then we bought milk",
     "I went to the store then. We bought milk."},
    {Category::unknown, "we went to the shop and we bought milk",
     "We went to the shop and we bought milk."},
    {Category::unknown, "i need to know what time it is", "I need to know. What time it is?"},
    {Category::unknown, "what time is it", "What time is it?"},
    {Category::unknown, "is it true that we won", "Is it true that we won."},
    {Category::unknown, "wow", "Wow!"},
    {Category::unknown, "right", "Right!"},
    {Category::unknown, "Hello. how are you", "Hello! How are you?"},
    {Category::unknown, "however we decided to wait", "However, we decided to wait."},
    {Category::unknown, "in my opinion this is great", "In my opinion, this is great."},
    {Category::unknown, "first of all we start", "First, of all, we start."},
    {Category::unknown, "i tried but it failed", "I tried, but it failed."},
    {Category::unknown, "the car which has a dent", "The car, which has a dent."},
    {Category::unknown, "see you on monday", "See you on Monday."},
    {Category::unknown, "great!!", "Great!"},
    {Category::unknown, "what happened", "What happened?"},
    {Category::unknown, "who wants pizza", "Who wants pizza?"},
    {Category::unknown, "what time works for you", "What time works for you?"},
    {Category::unknown, "or should we wait", "Or should we wait?"},
    {Category::unknown, "so where is the file", "So where is the file?"},
    // The final text processor.
    {Category::unknown, "send it to john actually mary", "Send it to john mary."},
    {Category::unknown, "teh", "The."},
    {Category::unknown, "we need alot of time", "We need a lot of time."},
    {Category::unknown, "the the cat", "The cat."},
    {Category::unknown, "Hello ,world", "Hello, world!"},
    {Category::unknown, "alright", "All right!"},
    {Category::unknown, "good judgement", "Good judgment!"},
    // Correction tables and the packs.
    {Category::unknown, "kya haal hai, khanakar kana khaled", "Kya haal hai, khana kha lete hai.",
     true},
    {Category::unknown, "Teak hai", "Theek hai.", true},
    {Category::unknown, "dont worry", "Don’t worry."},
    {Category::unknown, "Lets go", "Let’s go."},
    {Category::unknown, "gonna go", "Going to go."},
    {Category::unknown, "proper ly done", "Properly done."},
    {Category::unknown, "careful ly", "Carefully."},
    {Category::unknown, "cannot", "Can’t."},
    {Category::unknown, "a p i key", "API key."},
    {Category::unknown, "recieve", "Receive."},
    {Category::unknown, "Seperate", "Separate."},
    {Category::unknown, "twenty five dollars", "$25."},
    {Category::unknown, "five dollars", "5 dollars."},
    {Category::unknown, "50 percent", "50%."},
    {Category::unknown, "meet at 3 30 PM", "Meet at 3:30 PM."},
    {Category::unknown, "twenty minutes", "20 minutes."},
    {Category::unknown, "Take high", "Theek hai.", true},
    {Category::unknown, "no mistake", "Namaste.", true},
    {Category::unknown, "bhaut accha", "Bahut accha.", true},
    {Category::unknown, "das baje", "10 baje.", true},
    // Rules that hold where the words show them.
    {Category::unknown, "their doing great work", "They\u2019re doing great work."},
    {Category::unknown, "there looking for you", "They\u2019re looking for you."},
    {Category::unknown, "your looking great", "You\u2019re looking great."},
    {Category::unknown, "ill call you", "I\u2019ll call you."},
    {Category::unknown, "well be there soon", "We\u2019ll be there soon."},
    {Category::unknown, "everyone is here accept for john", "Everyone is here except for John."},
    {Category::unknown, "it knees to be done", "It needs to be done."},
    {Category::unknown, "we should leave early however the bus is late",
     "We should leave early. However, the bus is late."},
    {Category::unknown, "the meeting moved to friday why did nobody tell me",
     "The meeting moved to Friday. Why did nobody tell me?"},
    {Category::unknown, "hello how are you", "Hello how are you?"},
    {Category::unknown, "we need it by thursday is that possible",
     "We need it by Thursday is that possible?"},
    {Category::unknown, "we use python and rust", "We use Python and Rust."},
    {Category::unknown, "a unusual day", "An unusual day."},
    {Category::unknown, "we can meet I mean talk tomorrow", "We can talk tomorrow."},
    {Category::unknown, "let's order the pasta no the pizza", "Let\u2019s order the pizza."},
    {Category::unknown, "it was blue actually it was green", "It was green."},
    {Category::unknown, "send the file to marketing actually to sales", "Send the file to sales."},
    {Category::unknown, "what do you think about the new design i like the colours",
     "What do you think about the new design? I like the colours."},
    {Category::unknown, "no mistake ji", "Namaste ji.", true},
    {Category::unknown, "tom kahan hai", "Tum kahan hai.", true},
    {Category::unknown, "gear haal hai", "Kya haal hai.", true},
    // Correct neighbours of the examples above, which stay as said.
    {Category::unknown, "their doing of it", "Their doing of it."},
    {Category::unknown, "your looking glass", "Your looking glass."},
    {Category::unknown, "I mean, it's fine", "I mean, it\u2019s fine."},
    {Category::unknown, "no, the pizza was cold", "No, the pizza was cold."},
    {Category::unknown, "Make no mistake.", "Make no mistake.", true},
    {Category::unknown, "what I need is rest", "What I need is rest."},
    {Category::unknown, "when I get home I will call", "When I get home I will call."},
    {Category::unknown, "what happened was a mistake", "What happened was a mistake."},
    {Category::unknown, "which makes sense", "Which makes sense."},
    {Category::unknown, "what a day", "What a day."},
    {Category::unknown, "who called you yesterday", "Who called you yesterday?"},
    {Category::unknown, "and what did she say", "And what did she say?"},
    {Category::unknown, "so do I", "So do I."},
    {Category::unknown, "so is everyone who was there that night",
     "So is everyone who was there that night."},
    {Category::unknown, "the car we bought last year is red",
     "The car we bought last year is red."},
    {Category::unknown, "the book you lent me was great", "The book you lent me was great."},
    {Category::unknown, "this is the book you should read", "This is the book you should read."},
    {Category::unknown, "i sent the file you should check it today",
     "I sent the file. You should check it today."},
    {Category::unknown, "Hi John, thanks for the note. I will call you later.",
     "Hi John, thanks for the note. I will call you later."},
    {Category::unknown, "Never mind.", "Never mind."},
    {Category::unknown, "I actually like it", "I actually like it."},
    {Category::unknown, "he had had enough", "He had had enough."},
    {Category::unknown, "I know that that is true", "I know that that is true."},
    {Category::unknown, "bye bye", "Bye bye!"},
    {Category::unknown, "Write to ah@example.com today", "Write to ah@example.com today."},
    {Category::email, "see page 4:", "See page 4:"},
};

// The examples that come out differently on purpose: what each inserts instead and why.
struct Difference {
    // Category and said must name a pair that kExamples holds, and the pair should occur once in
    // this table, because the lookup map keeps one entry for each pair.
    Category category;
    // Must match the example's text byte for byte. Writing "List the files" for "List the files."
    // would be reported as listed but without an example.
    const char* said;
    // The one result accepted for this pair. If the path goes back to giving the example's own
    // text, the test fails until the row here is removed, so the list cannot go stale unnoticed.
    const char* inserted;
    // Printed only when the comparison fails, so that whoever changed the path sees which decision
    // the new result goes against.
    const char* reason;
};

// These rows override expectations and add no dictations of their own. There is no hinglish
// column: "Take high" stands in kExamples as a Hinglish row expecting "Theek hai.", and the entry
// here makes that same Hinglish run expect "Take high." instead.
const Difference kDeliberateDifferences[] = {
    // Rows of the correction pipeline that apply on the whole path.
    {Category::unknown, "Ok.", "Okay.",
     "the filter keeps the word, and the correction pipeline writes \"ok\" as \"okay\""},
    {Category::unknown, "ok i'm done", "Okay I\u2019m done.",
     "the correction pipeline writes \"ok\" as \"okay\"; its result is inserted as it is, so "
     "no comma is guessed after it"},
    // Words kept because there they carry meaning.
    {Category::unknown, "well done", "Well done!",
     "an opening \"well\" is a filler only when a comma sets it off; \"Well done\" is praise"},
    {Category::unknown, "I think you know the answer", "I think you know the answer.",
     "\"you know\" inside a sentence is a filler only between commas; here it is the verb"},
    {Category::unknown, "it works you know", "It works you know.",
     "a closing \"you know\" is a filler only after a comma"},
    {Category::unknown, "This is factually correct", "This is factually correct.",
     "take-back words count as whole words only: \"factually\" holds no \"actually\""},
    {Category::unknown, "it is not red but blue", "It is not red but blue.",
     "\"not X but Y\" is a contrast the speaker means, not a take-back"},
    {Category::unknown, "meet at 3 no wait 4", "Meet at 4.",
     "\"no wait\" takes back only the item it corrects, not the sentence before it"},
    {Category::unknown, "send it to john actually mary", "Send it to Mary.",
     "the course correction earlier on the path takes \"john actually mary\" as a correction "
     "between two names"},
    // Sentence ends and marks.
    {Category::unknown, "i wanted to go but it was raining", "I wanted to go, but it was raining.",
     "no sentence break inside a clause before \"but\"; it gets its comma instead"},
    {Category::unknown, "i went to the store then we bought milk",
     "I went to the store. Then we bought milk.",
     "the break falls before \"then\", which opens the next clause; a full stop after it would "
     "strand it"},
    {Category::unknown, "i need to know what time it is", "I need to know what time it is.",
     "an embedded question is part of its sentence and asks nothing"},
    {Category::unknown, "is it true that we won", "Is it true that we won?",
     "a sentence that opens with an auxiliary and its subject asks, whatever follows"},
    {Category::unknown, "Hello. how are you", "Hello. How are you?",
     "marks the recogniser wrote are never judged again"},
    {Category::unknown, "first of all we start", "First of all, we start.",
     "\"first of all\" is one introductory phrase; a comma inside it breaks it"},
    {Category::unknown, "the car which has a dent", "The car which has a dent.",
     "a comma before \"which\" would make a defining clause (\"the one which I like\") "
     "a side remark"},
    {Category::unknown, "we loop for i in list", "We loop for I in list.",
     "the final step writes a lone \"i\" between spaces as \"I\" wherever it stands"},
    {Category::messaging, "on my way.", "On my way.",
     "in chat a full stop the recogniser wrote stays, as the formatter keeps it"},
    {Category::messaging, "i am here", "I\u2019m here.",
     "the grammar stage ends every sentence, in chat too"},
    {Category::messaging, "do not worry", "Don\u2019t worry.",
     "the grammar stage ends every sentence, in chat too"},
    {Category::notes, "bullet point buy milk", "\u2022 buy milk.",
     "the grammar stage ends every sentence, a list item too"},
    // The rewriting helper of the context engine is not on the dictation path.
    {Category::textEditor, "add comment fix this", "Add comment fix this.",
     "the context engine's rewriting is not on the dictation path"},
    {Category::browser, "go to example dot com", "Go to example dot com.",
     "the context engine's rewriting is not on the dictation path"},
    {Category::terminal, "List the files.", "list the files",
     "the context engine's rewriting is not on the dictation path"},
    {Category::terminal, "Delete temp", "delete temp",
     "the context engine's rewriting is not on the dictation path"},
    {Category::terminal, "Hello There!", "hello There",
     "the context engine's rewriting is not on the dictation path"},
    {Category::terminal, "change directory to home, then list files", "cd to home, then list files",
     "a spoken command becomes a command only where the line starts, so prose keeps its words"},
    {Category::terminal, "Copy A and then paste", "cp A && paste",
     "only the recogniser's capital of the first word goes: arguments and file names keep "
     "their letter case"},
    // Hinglish keys that are English words or names change only in a clause that holds a
    // romanised Hindi word: said alone they are English speech.
    {Category::unknown, "Bye Connor, connor welcome", "Bye Connor, connor welcome.",
     "its keys are an English name and word, corrected only beside romanised Hindi"},
    {Category::unknown, "Tom and Jerry", "Tom and Jerry.",
     "its key is an English name, corrected only beside romanised Hindi"},
    {Category::unknown, "Take high", "Take high.",
     "its keys are English words, corrected only beside romanised Hindi"},
    {Category::unknown, "no mistake", "No mistake.",
     "its keys are English words, corrected only beside romanised Hindi"},
};

// Key of one child process: rows that agree in both fields can share a process, since they need
// the same category in front and the same saved language.
struct Group {
    Category category;
    bool hinglish;
    // std::map needs an ordering for its keys. The defaulted comparison goes through the members
    // in their declared order, category first and then hinglish, so the plain rows of a category
    // run before its Hinglish ones. A field added to Group joins the comparison by itself.
    auto operator<=>(const Group&) const = default;
};

// What the path inserts for each dictation of the group. The clean-up components are
// process-wide and keep the category of the first replay, so each group runs in a process of its
// own, with a fresh profile and settings, its log lines dropped.
std::vector<std::string> insertedTexts(const Group& group, const std::vector<std::string>& said) {
    // The pipe carries the answers back: the child writes to results[1] and the parent reads from
    // results[0]. Each side closes the end it does not use.
    int results[2];
    // ADD_FAILURE records the failure but does not leave the function. The empty list returned
    // here then fails the caller's size check, which ends the test, as a group holds at least one
    // example.
    if (::pipe(results) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    // fork copies stdio buffers that are not yet written out, and a flush in the child could then
    // write the same text a second time. Flushing all output streams first leaves nothing to copy.
    std::fflush(nullptr);
    // fork returns 0 in the child and the child's process id in the parent. The child's branch has
    // to end in _exit on each way through: if it fell out of the block, a second copy of the test
    // run would carry on from here.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(results[0]);
        // A named, writable string is needed because mkdtemp replaces the six X at the end in
        // place with characters that make the name unique. The template must therefore keep ending
        // in exactly those X.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dovren-examples-XXXXXX").string();
        // The folder exists before the environment points to it, and the variables are set before
        // the child asks for DefaultsStore::standard() or builds the replay, so whatever finds its
        // folders through them lands here and not in the user's home. As this happens after the
        // fork, the parent's environment stays as it was.
        const std::filesystem::path folder = ::mkdtemp(pattern.data());
        ::setenv("HOME", folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        // Both standard streams of the child go to the null device. The answers are not affected,
        // as they travel through the pipe's own descriptor, and the parent's test output keeps its
        // streams.
        std::FILE* quiet = std::fopen("/dev/null", "w");
        ::dup2(::fileno(quiet), STDERR_FILENO);
        ::dup2(::fileno(quiet), STDOUT_FILENO);
        // The language has to be saved before the replay is built below, so that the replay starts
        // with it in place. The other groups skip this and run on what an empty profile gives.
        if (group.hinglish) {
            // Taken by reference so that load and save work on the same shared store, not on a
            // copy of it.
            auto& defaults = core::DefaultsStore::standard();
            // Loading first and then changing one field leaves the other settings at the values
            // that load gives for the fresh profile.
            auto settings = DovrenaSettings::load(defaults, desktop::HardwareInfoLinux());
            settings.language = "hinglish";
            // Without this call the new language would exist only in the local settings object,
            // and the replay, which is not handed that object, would not learn of it.
            settings.save(defaults);
        }
        // The answers are gathered in memory and sent only after the last dictation. A crash
        // during the replay therefore sends nothing at all, not a partial list that could be
        // matched to the wrong examples.
        std::string out;
        {
            // The inner block ends the replay's life before the answers are sent and the folder is
            // removed. _exit runs no destructors, so without the block the replay would never be
            // destroyed.
            TranscriptReplay replay(group.category);
            // The order of said is kept, because the parent matches answers to examples by
            // position alone.
            for (const auto& text : said) {
                for (const char c : replay.insertedText(text)) {
                    // A line feed separates the answers, so one inside a text is sent as a
                    // backslash and an n: a text of "a", line feed, "b" arrives as the four
                    // characters a\nb. The parent does not turn it back, so an expected text with
                    // a line break has to be written in this escaped form.
                    out += c == '\n' ? std::string("\\n") : std::string(1, c);
                }
                // Added after an empty text too. "um" inserts nothing and sends a bare line feed,
                // which keeps the later answers at their positions.
                out += '\n';
            }
        }
        // write may take fewer bytes than it is offered, so the loop goes on from where the last
        // call stopped: of 5000 bytes, a first call that takes 4096 leaves 904 for the next. An
        // empty out skips the loop.
        for (std::size_t written = 0; written < out.size();) {
            const auto n = ::write(results[1], out.data() + written, out.size() - written);
            // An error ends the child with status 1, which the parent's check of the exit status
            // turns into a test failure.
            if (n <= 0) {
                ::_exit(1);
            }
            // n is positive at this point, so the conversion to an unsigned type keeps its value.
            written += std::size_t(n);
        }
        // With an error code, remove_all reports trouble through the variable and does not throw.
        // Failing to tidy up does not change the exit status, so it cannot fail the examples.
        std::error_code error;
        // Comes after the replay's block has closed, so the replay is no longer there to use the
        // folder. The _exit that follows skips exit handlers and static destructors, which the
        // child inherited from the test program and should not run.
        std::filesystem::remove_all(folder, error);
        ::_exit(0);
    }
    ::close(results[1]);
    // The parent had to close its own write end first: read reports the end of the data only when
    // no process holds that end open, so with it open the loop below would wait forever after the
    // child had finished.
    std::string all;
    // The size limits one read, not the whole answer. A chunk may end in the middle of a line or
    // of a multi-byte character, which is why the lines are split only after everything has
    // arrived.
    char buffer[4096];
    // Runs until read returns 0, when the child has closed its end by exiting, or -1 on an error.
    for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;) {
        // read adds no terminating zero, so the length is passed along; without it append would
        // run past the bytes received.
        all.append(buffer, std::size_t(n));
    }
    ::close(results[0]);
    // The wait comes after the reading on purpose. A pipe holds a limited amount, so a child with
    // more to send would block in write while a parent already in waitpid waited for it to exit,
    // and neither would move again.
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit status, so WIFEXITED is asked before WEXITSTATUS. The
    // failure names the category but does not stop here; whatever lines arrived are still returned
    // for the caller to count.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << toString(group.category);
    std::vector<std::string> lines;
    std::istringstream in(all);
    // getline drops the line feed and gives no extra line after the last one: "A", an empty text
    // and "B" arrive as "A\n\nB\n" and come out as three lines, the middle one empty.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Both tables are indexed first, then each group is replayed in one go and its answers are
// compared by position, against the listed difference where there is one and the example's own
// text otherwise.
TEST(WorkedExamples, EachComesOutAsGivenOrAsItsListedDifference) {
    // Pointers are enough because kExamples is a constant array that outlives the test. The map
    // also fixes the order in which the groups run.
    std::map<Group, std::vector<const Example*>> groups;
    for (const auto& example : kExamples) {
        // Indexing creates an empty list the first time a group appears, and push_back keeps the
        // table's order within it. "Teak hai" goes to {unknown, true}, while "teh" goes to
        // {unknown, false}.
        groups[{example.category, example.hinglish}].push_back(&example);
    }
    // The string_view in the key makes the map compare the characters. With a const char* it would
    // compare addresses, and equal texts in the two tables need not share one.
    std::map<std::pair<Category, std::string_view>, const Difference*> differences;
    for (const auto& difference : kDeliberateDifferences) {
        // A second row with the same pair would replace the first here without any message, so its
        // text alone would be expected.
        differences[{difference.category, difference.said}] = &difference;
        // Guards against rows that would otherwise never be used, for instance after an example
        // was reworded or removed. EXPECT_TRUE lets the loop go on, so one run names each such
        // row.
        EXPECT_TRUE(std::any_of(std::begin(kExamples), std::end(kExamples),
                                [&](const Example& example) {
                                    // Wrapping one side in a string_view makes this a comparison
                                    // of contents; two bare const char* would compare addresses.
                                    return example.category == difference.category &&
                                           std::string_view(example.said) == difference.said;
                                }))
            << "listed but no example: " << difference.said;
    }
    // One child runs at a time, since insertedTexts returns only after its child has ended. With
    // the present table that makes ten: nine categories, and unknown a second time for Hinglish.
    for (const auto& [group, examples] : groups) {
        std::vector<std::string> said;
        // Built in the order of examples, so said[i], inserted[i] and examples[i] belong to the
        // same row.
        for (const auto* example : examples) {
            said.emplace_back(example->said);
        }
        const auto inserted = insertedTexts(group, said);
        // Has to be an ASSERT, because the loop below indexes inserted by the position of the
        // examples and would read past its end if lines were lost. It ends the whole test, so the
        // groups after this one are not run.
        ASSERT_EQ(inserted.size(), examples.size()) << toString(group.category);
        for (std::size_t i = 0; i < examples.size(); ++i) {
            const auto& example = *examples[i];
            // Looked up by category as well as text, since the same words may be expected to come
            // out differently in another application.
            const auto listed = differences.find({example.category, example.said});
            if (listed == differences.end()) {
                // The failure message repeats category and dictation, because the loop runs over
                // many rows and the line number alone would not tell which one failed.
                EXPECT_EQ(inserted[i], example.inserted)
                    << toString(example.category) << ": \"" << example.said << "\"";
            } else {
                // Only the listed text passes. For "meet at 3 no wait 4" the example says "4." and
                // the list says "Meet at 4.", so a path that gives "4." fails here although it
                // matches the example.
                EXPECT_EQ(inserted[i], listed->second->inserted)
                    << toString(example.category) << ": \"" << example.said
                    << "\" (listed: " << listed->second->reason << ")";
            }
        }
    }
}

}  // namespace
}  // namespace dovren
