/*
 * Runs TextProcessor on short dictated texts and compares the whole returned string with the
 * expected one. In the settings-driven tables a row carries input, settings and expected text, and
 * process() builds a fresh processor around a lambda that hands out those settings. A second
 * fixture keeps the settings fixed and passes an application category as a second constructor
 * argument. The single tests copy the shared all-off settings and change a few fields, count how
 * often the settings are read, or call matchCase directly.
 */
#include <gtest/gtest.h>

#include "pipeline/TextProcessor.h"

namespace dovren {
namespace {

// Native mode, a language other than "hinglish", no snippets, no dictionary words.
DovrenaSettings switches(bool fillers, bool punctuation, bool capitals) {
    // Fields not set below keep their defaults, and the tables rely on them: "five no wait six"
    // becomes "six" under kAllOff, so self-correction must be on by default.
    DovrenaSettings settings;
    settings.language = "en";
    settings.removeFillerWords = fillers;
    settings.autoPunctuation = punctuation;
    settings.autoCapitalization = capitals;
    return settings;
}

// The lambda holds its own copy of the settings, so the provider stays valid as long as the
// processor does. A new processor for each call keeps state from passing between rows, and
// result() is taken before the local processor is destroyed.
std::string process(const std::string& text, const DovrenaSettings& settings) {
    TextProcessor processor([settings] { return settings; });
    return processor.processText(text).result();
}

struct FinalCase {
    const char* input;
    DovrenaSettings settings;
    const char* expected;
    // GoogleTest finds this operator when it prints a parameter; without it the struct would show
    // as raw bytes. The settings are not printed, so the two "send it to John actually Mary" rows
    // look alike here and differ only by their index.
    friend std::ostream& operator<<(std::ostream& out, const FinalCase& c) {
        return out << '"' << c.input << '"';
    }
};

class TextProcessorTest : public testing::TestWithParam<FinalCase> {};

TEST_P(TextProcessorTest, Processes) {
    // The left side is a std::string, so contents are compared and not the pointer in expected.
    // The match is exact, down to spaces and curly quotes.
    EXPECT_EQ(process(GetParam().input, GetParam().settings), GetParam().expected);
}

// The arguments are fillers, punctuation and capitals, in that order.
const DovrenaSettings kAllOn = switches(true, true, true);
// All off is not a no-op: "teh" still becomes "the", "the the cat" loses a word and "Hello ,world"
// gets its space moved. Use it to see such steps without added capitals or end marks.
const DovrenaSettings kAllOff = switches(false, false, false);
const DovrenaSettings kFillersOnly = switches(true, false, false);
// Shows that a result does not hang on filler removal: "send it to John actually Mary" gives "Send
// it to Mary." with this value and with kAllOn.
const DovrenaSettings kNoFillers = switches(false, true, true);

// These rows fix how the steps combine. "Hello ,world" becomes "Hello, world" with the switches
// off and gains a full stop with punctuation on, so the spacing repair does not depend on that
// switch. Blank input gives an empty string even under kAllOn, without a lone full stop. A text
// that ends in a closing quote gets no end mark after it.
INSTANTIATE_TEST_SUITE_P(
    Examples, TextProcessorTest,
    testing::Values(
        FinalCase{"what time is it", kAllOn, "What time is it?"},
        FinalCase{"meet at five no six", kAllOn, "Meet at six."},
        // Numbers that are part of a time are no item of their own.
        FinalCase{"the kickoff is 9 30 no 10 30", kAllOn, "The kickoff is 9 30 no 10 30."},
        FinalCase{"send it to John actually Mary", kNoFillers, "Send it to Mary."},
        FinalCase{"send it to John actually Mary", kAllOn, "Send it to Mary."},
        FinalCase{"teh cat", kAllOff, "the cat"}, FinalCase{"Teh cat", kAllOff, "The cat"},
        FinalCase{"TEH cat", kAllOff, "THE cat"}, FinalCase{"tEH cat", kAllOff, "the cat"},
        FinalCase{"alot of it", kAllOff, "a lot of it"},
        FinalCase{"Alright, a fair judgement", kAllOff, "All right, a fair judgment"},
        FinalCase{"all right, a fair judgment", kAllOff, "all right, a fair judgment"},
        FinalCase{"um, I think so", kFillersOnly, "I think so"},
        FinalCase{"the the cat", kAllOff, "the cat"},
        FinalCase{"Hello ,world", kAllOff, "Hello, world"},
        FinalCase{"Hello ,world", kNoFillers, "Hello, world."},
        FinalCase{"she said \"hi\"", kAllOn, "She said \u201Chi\u201D"},
        FinalCase{"she said:\"hi\"", kAllOn, "She said: \u201Chi\u201D"},
        FinalCase{"we won!", kAllOn, "We won!"}, FinalCase{"really?", kAllOn, "Really?"},
        FinalCase{"", kAllOn, ""}, FinalCase{"   ", kAllOn, ""},
        FinalCase{"um uh", kFillersOnly, ""},
        FinalCase{"line one\n\nline two", kAllOff, "line one line two"},
        FinalCase{"i think i'm right. so i go", kNoFillers, "I think I\u2019m right. So I go."},
        FinalCase{"don't do it", kAllOn, "Don\u2019t do it."}));

// Words that are fillers only in some places keep their meaning elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Fillers, TextProcessorTest,
    testing::Values(FinalCase{"I like tea", kFillersOnly, "I like tea"},
                    FinalCase{"you know the answer", kFillersOnly, "you know the answer"},
                    FinalCase{"I mean it", kFillersOnly, "I mean it"},
                    FinalCase{"I mean, I was always wary of it", kFillersOnly,
                              "I mean, I was always wary of it"},
                    FinalCase{"Ah, I see", kFillersOnly, "I see"},
                    FinalCase{"mail ah@example.com", kFillersOnly, "mail ah@example.com"},
                    FinalCase{"hmm, let me think", kFillersOnly, "let me think"},
                    FinalCase{"turn right here", kFillersOnly, "turn right here"},
                    FinalCase{"what kind of music", kFillersOnly, "what kind of music"},
                    FinalCase{"it was, like, huge", kFillersOnly, "it was huge"},
                    FinalCase{"Like, I said no", kFillersOnly, "I said no"},
                    FinalCase{"You know, it works", kFillersOnly, "it works"},
                    FinalCase{"it works, you know.", kFillersOnly, "it works."},
                    FinalCase{"we meet at 5, right", kFillersOnly, "we meet at 5, right"},
                    FinalCase{"Um, uh.", kFillersOnly, ""},
                    FinalCase{"it is, basically, done", kFillersOnly, "it is done"},
                    FinalCase{"it is basically done", kFillersOnly, "it is basically done"},
                    FinalCase{"I actually think so", kFillersOnly, "I actually think so"},
                    FinalCase{"it is literally true", kFillersOnly, "it is literally true"}));

// Ordinary sentences are not taken for spoken self-corrections.
INSTANTIATE_TEST_SUITE_P(
    SelfCorrections, TextProcessorTest,
    testing::Values(FinalCase{"I have no idea.", kAllOn, "I have no idea."},
                    FinalCase{"I said no to him.", kAllOn, "I said no to him."},
                    FinalCase{"I got no answer", kAllOn, "I got no answer."},
                    FinalCase{"I actually think so", kNoFillers, "I actually think so."},
                    FinalCase{"it's actually fine", kNoFillers, "It\u2019s actually fine."},
                    FinalCase{"what I mean is this", kNoFillers, "What I mean is this."},
                    FinalCase{"it was red I mean blue", kNoFillers, "It was red I mean blue."},
                    FinalCase{"my phone actually works now", kAllOn,
                              "My phone actually works now."},
                    FinalCase{"call at 3 no, 4", kAllOff, "call at 4"},
                    FinalCase{"five no wait six", kAllOff, "six"}));

// Addresses, dotted names, decimals and version numbers keep their spacing.
INSTANTIATE_TEST_SUITE_P(
    ProtectedText, TextProcessorTest,
    testing::Values(
        FinalCase{"visit example.com today", kAllOn, "Visit example.com today."},
        FinalCase{"mail john.doe@example.com now", kAllOn, "Mail john.doe@example.com now."},
        FinalCase{"see https://example.com/a,b?x=1 ok", kAllOn,
                  "See https://example.com/a,b?x=1 ok."},
        FinalCase{"it costs 3.50 and runs v1.2.3", kAllOn, "It costs 3.50 and runs v1.2.3."},
        FinalCase{"open the .txt file", kAllOn, "Open the .txt file."},
        FinalCase{"e.g. this one", kAllOff, "e.g. this one"},
        FinalCase{"end.Next", kAllOff, "end. Next"}));

// A text the recogniser punctuated keeps its marks: only a last sentence that reads as a question
// gets "?".
INSTANTIATE_TEST_SUITE_P(
    PunctuatedInput, TextProcessorTest,
    testing::Values(FinalCase{"How are you? I am fine.", kAllOn, "How are you? I am fine."},
                    FinalCase{"I am fine. How are you.", kAllOn, "I am fine. How are you."},
                    FinalCase{"What time is it.", kAllOn, "What time is it."},
                    FinalCase{"I am fine. how are you", kAllOn, "I am fine. How are you?"},
                    FinalCase{"see page 4:", kAllOn, "See page 4:"}));

// A word said twice by slip is said once; words that English doubles, numbers, names, romanised
// Hindi and the pieces of contractions stay.
INSTANTIATE_TEST_SUITE_P(
    RepeatedWords, TextProcessorTest,
    testing::Values(
        FinalCase{"The the report is ready.", kAllOn, "The report is ready."},
        FinalCase{"I I think so", kAllOff, "I think so"},
        FinalCase{"My father had had enough.", kAllOn, "My father had had enough."},
        FinalCase{"I knew that that would happen.", kAllOn, "I knew that that would happen."},
        FinalCase{"Bora Bora is beautiful.", kAllOn, "Bora Bora is beautiful."},
        FinalCase{"You can't T-Rexes are gone.", kAllOff, "You can't T-Rexes are gone."},
        FinalCase{"bye bye now", kAllOff, "bye bye now"},
        FinalCase{"The meeting meeting starts at noon.", kAllOn, "The meeting starts at noon."},
        FinalCase{"Can you you send it", kAllOff, "Can you send it"},
        FinalCase{"It was very very good.", kAllOn, "It was very very good."},
        FinalCase{"Call me at nine nine nine.", kAllOn, "Call me at nine nine nine."},
        FinalCase{"jaldi jaldi chalo", kAllOff, "jaldi jaldi chalo"}));

// The full stop of an abbreviation ends no sentence.
INSTANTIATE_TEST_SUITE_P(
    Abbreviations, TextProcessorTest,
    testing::Values(FinalCase{"I think the U.S. government should act.", kAllOn,
                              "I think the U.S. government should act."},
                    FinalCase{"bring fruit, e.g. apples", kAllOn, "Bring fruit, e.g. apples."},
                    FinalCase{"ask Dr. smith", kAllOn, "Ask Dr. smith."},
                    FinalCase{"it is done. then we go", kAllOn, "It is done. Then we go."}));

// The spelling in the output tells whether the step ran: "Teak hai" becomes "Theek hai" if it did.
// The language "hinglish" is enough even in native mode with the english style, while "hi" needs
// codeSwitch mode together with a suitable style.
TEST(TextProcessorHinglishTest, RunsForHinglishLanguageAndCodeSwitchStyles) {
    struct Case {
        std::string language;
        TranscriptionMode mode;
        AsItIsSpokenStyle style;
        bool runs;
    };
    // The last three rows each break one condition for "hi": the style is english, then the mode
    // is native, then the mode is translation.
    const Case cases[] = {
        {"hinglish", TranscriptionMode::native, AsItIsSpokenStyle::english, true},
        {"hi", TranscriptionMode::codeSwitch, AsItIsSpokenStyle::autoMixed, true},
        {"hi", TranscriptionMode::codeSwitch, AsItIsSpokenStyle::hinglish, true},
        {"hi", TranscriptionMode::codeSwitch, AsItIsSpokenStyle::hindiRoman, true},
        {"hi", TranscriptionMode::codeSwitch, AsItIsSpokenStyle::english, false},
        {"hi", TranscriptionMode::native, AsItIsSpokenStyle::autoMixed, false},
        {"hi", TranscriptionMode::translation, AsItIsSpokenStyle::hinglish, false},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, so no field set for one row reaches the next.
        DovrenaSettings settings = kAllOff;
        settings.language = c.language;
        settings.transcriptionMode = c.mode;
        settings.asItIsSpokenStyle = c.style;
        // EXPECT_EQ lets the loop go on after a failure, and the streamed values tell which row
        // failed.
        EXPECT_EQ(process("Teak hai", settings), c.runs ? "Theek hai" : "Teak hai")
            << c.language << " " << toString(c.mode) << " " << toString(c.style);
    }
}

// A row has no settings because the test uses kAllOn for all of them, so a capital or end mark
// that stays away is the work of the category.
struct CategoryCase {
    AppCategory category;
    const char* input;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& out, const CategoryCase& c) {
        return out << toString(c.category) << " \"" << c.input << '"';
    }
};

