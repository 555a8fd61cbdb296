// A sound configuration that does not load: told once, with ALSA's own words, and named as the
// reason there is no microphone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/ManualScheduler.h"
#include "linux/PortAudioCapture.h"
#include "linux/SoundLibraryStart.h"

namespace dovren {
namespace {

TEST(SoundConfiguration, ABrokenFileIsNamedWithALSAsWordsAndNothingReachesStandardError) {
    const auto file = std::filesystem::path(testing::TempDir()) / "broken-asound.conf";
    std::ofstream(file) << "pcm.!default {\n type pulse\n";
    setenv("ALSA_CONFIG_PATH", file.c_str(), 1);

    testing::internal::CaptureStderr();
    const auto problem = desktop::alsaConfigurationProblem();
    const auto again = desktop::alsaConfigurationProblem();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "every check would print it again";
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, "the ALSA configuration " + file.string() +
                            " cannot be loaded (Invalid argument: _toplevel_:3:0:Unexpected char)");
    EXPECT_EQ(again, problem);

    // The capture has no microphone and says why; the reason is told on standard error once.
    core::ManualScheduler scheduler;
    desktop::PortAudioCapture capture(scheduler);
    testing::internal::CaptureStderr();
    for (int check = 0; check < 3; ++check) {
        EXPECT_FALSE(desktop::PortAudioCapture::canOpenDefaultInput());
    }
    const auto printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "PortAudioSystem: starting without a microphone: " + *problem + "\n");
    EXPECT_EQ(capture.unavailableReason(), *problem);
    unsetenv("ALSA_CONFIG_PATH");
}

}  // namespace
}  // namespace dovren
