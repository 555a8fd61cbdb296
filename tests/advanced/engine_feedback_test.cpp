/*
 * Checks the feedback system's three outputs, sound cues, speech and posted notifications, against
 * fakes that record what they receive. Each fixture test builds its own feedback system on the
 * shared fakes, drives it, and compares the recorded names, texts or notifications in order.
 * Notifications go through a real bus on a manual scheduler, so they arrive only when posted()
 * runs it. A last test covers the raw values of the notification types.
 */
#include <gtest/gtest.h>

#include "advanced/CommandFeedbackSystem.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeSpeechSynthesizer.h"
#include "fakes/FakeSystemSounds.h"
#include "platform/NotificationBus.h"

namespace dovren {
namespace {

using enum CommandIntent;
using Type = CommandFeedbackSystem::NotificationType;

class FeedbackTest : public ::testing::Test {
  protected:
    std::vector<std::string> spoken() const {
        std::vector<std::string> texts;
        for (const auto& utterance : speech_.utterances) {
            texts.push_back(utterance.text);
        }
        return texts;
    }
    // Call it after the code under test has posted: it subscribes and then runs the scheduler,
    // which delivers what is waiting. A second call returns only what was posted since the first.
    std::vector<platform::Notification> posted() {
        std::vector<platform::Notification> received;
        auto observation =
            bus_.observe(CommandFeedbackSystem::commandFeedbackNotification,
                         [&](const platform::Notification& n) { received.push_back(n); });
        scheduler_.runUntilIdle();
        return received;
    }

    // Declared before bus_, which is constructed from it; members are built in this order and
    // destroyed in reverse.
    core::ManualScheduler scheduler_;
    fakes::FakeSystemSounds sounds_;
    fakes::FakeSpeechSynthesizer speech_;
    platform::NotificationBus bus_{scheduler_};
};

TEST_F(FeedbackTest, EachCuePlaysItsSoundAtTheConfiguredVolume) {
    CommandFeedbackSystem feedback(sounds_, speech_, bus_);
    feedback.playEnterCommandMode();
    feedback.playExitCommandMode();
    feedback.playSuccess();
    feedback.playError();
    feedback.playNeedsConfirmation();
    feedback.playExecuting();
    feedback.playCancel();
    EXPECT_EQ(sounds_.names(),
              (std::vector<std::string>{"Tink", "Pop", "Glass", "Basso", "Morse", "Purr", "Funk"}));
    // No configure() call has run yet, so 0.5 is the default volume.
    EXPECT_FLOAT_EQ(sounds_.played.front().volume, 0.5f);
    EXPECT_EQ(speech_.voice, "en-US");

    feedback.configure({.audioVolume = 0.9f});
    feedback.playSuccess();
    EXPECT_FLOAT_EQ(sounds_.played.back().volume, 0.9f);
    // Out of range on purpose: 7.0 is expected to play at 1.0, the upper limit.
    feedback.configure({.audioVolume = 7.0f});
    feedback.playSuccess();
    EXPECT_FLOAT_EQ(sounds_.played.back().volume, 1.0f);
}

TEST_F(FeedbackTest, AMissingSoundSilencesOnlyItsCue) {
    // The sound is missing only while the feedback system is being constructed. It is available
    // again before the cue plays, so the silence shows that sounds are looked up at construction
    // and not at each cue.
    sounds_.missing = {"Purr"};
    CommandFeedbackSystem feedback(sounds_, speech_, bus_);
    sounds_.missing.clear();
    feedback.playExecuting();
    feedback.playCancel();
    EXPECT_EQ(sounds_.names(), std::vector<std::string>{"Funk"});
}

TEST_F(FeedbackTest, WithoutAudioNothingPlaysOrSpeaksButNotificationsStillPost) {
    CommandFeedbackSystem feedback(sounds_, speech_, bus_);
    feedback.configure({.audioEnabled = false});
    feedback.playSuccess();
    feedback.provideFeedback(undo, true);
    feedback.speak("hello");
    feedback.announceHelp({undo});
    feedback.showNotification("Title", "Body", Type::info);
    EXPECT_TRUE(sounds_.played.empty());
    EXPECT_TRUE(speech_.utterances.empty());
    // The one notification comes from showNotification(); provideFeedback() posts none.
    EXPECT_EQ(posted().size(), 1u);
}

TEST_F(FeedbackTest, NotificationsCarryTitleMessageAndTypeUnlessVisualsAreOff) {
    CommandFeedbackSystem feedback(sounds_, speech_, bus_);
    feedback.showNotification("Heads up", "Check this", Type::warning);
    const auto received = posted();
    // Stops the test here on a wrong count, as the lines below index the first element.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, "commandFeedbackNotification");
    EXPECT_EQ(received[0].userInfo,
              (std::map<std::string, std::string>{
                  {"title", "Heads up"}, {"message", "Check this"}, {"type", "warning"}}));

    feedback.configure({.visualEnabled = false});
    feedback.showNotification("Heads up", "Check this", Type::error);
    // The first notification was already delivered by the earlier posted() call, so an empty
    // result speaks for the second one alone.
    EXPECT_TRUE(posted().empty());
}

TEST_F(FeedbackTest, ProvideFeedbackSpeaksOnlyForTranslateUndoAndDeleteAll) {
    CommandFeedbackSystem feedback(sounds_, speech_, bus_);
    feedback.provideFeedback(undo, true);
    feedback.provideFeedback(bold, true);
    feedback.provideFeedback(translate, false);
    feedback.provideFeedback(translate, true);
    feedback.provideFeedback(deleteAll, true);
    // Success plays Glass and failure plays Basso, whatever the intent. Bold gets its cue without
    // words, and the failed translate says nothing, so five calls give five sounds but three
    // spoken texts.
    EXPECT_EQ(sounds_.names(),
              (std::vector<std::string>{"Glass", "Glass", "Basso", "Glass", "Glass"}));
    EXPECT_EQ(spoken(), (std::vector<std::string>{"Undone", "Translated", "Cleared"}));
}

TEST_F(FeedbackTest, AnnouncementsNameTheFirstFewEntries) {
    CommandFeedbackSystem feedback(sounds_, speech_, bus_);
    // Seven intents go in and five are named; copy and paste fall past the limit.
    feedback.announceHelp({delete_, undo, repeat_last, bold, italic, copy, paste});
    feedback.announceHelp({});
    // Speaks nothing, unlike the empty help list, which still says its opening words. That is why
    // four announcements leave three utterances.
    feedback.announceSuggestions({});
    std::vector<CommandSuggestion> four;
    for (const auto intent : {undo, redo, bold, italic}) {
        four.push_back(
            CommandSuggestion::make(intent, displayText(intent), 0.5f, SuggestionReason::followUp));
    }
    // Four suggestions go in and the first three are read out, so Italic is dropped.
    feedback.announceSuggestions(four);
    EXPECT_EQ(spoken(),
              (std::vector<std::string>{"Available commands: delete, undo, repeat, bold, italic",
                                        "Available commands: ", "Suggestions: Undo, Redo, Bold"}));
    feedback.stopSpeaking();
    EXPECT_EQ(speech_.stopCount, 1);
}

TEST(FeedbackNotificationType, RawValuesMatchExactly) {
    EXPECT_EQ(notificationTypeFromRawValue("error"), Type::error);
    // Matching is case-sensitive, and text that matches no type gives an empty optional instead of
    // a fallback.
    EXPECT_EQ(notificationTypeFromRawValue("Info"), std::nullopt);
    EXPECT_EQ(rawValue(Type::success), "success");
}

}  // namespace
}  // namespace dovren
