// The notices of the application state in front of the user: one display per notice as it
// arrives, the speech model's failure as a notice, and the timed fallback window.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "app/ui/ModelLoadNotice.h"
#include "app/ui/NoticeNotifications.h"
#include "app/ui/RecordingErrorDisplay.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeHardwareInfo.h"
#include "records/ActionHistory.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
using ModelState = TranscriptionEngine::ModelState;

// Records what it shows and when it is taken away (destroyed).
class TrackedDisplay final : public ErrorDisplay {
  public:
    explicit TrackedDisplay(std::vector<std::string>& calls) : calls_(calls) {}
    // Writing this from the destructor puts the removal in the same list as the messages, so a
    // test sees which came first.
    ~TrackedDisplay() override { calls_.push_back("(gone)"); }
    void show(const std::string& message) override { calls_.push_back(message); }
    void hide() override { calls_.push_back("(hidden)"); }

  private:
    // A reference, because the list must still be readable after the display is destroyed.
    std::vector<std::string>& calls_;
};

class NoticesTest : public ::testing::Test {
  protected:
    core::ManualScheduler scheduler;
    core::DefaultsStoreInMemory defaults;
    fakes::FakeHardwareInfo hardware;
    ActionHistory actionHistory;
    // The members are built in the order written, and `state` is given the ones above it, so it
    // has to stay below them.
    AppState state{AppState::Collaborators{scheduler, defaults, hardware, nullptr, nullptr, nullptr,
                                           actionHistory}};
    std::vector<std::string> calls;

    // Each call makes a new display, and all of them write to the one list `calls`.
    NoticeNotifications::DisplayFactory factory() {
        return [this] { return std::make_unique<TrackedDisplay>(calls); };
    }
};

TEST_F(NoticesTest, EachNoticeIsShownOnceInADisplayOfItsOwn) {
    state.postNotice({"settingsFile", "found at start"});
    // The notice was posted before this object existed, so it has to be picked up on construction.
    NoticeNotifications notifications(state, factory());
    EXPECT_EQ(calls, std::vector<std::string>{"found at start"});

    state.postNotice({"microphone", "lost"});
    state.postNotice({"microphone", "lost"});  // the same notice again
    EXPECT_EQ(calls, (std::vector<std::string>{"found at start", "lost"}));

    // A newer notice of a topic replaces its display; a withdrawn one takes it away; the
    // others stay.
    calls.clear();
    state.postNotice({"microphone", "lost again"});
    // The old display is destroyed before the new text is shown, and only the one of this topic:
    // the start notice adds no line.
    EXPECT_EQ(calls, (std::vector<std::string>{"(gone)", "lost again"}));
    calls.clear();
    state.withdrawNotice("settingsFile");
    EXPECT_EQ(calls, std::vector<std::string>{"(gone)"});
}

TEST_F(NoticesTest, AModelThatCannotLoadIsANoticeUntilAModelIsReady) {
    auto settings = state.settings.get();
    // The notice text quotes this name, so it is set before the failure.
    settings.whisperModel = "small";
    state.settings.set(settings);
    core::Published<ModelState> model;
    const ModelLoadNotice notice(state, model);
    EXPECT_TRUE(state.notices->empty());

    model.set(ModelState::of(ModelState::Kind::downloading));
    // The reason ends without a full stop; the notice adds one before its own next sentence.
    model.set(
        ModelState::error("The speech model file ggml-small.bin could not be downloaded: "
                          "Could not resolve host"));
    ASSERT_EQ(state.notices->size(), 1u);
    EXPECT_EQ(state.notices->front().topic, UserNotice::kSpeechModelTopic);
    EXPECT_EQ(state.notices->front().text,
              "Dovren cannot load the speech model \"small\", so dictation cannot start: The "
              "speech model file ggml-small.bin could not be downloaded: Could not resolve "
              "host. The model is downloaded once: check the internet connection, then choose "
              "Reload Model on the Dictation page of Dovren's settings.");

    // A damaged file is told as such, with what happens next.
    model.set(ModelState::error(
        "The speech model file ggml-small.bin in ~/.local/share/Dovrena/models/ has the wrong "
        "SHA-256 checksum (it is damaged or another file), and downloading it again failed: "
        "Could not resolve host. Without network access, place ggml-small.bin in "
        "~/.local/share/Dovrena/models/.",
        true));
    // Still one: the second failure has the same topic and takes the first one's place.
    ASSERT_EQ(state.notices->size(), 1u);
    const auto& damaged = state.notices->front().text;
    EXPECT_NE(damaged.find("The model file is damaged: Dovren downloads a good copy when you "
                           "choose Reload Model"),
              std::string::npos)
        << damaged;
    // The advice for a failed download is left out here, although the reason speaks of a failed
    // download too.
    EXPECT_EQ(damaged.find("The model is downloaded once"), std::string::npos) << damaged;

    // A ready model withdraws the notice without any act of the user.
    model.set(ModelState::of(ModelState::Kind::ready));
    EXPECT_TRUE(state.notices->empty());
}

TEST_F(NoticesTest, TheFallbackWindowGoesAwayAfterItsTime) {
    std::vector<std::string> shown;
    // The manual scheduler moves only by advanceBy(), so no real time passes. At 19 s the notice
    // still stands; one second more reaches the 20 s and hides it.
    TimedErrorDisplay display(scheduler, 20s,
                              std::make_unique<testing_support::RecordingErrorDisplay>(shown));
    display.show("notice");
    scheduler.advanceBy(19s);
    EXPECT_EQ(shown, std::vector<std::string>{"notice"});
    scheduler.advanceBy(1s);
    EXPECT_EQ(shown, (std::vector<std::string>{"notice", "(hidden)"}));
}

}  // namespace
}  // namespace dovren
