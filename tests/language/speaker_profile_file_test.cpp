/*
 * Checks how a speaker profile moves between memory and its JSON file, both through the encode and
 * decode functions alone and through a SpeakerProfile that works on a path. The profile reads its
 * file while it is being constructed and writes it when a session ends. A test therefore puts its
 * file in place before opening the profile, and ends a session before it looks at the disk. The
 * fixture's clock and log are shared by the profiles a test opens, so times can be compared
 * exactly and a failed save shows up as a log line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "LanguageTestSupport.h"
#include "core/JsonText.h"
#include "language/SpeakerProfile.h"
#include "language/SpeakerProfileFile.h"

namespace dovren {
namespace {

namespace fs = std::filesystem;
using Profile = SpeakerProfile::Profile;
using testing_support::await;
using testing_support::LogLines;
using testing_support::ManualClock;
using testing_support::readFile;
using testing_support::TemporaryFolder;
using testing_support::writeFile;

// The fractions here (10.5, 0.125, 2.75 and so on) are exact in binary, so the tests can compare
// floats for equality. Domains are stored as one flat list that alternates name and weight. The
// first correction has no context and the second has one, which covers both forms.
const char* const kStoredProfile =
    R"({"userId":"8A3F0C52-6D1E-4B7A-9C2D-3E4F5A6B7C8D","createdAt":10.5,"updatedAt":20.25,)"
    R"("averagePitch":180.5,"pitchRange":[90,250.5],"averageSpeakingRate":2.75,)"
    R"("volumeProfile":{"average":0.5,"low":0.125,"high":0.75},)"
    R"("customVocabulary":["Lisbon","camelCase"],"frequentPhrases":{"hello world":3},)"
    R"("correctionHistory":[{"original":"teh","corrected":"the","timestamp":15},)"
    R"({"original":"a","corrected":"b","timestamp":16.5,"context":"chat"}],)"
    R"("commonFillers":{"um":4},"punctuationStyle":"heavy","formality":"formal",)"
    R"("domains":["general",1,"technology",0.5]})";

nlohmann::json json(std::string_view text) {
    // The parse result is dereferenced unchecked, so the text must be well-formed JSON.
    return *core::parseJson(text);
}

// Parses the stored record anew on each call, so one variant does not leak into the next. An
// existing member is replaced and an unknown key, such as "extra", is added.
std::string withMember(const std::string& key, const nlohmann::json& value) {
    auto document = json(kStoredProfile);
    document[key] = value;
    return document.dump();
}

// Removes the member altogether, which is a different case from setting it to null; the decoding
// test tries both.
std::string without(const std::string& key) {
    auto document = json(kStoredProfile);
    document.erase(key);
    return document.dump();
}

class SpeakerProfileFileTest : public ::testing::Test {
  protected:
    // The file lies one folder below the temporary one, so that a test can put a plain file where
    // the parent folder belongs and make the save fail.
    fs::path file() const { return folder / "Dovrena" / "speaker_profile.json"; }

    // Every call reads the file again, so a second profile opened in a test shows what really
    // reached the disk.
    std::unique_ptr<SpeakerProfile> open() {
        return std::make_unique<SpeakerProfile>(file(), clock.function(), out.sink());
    }

    // Runs a session with no text in it, purely to trigger a save. The end must carry the
    // identifier the session was started with, and awaiting the start first keeps the two in
    // order.
    void endASession(SpeakerProfile& profile) {
        const auto id = core::Uuid::random();
        await(profile.startSession(id));
        await(profile.endSession(id));
    }

    TemporaryFolder folder;
    ManualClock clock;
    LogLines out;
};

TEST_F(SpeakerProfileFileTest, WithoutAFileStartsFreshAndWritesAtTheFirstSessionEnd) {
    auto speaker = open();
    const auto profile = await(speaker->getProfile());
    EXPECT_EQ(profile.userId.size(), 36u);
    EXPECT_TRUE(core::Uuid::parse(profile.userId));
    EXPECT_EQ(profile.userId, core::Uuid::parse(profile.userId)->toString());  // upper case
    EXPECT_EQ(profile.createdAt, clock.now);
    EXPECT_EQ(profile.punctuationStyle, SpeakerProfile::PunctuationStyle::standard);
    EXPECT_EQ(profile.formality, SpeakerProfile::FormalityLevel::neutral);
    EXPECT_EQ(profile.domains,
              (std::map<Profile::Domain, float>{{Profile::Domain::general, 1.0f}}));
    EXPECT_FALSE(profile.averagePitch || profile.pitchRange || profile.averageSpeakingRate ||
                 profile.volumeProfile);
    // Opening alone leaves the disk untouched; the file appears with the first session end.
    EXPECT_FALSE(fs::exists(file()));

    // Moves the clock between creation and save, so that the stored updatedAt must differ from
    // createdAt by exactly 5.
    clock.now += std::chrono::seconds(5);
    endASession(*speaker);
    const auto stored = readFile(file());
    // The JSON is written compactly. A search for blanks can prove it only because a fresh profile
    // holds no phrase or other string with a space in it.
    EXPECT_EQ(stored.find_first_of(" \n"), std::string::npos);
    const auto document = json(stored);
    EXPECT_EQ(document["domains"], json(R"(["general",1.0])"));
    EXPECT_EQ(document["punctuationStyle"], "standard");
    EXPECT_EQ(document["formality"], "neutral");
    // Measures that are not set are left out of the file, not written as null.
    EXPECT_FALSE(document.contains("averagePitch"));
    EXPECT_FALSE(document.contains("volumeProfile"));
    EXPECT_EQ(document["updatedAt"].get<double>(), document["createdAt"].get<double>() + 5);
    // The mask drops bits such as set-user-ID and leaves the nine access bits, which must be 0600:
    // the owner alone may read and write.
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(out.lines.empty());
}

TEST_F(SpeakerProfileFileTest, TheFileRoundTrips) {
    const auto decoded = decodeProfile(kStoredProfile);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pitchRange, (SpeakerProfile::PitchRange{90, 250.5f}));
    EXPECT_EQ(decoded->volumeProfile, (SpeakerProfile::VolumeProfile{0.5f, 0.125f, 0.75f}));
    EXPECT_EQ(decoded->correctionHistory[1].context, "chat");
    EXPECT_FALSE(decoded->correctionHistory[0].context);
    EXPECT_EQ(decoded->domains.at(Profile::Domain::technology), 0.5f);
    EXPECT_EQ(decodeProfile(*encodeProfile(*decoded)), decoded);

    // Floats that have no short decimal form come back as the same float.
    auto awkward = *decoded;
    // 0.1f is really about 0.10000000149, the smallest denormal is about 1.4e-45, and -3.4e38 lies
    // just inside the float range. They test the number of digits written and the range check on
    // reading.
    awkward.averagePitch = 0.1f;
    awkward.averageSpeakingRate = std::numeric_limits<float>::denorm_min();
    awkward.domains[Profile::Domain::creative] = -3.4e38f;
    EXPECT_EQ(decodeProfile(*encodeProfile(awkward)), awkward);

    writeFile(file(), kStoredProfile);
    auto speaker = open();
    EXPECT_EQ(await(speaker->getProfile()), *decoded);
    // A session without text changes nothing but updatedAt, so the reopened profile must equal the
    // decoded record with that one member replaced.
    endASession(*speaker);
    auto reopened = open();
    auto expected = *decoded;
    expected.updatedAt = clock.now;
    EXPECT_EQ(await(reopened->getProfile()), expected);
}

TEST_F(SpeakerProfileFileTest, DecodingIsAllOrNothing) {
    struct Case {
        std::string text;
        bool loads;
    };
    // Each case changes one member of a record that loads, so a refusal points at that member.
    // Optional measures may be missing or null, but a collection such as commonFillers may not.
    // Unknown members are ignored, while unknown domain names and a name without a weight are
    // refused. A pitch range may be a single point, [3,3], but not reversed, [5,3]. The number
    // 1e300 is valid JSON and fits a double, yet exceeds the float maximum of about 3.4e38.
    const std::vector<Case> cases{
        {kStoredProfile, true},
        {withMember("domains", json(R"({"general":1})")), false},
        {withMember("domains", json(R"(["general",1,"technology"])")), false},
        {withMember("domains", json(R"(["sports",1])")), false},
        {without("commonFillers"), false},
        {withMember("commonFillers", nullptr), false},
        {without("volumeProfile"), true},
        {withMember("averagePitch", nullptr), true},
        {withMember("extra", 1), true},
        {withMember("punctuationStyle", "Heavy"), false},
        {withMember("pitchRange", json("[5,3]")), false},
        {withMember("pitchRange", json("[3,3]")), true},
        {withMember("pitchRange", json("[3]")), false},
        {withMember("frequentPhrases", json(R"({"a":1.5})")), false},
        {withMember("volumeProfile", json(R"({"average":1,"low":0})")), false},
        {withMember("correctionHistory", json(R"([{"original":"a","corrected":"b"}])")), false},
        {withMember("createdAt", "yesterday"), false},
        {withMember("averagePitch", "high"), false},
        {withMember("averagePitch", 1e300), false},
        {withMember("averageSpeakingRate", json("[1]")), false},
        {"{", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeProfile(c.text).has_value(), c.loads) << c.text;
    }
    EXPECT_FALSE(decodeProfile(without("volumeProfile"))->volumeProfile);
    EXPECT_FALSE(decodeProfile(withMember("averagePitch", nullptr))->averagePitch);
    // An unknown member is dropped while decoding, so the next save no longer contains it.
    EXPECT_FALSE(json(*encodeProfile(*decodeProfile(withMember("extra", 1)))).contains("extra"));
}

TEST_F(SpeakerProfileFileTest, AnUnreadableFileIsKeptAsideBeforeTheFreshProfileReplacesIt) {
    // This is well-formed JSON that the decoder refuses, because domains must be a list.
    const auto broken = withMember("domains", json(R"({"general":1})"));
    writeFile(file(), broken);
    ::testing::internal::CaptureStderr();
    auto speaker = open();
    // Only the construction is captured, so the notice must come while the profile opens, and on
    // standard error instead of the log sink.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "SpeakerProfile: " + file().string() + " could not be read; kept it as " +
                  file().string() + ".corrupt and started a new profile\n");
    EXPECT_NE(await(speaker->getProfile()).userId, "8A3F0C52-6D1E-4B7A-9C2D-3E4F5A6B7C8D");
    // The suffix is appended to a copy of the path with +=; the / operator would make it a file
    // inside a folder.
    EXPECT_EQ(readFile(fs::path(file()) += ".corrupt"), broken);
    endASession(*speaker);
    EXPECT_EQ(readFile(fs::path(file()) += ".corrupt"), broken);
    EXPECT_TRUE(decodeProfile(readFile(file())));
}

TEST_F(SpeakerProfileFileTest, AFileThatCannotBeKeptAsideIsNeverOverwritten) {
    // A folder with something in it stands at the profile's path. It cannot be read as a profile,
    // and a plain file cannot be renamed over it.
    fs::create_directories(file());
    writeFile(file() / "inside", "keep");
    auto speaker = open();
    endASession(*speaker);
    EXPECT_EQ(readFile(file() / "inside"), "keep");
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_TRUE(out.lines[0].starts_with("Failed to save speaker profile: "));
}

TEST_F(SpeakerProfileFileTest, AFailedSaveKeepsTheChangesForTheNextOne) {
    auto speaker = open();
    fs::remove_all(folder / "Dovrena");
    fs::create_directories(folder.path());
    // With a plain file in place of the parent folder, no path below it can be created, so the
    // save must fail.
    writeFile(folder / "Dovrena", "a file where the folder was");
    await(speaker->addToVocabulary("we visited Lisbon"));
    endASession(*speaker);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_TRUE(out.lines[0].starts_with("Failed to save speaker profile: "));

    fs::remove(folder / "Dovrena");
    fs::create_directories(folder / "Dovrena");
    // This session adds no text. If "Lisbon" is on disk afterwards, it was kept in memory past the
    // failed save.
    endASession(*speaker);
    EXPECT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(decodeProfile(readFile(file()))->customVocabulary, std::set<std::string>{"Lisbon"});
}

// JSON has no form for NaN or infinity: such a measure is never taken in, and a record holding
// one is never written.
TEST_F(SpeakerProfileFileTest, NonFiniteNumbersAreNeverWritten) {
    auto speaker = open();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    await(speaker->updateVoiceCharacteristics(nan, nan, infinity));
    await(speaker->updateDomain(Profile::Domain::legal, -infinity));
    // The weights are added up: twice -3e38 would be -6e38, beyond the float range, and become
    // -infinity. The second update is therefore dropped and the weight stays at -3e38.
    await(speaker->updateDomain(Profile::Domain::legal, -3e38f));
    await(speaker->updateDomain(Profile::Domain::legal, -3e38f));
    auto profile = await(speaker->getProfile());
    EXPECT_FALSE(profile.averagePitch);
    EXPECT_FALSE(profile.averageSpeakingRate);
    EXPECT_EQ(profile.domains.at(Profile::Domain::legal), -3e38f);
    endASession(*speaker);
    EXPECT_TRUE(out.lines.empty());
    EXPECT_TRUE(decodeProfile(readFile(file())));

    // Changes the test's own copy to get a NaN past the checks on entry. Encoding then returns
    // nothing and names the member in the error.
    profile.averagePitch = nan;
    std::string error;
    EXPECT_FALSE(encodeProfile(profile, &error));
    EXPECT_EQ(error, "averagePitch is not a finite number");
}

TEST(SpeakerProfileWithoutDataFolder, KeepsItsRecordInMemory) {
    LogLines out;
    SpeakerProfile speaker(std::nullopt, std::chrono::system_clock::now, out.sink());
    const auto id = core::Uuid::random();
    await(speaker.startSession(id));
    await(speaker.addToVocabulary("we visited Lisbon"));
    await(speaker.endSession(id));
    // A missing folder is reported at the session end like any other failed save, and the learned
    // word stays available.
    EXPECT_EQ(out.lines,
              std::vector<std::string>{"Failed to save speaker profile: no data folder"});
    EXPECT_TRUE(await(speaker.isInVocabulary("Lisbon")));
}

}  // namespace
}  // namespace dovren
