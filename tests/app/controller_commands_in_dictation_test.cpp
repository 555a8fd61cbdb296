/*
 * Makes whole dictations with commands in the middle and compares three results: the text of the
 * field, the history entries and the errors reported. A dictation is written as a list of words
 * and commands, which the fixture turns into engine transcripts and key events. Tables cover
 * single commands and pairs of presses, and separate tests cover selection, a failed insertion, a
 * moved caret, shutdown and undo of a format. The last test builds many sequences from lists and
 * works out each expected result with FieldModel, a model on plain strings that runs beside the
 * controller and shares no code with it.
 */
#include <cctype>
#include <functional>

#include "app/DictationControllerFixture.h"

// Commands said while a dictation is still being made, through the controller, the application's
// parser and executor and the rewrite on this computer, into a text field. What was said before a
// command is in the field when the command acts, and what is said after it follows it.

namespace {

// One press of the dictation key: words said, and commands said with the command key held
// (written with a leading ">").
using Press = Strings;

// Turns lists of items into key presses and transcripts. One test can make many runs on one
// fixture, as run resets the field, the history and the errors each time.
class CommandsInDictationTest : public DictationControllerRewriteTest {
  protected:
    // Connects the inserter to the text field. Without this, insertions would be recorded only and
    // the field would change through the executor's keystrokes alone.
    CommandsInDictationTest() { inserter.field = &field; }

