/*
 * Runs small tables of transcripts through the functions that tidy recognised speech: removal of
 * annotations, detection of made-up text, romanising of Devanagari and repair of misheard
 * Hinglish. The functions are called on literals and share no state here, so rows and tests may
 * stand in any order. The looping tests stream the input into the failure message, which is what
 * tells a broken row from its neighbours. The last test pins a constant rather than a function.
 */
#include <gtest/gtest.h>

#include "core/TextGraphemes.h"
#include "speech/HinglishText.h"
#include "speech/TranscriptFilters.h"

namespace dovren {
namespace {

// Brackets go together with their contents, but a pair of stars loses only the stars: "*laughs*
// okay" gives "laughs okay". Blanks left by a removal collapse to one and the ends are trimmed. A
// remainder such as "?" or "A." becomes empty, while "Ok." stays whole, full stop included.
TEST(SpecialTokens, RemovesAnnotationsAndKeepsSpeech) {
    struct Case {
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {"[BLANK_AUDIO]", ""},
        {"Hello (speaking in foreign language) world", "Hello world"},
        {"(Speaking in Punjabi to the other man)", ""},
        {"[Speaking Hindi] namaste ji", "namaste ji"},
        {"We met (in a different language, briefly) today", "We met today"},
        {"(NON-ENGLISH) fine [non-English speech]", "fine"},
        {"Wait...", "Wait"},
        {"Wait\u2026 what", "Wait what"},
        {"*laughs* okay", "laughs okay"},
        {"...", ""},
        {"?", ""},
        {"A.", ""},
        {"Ok.", "Ok."},
        {"  Keep   this  ", "Keep this"},
        {"[Music] [APPLAUSE] (cough)", ""},
        {"Café déjà vu", "Café déjà vu"},
        // Stars and ellipses that are part of code or a command line.
        {"rm *.log", "rm *.log"},
        {"ls -d */", "ls -d */"},
        {"du -sh *", "du -sh *"},
        {"x = y * 2", "x = y * 2"},
        {"=A1*B1", "=A1*B1"},
        {"int main(int argc, char** argv)", "int main(int argc, char** argv)"},
        {"git diff main...feature", "git diff main...feature"},
        {"go test ./...", "go test ./..."},
        {"I *sighs* okay", "I sighs okay"},
        {"* Music *", "Music"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filterSpecialTokens(c.input), c.output) << c.input;
    }
}

// Known phrases match whatever their case and outer blanks, but punctuation counts: the same
// phrase with "!" is kept. The second argument is the text confirmed so far. "send the report
// today " echoes it and is dropped, yet the same six words on both sides, "send the report today
// please now", are kept.
TEST(Hallucinations, KnownPhrasesRepetitionAndEchoesAreDropped) {
    struct Case {
        const char* text;
        const char* confirmed;
        bool hallucination;
    };
    const Case cases[] = {
        {"the end", "", true},
        {"Thank you for watching", "", true},
        {"  Amara ORG ", "", true},
        {"Thank you for watching!", "", false},
        {"short and fine", "", false},
        {"go go go go go go go go go", "", true},
        {"yes yes yes yes yes yes yes yes yes yes yes yes", "", true},
        {"one two three four five six seven eight nine", "", false},
        // A loop repeats a phrase back to back to the end, perhaps cut off in a last repeat; a
        // phrase said again further on, or repeats the speaker goes on from, are speech.
        {"I will call you back I will call you back I will call you back", "", true},
        {"I will call you back I will call you back I will call you back I will", "", true},
        {"so the plan is so the plan is so the plan is that we go", "", false},
        {"thank you so much thank you so much thank you so much for coming", "", false},
        {"we need to buy milk and we need to buy eggs and we need to buy bread", "", false},
        {"I think it works and I think it helps and I think it ships", "", false},
        {"send the report today ", "Send the report today", true},
        {"send the report today please now", "Send the report today please now", false},
        {"send the report today", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detectHallucination(c.text, c.confirmed), c.hallucination) << c.text;
    }
}

// The first text is "secret words" four times and a cut-off "secret", so it counts as a loop and
// must have a reason. The reason may describe the finding but not quote what was said.
TEST(Hallucinations, ReasonsNeverCarryTheText) {
    const auto reason =
        hallucinationReason("secret words secret words secret words secret words secret", "");
    // Stops the test before an absent reason is dereferenced below.
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->find("secret"), std::string::npos) << *reason;
    const auto known = hallucinationReason("Thank you for watching", "");
    ASSERT_TRUE(known);
    EXPECT_EQ(known->find("watching"), std::string::npos) << *known;
}

// A consonant without a vowel sign gets an "a", also at the end of a word: भारत gives "bhaarata".
// A virama suppresses it, so स् in नमस्ते is a bare "s". Digits and the danda become ASCII, and
// Latin text passes through. The row with ड़ shows a letter that comes out unchanged.
TEST(Devanagari, RomanizesWithTheInherentVowel) {
    struct Case {
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {"नमस्ते", "namaste"}, {"भारत", "bhaarata"},
        {"क़", "qa"},         {"\u0958", "qa"},
        {"ज़रा", "zaraa"},    {"१२३।", "123."},
        {"हिंदी", "hindee"},  {"Latin text, 42!", "Latin text, 42!"},
        {"ड़", "ड़"},          {"मैं hello", "main hello"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(romanizeDevanagari(c.input), c.output) << c.input;
    }
}

// The same words are judged by their clause: "take high" alone stays, but "accha take high bro"
// becomes "accha theek hai bro". The Hindi word may stand before or after the mishearing, as
// "yaar" does in "Casey hoe yaar".
TEST(HinglishMishearings, WholeWordsInClausesThatHoldHindi) {
    struct Case {
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {"aaj bye connor connor welcome", "aaj khana kha lete hai"},
        {"Casey hoe yaar", "Kaise ho yaar"},
        {"accha take high bro", "accha theek hai bro"},
        // Parts of words, and English without Hindi around it, stay.
        {"marcher hai", "marcher hai"},
        {"cutting", "cutting"},
        {"Tom and Jerry", "Tom and Jerry"},
        {"Bye Connor, connor welcome", "Bye Connor, connor welcome"},
        {"take high", "take high"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(correctHinglishMishearings(c.input), c.output) << c.input;
    }
}

TEST(HinglishPrompt, IsTheFixedInstructionText) {
    // Counts graphemes, not bytes, so an edit of the prompt that changes its length must change
    // this number too. The three checks below fix its start, its end and the line break before the
    // examples.
    EXPECT_EQ(core::graphemeCount(kHinglishPrompt), 369u);
    EXPECT_TRUE(kHinglishPrompt.starts_with("Transcribe exactly what the speaker says"));
    EXPECT_NE(kHinglishPrompt.find("Hinglish.\nExamples: \"Sure man karta hu call\" -> "),
              std::string_view::npos);
    EXPECT_TRUE(kHinglishPrompt.ends_with("\"Main abhi aa raha hu.\""));
}

}  // namespace
}  // namespace dovren
