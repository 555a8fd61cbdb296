/*
 * Table-driven checks of how a correction spoken in mid-dictation changes the text around it. Two
 * tests judge single words: which kind of item a word is, and whether it binds the phrase that
 * follows. The other two take a sentence and the byte range of a correction phrase in it; one
 * looks for a swap of two items and applies it if found, the other withdraws text. In both, a
 * missing value means the phrase is left alone as ordinary words, which is not the same as an
 * empty result.
 */
#include <gtest/gtest.h>

#include "core/SpokenCorrections.h"

namespace dovren::core {
namespace {

// Punctuation after a word doesn't change its kind, so "Tuesday," is still a day. Capitals decide
// where a word also has an everyday meaning: "May" is a day and "may" is none, while "Six" is a
// number despite its capital. A digit alone isn't enough either: "3pm" is a number, "v2" is none.
TEST(SpokenItemKindTest, TellsItemsFromOrdinaryWords) {
    struct Case {
        const char* word;
        SpokenItemKind kind;
    };
    const Case cases[] = {
        {"5", SpokenItemKind::number},     {"4.5,", SpokenItemKind::number},
        {"10:30", SpokenItemKind::number}, {"$1,500", SpokenItemKind::number},
        {"5%", SpokenItemKind::number},    {"3pm", SpokenItemKind::number},
        {"Six", SpokenItemKind::number},   {"twenty-five", SpokenItemKind::number},
        {"Tuesday,", SpokenItemKind::day}, {"tomorrow", SpokenItemKind::day},
        {"June", SpokenItemKind::day},     {"May", SpokenItemKind::day},
        {"Tom", SpokenItemKind::name},     {"Mary.", SpokenItemKind::name},
        {"may", SpokenItemKind::none},     {"march", SpokenItemKind::none},
        {"I", SpokenItemKind::none},       {"I'm", SpokenItemKind::none},
        {"phone", SpokenItemKind::none},   {"works", SpokenItemKind::none},
        {"v2", SpokenItemKind::none},      {"one's", SpokenItemKind::none},
        {"", SpokenItemKind::none},        {"...", SpokenItemKind::none},
    };
    for (const auto& c : cases) {
        // The loop runs on after a mismatch, so the streamed word is what tells the failing row
        // from the others.
        EXPECT_EQ(spokenItemKind(c.word), c.kind) << c.word;
    }
}

// Case and apostrophes don't stop a word from binding, as "Don't" shows; an empty word binds
// nothing.
TEST(SpokenCorrectionsTest, BindingWords) {
    for (const char* word : {"Don't", "please", "was", "the", "with", "and"}) {
        EXPECT_TRUE(bindsFollowingPhrase(word)) << word;
    }
    for (const char* word : {"John", "bread", "Tuesday,", ""}) {
        EXPECT_FALSE(bindsFollowingPhrase(word)) << word;
    }
}

// A text with a correction phrase in it (once), and what the correction makes of the text.
struct PhraseCase {
    const char* text;
    const char* phrase;
    // No value expects the text to be left as it was; an empty string expects a correction that
    // takes everything away.
    std::optional<std::string> result;

