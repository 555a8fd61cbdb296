/*
 * Checks which sound names are known and whether playing them is accepted with a sound server,
 * without one, and after a restart. The server helpers set environment variables for this process,
 * so a test that starts with one creates it before the sounds object.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include "linux/CanberraSystemSounds.h"
#include "services_sound_server.h"

namespace dovren::desktop {
namespace {

const std::vector<std::string> kSoundNames = {"Blow",  "Pop",  "Basso", "Morse",
                                              "Glass", "Tink", "Purr",  "Funk"};

TEST(CanberraSystemSoundsNames, EveryApplicationSoundHasAnInstalledThemeEvent) {
    CanberraSystemSounds sounds;
    std::set<std::string> events;
    for (const auto& name : kSoundNames) {
        EXPECT_TRUE(sounds.hasSound(name)) << name;
        events.insert(CanberraSystemSounds::themeEventFor(name));
    }
    // The set drops duplicates, so it holds eight events only if no two names map to the same one.
    EXPECT_EQ(events.size(), kSoundNames.size()) << "two sounds share a theme event";
    // Names are case-sensitive: "Blow" is known, "blow" is not.
    for (const char* unknown : {"Hero", "blow", ""}) {
        EXPECT_FALSE(sounds.hasSound(unknown)) << unknown;
        EXPECT_FALSE(sounds.playAccepted(unknown)) << unknown;
    }
}

TEST(CanberraSystemSoundsWithoutServer, PlayingIsSilentAndHarmless) {
    testing_support::MissingSoundServer missingServer;
    CanberraSystemSounds sounds;
    for (const auto& name : kSoundNames) {
        EXPECT_FALSE(sounds.playAccepted(name)) << name;
        // Gives no result to check; it only has to return without throwing or crashing.
        sounds.play(name, 0.5f);
    }
}

TEST(CanberraSystemSoundsWithServer, TheServerAcceptsEverySound) {
    testing_support::SoundServer server;
    CanberraSystemSounds sounds;
    for (const auto& name : kSoundNames) {
        EXPECT_TRUE(sounds.playAccepted(name, 0.5f)) << name;
    }
    EXPECT_TRUE(sounds.playAccepted("Glass", 1.0f));
    EXPECT_FALSE(sounds.playAccepted("Glass", 0.0f)) << "a muted sound is not sent";
}

TEST(CanberraSystemSoundsWithServer, SoundsComeBackWhenTheServerRestarts) {
    // Outlives both servers, so this one object has to connect anew. Both servers use the same
    // folder, named after the process id, and so the same socket path.
    CanberraSystemSounds sounds;
    {
        testing_support::SoundServer first;
        EXPECT_TRUE(sounds.playAccepted("Blow"));
    }
    EXPECT_FALSE(sounds.playAccepted("Pop"));
    testing_support::SoundServer second;
    EXPECT_TRUE(sounds.playAccepted("Glass"));
}

}  // namespace
}  // namespace dovren::desktop
