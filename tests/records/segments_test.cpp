/*
 * Checks the plain value types behind recognition: the default configuration, the string forms of
 * two enumerations, a transcription segment, and the command actions it can carry. A segment
 * starts with one text in its raw, enhanced and final fields, and later steps attach a command
 * result and prosody markers. Actions and markers hold one payload out of several kinds, so a
 * reader must ask for the right kind before using the payload.
 */
#include <gtest/gtest.h>

#include "records/RecognitionConfiguration.h"
#include "records/TranscriptionSegment.h"
#include "records/VoiceCommand.h"

namespace dovren {
namespace {

TEST(RecognitionConfigurationTest, DefaultsHaveEverySwitchOnAndTheBalancedLevel) {
    const RecognitionConfiguration configuration;
    EXPECT_TRUE(configuration.enableVAD);
    EXPECT_TRUE(configuration.enableNoiseReduction);
    EXPECT_TRUE(configuration.enableProsodyAnalysis);
    EXPECT_TRUE(configuration.enableSpeakerAdaptation);
    EXPECT_TRUE(configuration.enableContextAwareness);
    EXPECT_TRUE(configuration.enableVoiceCommands);
    EXPECT_TRUE(configuration.enableContinuousLearning);
    // Exact comparison works here because both sides are the same float literal; 0.6 as a double
    // would not compare equal.
    EXPECT_EQ(configuration.minConfidenceThreshold, 0.6f);
    EXPECT_EQ(configuration.enhancementLevel, EnhancementLevel::balanced);
}

TEST(EnhancementLevelTest, RawValuesRoundTripAndOnlyExactSpellingsParse) {
    // Walking the full list checks that writing and parsing agree for each level in it.
    for (EnhancementLevel level : kAllEnhancementLevels) {
        EXPECT_EQ(enhancementLevelFromString(toString(level)), level);
    }
    EXPECT_EQ(enhancementLevelFromString("adaptive"), EnhancementLevel::adaptive);
    EXPECT_EQ(toString(EnhancementLevel::aggressive), "aggressive");
    // Parsing neither folds case nor trims spaces, and a failure gives nullopt instead of a
    // fallback level.
    for (const char* other : {"Balanced", "BALANCED", "balanced ", "", "medium"}) {
        EXPECT_EQ(enhancementLevelFromString(other), std::nullopt) << other;
    }
}

TEST(VoiceCommandCategoryTest, AllCasesInOrderAndExactParsing) {
    // The first and last entries pin the ends of the list, so reordering the categories there
    // fails the test.
    EXPECT_EQ(kAllVoiceCommandCategories.front(), VoiceCommandCategory::deletion);
    EXPECT_EQ(kAllVoiceCommandCategories.back(), VoiceCommandCategory::custom);
    for (VoiceCommandCategory category : kAllVoiceCommandCategories) {
        EXPECT_EQ(voiceCommandCategoryFromString(toString(category)), category);
    }
    EXPECT_EQ(voiceCommandCategoryFromString("Deletion"), std::nullopt);
}

TEST(TranscriptionSegmentTest, NewSegmentCarriesItsTextEverywhereAndNothingElse) {
    // The second argument sets isFinal; the text is copied into three separate fields that can
    // diverge later.
    const TranscriptionSegment segment("hello world", false);
    EXPECT_EQ(segment.rawText, "hello world");
    EXPECT_EQ(segment.enhancedText, "hello world");
    EXPECT_EQ(segment.finalText, "hello world");
    EXPECT_EQ(segment.confidence, 1.0f);
    EXPECT_FALSE(segment.isFinal);
    EXPECT_FALSE(segment.isCommand);
    EXPECT_FALSE(segment.commandResult.has_value());
    EXPECT_TRUE(segment.alternatives.empty());
    EXPECT_TRUE(segment.wordTimings.empty());
    EXPECT_TRUE(segment.prosodyMarkers.empty());
    EXPECT_FALSE(segment.id.isNil());
}

TEST(TranscriptionSegmentTest, SegmentsOfTheSameTextHaveDifferentIdsAndAnIdCanBeShared) {
    const TranscriptionSegment first("same", true);
    TranscriptionSegment second("same", true);
    EXPECT_NE(first.id, second.id);

    // The id can be overwritten while the creation time stays, so one segment can take over the
    // identity of another without looking newer or older.
    const auto created = second.timestamp();
    second.id = first.id;
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.timestamp(), created);
}

TEST(TranscriptionSegmentTest, CarriesCommandResultAndMarkers) {
    TranscriptionSegment segment("delete last two words", true);
    segment.isCommand = true;
    // Both the command and its result are filled by position, so changing the order of their
    // fields affects this initializer.
    segment.commandResult = VoiceCommandResult{
        VoiceCommand{VoiceCommandCategory::deletion, CommandAction::deleteWords(2),
                     "Delete last two words", std::nullopt},
        true, "hello", std::nullopt};
    segment.prosodyMarkers.push_back({TranscriptionSegment::ProsodyMarker::Pause{0.8}, 5});
    segment.prosodyMarkers.push_back(
        {TranscriptionSegment::ProsodyMarker::QuestionIntonation{}, 0});

    ASSERT_TRUE(segment.commandResult);
    const auto& action = segment.commandResult->command.action;
    EXPECT_EQ(action.kind(), CommandAction::Kind::deleteWords);
    // as() returns a pointer that is null when the action holds another payload type, as the
    // Insert query below shows. The assertion stops the test before a null pointer is read.
    ASSERT_NE(action.as<CommandAction::DeleteWords>(), nullptr);
    EXPECT_EQ(action.as<CommandAction::DeleteWords>()->count, 2);
    EXPECT_EQ(action.as<CommandAction::Insert>(), nullptr);

    // The marker type is a variant, and get_if gives null instead of throwing when another
    // alternative is held.
    const auto* pause =
        std::get_if<TranscriptionSegment::ProsodyMarker::Pause>(&segment.prosodyMarkers[0].type);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->duration, 0.8);
    EXPECT_EQ(segment.prosodyMarkers[0].position, 5);
}

TEST(CommandActionTest, CasesCompareByKindAndPayload) {
    // Equal kinds are not enough: "cat" to "dog" and "cat" to "cow" are different actions. Pause
    // and resume differ by kind.
    EXPECT_EQ(CommandAction::replaceWord("cat", "dog"), CommandAction::replaceWord("cat", "dog"));
    EXPECT_NE(CommandAction::replaceWord("cat", "dog"), CommandAction::replaceWord("cat", "cow"));
    EXPECT_NE(CommandAction::pause(), CommandAction::resume());
    EXPECT_EQ(CommandAction::moveCursor(CursorDirection::endOfLine).kind(),
              CommandAction::Kind::moveCursor);
    EXPECT_EQ(CommandAction::resume().kind(), CommandAction::Kind::resume);
    EXPECT_EQ(CommandAction::format(FormatStyle::italic).as<CommandAction::Format>()->style,
              FormatStyle::italic);
}

}  // namespace
}  // namespace dovren
