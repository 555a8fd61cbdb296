/*
 * Feeds spoken phrases to the shared command parser and checks the intent, confidence and
 * parameters that come out. Most phrases run through one parameterised test, and separate tests
 * cover replacement wording, the fallback answer and repeated words. Text is normalised before it
 * is matched, so normalizeText is also tested on its own to tell a wrong correction from a wrong
 * pattern. The table test checks that the patterns compile and fixes the table sizes. The parser
 * is one shared instance, so no result may depend on an earlier phrase.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "advanced/NaturalLanguageCommandParser.h"
#include "advanced/NaturalLanguageCommandParserTables.h"

namespace dovren {
namespace {

using Parameters = std::map<std::string, std::string>;

// Parses with an empty second argument, so the outcome rests on the text alone.
RecognizedCommand parse(const std::string& text) {
    return NaturalLanguageCommandParser::shared().parseCommand(text, {});
}

struct ParseCase {
    std::string text;
    CommandIntent intent;
    float confidence;
    Parameters parameters;
};

// GoogleTest finds this overload through the namespace of ParseCase and uses it to print the
// parameter. Without it a failing case would be shown as raw bytes.
void PrintTo(const ParseCase& example, std::ostream* out) {
    *out << '"' << example.text << '"';
}

class ParserExamples : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserExamples, GivesIntentConfidenceAndParameters) {
    const auto& example = GetParam();
    const auto command = parse(example.text);
    // Comparing case names instead of enum values makes a failure print readable names.
    EXPECT_EQ(caseName(command.intent), caseName(example.intent)) << example.text;
    // Some expected values are products, such as 0.9 * 0.85 = 0.765, so exact float equality would
    // be too strict.
    EXPECT_NEAR(command.confidence, example.confidence, 1e-5) << example.text;
    EXPECT_EQ(command.parameters, example.parameters) << example.text;
    // The raw text is the input before normalisation: "Delete 3 words" keeps its capital letter
    // here although matching ignores it.
    EXPECT_EQ(command.rawText, example.text);
    // Alternatives belong to the fallback answer. Even "coppy this", recognised at a confidence of
    // just 0.5, offers none.
    EXPECT_TRUE(command.alternatives.empty()) << example.text;
}

using enum CommandIntent;

// Number words become digits, so "three" gives the count "3". The same happens inside a
// replacement, where "replace one with two" yields "1" and "2". A phrase can also be recognised
// without parameters: "not cat but dog" is a replacement with neither target nor replacement
// filled in. A single extra word can change the meaning, as "correct" confirms while "correct it"
// fixes the grammar.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ParserExamples,
    ::testing::Values(
        ParseCase{"delete", delete_, 0.95f, {}},
        ParseCase{"Delete 3 words", deleteWords, 1.0f, {{"count", "3"}}},
        ParseCase{"delete last three words", deleteWords, 1.0f, {{"count", "3"}}},
        ParseCase{"delete 15 words", deleteWords, 1.0f, {{"count", "15"}}},
        ParseCase{"scratch 4", deleteWords, 0.85f, {{"count", "4"}}},
        ParseCase{
            "replace cat with dog", replace, 1.0f, {{"target", "cat"}, {"replacement", "dog"}}},
        ParseCase{"replace one with two", replace, 1.0f, {{"target", "1"}, {"replacement", "2"}}},
        ParseCase{"not cat but dog", replace, 0.9f, {}},
        ParseCase{"in spanish", translate, 0.85f, {{"language", "spanish"}}},
        ParseCase{"can you undo", undo, 1.0f, {}}, ParseCase{"um delete that", delete_, 1.0f, {}},
        ParseCase{"delete that please", delete_, 1.0f, {}},
        ParseCase{"tab indnt", tab, 0.9f * 0.85f, {}}, ParseCase{"coppy this", copy, 0.5f, {}},
        ParseCase{"correct", confirm, 1.0f, {}}, ParseCase{"correct it", fixGrammar, 0.8f, {}},
        ParseCase{"do it again", repeat_last, 1.0f, {}},
        ParseCase{"what can i do", help, 1.0f, {}}));

// "undo that" undoes and the cancelling phrases cancel: none of them erases a word.
INSTANTIATE_TEST_SUITE_P(UndoAndCancelNeverErase, ParserExamples,
                         ::testing::Values(ParseCase{"undo that", undo, 0.95f, {}},
                                           ParseCase{"cancel that", cancel, 0.9f, {}},
                                           ParseCase{"never mind", cancel, 0.9f, {}},
                                           ParseCase{"forget it", cancel, 0.9f, {}},
                                           ParseCase{"nevermind", cancel, 1.0f, {}}));

// Misheard words are corrected as whole words, longest phrase first; the count words only where
// a count is spoken.
INSTANTIATE_TEST_SUITE_P(
    Mishearings, ParserExamples,
    ::testing::Values(
        ParseCase{"translate to German", translate, 1.0f, {{"language", "german"}}},
        ParseCase{"convert to french", translate, 0.9f, {{"language", "french"}}},
        ParseCase{"delete for words", deleteWords, 1.0f, {{"count", "4"}}},
        ParseCase{"erase won word", deleteWords, 1.0f, {{"count", "1"}}},
        ParseCase{"the lead", delete_, 0.95f, {}}, ParseCase{"some arise", summarize, 1.0f, {}},
        ParseCase{"too long", summarize, 0.9f, {}}, ParseCase{"easier to read", simplify, 0.9f, {}},
        ParseCase{"stop", cancel, 1.0f, {}}, ParseCase{"make it informal", makeCasual, 0.9f, {}},
        ParseCase{"go forward", redo, 1.0f, {}},
        ParseCase{"fix the grammer", fixGrammar, 1.0f, {}}));

// A request about the text's form in the words of a replacement is its format or rewrite, never a
// word replacement; words named for replacement stay replacements.
TEST(ParserFormRequests, AreNeverWordReplacements) {
    // The verb and sentence shape are the same in both groups, so what is being changed has to
    // decide. "change font to bold" names a property of the text and gives bold, while "change
    // color to colour" names ordinary words and stays a replacement. The last three rows guard
    // against widening the form rule too far.
    const std::pair<std::string, CommandIntent> cases[] = {
        {"change style to formal", makeFormal},
        {"change tone to formal", makeFormal},
        {"change font to bold", bold},
        {"change everything to bullet points", bulletList},
        {"change tense to present", rewrite},
        {"change language to french", translate},
        {"swap casual for formal", makeFormal},
        {"replace everything with a summary", summarize},
        {"change the tone to friendly", makeCasual},
        {"replace teh with the", replace},
        {"change color to colour", replace},
        {"replace the word their with there", replace},
    };
    for (const auto& [text, intent] : cases) {
        EXPECT_EQ(caseName(parse(text).intent), caseName(intent)) << text;
    }
    EXPECT_EQ(parse("change language to french").parameters.at("language"), "french");
    // Only the replacement is ruled out here; which other intent is chosen is left open.
    EXPECT_NE(parse("change it to friday").intent, replace) << "the whole text is no word";
}

TEST(ParserFallback, UnknownTextGivesHelpWithTheFiveStandardAlternatives) {
    // These inputs reach the fallback in different ways: a full stop is enough to keep "undo."
    // from matching, "please" alone carries no command, and blank text has nothing to match.
    for (const std::string text : {"undo.", "please", "", "   ", "purple elephants dancing"}) {
        const auto command = parse(text);
        EXPECT_EQ(command.intent, help) << text;
        EXPECT_FLOAT_EQ(command.confidence, 0.1f) << text;
        EXPECT_TRUE(command.parameters.empty());
        // Stops before the loop below can index past a shorter list.
        ASSERT_EQ(command.alternatives.size(), 5u) << text;
        const std::vector<std::string> displays = {"Delete", "Undo", "Fixgrammar", "Summarize",
                                                   "Newline"};
        // The order is part of the contract, as are the display texts built from the raw values,
        // hence "Fixgrammar". Each alternative scores 0.3, above the 0.1 of the help answer
        // itself.
        for (std::size_t i = 0; i < displays.size(); ++i) {
            EXPECT_EQ(command.alternatives[i].display, displays[i]);
            EXPECT_FLOAT_EQ(command.alternatives[i].confidence, 0.3f);
        }
    }
}

TEST(ParserConfidence, RepeatedWordsNeitherExceedOneNorSkipConfirmation) {
    for (const std::string text :
         {"redo redo redo", "copy copy copy copy", "tab tab tab", "bold bold bold bold bold"}) {
        // Only the range is checked, not the intent. Saying a command word several times must not
        // add up to more certainty; the score has to stay below 0.7, whereas a single "delete"
        // reaches 0.95.
        const auto command = parse(text);
        EXPECT_GE(command.confidence, 0.0f) << text;
        EXPECT_LT(command.confidence, 0.7f) << text;
    }
}

TEST(ParserNormalisation, FillersAndMishearingsTouchWholeWordsOnly) {
    // Covers four steps at once: trimming, lowering the case, joining runs of blanks and dropping
    // the filler "um".
    EXPECT_EQ(NaturalLanguageCommandParser::normalizeText("  Um  Delete   THAT  "), "delete that");
    EXPECT_EQ(NaturalLanguageCommandParser::normalizeText("factually unlike"), "factually unlike");
    // "forget" begins with "for", which is heard as 4 in "delete for words". Replacing parts of
    // words would damage text like this.
    EXPECT_EQ(NaturalLanguageCommandParser::normalizeText("forget tone formal"),
              "forget tone formal");
    // A filler that is the entire utterance is kept, so normalising it does not leave an empty
    // text.
    EXPECT_EQ(NaturalLanguageCommandParser::normalizeText("please"), "please");
    // Two steps work together: the polite opening is removed, then the two misheard words are
    // joined into one command word.
    EXPECT_EQ(NaturalLanguageCommandParser::normalizeText("could you summer eyes"), "summarize");
}

// In command mode every utterance is a command: a word that sounds like a command word is that
// word.
TEST(ParserNormalisation, SoundAlikesOfCommandWordsAreCorrected) {
    // Several heard words can collapse into one, as "air race" does, and a correction also applies
    // inside a longer phrase, as in "make it formerly". A row added here turns an ordinary phrase
    // into a command, so it must not be one that users need literally.
    const std::pair<std::string, std::string> cases[] = {
        {"to lead", "delete"},
        {"elite", "delete"},
        {"dilate", "delete"},
        {"the late", "delete"},
        {"it is", "erase"},
        {"arise", "erase"},
        {"iris", "erase"},
        {"air race", "erase"},
        {"stretch that", "scratch that"},
        {"sketch that", "scratch that"},
        {"catch that", "scratch that"},
        {"snatch that", "scratch that"},
        {"match that", "scratch that"},
        {"and do", "undo"},
        {"onto", "undo"},
        {"undue", "undo"},
        {"we do", "redo"},
        {"formerly", "formal"},
        {"build", "bold"},
        {"expend", "expand"},
        {"make it formerly", "make it formal"},
    };
    for (const auto& [heard, meant] : cases) {
        EXPECT_EQ(NaturalLanguageCommandParser::normalizeText(heard), meant) << heard;
    }
    // Shows that parseCommand applies the same corrections before matching: "it is" becomes
    // "erase", which shares the intent delete_.
    EXPECT_EQ(parse("it is").intent, delete_);
    EXPECT_EQ(parse("we do").intent, redo);
    EXPECT_EQ(parse("build").intent, bold);
}

TEST(ParserTables, EveryPatternCompilesAndTheTablesHaveTheirSizes) {
    // The patterns are counted across all rows, because one row can hold several: 63 patterns are
    // spread over 37 rows. Extractors are checked for validity but not counted.
    std::size_t patterns = 0;
    for (const auto& row : nlparser::intentPatterns()) {
        for (const auto& pattern : row.patterns) {
            EXPECT_TRUE(pattern.regex.isValid()) << pattern.source;
            ++patterns;
        }
        for (const auto& extractor : row.extractors) {
            EXPECT_TRUE(extractor.regex.isValid()) << extractor.name;
        }
    }
    // These numbers must be changed together with the tables, so an entry lost or doubled during
    // an edit is noticed.
    EXPECT_EQ(nlparser::intentPatterns().size(), 37u);
    EXPECT_EQ(patterns, 63u);
    EXPECT_EQ(nlparser::mishearingCorrections().size(), 66u);
}

TEST(ParserIdentity, EveryCallMakesANewIdentifier) {
    // The text is the same both times, so the identifier marks one utterance and cannot be used to
    // recognise equal commands.
    EXPECT_NE(parse("delete").id, parse("delete").id);
}

}  // namespace
}  // namespace dovren
