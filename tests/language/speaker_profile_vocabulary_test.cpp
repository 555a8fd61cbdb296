/*
 * Checks what a speaker profile learns from text and what it offers back: vocabulary, phrase
 * counts, corrections, voice measures and domain weights. Words are learned as soon as text is
 * added, even outside a session, whereas phrases are gathered during a session and counted when it
 * ends with the matching identifier. The fixture's own profile keeps its state through a test, so
 * later expectations build on earlier calls. Where a test needs a clean or a prepared state, it
 * makes a separate profile, in memory or from a file written beforehand.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LanguageTestSupport.h"
#include "language/SpeakerProfile.h"
#include "language/SpeakerProfileFile.h"
#include "linux/HunspellSpellChecker.h"

namespace dovren {
namespace {

using Profile = SpeakerProfile::Profile;
using Domain = Profile::Domain;
using testing_support::await;
using testing_support::LogLines;
using testing_support::ManualClock;
using testing_support::TemporaryFolder;
using testing_support::writeFile;

class SpeakerVocabularyTest : public ::testing::Test {
  protected:
    // Uses a new profile for each text, so results do not add up. It has no path and no session is
    // started, which shows that learning words needs neither.
    std::set<std::string> vocabularyOf(const std::string& text) {
        SpeakerProfile fresh(std::nullopt, clock.function(), out.sink());
        await(fresh.addToVocabulary(text));
        return await(fresh.getProfile()).customVocabulary;
    }

    // Runs one session over the texts and gives the profile's phrase counts.
    std::map<std::string, std::int64_t> phrasesAfterSession(const std::vector<std::string>& texts) {
        // Works on the fixture's profile, so counts from an earlier call in the same test are
        // included in the result.
        const auto id = core::Uuid::random();
        await(speaker.startSession(id));
        for (const auto& text : texts) {
            await(speaker.addToVocabulary(text));
        }
        await(speaker.endSession(id));
        return await(speaker.getProfile()).frequentPhrases;
    }

    // A profile read from a file holding the given phrase counts and vocabulary.
    std::unique_ptr<SpeakerProfile> profileWith(const std::map<std::string, std::int64_t>& phrases,
                                                const std::set<std::string>& words = {}) {
        // The given words and counts go straight into the file and so bypass the rules for
        // learning. Every call writes the same path; profiles made earlier have already loaded
        // their data and are not affected.
        Profile profile("8A3F0C52-6D1E-4B7A-9C2D-3E4F5A6B7C8D", clock.now);
        profile.frequentPhrases = phrases;
        profile.customVocabulary = words;
        writeFile(folder / "speaker_profile.json", *encodeProfile(profile));
        return std::make_unique<SpeakerProfile>(folder / "speaker_profile.json", clock.function(),
                                                out.sink());
    }

    TemporaryFolder folder;
    ManualClock clock;
    LogLines out;
    // Declared last because its initializer uses the folder, clock and log above, which must exist
    // before it and are destroyed after it.
    SpeakerProfile speaker{folder / "speaker_profile.json", clock.function(), out.sink()};
};

TEST_F(SpeakerVocabularyTest, LearnsNamesAndTechnicalTerms) {
    EXPECT_EQ(vocabularyOf("We visited Lisbon museums in October, then left."),
              (std::set<std::string>{"Lisbon", "October"}));
    // A capital in mid-sentence is not enough: "These" and "Where" are passed over as common
    // words.
    EXPECT_TRUE(vocabularyOf("I like These results").empty());
    EXPECT_TRUE(vocabularyOf("and Where is it").empty());
    // Words with a digit, underscore, apostrophe or hyphen are not learned, nor is the short
    // "Cat". A capital inside the word, as in camelCase, is accepted.
    EXPECT_EQ(vocabularyOf("we use camelCase, Route66, snake_case, O'Brien, e-mail and Cat"),
              std::set<std::string>{"camelCase"});
    // Letters outside ASCII take several bytes in UTF-8. They must count as letters, and Å as a
    // capital, or these names would be cut or missed.
    EXPECT_EQ(vocabularyOf("ask Zoëlla about Ångström units"),
              (std::set<std::string>{"Zoëlla", "Ångström"}));
}

// A capital at the start of a sentence is no sign of a name: common words would otherwise be
// learned, and later rewritten, as names.
TEST_F(SpeakerVocabularyTest, DoesNotLearnCapitalsAtTheStartOfASentence) {
    // A sentence ends at a full stop, exclamation or question mark, ellipsis or line break, and
    // quotation marks next to one do not hide the start of the next sentence.
    EXPECT_TRUE(vocabularyOf("Tomorrow we fly. Museums open late! Really? \"Honestly.\" Great\n"
                             "Anyway it works… Finally done")
                    .empty());
    // One use in mid-sentence is enough, whether the use at a sentence start comes after it, as
    // here, or before it, as in the next check.
    EXPECT_EQ(vocabularyOf("Tomorrow we fly to Lisbon. Lisbon is lovely"),
              std::set<std::string>{"Lisbon"});
    EXPECT_EQ(vocabularyOf("Lisbon is lovely, I love Lisbon"), std::set<std::string>{"Lisbon"});
    // A capital inside a word does not come from its place in the sentence, so this word is
    // learned even as the first one.
    EXPECT_EQ(vocabularyOf("kubernetesCluster works"), std::set<std::string>{"kubernetesCluster"});
}

// With the spell checker a capital makes a name only of a word that is no dictionary word in
// lower case: "State" and "President" are ordinary words, and a stored profile that learned them
// earlier no longer offers them for corrections.
TEST_F(SpeakerVocabularyTest, LearnsNoOrdinaryDictionaryWordAsAName) {
    // The profile gets a pointer to the checker, so the checker is declared first and outlives it.
    const desktop::HunspellSpellChecker spelling;
    ASSERT_TRUE(spelling.isAvailable());
    SpeakerProfile fresh(std::nullopt, clock.function(), out.sink(), &spelling);
    await(fresh.addToVocabulary(
        "the State President met Charles in Chile, and the Soviet Society sent Spain a March "
        "letter on Tuesday from an iPhone"));
    // "March" is left out because "march" is a word too, while "tuesday" in lower case is not, so
    // "Tuesday" counts as a name.
    EXPECT_EQ(await(fresh.getProfile()).customVocabulary,
              (std::set<std::string>{"Charles", "Chile", "Spain", "Tuesday", "iPhone"}));

    // Only the file this writes is wanted. The returned profile has no spell checker and is
    // dropped at once; the next line opens the file with one.
    profileWith({}, {"State", "President", "Lisbon"});
    SpeakerProfile stored(folder / "speaker_profile.json", clock.function(), out.sink(), &spelling);
    EXPECT_EQ(await(stored.getVocabularyBoost()), std::vector<std::string>{"Lisbon"});
}

TEST_F(SpeakerVocabularyTest, StopsLearningWordsAtTheLimit) {
    std::set<std::string> words;
    for (std::size_t i = 0; i < SpeakerProfile::maxVocabularyWords; ++i) {
        std::string word = "Word";
        // Spells the number in letters, lowest base-26 digit first, because words with digits are
        // not learned: 26 gives "Wordab" and 27 gives "Wordbb". The check for size 4 makes the
        // loop run once for 0, which gives "Worda".
        for (std::size_t n = i; n > 0 || word.size() == 4; n /= 26) {
            word.push_back(static_cast<char>('a' + n % 26));
        }
        words.insert(word);
    }
    ASSERT_EQ(words.size(), SpeakerProfile::maxVocabularyWords);
    auto full = profileWith({}, words);
    await(full->addToVocabulary("we saw Lisbon"));
    const auto vocabulary = await(full->getProfile()).customVocabulary;
    // Comparing the whole set shows that the new word was refused and that no old word made room
    // for it.
    EXPECT_EQ(vocabulary, words);
}

TEST_F(SpeakerVocabularyTest, CountsTheSessionsPhrases) {
    // Phrases are runs of two or three words within one text. "single" gives none, and no phrase
    // such as "foo single" joins two texts.
    EXPECT_EQ(phrasesAfterSession({"hello world foo", "single"}),
              (std::map<std::string, std::int64_t>{
                  {"hello world", 1}, {"world foo", 1}, {"hello world foo", 1}}));
    // One count is left from the call above, and the two texts add one each because case is
    // ignored: 1 + 2 = 3.
    EXPECT_EQ(phrasesAfterSession({"Hello World", "hello world"})["hello world"], 3);
    EXPECT_EQ(await(speaker.getProfile()).updatedAt, clock.now);

    // Another identifier neither counts nor saves; a second end does nothing.
    const auto id = core::Uuid::random();
    await(speaker.startSession(id));
    await(speaker.addToVocabulary("brand new phrase"));
    // An unknown identifier leaves the running session open, so the matching end below still
    // counts its phrase.
    await(speaker.endSession(core::Uuid::random()));
    EXPECT_FALSE(await(speaker.getProfile()).frequentPhrases.contains("brand new"));
    await(speaker.endSession(id));
    await(speaker.endSession(id));
    EXPECT_EQ(await(speaker.getProfile()).frequentPhrases["brand new"], 1);
}

TEST_F(SpeakerVocabularyTest, LimitsSessionPhrasesAndTrimsTheCounts) {
    std::string text;
    // Every word is different, so no phrase repeats and the number of phrases is the number of
    // runs.
    for (int i = 0; i < 1200; ++i) {
        text += "w" + std::to_string(i) + " ";
    }
    // 1199 pairs and 1198 triples: only the first 2000 phrases of the session count.
    const auto counted = phrasesAfterSession({text, "late phrase"});
    // The session limit applies first; what it lets through is then trimmed to the number of
    // phrases a profile keeps.
    EXPECT_EQ(counted.size(), SpeakerProfile::maxFrequentPhrases);
    EXPECT_FALSE(counted.contains("late phrase"));

    std::map<std::string, std::int64_t> phrases;
    for (int i = 0; i < 500; ++i) {
        phrases["phrase " + std::to_string(i)] = 2;
    }
    auto trimmed = profileWith(phrases);
    const auto id = core::Uuid::random();
    await(trimmed->startSession(id));
    // With 500 phrases stored at count 2, this one becomes the 501st with count 1. Trimming
    // removes the lowest count, so it is the one to go.
    await(trimmed->addToVocabulary("lowest phrase"));
    await(trimmed->endSession(id));
    const auto kept = await(trimmed->getProfile()).frequentPhrases;
    EXPECT_EQ(kept.size(), 500u);
    EXPECT_FALSE(kept.contains("lowest phrase"));
}

TEST_F(SpeakerVocabularyTest, KeepsTheLastThousandCorrections) {
    // Runs 1001 times, one more than is kept, so "wrong 0" must drop out and "wrong 1" becomes the
    // oldest.
    for (int i = 0; i <= 1000; ++i) {
        await(speaker.recordCorrection("wrong " + std::to_string(i), "right", std::nullopt));
    }
    const auto history = await(speaker.getProfile()).correctionHistory;
    ASSERT_EQ(history.size(), 1000u);
    EXPECT_EQ(history.front().original, "wrong 1");
    EXPECT_EQ(history.back().original, "wrong 1000");
    EXPECT_EQ(history.back().timestamp, clock.now);

    await(speaker.recordCorrection("kubernets", "Deploy to Kubernetes", "chat"));
    // The corrected text is also searched for new words, and "Kubernetes" stands in mid-sentence
    // there.
    EXPECT_TRUE(await(speaker.isInVocabulary("Kubernetes")));
    EXPECT_EQ(await(speaker.getProfile()).correctionHistory.back().context, "chat");
    // The lookup ignores case and returns the whole corrected text. After the next correction of
    // the same word, the newer one wins.
    EXPECT_EQ(await(speaker.getSuggestedCorrection("KUBERNETS")), "Deploy to Kubernetes");
    await(speaker.recordCorrection("Kubernets", "Kubernetes", std::nullopt));
    EXPECT_EQ(await(speaker.getSuggestedCorrection("kubernets")), "Kubernetes");
    // The entire wrong text must match; a beginning of it finds nothing.
    EXPECT_FALSE(await(speaker.getSuggestedCorrection("kuber")));
}

TEST_F(SpeakerVocabularyTest, SafePhrases) {
    struct Case {
        std::string phrase;
        bool safe;
    };
    // A phrase needs at least one word that is not common: "the cat" passes, "to the" and "what is
    // it" do not. The lone word "hello" and the run of six words are refused as well. The
    // apostrophe matters: "it's" passes although "it is" does not.
    for (const auto& [phrase, safe] : std::vector<Case>{{"the cat", true},
                                                        {"to the", false},
                                                        {"hello", false},
                                                        {"one two three four five six", false},
                                                        {"New York City", true},
                                                        {"don't stop", true},
                                                        {"it's", true},
                                                        {"it is", false},
                                                        {"what is it", false}}) {
        EXPECT_EQ(SpeakerProfile::isSafePhrase(phrase), safe) << phrase;
    }
}

TEST_F(SpeakerVocabularyTest, BoostListsWordsThenSafeFrequentPhrases) {
    EXPECT_TRUE(await(speaker.getVocabularyBoost()).empty());

    static const char* const common[] = {"a",  "an",  "and", "are", "as", "at",
                                         "be", "but", "by",  "can", "do"};
    std::map<std::string, std::int64_t> phrases;
    for (const auto* first : common) {
        for (const auto* second : common) {
            // Eleven words give 121 pairs, of which the first 100 are kept. They consist of common
            // words only, so they fill the 100 places without any of them being offered.
            if (phrases.size() < 100) {
                phrases[std::string(first) + " " + second] = 10;
            }
        }
    }
    phrases["the cat"] = 1;  // the 101st: safe, but not among the 100 most frequent
    // "ab" is in the vocabulary but is missing from the expected list, as it is too short to be
    // offered.
    auto profile = profileWith(phrases, {"Lisbon", "camelCase", "ab"});
    EXPECT_EQ(await(profile->getVocabularyBoost()),
              (std::vector<std::string>{"Lisbon", "camelCase"}));

    // Words come first, then phrases by falling count. "to the" has the highest count, 9, but is
    // made of common words, so 7 and 5 remain in that order.
    auto ordered = profileWith({{"new york", 5}, {"to the", 9}, {"lisbon trip", 7}}, {"Lisbon"});
    EXPECT_EQ(await(ordered->getVocabularyBoost()),
              (std::vector<std::string>{"Lisbon", "lisbon trip", "new york"}));
}

TEST_F(SpeakerVocabularyTest, VocabularyLookups) {
    auto paris = profileWith({}, {"Paris"});
    for (const auto* word : {"Paris", "paris", "PARIS"}) {
        EXPECT_TRUE(await(paris->isInVocabulary(word))) << word;
    }
    EXPECT_FALSE(await(paris->isInVocabulary("Pariss")));
    auto lower = profileWith({}, {"paris"});
    EXPECT_TRUE(await(lower->isInVocabulary("Paris")));
    auto camel = profileWith({}, {"camelCase"});
    EXPECT_TRUE(await(camel->isInVocabulary("camelCase")));
    // The lookup is not simply blind to case: "PARIS" finds "Paris", but a word with a capital
    // inside is not found by its lower-case form.
    EXPECT_FALSE(await(camel->isInVocabulary("camelcase")));
}

TEST_F(SpeakerVocabularyTest, VoiceMeasuresAndDomains) {
    await(speaker.updateVoiceCharacteristics(200.0f, 0.5f, std::nullopt));
    EXPECT_EQ(await(speaker.getProfile()).averagePitch, 200.0f);
    await(speaker.updateVoiceCharacteristics(100.0f, std::nullopt, 3.0f));
    auto profile = await(speaker.getProfile());
    // The first measure is taken as it is, and a later one counts for a tenth: 0.9 × 200 + 0.1 ×
    // 100 = 190.
    EXPECT_FLOAT_EQ(*profile.averagePitch, 190.0f);
    EXPECT_EQ(profile.averageSpeakingRate, 3.0f);
    // The volume passed in the first call does not create a volume profile.
    EXPECT_FALSE(profile.volumeProfile);

    EXPECT_EQ(await(speaker.getDominantDomain()), Domain::general);
    await(speaker.updateDomain(Domain::technology, 0.7f));
    EXPECT_EQ(await(speaker.getDominantDomain()), Domain::general);
    await(speaker.updateDomain(Domain::technology, 0.7f));
    // Weights are added and capped at 1: 0.7 + 0.7 = 1.4 becomes 1.0. That ties with general, so
    // either domain is accepted as dominant below.
    EXPECT_EQ(await(speaker.getProfile()).domains.at(Domain::technology), 1.0f);
    const auto dominant = await(speaker.getDominantDomain());
    EXPECT_TRUE(dominant == Domain::general || dominant == Domain::technology);
    await(speaker.updateDomain(Domain::general, -2.0f));
    // There is a cap above but no floor at zero: 1 - 2 gives -1.
    EXPECT_EQ(await(speaker.getProfile()).domains.at(Domain::general), -1.0f);
    EXPECT_EQ(await(speaker.getDominantDomain()), Domain::technology);
    EXPECT_EQ(await(speaker.getProfile()).updatedAt, clock.now);
    EXPECT_EQ(Profile::allDomains.size(), 7u);
    EXPECT_EQ(toString(Domain::scientific), "scientific");
}

}  // namespace
}  // namespace dovren