class TextProcessorCategoryTest : public testing::TestWithParam<CategoryCase> {};

TEST_P(TextProcessorCategoryTest, FormatsForTheApplication) {
    const auto& [category, input, expected] = GetParam();
    // The category is copied into the second lambda; capturing a structured binding like this
    // needs C++20. kAllOn has static storage and needs no capture.
    TextProcessor processor([] { return kAllOn; }, [category] { return category; });
    EXPECT_EQ(processor.processText(input).result(), expected);
}

// Commands and code get no capital, end mark or typographic quote; prose does.
INSTANTIATE_TEST_SUITE_P(
    Categories, TextProcessorCategoryTest,
    testing::Values(CategoryCase{AppCategory::terminal, "ls in the home folder",
                                 "ls in the home folder"},
                    CategoryCase{AppCategory::terminal, "echo \"hi\" ; ls .", "echo \"hi\" ; ls ."},
                    CategoryCase{AppCategory::terminal, "the the file", "the file"},
                    CategoryCase{AppCategory::textEditor, "x = y ! z", "x = y ! z"},
                    CategoryCase{AppCategory::wordProcessor, "milk and eggs or bread",
                                 "Milk and eggs or bread."},
                    CategoryCase{AppCategory::unknown, "what time is it", "What time is it?"}));