    // Only spoken words join the transcript, never commands. For "gonna be late", ">new line",
    // "see you", the command is said on top of "gonna be late", and the key is released with
    // "gonna be late see you".
    void press(const Press& items) {
        start();
        std::string transcript;
        for (const auto& item : items) {
            if (item.starts_with('>')) {
                // Each command gets all the words said so far in this press, including any that an
                // earlier command has erased from the field; the transcript itself is never
                // shortened.
                sayCommand(transcript, item.substr(1));
            } else {
                transcript += (transcript.empty() ? "" : " ") + item;
            }
        }
        // The forced pass of a command put the command's words into the engine's text. This sets
        // the transcript back to the dictated words, with those said after the last command added.
        engine.text = transcript;
        stopAndFinish();
    }
    // The field holds `before`, then the presses are made; between two presses the user types
    // a blank where the field does not end in one, as one does before dictating on.
    void run(const std::string& before, const std::vector<Press>& presses) {
        // Clears what the previous run left in the lists that are compared. The action history,
        // the insertions and the sounds are not cleared, so a sequence should give its own command
        // before it says undo or redo.
        state.history.set({});
        errors.clear();
        field.setWithCaretAtEnd(before);
        for (std::size_t i = 0; i < presses.size(); ++i) {
            // Typed straight into the field, without the controller taking part. The check for an
            // empty field comes first because back() needs a character. After "alpha beta gamma"
            // the blank goes in, and it remains when the next press says "delta" and then "oops".
            if (i > 0 && !field.text.empty() && !std::isspace(field.text.back())) {
                field.type(" ");
            }
            press(presses[i]);
        }
    }
};

// One case: the field's text at the start, the presses made on it, and the exact text and history
// expected afterwards, blanks included.
struct Row {
    const char* what;
    std::string before;
    std::vector<Press> presses;
    std::string after;
    // Newest first.
    Strings history;
};

// Words are counted back from the caret. With "alpha bravo" said after "Keep these words intact.
// ", erasing three takes both words and "intact.", which leaves "Keep these words " and no history
// entry. An entry from an earlier press is not rewritten: erasing three after "four five" also
// takes "three" from the field, but the history still says "one two three".
TEST_F(CommandsInDictationTest, ACommandActsOnWhatWasJustSaid) {
    const std::vector<Row> rows = {
        {"a count of words is taken from the end of what was said",
         "Dear team, ",
         {{"one two three four five six", ">erase the last three words"}},
         "Dear team, one two three",
         {"one two three"}},
        {"a count larger than what was said reaches into the text before it",
         "Keep these words intact. ",
         {{"alpha bravo charlie delta echo foxtrot", ">erase the last five words I said"}},
         "Keep these words intact. alpha",
         {"alpha"}},
        {"a count of all that was said leaves the text before it whole",
         "Keep these words intact. ",
         {{"alpha bravo charlie", ">erase the last three words"}},
         "Keep these words intact. ",
         {}},
        {"a count beyond what was said takes the words before it",
         "Keep these words intact. ",
         {{"alpha bravo", ">erase the last three words"}},
         "Keep these words ",
         {}},
        {"oops takes the last word said",
         "Keep these words intact. ",
         {{"alpha beta gamma", ">oops"}},
         "Keep these words intact. alpha beta",
         {"alpha beta"}},
        {"scratch that takes what was said",
         "Keep these words intact. ",
         {{"alpha beta gamma", ">scratch that"}},
         "Keep these words intact. ",
         {}},
        {"never mind takes what was said and nothing before it",
         "Keep these words intact. ",
         {{"alpha beta gamma", ">never mind"}},
         "Keep these words intact. ",
         {}},
        {"take that back takes what was said, however long",
         "Keep these words intact. ",
         {{"alpha beta gamma delta echo foxtrot", ">take that back"}},
         "Keep these words intact. ",
         {}},
        {"a replacement finds the word in what was said first",
         "Keep beta here. ",
         {{"alpha beta gamma", ">replace beta with omega"}},
         "Keep beta here. alpha omega gamma",
         {"alpha omega gamma"}},
        {"a replacement of a word not said works on the field",
         "Keep beta here. ",
         {{"alpha gamma", ">replace keep with hold"}},
         "Hold beta here. alpha gamma",
         {"alpha gamma"}},
        {"the last sentence is the one said",
         "First sentence stays. ",
         {{"second one goes", ">delete the last sentence"}},
         "First sentence stays. ",
         {}},
        {"the last sentence of two said",
         "First sentence stays. ",
         {{"Second one stays. Third one goes", ">delete the last sentence"}},
         "First sentence stays. Second one stays.",
         {"Second one stays."}},
        {"a new line lands where it was said",
         "Dear team, ",
         {{"gonna be late", ">new line", "see you"}},
         "Dear team, gonna be late\nsee you",
         {"gonna be late\nsee you"}},
        {"what is said after an erase follows what is left",
         "Dear team, ",
         {{"one two three four five six", ">erase the last three words", "seven eight"}},
         "Dear team, one two three seven eight",
         {"one two three seven eight"}},
        {"select all selects the dictation too and loses nothing",
         "Keep this paragraph. ",
         {{"new words", ">select all"}},
         "Keep this paragraph. new words",
         {"new words"}},
        {"what is said after select all takes the selection's place, as typing would",
         "Keep this paragraph. ",
         {{"new words", ">select all", "fresh start"}},
         "fresh start",
         {"fresh start"}},
        {"two erases in one dictation",
         "Dear team, ",
         {{"one two three four five six", ">erase the last two words", ">oops"}},
         "Dear team, one two three",
         {"one two three"}},
        {"an undone erase gives the words back",
         "Dear team, ",
         {{"one two three four five six", ">erase the last three words", ">undo"}},
         "Dear team, one two three four five six",
         {"one two three four five six"}},
        {"a redone erase takes them again",
         "Dear team, ",
         {{"one two three four five six", ">erase the last three words", ">undo", ">redo"}},
         "Dear team, one two three",
         {"one two three"}},
        {"an erase after a rewrite works on the rewrite",
         "Dear team, ",
         {{"gonna be late", ">make it formal", ">erase the last word"}},
         "Dear team, going to be late",
         {"going to be late"}},
        {"a rewrite after an erase rewrites what is left",
         "Dear team, ",
         {{"gonna be late today", ">erase the last word", ">make it formal"}},
         "Dear team, going to be late [enhanced].",
         {"going to be late [enhanced]."}},
        {"a rewrite after a new line rewrites the words on both lines",
         "Dear team, ",
         {{"gonna be late", ">new line", "see you", ">make it formal"}},
         "Dear team, going to be late\nsee you [enhanced].",
         {"going to be late\nsee you [enhanced]."}},
        {"what is said after a heading follows the words it marked",
         "Dear team,\n",
         {{"Agenda", ">make it a heading", "for today"}},
         "Dear team,\n# Agenda for today",
         {"Agenda for today"}},
        {"what is said after a bullet follows the words it marked",
         "Dear team, ",
         {{"first point", ">make it a bullet list", "and more"}},
         "\u2022 Dear team, first point and more",
         {"first point and more"}},
        // Across presses.
        {"an erase in the next press takes that press's words",
         "Dear team, ",
         {{"one two three four five six", ">erase the last three words"},
          {"four five", ">erase the last word"}},
         "Dear team, one two three four",
         {"four", "one two three"}},
        {"a count larger than the press's words reaches into the earlier press",
         "Dear team, ",
         {{"one two three"}, {"four five", ">erase the last three words"}},
         "Dear team, one two ",
         {"one two three"}},
        {"oops in the next press takes only that press's word",
         "Keep these words intact. ",
         {{"alpha beta gamma"}, {"delta", ">oops"}},
         "Keep these words intact. alpha beta gamma ",
         {"alpha beta gamma"}},
        {"a replacement in the next press finds the word in that press first",
         "Dear team, ",
         {{"alpha beta"}, {"gamma beta", ">replace beta with omega"}},
         "Dear team, alpha beta gamma omega",
         {"gamma omega", "alpha beta"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        run(row.before, row.presses);
        EXPECT_EQ(field.text, row.after);
        EXPECT_EQ(history(), row.history);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

// Bold said while dictating in a word processor is for what was said: it is selected for the
// chord, and what is said next follows it.
TEST_F(CommandsInDictationTest, BoldIsForWhatWasSaid) {
    // The fixture's parser gives no category for its application, so this test brings a parser of
    // its own that reports a word processor. Both locals have to stay alive until run has
    // returned.
    dovren::VoiceCommandParser wordProcessorParser{
        [] {
            return dovren::AppContext{"org.example.writer", "Writer",
                                      dovren::AppContext::AppCategory::wordProcessor};
        },
        dovren::commands::CommandLog::silent()};
    dovren::VoiceCommandParserAdapter wordProcessor{wordProcessorParser};
    commands.parser = &wordProcessor;
    Strings selectedAtChord;
    // A copy of the handler already in place, captured by value below. The new handler passes
    // every key on to it, so the field goes on answering the executor's keystrokes.
    const auto onKey = keys.onKeyPress;
    keys.onKeyPress = [&, onKey](const dovren::fakes::FakeKeySynthesizer::KeyPress& press) {
        if (press.key == dovren::platform::key::b) {
            // Read before the key is passed on, so the list shows the selection the chord finds
            // and not what is left after it.
            selectedAtChord.push_back(field.selection());
        }
        onKey(press);
    };
    run("Dear team, ", {{"very important", ">make it bold", "see you"}});
    // Exactly one entry is expected, so the test also fails when the chord is sent twice or not at
    // all.
    EXPECT_EQ(selectedAtChord, Strings{"very important"});
    EXPECT_EQ(field.text, "Dear team, very important see you");
    EXPECT_EQ(history(), Strings{"very important see you"});
}

// The tables only see the field after release; here the selection is checked while the dictation
// is still open. Typing the words a second time at release would replace the whole selection, so
// the unchanged text also shows that they go in once.
TEST_F(CommandsInDictationTest, SelectAllSelectsTheDictationWithTheField) {
    field.setWithCaretAtEnd("Keep this paragraph. ");
    start();
    sayCommand("new words", "select all");
    EXPECT_EQ(field.selection(), "Keep this paragraph. new words");
    stopAndFinish();
    EXPECT_EQ(field.text, "Keep this paragraph. new words");
}

// The dictation said before a command cannot go in (the target has gone): the command is not
// run, so it cannot act on the field's older text, and the dictation is inserted at release.
TEST_F(CommandsInDictationTest, ACommandWaitsForTheDictationToGoIn) {
    field.setWithCaretAtEnd("Keep these words intact. ");
    // The inserter still records each attempt, which is how the last check can read the text
    // although the field never receives it.
    inserter.succeeds = false;
    start();
    sayCommand("alpha beta gamma", "erase the last five words");
    // The field's own text has four words, so an erase of five that ran here would have emptied
    // it.
    EXPECT_EQ(field.text, "Keep these words intact. ");
    // The last sound played before the key is released, so it belongs to the command and not to
    // the end of the dictation.
    EXPECT_EQ(sounds.names().back(), "Basso");
    stopAndFinish();
    EXPECT_EQ(field.text, "Keep these words intact. ");
    EXPECT_EQ(inserter.insertions.back().text, "alpha beta gamma");
    // The words are kept in the history even though neither attempt put them into the field.
    EXPECT_EQ(history(), Strings{"alpha beta gamma"});
}

// The dictation moved away from the caret (the user clicked elsewhere): an erase finds other text
// there and erases nothing.
TEST_F(CommandsInDictationTest, AnEraseTouchesNothingWhenTheDictationIsNotBeforeTheCaret) {
    field.setWithCaretAtEnd("Dear team, ");
    start();
    sayCommand("one two three", "new line");
    // Puts other text before the caret behind the controller's back. The transcript below is the
    // same as before, so nothing new is inserted, and "hand" is the word a careless erase would
    // take.
    field.setWithCaretAtEnd(field.text + "typed by hand");
    sayCommand("one two three", "erase the last word");
    EXPECT_EQ(field.text, "Dear team, one two three\ntyped by hand");
    EXPECT_EQ(errors,
              Strings{"The dictated text was no longer before the cursor, so nothing was erased."});
}

// At the end of the session the dictation is kept in the history, not inserted: what of it is
// in the field already, with what was said after.
TEST_F(CommandsInDictationTest, TheEndOfTheSessionKeepsWhatStandsAndWhatFollowed) {
    field.setWithCaretAtEnd("Dear team, ");
    start();
    sayCommand("one two three four five six", "erase the last three words");
    // The transcript still holds the three erased words. The expected "one two three seven" joins
    // what stands in the field with the one word that follows the six already dealt with, so "four
    // five six" must not come back.
    engine.text = "one two three four five six seven";
    controller.finishForShutdown(DictationController::kShutdownBound, [] {});
    scheduler.runAll();
    // "seven" is missing from the field on purpose: at shutdown it goes to the history only.
    EXPECT_EQ(field.text, "Dear team, one two three");
    EXPECT_EQ(history(), Strings{"one two three seven"});
}

// Undo of a format is sent only while the format is still the field's latest change.
TEST_F(CommandsInDictationTest, AnUndoOfAFormatTakesBackOnlyThatFormat) {
    struct Case {
        const char* what;
        std::vector<Press> presses;
        std::string after;
        Strings errors;
    };
    // The whole message is compared, including the command's display name, so renaming that
    // command means changing this text.
    const std::string refused = "Nothing was undone: the last command was not Make Heading.";
    // The field takes the heading's Command-Left as no move: the mark goes in at the caret.
    const std::vector<Case> cases = {
        {"in the same dictation",
         {{"Title", ">make it a heading", ">remove the heading"}},
         "Dear team,\nTitle",
         {}},
        {"before the next dictation goes in",
         {{">make it a heading"}, {"see you", ">remove the heading"}},
         "Dear team,\nsee you",
         {}},
        {"after a dictation went in",
         {{">make it a heading"}, {"see you"}, {">remove the heading"}},
         "Dear team,\n# see you ",
         {refused}},
        {"after another command changed the field",
         {{">make it a heading", "see you", ">erase the last word", ">remove the heading"}},
         "Dear team,\n# see",
         {refused}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts on an empty second line. In the third case the field ends in a blank
        // after the heading, so none is typed before "see you", but one is typed after it, hence
        // the trailing blank expected there.
        run("Dear team,\n", c.presses);
        EXPECT_EQ(field.text, c.after);
        EXPECT_EQ(errors, c.errors);
        // The text alone would not show a caret left in the wrong place, and the next dictation
        // would then go in there.
        EXPECT_EQ(field.selectionEnd, field.text.size()) << "the caret stays after the words";
    }
}

// History keeps what the field holds of the dictation, after every kind of command.
TEST_F(CommandsInDictationTest, HistoryHoldsWhatTheFieldHolds) {
    // No results are written out here; history and field are compared with each other. The field
    // is not trimmed for this, so each press has to leave a dictation that ends in a word.
    const std::vector<Press> presses = {
        {"gonna be late", ">make it formal", ">erase the last word"},
        {"gonna be late", ">make it formal", ">erase the last word", "see you"},
        {"gonna be late", ">make it formal", ">oops", ">undo"},
        {"gonna be late", ">replace late with early", ">make it formal"},
        {"alpha beta", ">new line", "gamma", ">delete the last sentence", "delta"},
    };
    for (const auto& p : presses) {
        // The last item names the press in a failure message, so no two presses in the list should
        // end in the same item.
        SCOPED_TRACE(p.back());
        run("Dear team, ", {p});
        // An assertion that stops the test, because the next line reads the first entry.
        ASSERT_EQ(history().size(), 1u);
        EXPECT_EQ("Dear team, " + history()[0], field.text);
    }
}

// A field and its dictated part, as a plain string model of what each command means: the field's
// own text, and what of the dictation stands after it.
struct FieldModel {
    // Text that does not belong to the current press. After each press the test moves the whole
    // field into it, so an earlier dictation counts as older text from then on.
    std::string before;
    // What stands in the field of the current press's words. The expected history entry is made
    // from this, without the blanks and line breaks around it.
    std::string dictation;
    // Words said but not yet in the field. They go in before the next command acts or at release,
    // and field() leaves them out.
    std::string pending;

    static std::vector<std::string> words(const std::string& text) {
        std::vector<std::string> out;
        std::string word;
        // The added blank closes the last word. Only blanks separate, so a line break stays inside
        // a word: "First line.\nSecond line. " gives "First", "line.\nSecond" and "line.".
        for (const char c : text + " ") {
            if (c == ' ') {
                if (!word.empty()) {
                    out.push_back(word);
                }
                word.clear();
            } else {
                word += c;
            }
        }
        return out;
    }
    // Joins the first `count` words with single blanks. `count` must not exceed the list's size; 0
    // gives an empty text.
    static std::string joinWords(const std::vector<std::string>& list, std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) {
            out += (i ? " " : "") + list[i];
        }
        return out;
    }
    // Option-Shift-Left, as the field takes it: back over blanks, then over a word.
    static std::string dropWords(std::string text, std::size_t count) {
        // The blank before the removed word stays: one word off "Keep these words intact. " leaves
        // "Keep these words ". A line break counts as part of a word, so two words off "First
        // line.\nSecond line. " leave "First ". When the text runs out, further rounds change
        // nothing.
        for (std::size_t i = 0; i < count; ++i) {
            while (!text.empty() && text.back() == ' ') {
                text.pop_back();
            }
            while (!text.empty() && text.back() != ' ') {
                text.pop_back();
            }
        }
        return text;
    }
    static std::string lowered(std::string word) {
        for (auto& c : word) {
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values, which a plain char may hold.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return word;
    }
    // Only used on texts whose words are separated by single blanks, with no punctuation
    // beside the replaced word.
    static std::string replaced(const std::string& text, const std::string& from,
                                const std::string& to) {
        // Replaces every matching word, not just the first, and `from` must be in lower case. A
        // capital is carried over: "Keep beta here. " with keep and hold becomes "Hold beta here.
        // ". Joining the words again would lose the blank at the end, so it is put back.
        auto list = words(text);
        for (auto& word : list) {
            if (lowered(word) == from) {
                word = std::isupper(static_cast<unsigned char>(word[0]))
                           ? static_cast<char>(std::toupper(to[0])) + to.substr(1)
                           : to;
            }
        }
        const bool trailing = !text.empty() && text.back() == ' ';
        return joinWords(list, list.size()) + (trailing ? " " : "");
    }
    // Matches whole words and ignores case, with `word` given in lower case. Punctuation counts as
    // part of a word, so "beta." is not "beta".
    static bool has(const std::string& text, const std::string& word) {
        for (const auto& each : words(text)) {
            if (lowered(each) == word) {
                return true;
            }
        }
        return false;
    }

    void say(const std::string& words) { pending += (pending.empty() ? "" : " ") + words; }
    void insertPending() {
        // Without this return, a command with nothing new said before it would add a stray blank
        // to the dictation.
        if (pending.empty()) {
            return;
        }
        // No blank is added at the start of the dictation, where `before` is expected to end
        // suitably, or after a line break: "alpha\n" and "see you" give "alpha\nsee you".
        const bool separated = dictation.empty() || dictation.back() == '\n';
        dictation += (separated ? "" : " ") + pending;
        pending.clear();
    }
    // Takes words from the dictation first and the rest from the older text. Erasing four after
    // "Dear team, " and "alpha beta gamma" uses up three dictated words and then "team,", leaving
    // "Dear ". A count equal to the words said leaves `before` whole.
    void eraseWords(std::size_t count) {
        const auto list = words(dictation);
        if (count <= list.size()) {
            dictation = joinWords(list, list.size() - count);
        } else {
            before = dropWords(before, count - list.size());
            dictation.clear();
        }
    }
    // Carries out the command on the model; false when the field has nothing it applies to.
    bool command(const std::string& spoken) {
        // Words said before the command have to stand in the field when it acts. If the caller has
        // already put them in, this does nothing.
        insertPending();
        static const std::map<std::string, std::size_t> counted = {
            {"erase the last word", 1},        {"erase the last two words", 2},
            {"erase the last three words", 3}, {"delete the last four words", 4},
            {"erase the last eight words", 8},
        };
        if (const auto it = counted.find(spoken); it != counted.end()) {
            eraseWords(it->second);
        } else if (spoken == "oops") {
            eraseWords(1);
        } else if (spoken == "scratch that" || spoken == "never mind" ||
                   spoken == "take that back") {
            // The older text is touched only when nothing of the dictation stands: "never mind"
            // then takes five words from it and the other two phrases take three.
            if (dictation.empty()) {
                before = dropWords(before, spoken == "never mind" ? 5 : 3);
            }
            dictation.clear();
        } else if (spoken == "delete the last sentence") {
            std::size_t cut = 0;
            // Looks for the last full stop followed by a blank and a capital. "First part. Second
            // part" has its stop at index 10, so the cut is 11 and "First part." stays without the
            // blank. With no such place the cut stays 0 and the whole dictation goes. Adding 2 to
            // the index, not subtracting it from the size, keeps short texts from wrapping around.
            for (std::size_t i = 0; i + 2 < dictation.size(); ++i) {
                if (dictation[i] == '.' && dictation[i + 1] == ' ' &&
                    std::isupper(dictation[i + 2])) {
                    cut = i + 1;
                }
            }
            dictation = dictation.substr(0, cut);
        } else if (spoken.starts_with("replace ")) {
            // Split into "replace", the old word, "with" and the new word, so the phrase must have
            // exactly single words in those places. The dictation is searched first and the older
            // text only when the word is not in it.
            const auto list = words(spoken);
            if (has(dictation, list[1])) {
                dictation = replaced(dictation, list[1], list[3]);
            } else if (has(before, list[1])) {
                before = replaced(before, list[1], list[3]);
            } else {
                return false;
            }
        } else if (spoken == "new line") {
            dictation += "\n";
        } else if (spoken == "new paragraph") {
            dictation += "\n\n";
        } else if (spoken == "make it a heading") {
            // The mark goes at the start of the caret's line, here always in the field's text.
            const auto newline = field().rfind('\n');
            const auto lineStart = newline == std::string::npos ? 0 : newline + 1;
            // In "First line.\nSecond line. " the break is at index 11, so the mark goes in at 12.
            // This needs the last line break to be in `before`: with one in the dictation, the
            // position would lie past the end of `before` and insert would throw. A sequence must
            // therefore not say a heading after a new line in the same press.
            before.insert(lineStart, "# ");
        }
        // A phrase that matches no branch also ends here, changing nothing and reporting success,
        // so a new command in the lists needs a branch of its own.
        return true;
    }
    std::string field() const { return before + dictation; }
};

// Cuts blanks and line breaks at both ends, as the expected history needs: a dictation of
// "alpha\n" is kept as "alpha", and one of line breaks only becomes empty and gives no entry.
std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \n");
    return begin == std::string::npos
               ? ""
               : text.substr(begin, text.find_last_not_of(" \n") - begin + 1);
}

// Generated sequences: texts already in the field × what is said × commands (counts within and
// beyond what was said, interjections, sentences, replacements, line breaks, a heading, with
// words between them, undo and redo) × what is said after × a second press, against the string
// model above: the field's text, the history, and an error only where a word to replace is
// nowhere.
TEST_F(CommandsInDictationTest, GeneratedSequencesMatchAPlainModelOfTheField) {
    const Strings befores = {"", "Dear team, ", "Keep beta here. ", "First line.\nSecond line. "};
    const Strings saids = {"alpha", "alpha beta gamma", "one two beta four five six",
                           "First part. Second part"};
    // The model undoes and redoes without checking its lists. Each ">undo" must follow a command
    // that succeeds in the same press, each ">redo" must follow an undo, and no words may stand
    // directly before either, because the restored state has no pending words.
    const std::vector<Press> commandLists = {
        {">erase the last word"},
        {">erase the last two words"},
        {">erase the last three words"},
        {">delete the last four words"},
        {">erase the last eight words"},
        {">oops"},
        {">scratch that"},
        {">never mind"},
        {">take that back"},
        {">delete the last sentence"},
        {">replace beta with omega"},
        {">replace keep with hold"},
        {">new line"},
        {">new paragraph", "Next part"},
        {">make it a heading"},
        {">make it a heading", ">undo"},
        {">erase the last word", ">erase the last word"},
        {">erase the last two words", "zulu", ">oops"},
        {">erase the last three words", ">undo"},
        {">oops", ">undo", ">redo"},
        {">replace beta with omega", "more beta", ">replace beta with delta"},
        {">delete the last sentence", "Third part", ">erase the last word"},
    };
    const Strings afters = {"", "see you"};
    // The empty press means that no second press is made. The others erase within the new words,
    // and beyond them into what the first press left.
    const std::vector<Press> secondPresses = {
        {}, {"zulu yankee", ">oops"}, {"zulu", ">erase the last three words"}};

    std::size_t sequences = 0;
    for (const auto& before : befores) {
        for (const auto& said : saids) {
            // Inside this loop `commands` is the list of items and hides the fixture's command
            // fake of the same name.
            for (const auto& commands : commandLists) {
                for (const auto& after : afters) {
                    for (const auto& second : secondPresses) {
                        std::vector<Press> presses{Press{said}};
                        presses[0].insert(presses[0].end(), commands.begin(), commands.end());
                        if (!after.empty()) {
                            presses[0].push_back(after);
                        }
                        if (!second.empty()) {
                            presses.push_back(second);
                        }

                        // The model, press by press; each field step is kept for undo.
                        Strings expectedHistory;
                        std::size_t expectedErrors = 0;
                        FieldModel model{before, "", ""};
                        for (const auto& p : presses) {
                            // The first entry is the state at the start of the press, and the last
                            // is always the state the field is in. Undo moves the last entry to
                            // `undone`, redo moves it back.
                            std::vector<FieldModel> done{model};
                            std::vector<FieldModel> undone;
                            for (const auto& item : p) {
                                if (item == ">undo") {
                                    undone.push_back(done.back());
                                    done.pop_back();
                                    model = done.back();
                                } else if (item == ">redo") {
                                    done.push_back(undone.back());
                                    undone.pop_back();
                                    model = done.back();
                                } else if (item.starts_with('>')) {
                                    // Putting the words in is a step of its own, so undo takes
                                    // back the command and leaves the words. For "alpha beta
                                    // gamma", an erase and an undo, the entries are start, words
                                    // in and erased; dropping the last brings the three words
                                    // back.
                                    if (!model.pending.empty()) {
                                        model.insertPending();
                                        done.push_back(model);
                                    }
                                    if (model.command(item.substr(1))) {
                                        done.push_back(model);
                                        // After a new command there is nothing left to redo. A
                                        // command that fails changes no text, so it adds no step
                                        // either.
                                        undone.clear();
                                    } else {
                                        ++expectedErrors;
                                    }
                                } else {
                                    model.say(item);
                                }
                            }
                            model.insertPending();
                            // Newest first, like the real history, so each entry goes to the
                            // front. A press whose words were all erased adds none.
                            if (const auto kept = trimmed(model.dictation); !kept.empty()) {
                                expectedHistory.insert(expectedHistory.begin(), kept);
                            }
                            // The next press starts with no dictation of its own, so its counts
                            // and replacements treat all that stands as older text.
                            model = FieldModel{model.field(), "", ""};
                            // Mirrors the blank that run types between presses; the two conditions
                            // have to be kept alike. Comparing addresses finds the last press,
                            // after which nothing is typed.
                            if (!model.before.empty() && model.before.back() != ' ' &&
                                model.before.back() != '\n' && &p != &presses.back()) {
                                model.before += " ";
                            }
                        }

                        const auto name = before + "|" + ::testing::PrintToString(presses);
                        SCOPED_TRACE(name);
                        run(before, presses);
                        ++sequences;
                        EXPECT_EQ(field.text, model.field());
                        EXPECT_EQ(history(), expectedHistory);
                        // Only the number of errors is compared. Replacing "beta" when just
                        // "alpha" was said into an empty field counts one.
                        EXPECT_EQ(errors.size(), expectedErrors);
                    }
                }
            }
        }
    }
    // 4 texts, 4 sayings, 22 command lists, 2 endings and 3 second presses make 2112 runs. A
    // change to any of the lists needs its factor changed here.
    EXPECT_EQ(sequences, 4u * 4u * 22u * 2u * 3u);
}

}  // namespace
