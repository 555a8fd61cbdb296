/*
 * Runs text through the correction pipeline and checks the corrected wording, the list of
 * corrections with their ranges and confidences, and the alternatives. Small builders make a
 * context and a speaker profile, and run() passes them on with the text and an enhancement level.
 * The sentence cases cover three sides: text that must change, correct English that must stay, and
 * sound-alikes that must still be caught. A table row that helps one side can break another, so
 * these suites need to be run together.
 */
#include <gtest/gtest.h>

#include "core/Scheduler.h"
#include "pipeline/CorrectionPipeline.h"

namespace dovren {
namespace {

using Result = CorrectionPipeline::CorrectionResult;
using Type = CorrectionPipeline::CorrectionType;
using Domain = DomainContext::Domain;

// Without a category the app stays nullopt, so the pipeline sees a domain but no application. With
// one, the identifier and name are fixed and just the category varies, which the tests on stops
// and capitals depend on.
EnhancementContext contextWith(Domain domain = Domain::general,
                               std::optional<AppCategory> category = std::nullopt) {
    std::optional<AppContext> app;
    if (category) {
        app = AppContext{"org.example.app", "Example", *category};
    }
    DomainContext domainContext;
    domainContext.primaryDomain = domain;
    return EnhancementContext(app, std::nullopt, {}, domainContext);
}

SpeakerProfile::Profile profileWith(
    std::vector<std::pair<std::string, std::string>> corrections = {}) {
    SpeakerProfile::Profile profile;
    for (auto& [original, corrected] : corrections) {
        profile.correctionHistory.push_back({original, corrected, {}, std::nullopt});
    }
    return profile;
}

// The default context and profile are temporaries that live until the end of the full expression
// holding the call, so the result is handed back by value. The pipeline instance is shared between
// the tests, which means a case has to pass whatever it depends on as an argument.
Result run(const std::string& text, EnhancementLevel level,
           const EnhancementContext& context = contextWith(),
           const SpeakerProfile::Profile& profile = profileWith(), bool isFinal = true) {
    return CorrectionPipeline::shared().process(text, context, profile, isFinal, level).result();
}

// The row counts are exact, so adding or removing a row means changing the number here. Both
// checks are needed: a pattern that fails to compile shows up in failedCount, while a row lost
// from the table leaves that at 0 and shows as a lower compiledCount, for example 131 in place of
// 132.
TEST(CorrectionPipelineTablesTest, EveryTableCompilesInFull) {
    const struct {
        const char* name;
        const core::RegexTable& table;
        std::size_t rows;
    } tables[] = {
        {"phonetic", CorrectionPipeline::phoneticCorrections(), 132},
        {"grammar", CorrectionPipeline::grammarPatterns(), 18},
        {"medical", CorrectionPipeline::medicalAbbreviations(), 5},
        {"legal", CorrectionPipeline::legalTerms(), 5},
    };
    for (const auto& [name, table, rows] : tables) {
        EXPECT_EQ(table.failedCount(), 0u) << name;
        EXPECT_EQ(table.compiledCount(), rows) << name;
    }
    EXPECT_EQ(CorrectionPipeline::spellingCorrections().size(), 43u);
    for (const char* word : {"a", "their", "whatever", "your", "want"}) {
        EXPECT_TRUE(CorrectionPipeline::isCommonEnglishWord(word)) << word;
    }
    EXPECT_FALSE(CorrectionPipeline::isCommonEnglishWord("kubernetes"));
}

// Ranges are offsets into the text as it stands when the correction is made, not into the input.
// "ur" starts at 13 in the input, but at 14 once "dont" has grown by one character, hence {14,
// 16}. The text is then 24 characters long, so the added stop takes {24, 25}. The list follows the
// order of application, which puts the capital at offset 0 last.
TEST(CorrectionPipelineTest, BalancedFixesSoundAlikesAndAddsStopAndCapital) {
    const Result result = run("i dont think ur right", EnhancementLevel::balanced);
    EXPECT_EQ(result.originalText, "i dont think ur right");
    EXPECT_EQ(result.correctedText, "I don't think your right.");
    // This has to end the test on failure, because the loop below indexes the corrections up to
    // expected.size().
    ASSERT_EQ(result.corrections.size(), 4u);
    const std::vector<std::tuple<Type, std::string, std::string, OffsetRange>> expected = {
        {Type::phonetic, "dont", "don't", {2, 6}},
        {Type::phonetic, "ur", "your", {14, 16}},
        {Type::punctuation, "", ".", {24, 25}},
        {Type::capitalization, "i", "I", {0, 1}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [type, original, corrected, range] = expected[i];
        EXPECT_EQ(result.corrections[i].type, type) << i;
        EXPECT_EQ(result.corrections[i].original, original) << i;
        EXPECT_EQ(result.corrections[i].corrected, corrected) << i;
        EXPECT_EQ(result.corrections[i].range, range) << i;
    }
    EXPECT_FLOAT_EQ(result.corrections[0].confidence, 0.9f);
    EXPECT_FLOAT_EQ(result.corrections[2].confidence, 0.7f);
    EXPECT_FLOAT_EQ(result.corrections[3].confidence, 0.95f);
    // Two phonetic corrections lower the overall confidence once, to 0.95, and not to 0.95 * 0.95.
    // The stop and the capital leave it alone, although they carry confidences of their own.
    EXPECT_FLOAT_EQ(result.confidence, 0.95f);
    EXPECT_TRUE(result.alternatives.empty());
}

// Three kinds of fix each multiply the confidence once: 0.95 for the sound-alike "dont", 0.9 for
// the spelling of "teh" and 0.9 for the grammar of "they is", which makes 0.7695. The alternative
// is the unchanged input at 0.7 of that, about 0.5387.
TEST(CorrectionPipelineTest, AggressiveWithEveryStageCorrectingOffersTheInputAsAlternative) {
    const Result result = run("teh dog dont know they is here", EnhancementLevel::aggressive);
    EXPECT_EQ(result.correctedText, "The dog don't know they are here.");
    EXPECT_NEAR(result.confidence, 0.95f * 0.9f * 0.9f, 1e-5);
    ASSERT_EQ(result.alternatives.size(), 1u);
    EXPECT_EQ(result.alternatives[0].text, "teh dog dont know they is here");
    EXPECT_NEAR(result.alternatives[0].confidence, 0.95f * 0.9f * 0.9f * 0.7f, 1e-5);
}

// Covers text with no first letter to capitalise and no last character to look at. Nothing may be
// added, not even a stop, and the confidence has to be exactly 1.
TEST(CorrectionPipelineTest, EmptyTextPassesEveryStageUnchanged) {
    for (EnhancementLevel level : kAllEnhancementLevels) {
        const Result result = run("", level);
        EXPECT_EQ(result.correctedText, "");
        EXPECT_TRUE(result.corrections.empty());
        EXPECT_EQ(result.confidence, 1.0f);
    }
}

// The input needs both a spelling and a sound-alike fix, so the two runs have something to differ
// in. The confidences can be compared exactly because both runs should multiply the same factors.
TEST(CorrectionPipelineTest, FinalFlagDoesNotChangeTheResult) {
    const Result final =
        run("teh dog dont know", EnhancementLevel::aggressive, contextWith(), profileWith(), true);
    const Result partial =
        run("teh dog dont know", EnhancementLevel::aggressive, contextWith(), profileWith(), false);
    EXPECT_EQ(final.correctedText, partial.correctedText);
    EXPECT_EQ(final.corrections.size(), partial.corrections.size());
    EXPECT_EQ(final.confidence, partial.confidence);
}

struct TextCase {
    const char* input;
    EnhancementLevel level;
    const char* expected;
    // GoogleTest prints the parameter with this operator when a case fails; without it the struct
    // would be shown as raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const TextCase& c) {
        return out << '"' << c.input << "\" at " << toString(c.level);
    }
};

class CorrectionTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(CorrectionTextTest, Corrects) {
    EXPECT_EQ(run(GetParam().input, GetParam().level).correctedText, GetParam().expected);
}

constexpr auto kMinimal = EnhancementLevel::minimal;
constexpr auto kBalanced = EnhancementLevel::balanced;
constexpr auto kAggressive = EnhancementLevel::aggressive;

// At minimal, sound-alikes, spacing and repeated marks are fixed, but no stop or capital is added:
// "we left. were going home" still ends bare. Balanced adds both, the stop by length in these
// cases: "see you soon" has three words and gets none, "we will meet tomorrow" has four and does.
// "were" turns into "we're" at the start of a sentence, not after "We" as in the next suite.
// "end.." loses a dot, but three dots are kept as an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Corrections, CorrectionTextTest,
    testing::Values(
        TextCase{"hello   world  ", kMinimal, "hello world"},
        TextCase{"we left. were going home", kMinimal, "we left. we're going home"},
        TextCase{"Were going home", kMinimal, "We're going home"},
        TextCase{"ill be there", kMinimal, "I'll be there"}, TextCase{"DONT", kMinimal, "DON'T"},
        TextCase{"Dont", kMinimal, "Don't"}, TextCase{"gonna go", kMinimal, "going to go"},
        TextCase{"I saw teh, dog", kBalanced, "I saw the, dog."}, TextCase{"TEH", kBalanced, "THE"},
        TextCase{"see you soon", kBalanced, "See you soon"},
        TextCase{"this is it,", kBalanced, "This is it,"},
        TextCase{"we will meet tomorrow", kBalanced, "We will meet tomorrow."},
        TextCase{"hello , world", kMinimal, "hello, world"}, TextCase{"end..", kMinimal, "end."},
        TextCase{"wait...", kMinimal, "wait..."}, TextCase{"a b ,, c", kMinimal, "a b, c"},
        TextCase{"it could of been worse", kAggressive, "It could have been worse."},
        TextCase{"she are a apple eater", kAggressive, "She is an apple eater."},
        TextCase{"Ok, see you there", kAggressive, "Okay, see you there."}));

// Correct English that no stage may touch.
INSTANTIATE_TEST_SUITE_P(
    CorrectSentencesStayUnchanged, CorrectionTextTest,
    testing::Values(
        TextCase{"We were going home.", kAggressive, "We were going home."},
        TextCase{"They were going home.", kAggressive, "They were going home."},
        TextCase{"She took a dose of medicine.", kAggressive, "She took a dose of medicine."},
        TextCase{"It might as well be true.", kAggressive, "It might as well be true."},
        TextCase{"I am feeling ill today.", kAggressive, "I am feeling ill today."},
        TextCase{"We need to gather data.", kAggressive, "We need to gather data."},
        TextCase{"Is there going to be a meeting?", kAggressive, "Is there going to be a meeting?"},
        TextCase{"The two have met before.", kAggressive, "The two have met before."},
        TextCase{"He bought a useful tool.", kAggressive, "He bought a useful tool."},
        TextCase{"It was an 8th place finish.", kAggressive, "It was an 8th place finish."},
        TextCase{"Wait for it...", kAggressive, "Wait for it..."},
        // Words and names of their own, and sound-alikes in the sense they have.
        TextCase{"We met Ned Wright today.", kAggressive, "We met Ned Wright today."},
        TextCase{"Use sed to edit it.", kAggressive, "Use sed to edit it."},
        TextCase{"The cows chew the cud.", kAggressive, "The cows chew the cud."},
        TextCase{"It's a rite of passage.", kAggressive, "It's a rite of passage."},
        TextCase{"Click OK to go on.", kAggressive, "Click OK to go on."},
        TextCase{"Okay, see the city of Ur.", kAggressive, "Okay, see the city of Ur."},
        TextCase{"We bought two play tickets.", kAggressive, "We bought two play tickets."},
        TextCase{"We need two work days.", kAggressive, "We need two work days."},
        TextCase{"He is too set in his ways.", kAggressive, "He is too set in his ways."},
        TextCase{"He lets go of the rope.", kAggressive, "He lets go of the rope."},
        TextCase{"It may very well be true.", kAggressive, "It may very well be true."},
        TextCase{"She has been ill probably since May.", kAggressive,
                 "She has been ill probably since May."},
        TextCase{"It's too close to call.", kAggressive, "It's too close to call."},
        TextCase{"Two have left already.", kAggressive, "Two have left already."},
        TextCase{"Take two a day.", kAggressive, "Take two a day."},
        TextCase{"It was all their doing.", kAggressive, "It was all their doing."},
        TextCase{"Thanks for your welcome.", kAggressive, "Thanks for your welcome."},
        TextCase{"Any one of them will do.", kAggressive, "Any one of them will do."},
        TextCase{"Every one of them passed.", kAggressive, "Every one of them passed."},
        TextCase{"We met to gather with friends.", kAggressive, "We met to gather with friends."}));

// Where the words are wrong the rows still fire.
INSTANTIATE_TEST_SUITE_P(
    SoundAlikesStillFire, CorrectionTextTest,
    testing::Values(TextCase{"lets go home", kMinimal, "let's go home"},
                    TextCase{"so lets go", kMinimal, "so let's go"},
                    TextCase{"I want two go", kMinimal, "I want to go"},
                    TextCase{"we need too talk about it", kMinimal, "we need to talk about it"},
                    TextCase{"I need too close the door", kMinimal, "I need to close the door"},
                    TextCase{"I'm gonna call you later", kMinimal, "I'm going to call you later"},
                    TextCase{"you kinda dunno", kMinimal, "you kind of don't know"},
                    TextCase{"their going to win", kMinimal, "they're going to win"},
                    TextCase{"ill be late", kMinimal, "I'll be late"},
                    TextCase{"see ur mail", kMinimal, "see your mail"}));

// This sentence gets a stop and a capital when no app is given, so the category alone explains the
// differences. Messaging loses just the stop, terminal and text editor lose both, and email loses
// neither.
TEST(CorrectionPipelineTest, PunctuationStageLeavesChatAndShellTextWithoutStop) {
    EXPECT_EQ(run("we will meet tomorrow", kBalanced,
                  contextWith(Domain::general, AppCategory::messaging))
                  .correctedText,
              "We will meet tomorrow");
    // Commands and code get no capital either.
    for (AppCategory category : {AppCategory::terminal, AppCategory::textEditor}) {
        EXPECT_EQ(run("we will meet tomorrow", kBalanced, contextWith(Domain::general, category))
                      .correctedText,
                  "we will meet tomorrow");
    }
    EXPECT_EQ(
        run("we will meet tomorrow", kBalanced, contextWith(Domain::general, AppCategory::email))
            .correctedText,
        "We will meet tomorrow.");
}

// Two of the five learned pairs take effect. "kubernetis" occurs twice and the second one stays
// misspelt in the expected text. "their", which isCommonEnglishWord() accepts, and "cat" are left
// as they are although the profile has pairs for them, and "new york" does not occur in the
// sentence.
TEST(CorrectionPipelineTest, LearnedCorrectionReplacesTheFirstMatchOnly) {
    const auto profile = profileWith({{"kubernetis", "Kubernetes"},
                                      {"their", "there"},
                                      {"cat", "dog"},
                                      {"new york", "New York"},
                                      {"grafanna", "grafana"}});
    const Result result = run("their kubernetis and kubernetis with grafanna and a cat", kBalanced,
                              contextWith(), profile);
    EXPECT_EQ(result.correctedText, "Their Kubernetes and kubernetis with grafana and a cat.");
    std::vector<Result::Correction> learned;
    for (const auto& correction : result.corrections) {
        if (correction.type == Type::userLearned) {
            learned.push_back(correction);
        }
    }
    ASSERT_EQ(learned.size(), 2u);
    EXPECT_EQ(learned[0].original, "kubernetis");
    EXPECT_EQ(learned[0].corrected, "Kubernetes");
    // "kubernetis" follows "their " at offset 6 and has 10 characters; the end of a range is
    // exclusive, which gives 16.
    EXPECT_EQ(learned[0].range, (OffsetRange{6, 16}));
    EXPECT_FLOAT_EQ(learned[0].confidence, 0.98f);
    EXPECT_EQ(learned[1].corrected, "grafana");
    // Learned corrections do not lower the overall confidence, even though the entry checked above
    // carries 0.98.
    EXPECT_FLOAT_EQ(result.confidence, 1.0f);
}

// The legal and general runs use the same sentence, so the capital in "Plaintiff" can come only
// from the domain. In the medical run the expansion is in lower case even at the start of the
// text, while at the balanced level "pt" is not expanded and gets a capital instead. The
// programming run shortens phrases: "define function" becomes "func" and "for each" becomes
// "forEach".
TEST(CorrectionPipelineTest, ContextualStageUsesTheDomain) {
    EXPECT_EQ(run("the plaintiff spoke", kAggressive, contextWith(Domain::legal)).correctedText,
              "The Plaintiff spoke");
    EXPECT_EQ(run("pt has hx of asthma", kAggressive, contextWith(Domain::medical)).correctedText,
              "patient has history of asthma.");
    EXPECT_EQ(
        run("so define function run for each item", kAggressive, contextWith(Domain::programming))
            .correctedText,
        "So func run forEach item.");
    EXPECT_EQ(run("the plaintiff spoke", kAggressive, contextWith(Domain::general)).correctedText,
              "The plaintiff spoke");
    // The balanced level has no contextual stage.
    EXPECT_EQ(run("pt has hx of asthma", kBalanced, contextWith(Domain::medical)).correctedText,
              "Pt has hx of asthma.");
}

// The first argument supplies the case pattern, the second the new word. All capitals carry over
// to the whole word and a leading capital to its first letter. "123" and "" have no letters to
// copy a pattern from, so the new word stays as written. "Élan" covers a first letter that takes
// more than one byte in UTF-8.
TEST(CorrectionPipelineTest, PreserveCase) {
    EXPECT_EQ(CorrectionPipeline::preserveCase("DONT", "don't"), "DON'T");
    EXPECT_EQ(CorrectionPipeline::preserveCase("Dont", "don't"), "Don't");
    EXPECT_EQ(CorrectionPipeline::preserveCase("dont", "don't"), "don't");
    EXPECT_EQ(CorrectionPipeline::preserveCase("", "x"), "x");
    EXPECT_EQ(CorrectionPipeline::preserveCase("x", ""), "");
    EXPECT_EQ(CorrectionPipeline::preserveCase("123", "abc"), "abc");
    EXPECT_EQ(CorrectionPipeline::preserveCase("Élan", "élan"), "Élan");
}

// Each name has to survive the trip from string to type and back, so a rename in one direction
// alone fails here. The lookup is case-sensitive and gives nullopt for an unknown name, which is
// why the type is asserted before it is dereferenced.
TEST(CorrectionPipelineTest, CorrectionTypeRawValues) {
    for (const char* name : {"phonetic", "spelling", "grammar", "punctuation", "capitalization",
                             "vocabulary", "contextual", "userLearned"}) {
        const auto type = CorrectionPipeline::correctionTypeFromString(name);
        ASSERT_TRUE(type) << name;
        EXPECT_EQ(CorrectionPipeline::toString(*type), name);
    }
    EXPECT_EQ(CorrectionPipeline::correctionTypeFromString("Phonetic"), std::nullopt);
}

}  // namespace
}  // namespace dovren