// The same input stays untouched in the terminal row above, so leaving out the category provider
// must not act like a terminal.
TEST(TextProcessorCategoryTest, WithoutACategoryTheTextIsProse) {
    TextProcessor processor([] { return kAllOn; });
    EXPECT_EQ(processor.processText("ls in the home folder").result(), "Ls in the home folder.");
}

// Triggers match without regard to case but only as whole words: "My Address" fires "my address",
// while "add" must not fire inside "address". The content goes in literally, so "$0" and "\1" must
// not be read as group references of a regex replacement.
TEST(TextProcessorSnippetsTest, ReplacesWholeTriggersWithLiteralContent) {
    DovrenaSettings settings = kAllOff;
    // "c++" holds regex operators and ends in a character that is no word character, so a plain
    // word boundary after it would not match before a space. The empty trigger must not fire: its
    // content appears in no expected text.
    settings.snippets = {
        {core::Uuid::random(), "my address", "12 Main St", ""},
        {core::Uuid::random(), "add", "ADDED", ""},
        {core::Uuid::random(), "promo", "$5 off \\1 $0", ""},
        {core::Uuid::random(), "c++", "the C++ language", ""},
        {core::Uuid::random(), "", "never", ""},
    };
    EXPECT_EQ(process("send to My Address", settings), "send to 12 Main St");
    EXPECT_EQ(process("the address", settings), "the address");
    EXPECT_EQ(process("use the promo", settings), "use the $5 off \\1 $0");
    EXPECT_EQ(process("I write c++ daily", settings), "I write the C++ language daily");
}

