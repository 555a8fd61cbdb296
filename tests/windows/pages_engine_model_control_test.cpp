/*
 * Checks the model control that sits between the settings window and the speech engine.
 * Overlapping reload requests must share one load, and change callbacks must end with their
 * subscription. The scheduler's clock is moved by hand, so waiting work goes on only when a test
 * runs or advances it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "speech/SpeechTestSupport.h"
#include "windows/SpeechModelControl.h"

using namespace dovren;
using namespace std::chrono_literals;
using namespace dovren::testing_support;

namespace {

class EngineModelControlTest : public EngineTest {};

}  // namespace

TEST_F(EngineModelControlTest, OnlyOneReloadRunsAtATime) {
    auto control = makeEngineModelControl(*engine);
    int changes = 0;
    auto subscription = control->onModelChange([&] { ++changes; });
    auto recognizer = startDictation();
    EXPECT_TRUE(control->isModelReady());
    // A pass held inside the recogniser makes the reload wait.
    append(tone(7'999));
    recognizer->gate.close();
    auto inFlight = engine->transcribeCurrentBuffer(false, session(), 1'600);
    scheduler.runUntilIdle();
    const auto loadsBefore = provider.configs.size();
    // Supplies the recogniser for the one load that is expected.
    provider.queueRecognizer();

    changes = 0;
    auto first = control->reloadModel(true);
    auto second = control->reloadModel(true);
    scheduler.runUntilIdle();
    EXPECT_TRUE(control->isReloadRunning());
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(first.isDone());

    // The gate is still closed, so the reload goes ahead after its wait although the held pass has
    // not ended.
    scheduler.advanceBy(3100ms);
    ASSERT_TRUE(first.isDone());
    EXPECT_TRUE(second.isDone()) << "the second request is the running reload";
    EXPECT_FALSE(control->isReloadRunning());
    EXPECT_EQ(provider.configs.size(), loadsBefore + 1);
    EXPECT_TRUE(control->isModelReady());

    // Lets the held pass finish before the fixture is torn down.
    recognizer->gate.open();
    scheduler.runUntilIdle();
}

TEST_F(EngineModelControlTest, ChangesStopWithTheSubscription) {
    auto control = makeEngineModelControl(*engine);
    int changes = 0;
    {
        auto subscription = control->onModelChange([&] { ++changes; });
        engine->isModelLoading.set(true);
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(control->isModelLoading());
    }
    // The subscription ended with the inner scope, so this change is not counted.
    engine->isModelLoading.set(false);
    EXPECT_EQ(changes, 1);
}