    // Gives the half-open byte range of the first occurrence, matched with case. In "meet at 3 no
    // wait 4" the phrase starts at byte 10 and has 7 bytes, so the range is {10, 17}. The phrase
    // must occur in the text, since a failed find isn't checked here.
    TextRange range() const {
        const auto at = std::string_view(text).find(phrase);
        return {at, at + std::string_view(phrase).size()};
    }
};

// The old item, the phrase and the commas around it go, and the new item takes their place: "$40,
// sorry, $45" becomes "$45". An item can span several words ("half past six") and a repeated unit
// is not doubled ("300 dollars, actually 350 dollars"). A word between the old item and the phrase
// prevents the swap, as "soon" does after "Peter".
TEST(SpokenCorrectionsTest, SwapsAnItemForOneOfItsKind) {
    const PhraseCase cases[] = {
        {"We meet on Tuesday, actually Wednesday.", "actually", "We meet on Wednesday."},
        {"The invoice is for 300 dollars, actually 350 dollars.", "actually",
         "The invoice is for 350 dollars."},
        {"Book the table for seven, no, eight people.", "no", "Book the table for eight people."},
        {"The deadline is the 12th, I mean the 14th.", "I mean", "The deadline is the 14th."},
        {"The train leaves at half past six, no, quarter to seven.", "no",
         "The train leaves at quarter to seven."},
        {"Ask Maria, I mean Marta, to send the slides.", "I mean", "Ask Marta to send the slides."},
        {"It costs $40, sorry, $45.", "sorry", "It costs $45."},
        // No items of one kind around the phrase, or not in one sentence.
        {"My phone actually works now.", "actually", std::nullopt},
        {"Tell Peter soon, I mean Paul.", "I mean", std::nullopt},
        {"I like Paris actually. Then we left", "actually", std::nullopt},
        {"We left Monday. actually Tuesday", "actually", std::nullopt},
        {"Monday is fine actually", "actually", std::nullopt},
        {"actually Tuesday", "actually", std::nullopt},
        {"on Monday, actually\nTuesday", "actually", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto swap = findItemSwap(c.text, c.range());
        // The swap is applied only when one was found; otherwise the row must expect no value.
        EXPECT_EQ(swap ? std::optional(swapItem(c.text, *swap)) : std::nullopt, c.result) << c.text;
    }
}

// How much goes depends on what follows the phrase. In "go to the store no wait the park" the
// restatement repeats "the", so the text is replaced from the first "the" on. Without such a match
// the sentence so far goes, and the rest stays as spoken, even with a small first letter ("we have
// not decided yet."). When a line is withdrawn, the line break after the phrase stays.
TEST(SpokenCorrectionsTest, WithdrawsOnlyWhatThePhraseTakesBack) {
    const PhraseCase cases[] = {
        // The sentence the phrase stands in goes; earlier sentences stay.
        {"Dear John, the report is attached. Please review it by Friday. The meeting moved to "
         "Tuesday, scratch that, Wednesday.",
         "scratch that",
         "Dear John, the report is attached. Please review it by Friday. The meeting moved to "
         "Wednesday."},
        {"Dear John, the report is attached. Please review it by Friday. The meeting moved to "
         "Tuesday, scratch that, we have not decided yet.",
         "scratch that",
         "Dear John, the report is attached. Please review it by Friday. we have not decided "
         "yet."},
        {"Hello there. Please buy milk scratch that", "scratch that", "Hello there."},
        {"please buy milk eggs and bread scratch that", "scratch that", ""},
        // A restatement replaces the words from the one it repeats.
        {"go to the store no wait the park", "no wait", "go to the park"},
        {"send it to John scratch that send it to Mary", "scratch that", "send it to Mary"},
        {"I want pizza, scratch that, I want pasta.", "scratch that", "I want pasta."},
        {"meet at 3 no wait 4", "no wait", "meet at 4"},
        {"We need four chairs, no wait, five chairs.", "no wait", "We need five chairs."},
        // A phrase of its own takes back the sentence before.
        {"Send it to John. Scratch that. Send it to Mary.", "Scratch that", "Send it to Mary."},
        {"line one\nscratch that\nline two", "scratch that", "\nline two"},
        {"Scratch that", "Scratch that", ""},
        {"I'll bring the wine. Actually, scratch that.", "scratch that", ""},
        // With nothing before it, it takes back nothing that follows.
        {"Oh never mind. It works now.", "never mind", std::nullopt},
        {"Okay, scratch that. The report is done.", "scratch that", std::nullopt},
        {"Oh, never mind.", "never mind", ""},
        // Part of the sentence.
        {"Scratch that itch", "Scratch that", std::nullopt},
        {"There was no wait at all", "no wait", std::nullopt},
        {"Please delete that file", "delete that", std::nullopt},
        {"Don't forget that the meeting is at 3", "forget that", std::nullopt},
        {"Select the line and delete that", "delete that", std::nullopt},
        {"Buy eggs, milk, and bread. Never mind the bread.", "Never mind", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withdrawSpokenText(c.text, c.range()), c.result) << c.text;
    }
}

}  // namespace
}  // namespace dovren::core