TEST(TextProcessorDictionaryTest, WritesWordsAsTheUserDoes) {
    DovrenaSettings settings = kAllOff;
    // "$HOME" starts with a regex operator that must be taken literally, and the empty entry must
    // have no effect on the text.
    settings.customDictionary = {"iPhone", "$HOME", ""};
    EXPECT_EQ(process("my iphone and IPHONE", settings), "my iPhone and iPhone");
    EXPECT_EQ(process("cd $home", settings), "cd $HOME");
}

// The first call relies on the switch being on by default. Only that one field changes before the
// second call, so the different result belongs to it.
TEST(TextProcessorSettingsTest, CourseCorrectionSwitchGatesSelfCorrections) {
    DovrenaSettings settings = kAllOff;
    EXPECT_EQ(process("meet at five no six", settings), "meet at six");
    settings.courseCorrectionEnabled = false;
    EXPECT_EQ(process("meet at five no six", settings), "meet at five no six");
}

// With one read per call, the steps cannot see two different settings within one text. Counting
// starts before construction, so a read in the constructor would also break the test.
TEST(TextProcessorSettingsTest, ReadsTheSettingsOncePerCall) {
    int reads = 0;
    // reads is captured by reference and declared first, so it outlives the processor that holds
    // the lambda.
    TextProcessor processor([&reads] {
        ++reads;
        return kAllOn;
    });
    EXPECT_EQ(processor.processText("hello there").result(), "Hello there.");
    EXPECT_EQ(reads, 1);
}

TEST(TextProcessorCaseTest, MatchCaseFollowsTheHeardText) {
    EXPECT_EQ(TextProcessor::matchCase("TEH", "the"), "THE");
    EXPECT_EQ(TextProcessor::matchCase("Teh", "the"), "The");
    // A small first letter in the heard text wins over a capital in the replacement.
    EXPECT_EQ(TextProcessor::matchCase("tEH", "The"), "the");
    // Unlike "TEH", this capital word with an apostrophe raises just the first letter of the
    // replacement.
    EXPECT_EQ(TextProcessor::matchCase("THEIR'S", "theirs"), "Theirs");
    // Empty heard text still raises the first letter, so callers cannot count on getting the
    // replacement back unchanged.
    EXPECT_EQ(TextProcessor::matchCase("", "x"), "X");
}

}  // namespace
}  // namespace dovren
