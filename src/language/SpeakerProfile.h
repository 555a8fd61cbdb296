#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Scheduler.h"
#include "core/Task.h"
#include "core/Uuid.h"
#include "language/LogSink.h"

namespace dovren::platform {
class SpellChecker;
}

namespace dovren {

// What the system learns about the way the user speaks: recurring words and phrases, the
// corrections made to the user's text, smoothed voice measures and weights per subject domain.
// An actor: every operation runs alone under the profile's lock and the caller awaits it.
// The record lives in "speaker_profile.json" in the data folder, read once at creation and
// written at the end of every recognition session.
class SpeakerProfile {
  public:
    enum class PunctuationStyle { minimal, standard, heavy };
    enum class FormalityLevel { casual, neutral, formal };

    struct VolumeProfile {
        float average = 0;
        float low = 0;
        float high = 0;
        bool operator==(const VolumeProfile&) const = default;
    };

    // A closed range; lower is never above upper.
    struct PitchRange {
        float lower = 0;
        float upper = 0;
        bool operator==(const PitchRange&) const = default;
    };

    // One remembered correction of the user's text.
    struct CorrectionEntry {
        std::string original;
        std::string corrected;
        core::WallTime timestamp;
        std::optional<std::string> context;
        bool operator==(const CorrectionEntry&) const = default;
    };

    struct Profile {
        enum class Domain { general, technology, medical, legal, scientific, business, creative };
        using CorrectionEntry = SpeakerProfile::CorrectionEntry;

        static constexpr std::array<Domain, 7> allDomains{
            Domain::general,    Domain::technology, Domain::medical, Domain::legal,
            Domain::scientific, Domain::business,   Domain::creative};

        // A fresh profile with the given identifier, both time stamps `now`.
        Profile(std::string userId, core::WallTime now);
        Profile() = default;

        std::string userId;
        core::WallTime createdAt;
        core::WallTime updatedAt;
        std::optional<float> averagePitch;
        std::optional<PitchRange> pitchRange;
        std::optional<float> averageSpeakingRate;
        std::optional<VolumeProfile> volumeProfile;
        std::set<std::string> customVocabulary;
        // Lower-cased phrase to number of occurrences.
        std::map<std::string, std::int64_t> frequentPhrases;
        // Oldest first.
        std::vector<CorrectionEntry> correctionHistory;
        std::map<std::string, std::int64_t> commonFillers;
        PunctuationStyle punctuationStyle = PunctuationStyle::standard;
        FormalityLevel formality = FormalityLevel::neutral;
        std::map<Domain, float> domains{{Domain::general, 1.0f}};

        bool operator==(const Profile&) const = default;
    };

    static constexpr std::size_t maxVocabularyWords = 5000;
    static constexpr std::size_t maxSessionPhrases = 2000;
    static constexpr std::size_t maxFrequentPhrases = 500;
    static constexpr std::size_t maxCorrectionHistory = 1000;
    static constexpr std::size_t boostPhraseCandidates = 100;

    // Reads the profile file (nullopt: no data folder, the profile then lives in memory only).
    // A file that exists but cannot be read as a profile is kept aside as "<name>.corrupt" and a
    // fresh profile takes its place. `out` receives the line of a failed save. `spelling` tells
    // the ordinary dictionary words, which are never learned; without it every word that looks
    // like a name is.
    explicit SpeakerProfile(std::optional<std::filesystem::path> profileFile,
                            WallClock clock = systemWallClock(), LogSink out = standardOutputSink(),
                            const platform::SpellChecker* spelling = nullptr);
    SpeakerProfile(const SpeakerProfile&) = delete;
    SpeakerProfile& operator=(const SpeakerProfile&) = delete;

    // The process-wide profile at $XDG_DATA_HOME/Dovrena/speaker_profile.json, made on first use.
    static SpeakerProfile& shared();
    // Makes the process-wide profile with the spell checker; for the composition root, before
    // anything uses shared().
    static SpeakerProfile& makeShared(const platform::SpellChecker& spelling);
    // "speaker_profile.json" in the data folder; nullopt without a home folder.
    static std::optional<std::filesystem::path> defaultProfileFile();

    // A copy of the current record.
    core::Task<Profile> getProfile();

    // Sessions, vocabulary and the boost list.
    core::Task<void> startSession(core::Uuid id);
    core::Task<void> endSession(core::Uuid id);
    core::Task<void> addToVocabulary(std::string text);
    core::Task<void> recordCorrection(std::string original, std::string corrected,
                                      std::optional<std::string> context);
    // The learned words followed by the most frequent safe phrases.
    core::Task<std::vector<std::string>> getVocabularyBoost();
    static bool isSafePhrase(std::string_view phrase);

    // Lookups and statistics.
    core::Task<bool> isInVocabulary(std::string word);
    core::Task<std::optional<std::string>> getSuggestedCorrection(std::string word);
    // The volume is accepted and has no effect. A measure that is not a finite number is ignored.
    core::Task<void> updateVoiceCharacteristics(std::optional<float> pitch,
                                                std::optional<float> volume,
                                                std::optional<float> speakingRate);
    core::Task<void> updateDomain(Profile::Domain domain, float increment);
    core::Task<Profile::Domain> getDominantDomain();

  private:
    // A word the vocabulary may hold: a long word of letters that is neither a common word nor,
    // in lower case, an ordinary dictionary word.
    bool isLearnableWord(std::string_view word) const;
    void addToVocabularyLocked(std::string_view text);
    void saveProfileLocked();
    void refreshBoostPhrasesLocked();

    mutable std::mutex mutex_;
    WallClock clock_;
    LogSink out_;
    const platform::SpellChecker* spelling_;
    std::optional<std::filesystem::path> profileFile_;
    // The stored file could neither be read nor copied aside: it is never written over.
    bool fileUntouchable_ = false;
    Profile profile_;
    std::optional<core::Uuid> currentSessionId_;
    std::vector<std::string> sessionPhrases_;
    // The boost list's parts, kept up to date because every transcript asks for it: stored words
    // that are not learnable (only a loaded file can hold such words), and the safe
    // phrases among the most frequent ones (they change only at a session end).
    std::set<std::string> unboostableWords_;
    std::vector<std::string> boostPhrases_;
};

std::string_view toString(SpeakerProfile::PunctuationStyle style);
std::string_view toString(SpeakerProfile::FormalityLevel level);
std::string_view toString(SpeakerProfile::Profile::Domain domain);

}  // namespace dovren
