/*
 * Runs VoiceRecognitionEngine with real collaborators, a fake language service and a clock set by
 * hand. Text enters through process() as partial or final results: partials replace each other in
 * the pending list, while finals go to the session history, may run as commands and may be learned
 * from. The tests then read the engine's state and that of the shared context, profile and
 * learning objects to see what each step left behind. The last test calls the static punctuation
 * function directly, without an engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "advanced/ConfidenceScorer.h"
#include "advanced/VoiceCommandProcessor.h"
#include "advanced/VoiceRecognitionEngine.h"
#include "fakes/FakeNaturalLanguage.h"
#include "fakes/FinishedTask.h"
#include "language/LearningSystem.h"
#include "language/SpeakerProfile.h"
#include "pipeline/ContextEngine.h"
#include "pipeline/CorrectionPipeline.h"

namespace dovren {
namespace {

using testing_support::await;

using namespace std::chrono_literals;
using ProsodyMarker = TranscriptionSegment::ProsodyMarker;

// A voice activity of 0 describes silence and 1 describes speech; the level follows it so that the
// two do not contradict each other.
AudioFeatures featuresOf(float voiceActivity, std::optional<float> pitch = std::nullopt) {
    AudioFeatures features;
    features.sampleRate = 16000;
    features.rmsLevel = voiceActivity > 0.5f ? 0.1f : 0.0f;
    features.pitchEstimate = pitch;
    features.voiceActivityProbability = voiceActivity;
    return features;
}

AppContext appOf(AppCategory category) {
    AppContext app;
    app.appName = "Test";
    app.appCategory = category;
    return app;
}

class VoiceRecognitionEngineTest : public ::testing::Test {
  protected:
    TranscriptionSegment process(const std::string& text, bool isFinal,
                                 std::optional<AudioFeatures> features = std::nullopt,
                                 std::optional<AppContext> app = std::nullopt) {
        return await(engine.process(text, isFinal, std::move(features), std::move(app)));
    }
    // Changes a copy of the current configuration and sets it whole, so settings the caller does
    // not touch keep their values.
    template <class Change>
    void configure(Change change) {
        auto config = engine.configuration();
        change(config);
        await(engine.configure(config));
    }
    void useLevel(EnhancementLevel level) {
        configure([level](auto& config) { config.enhancementLevel = level; });
    }
    // Joins the final segments in history, so it shows the effect of a command on the whole
    // session and not just the text that process() returned.
    std::string sessionText() {
        return VoiceCommandProcessor::sessionText(engine.sessionHistory());
    }
    // Asks with no context and a limit of 1000, high enough that the few words of a test are not
    // cut off.
    bool learned(const std::string& word) {
        const auto known = await(learning.getPredictions({}, 1000));
        return std::any_of(known.begin(), known.end(),
                           [&](const auto& prediction) { return prediction.word == word; });
    }
    std::size_t learnedCorrections() { return await(learning.getAllCorrections()).size(); }

    fakes::FakeNaturalLanguage language;
    ContextEngine contextEngine{language};
    CorrectionPipeline pipeline;
    SpeakerProfile speakerProfile{std::nullopt};
    VoiceCommandProcessor commands;
    LearningSystem learning{std::nullopt};
    ConfidenceScorer scorer;
    // Time stands still unless a test moves it, so pauses have an exact length and do not depend
    // on how fast the test runs.
    core::TimePoint now{};
    // Declared last because it works on the members above: they are constructed before it and
    // destroyed after it. The lambda reads "now" at each call, so later changes to it reach the
    // engine.
    VoiceRecognitionEngine engine{
        speakerProfile, contextEngine,         pipeline, commands, learning,
        scorer,         [this] { return now; }};
};

// The shared id lets a display update one growing piece of text in place. The final result gets an
// id of its own and clears the pending entry, and the next partial starts again with another id.
TEST_F(VoiceRecognitionEngineTest, PartialsOfOneUtteranceShareAnIdUntilTheFinalReplacesThem) {
    const auto first = process("hel", false);
    const auto second = process("hello", false);
    EXPECT_EQ(first.id, second.id);
    ASSERT_EQ(engine.pendingSegments().size(), 1u);
    EXPECT_EQ(engine.pendingSegments()[0].rawText, "hello");
    EXPECT_TRUE(engine.sessionHistory().empty());

    const auto final = process("hello there", true);
    EXPECT_NE(final.id, first.id);
    ASSERT_EQ(engine.sessionHistory().size(), 1u);
    EXPECT_EQ(engine.sessionHistory()[0].id, final.id);
    EXPECT_TRUE(engine.pendingSegments().empty());
    EXPECT_EQ(engine.currentStreamingSegmentId(), std::nullopt);

    const auto next = process("next", false);
    EXPECT_NE(next.id, first.id);
    EXPECT_EQ(engine.currentStreamingSegmentId(), next.id);
}

TEST_F(VoiceRecognitionEngineTest, OnlyFinalResultsAreKeptAndLearned) {
    useLevel(EnhancementLevel::minimal);
    const core::Uuid first = await(engine.startSession());
    // Starting again while a session is running is allowed and gives a new id, which the context
    // engine must share.
    EXPECT_NE(await(engine.startSession()), first);
    EXPECT_TRUE(engine.isProcessing());
    EXPECT_EQ(contextEngine.sessionState().currentSessionId, engine.currentSessionId());

    process("walrus otter", true);
    process("zebra giraffe", false);
    EXPECT_TRUE(learned("walrus"));
    EXPECT_FALSE(learned("zebra"));

    // Ending the session drops the pending partial without learning it and clears the session id
    // in both engines, but leaves the final history readable.
    await(engine.endSession());
    EXPECT_FALSE(engine.isProcessing());
    EXPECT_EQ(engine.currentSessionId(), std::nullopt);
    EXPECT_EQ(contextEngine.sessionState().currentSessionId, std::nullopt);
    EXPECT_TRUE(engine.pendingSegments().empty());
    ASSERT_EQ(engine.sessionHistory().size(), 1u);
    EXPECT_EQ(engine.sessionHistory()[0].rawText, "walrus otter");
    EXPECT_FALSE(learned("zebra"));
}

// The switch covers three paths: words of final results, user corrections and the speaker's custom
// vocabulary. The same correction is sent again after switching it on, which shows that the switch
// made the difference. Of "deploy to Kubernetes" just the corrected word enters the vocabulary.
TEST_F(VoiceRecognitionEngineTest, ContinuousLearningOffTeachesNothing) {
    configure([](auto& config) {
        config.enableContinuousLearning = false;
        config.enhancementLevel = EnhancementLevel::minimal;
    });
    await(engine.startSession());
    process("walrus otter", true);
    await(engine.endSession());
    await(engine.processUserCorrection("deploy to cubernetties", "deploy to Kubernetes"));
    EXPECT_FALSE(learned("walrus"));
    EXPECT_EQ(learnedCorrections(), 0u);
    EXPECT_TRUE(await(speakerProfile.getProfile()).customVocabulary.empty());

    configure([](auto& config) { config.enableContinuousLearning = true; });
    await(engine.processUserCorrection("deploy to cubernetties", "deploy to Kubernetes"));
    EXPECT_GT(learnedCorrections(), 0u);
    EXPECT_EQ(await(speakerProfile.getProfile()).customVocabulary,
              std::set<std::string>{"Kubernetes"});
}

// Each command works on what the previous one left, so the order of the lines matters. The minimal
// level keeps the dictated text as spoken, which makes the results predictable.
TEST_F(VoiceRecognitionEngineTest, ExecutedCommandsEditTheSessionText) {
    useLevel(EnhancementLevel::minimal);
    process("one two three four", true);

    const auto deleted = process("delete last word", true);
    EXPECT_TRUE(deleted.isCommand);
    ASSERT_TRUE(deleted.commandResult);
    EXPECT_TRUE(deleted.commandResult->executed);
    EXPECT_EQ(deleted.finalText, "one two three");
    EXPECT_EQ(process("delete last word", true).finalText, "one two");
    EXPECT_EQ(sessionText(), "one two");

    // The inserted comma becomes a segment of its own, joined by a space. It therefore counts as a
    // word, and deleting two words from "one two ," leaves "one".
    EXPECT_EQ(process("comma", true).finalText, ",");
    EXPECT_EQ(sessionText(), "one two ,");
    EXPECT_EQ(process("delete last two words", true).finalText, "one");

    process("see you Monday", true);
    // The result is the whole session text, yet the segments stay separate: the bold command that
    // follows wraps "see you Tuesday" and leaves "one" alone.
    EXPECT_EQ(process("actually Tuesday", true).finalText, "one see you Tuesday");
    EXPECT_EQ(process("bold", true).finalText, "**see you Tuesday**");
    EXPECT_EQ(sessionText(), "one **see you Tuesday**");
    // Moving the cursor yields no text, so the segment is empty and the history stays as it was.
    EXPECT_EQ(process("go back", true).finalText, "");
    EXPECT_EQ(sessionText(), "one **see you Tuesday**");

    const auto cleared = process("Scratch that.", true);
    EXPECT_TRUE(cleared.isCommand);
    EXPECT_EQ(cleared.finalText, "");
    EXPECT_TRUE(engine.sessionHistory().empty());
    // With the history cleared there is no last word to replace, so the text after "actually"
    // becomes the whole session.
    EXPECT_EQ(process("actually Friday", true).finalText, "Friday");
    EXPECT_EQ(sessionText(), "Friday");
}

// A recogniser repeats a partial as the speaker goes on. If each one ran the command, these three
// and the final would delete four words instead of one. Partials are therefore marked as commands
// without a result, and they are not kept as pending text either.
TEST_F(VoiceRecognitionEngineTest, ACommandRunsOnceOnTheFinalResult) {
    useLevel(EnhancementLevel::minimal);
    process("one two three", true);
    for (int i = 0; i < 3; ++i) {
        const auto partial = process("delete last word", false);
        EXPECT_TRUE(partial.isCommand);
        EXPECT_FALSE(partial.commandResult);
    }
    EXPECT_TRUE(engine.pendingSegments().empty());
    EXPECT_EQ(sessionText(), "one two three");
    EXPECT_EQ(process("delete last word", true).finalText, "one two");
    EXPECT_EQ(sessionText(), "one two");
}

// "sorry" is recognised but has nothing after it to use as a replacement. It is not executed, and
// its words stay in the history, so speech is not lost.
TEST_F(VoiceRecognitionEngineTest, CommandsThatDoNothingOrAreSwitchedOffStayText) {
    useLevel(EnhancementLevel::minimal);
    const auto sorry = process("sorry", true);
    EXPECT_TRUE(sorry.isCommand);
    ASSERT_TRUE(sorry.commandResult);
    EXPECT_FALSE(sorry.commandResult->executed);
    EXPECT_EQ(sorry.finalText, "sorry");
    EXPECT_EQ(engine.sessionHistory().size(), 1u);

    configure([](auto& config) { config.enableVoiceCommands = false; });
    const auto spoken = process("scratch that", true);
    EXPECT_FALSE(spoken.isCommand);
    EXPECT_EQ(spoken.finalText, "scratch that");
    EXPECT_EQ(sessionText(), "sorry scratch that");

    configure([](auto& config) { config.enableVoiceCommands = true; });
    const auto dictated = process("send me your resume", true);
    EXPECT_FALSE(dictated.isCommand);
    EXPECT_EQ(dictated.finalText, "send me your resume");
}

// Runs at the default level, which supplies the capital letter. The closing full stop comes from
// formatting for an email application, so it shows in finalText but not in enhancedText. It is
// missing when no application is given or context awareness is off.
TEST_F(VoiceRecognitionEngineTest, FinalTextIsFormattedForTheApplicationWhenAsked) {
    const auto email = process("hello there", true, std::nullopt, appOf(AppCategory::email));
    EXPECT_EQ(email.enhancedText, "Hello there");
    EXPECT_EQ(email.finalText, "Hello there.");
    EXPECT_EQ(process("hello there", true).finalText, "Hello there");

    configure([](auto& config) { config.enableContextAwareness = false; });
    EXPECT_EQ(process("hello there", true, std::nullopt, appOf(AppCategory::email)).finalText,
              "Hello there");
}

TEST_F(VoiceRecognitionEngineTest, ProsodyPunctuatesTheEndOfTheUtterance) {
    useLevel(EnhancementLevel::minimal);
    const auto plain = process("hello there", true);
    EXPECT_TRUE(plain.prosodyMarkers.empty());
    EXPECT_EQ(plain.enhancedText, "hello there");

    // The silent partial starts the pause and the clock then moves 700 ms, so the final result
    // sees a pause of 0.7 seconds. Its marker stands at 11, the length of "hello there", and adds
    // a comma.
    process("hello", false, featuresOf(0));
    now += 700ms;
    const auto paused = process("hello there", true, featuresOf(0));
    ASSERT_EQ(paused.prosodyMarkers.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ProsodyMarker::Pause>(paused.prosodyMarkers[0].type));
    EXPECT_EQ(paused.prosodyMarkers[0].position, 11);
    EXPECT_EQ(paused.enhancedText, "hello there,");

    // Voiced audio with a high pitch at the end reads as a question.
    const auto asked = process("are you there", true, featuresOf(1, 300.0f));
    EXPECT_EQ(asked.enhancedText, "are you there?");
    EXPECT_EQ(asked.finalText, "are you there?");

    // Silence reports no pitch, so no question mark; and nothing is learned from the marks.
    const auto silent = process("fine", true, featuresOf(0, 400.0f));
    EXPECT_EQ(silent.enhancedText, "fine");
    // The final text now has a question mark that the raw text lacks. That difference must not be
    // stored as a correction, or the engine would learn punctuation that came from the voice.
    await(engine.startSession());
    process("are you there", true, featuresOf(1, 300.0f));
    await(engine.endSession());
    EXPECT_EQ(learnedCorrections(), 0u);

    configure([](auto& config) { config.enableProsodyAnalysis = false; });
    const auto ignored = process("are you there", true, featuresOf(1, 300.0f));
    EXPECT_TRUE(ignored.prosodyMarkers.empty());
    EXPECT_EQ(ignored.enhancedText, "are you there");
}

// The loop makes 501 results, from word0 to word500, one more than the limit. The oldest is
// dropped, so the history starts at word1.
TEST_F(VoiceRecognitionEngineTest, HistoryKeepsTheNewest500FinalResults) {
    useLevel(EnhancementLevel::minimal);
    for (int i = 0; i <= 500; ++i) {
        process("word" + std::to_string(i), true);
    }
    const auto history = engine.sessionHistory();
    ASSERT_EQ(history.size(), VoiceRecognitionEngine::maxHistorySegments);
    EXPECT_EQ(history.front().rawText, "word1");
    EXPECT_EQ(history.back().rawText, "word500");
}

TEST_F(VoiceRecognitionEngineTest, AlternativesOfFinalSegmentsCanBeChosen) {
    // A sentence full of mistakes gives the aggressive level something to change, so the words as
    // spoken remain as an alternative to the final text.
    useLevel(EnhancementLevel::aggressive);
    const std::string spoken = "their going too the store becuase teh car could of been";
    const auto segment = process(spoken, true);
    const auto alternatives = await(engine.getAlternatives(segment.id));
    ASSERT_EQ(alternatives.size(), 1u);
    EXPECT_EQ(alternatives[0].text, spoken);

    // With one alternative, 0 is the sole valid index. Both 1 and -1 must return nothing and leave
    // the segment as it is.
    for (int index : {1, -1}) {
        EXPECT_EQ(await(engine.applyAlternative(segment.id, index)), std::nullopt) << index;
    }
    EXPECT_EQ(engine.sessionHistory()[0].finalText, segment.finalText);
    EXPECT_EQ(await(engine.applyAlternative(core::Uuid::random(), 0)), std::nullopt);
    EXPECT_TRUE(await(engine.getAlternatives(core::Uuid::random())).empty());

    // Taken after the segment was processed, so that the check below shows whether choosing the
    // alternative adds a new pair.
    const std::size_t before = learnedCorrections();
    EXPECT_EQ(await(engine.applyAlternative(segment.id, 0)), spoken);
    EXPECT_EQ(engine.sessionHistory()[0].finalText, spoken);
    EXPECT_EQ(learnedCorrections(), before);  // the same pair, strengthened

    // Partials have no alternatives, even for text that gave one as a final result.
    const auto partial = process(spoken, false);
    EXPECT_TRUE(await(engine.getAlternatives(partial.id)).empty());
}

// Works on plain text and markers, so the rules can be tested without audio, a clock or an engine.
TEST(ProsodyPunctuationTest, MarksGoWhereTheyStandAndNeverBeforeTheText) {
    using M = ProsodyMarker;
    struct Case {
        const char* name;
        std::string text;
        // Each marker has a type and a position, counted in characters from the start of the text.
        // The order in the list does not decide the order of the marks.
        std::vector<M> markers;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"short pause adds nothing", "hello", {{M::Pause{0.4}, 5}}, "hello"},
        {"pause gives a comma", "hello", {{M::Pause{0.6}, 5}}, "hello,"},
        {"long pause gives a full stop", "hello", {{M::Pause{1.2}, 5}}, "hello."},
        {"pause inside the text", "hello world", {{M::Pause{0.6}, 5}}, "hello, world"},
        {"no pause before the text", "hello", {{M::Pause{0.6}, 0}}, "hello"},
        {"no paragraph before the text", "hello", {{M::ParagraphBreak{}, 0}}, "hello"},
        {"paragraph at the end", "hello", {{M::ParagraphBreak{}, 5}}, "hello\n\n"},
        {"question at any position", "really", {{M::QuestionIntonation{}, 0}}, "really?"},
        {"question already there", "really?", {{M::QuestionIntonation{}, 0}}, "really?"},
        {"question at the end", "really", {{M::QuestionIntonation{}, 6}}, "really?"},
        {"marker past the end", "really", {{M::QuestionIntonation{}, 7}}, "really"},
        {"negative position", "really", {{M::QuestionIntonation{}, -1}}, "really"},
        {"question replaces a pause's comma",
         "hello",
         {{M::Pause{0.6}, 5}, {M::QuestionIntonation{}, 5}},
         "hello?"},
        {"paragraph after the question",
         "hello",
         {{M::ParagraphBreak{}, 5}, {M::QuestionIntonation{}, 5}},
         "hello?\n\n"},
        {"question replaces a full stop",
         "Is it ready.",
         {{M::QuestionIntonation{}, 12}},
         "Is it ready?"},
        {"exclamation", "wow", {{M::ExclamationIntonation{}, 3}}, "wow!"},
        {"sentence end after a comma", "so,", {{M::SentenceEnd{}, 3}}, "so."},
        {"sentence end after a question", "so?", {{M::SentenceEnd{}, 3}}, "so?"},
        {"no pause after punctuation", "hi, there", {{M::Pause{0.6}, 3}}, "hi, there"},
        {"nothing closes an empty text", "", {{M::QuestionIntonation{}, 0}}, ""},
        {"emphasis adds nothing", "hello", {{M::Emphasis{}, 5}}, "hello"},
        {"positions count characters",
         "cafe\u0301 au lait",
         {{M::Pause{0.6}, 4}},
         "cafe\u0301, au lait"},
        {"highest position first",
         "one two three",
         {{M::Pause{0.6}, 3}, {M::Pause{1.5}, 13}, {M::ParagraphBreak{}, 7}},
         "one, two\n\n three."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VoiceRecognitionEngine::applyProsodyPunctuation(c.text, c.markers), c.expected)
            << c.name;
    }
}

}  // namespace
}  // namespace dovren
