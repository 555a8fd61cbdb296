/*
 * Drives a LearningSystem through its public calls to pin down how evidence accumulates and when
 * it is used. Corrections, chosen alternatives and finished segments feed one corrections table,
 * keyed by the lower-cased original, while segments also feed phrases and word predictions.
 * getCorrection offers an entry once confidence and occurrences have grown enough and
 * shouldApplyAutoCorrection accepts the pair. The fixture's store lives in a temporary folder with
 * a hand-moved clock, and tests await each call before they look at its effects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LanguageTestSupport.h"
#include "core/JsonText.h"
#include "language/LearningSystem.h"

namespace dovren {
namespace {

using testing_support::await;
using testing_support::ManualClock;
using testing_support::TemporaryFolder;

// Only the domain varies between callers; the phrase table records it by name, so Domain::medical
// appears there as "medical".
EnhancementContext contextIn(DomainContext::Domain domain) {
    DomainContext domainContext;
    domainContext.primaryDomain = domain;
    return EnhancementContext(std::nullopt, std::nullopt, ConversationContext{}, domainContext);
}

// An empty argument means the field is left as the constructor set it, so an explicitly empty text
// cannot be expressed here.
TranscriptionSegment segment(std::string raw, std::string enhanced = "", std::string final = "") {
    TranscriptionSegment made(raw, true);
    if (!enhanced.empty()) {
        made.enhancedText = enhanced;
    }
    if (!final.empty()) {
        made.finalText = final;
    }
    return made;
}

class LearningSystemTest : public ::testing::Test {
  protected:
    // Uses EXPECT because ASSERT needs a function that returns void. The default entry lets the
    // test go on after a missing key.
    LearningEntry entry(const std::string& key) {
        const auto table = await(store.getAllCorrections());
        const auto found = table.find(key);
        EXPECT_NE(found, table.end()) << key;
        return found == table.end() ? LearningEntry() : found->second;
    }

    // Gets the phrases by exporting everything and decoding it, which gives their counts, contexts
    // and dates, whereas getFrequentPhrases gives just the text.
    PhraseTable phrases() {
        const auto bytes = await(store.exportData());
        return decodeExportData(*core::parseJson(*bytes))->phrases;
    }

    // The order of these members matters: the store is initialised from the folder and the clock,
    // and is destroyed before them.
    TemporaryFolder folder;
    ManualClock clock;
    LearningSystem store{folder / "learning", clock.function()};
};

TEST_F(LearningSystemTest, LearnsAOneWordCorrectionTwiceOverPerCall) {
    await(store.learnFromCorrection("Kubernets", "Kubernetes"));
    auto learned = entry("kubernets");
    // A one-word text is learned once as a whole and once as a changed word. The first creates the
    // entry at 0.5, the second adds 0.05.
    EXPECT_EQ(learned.occurrences, 2);
    EXPECT_FLOAT_EQ(learned.confidence, 0.55f);
    EXPECT_FALSE(await(store.getCorrection("kubernets")));

    await(store.learnFromCorrection("Kubernets", "Kubernetes"));
    learned = entry("kubernets");
    EXPECT_EQ(learned.occurrences, 4);
    // The second call adds 0.1 for the whole text and 0.05 for the word. The sum is built in the
    // same order because float rounding decides whether it reaches 0.7f, as the next check
    // requires.
    EXPECT_EQ(learned.confidence, 0.5f + 0.05f + 0.1f + 0.05f);
    EXPECT_GE(learned.confidence, 0.7f);
    EXPECT_EQ(learned.original, "Kubernets");
    EXPECT_EQ(learned.corrected, "Kubernetes");
    EXPECT_FALSE(learned.context);
    EXPECT_EQ(learned.timestamp, clock.now);
    EXPECT_EQ(await(store.getCorrection("kubernets")), "Kubernetes");
    EXPECT_EQ(await(store.getCorrection("KUBERNETS")), "Kubernetes");
    EXPECT_EQ(await(store.getAllCorrections()).size(), 1u);
}

TEST_F(LearningSystemTest, LearnsTheChangedWordsOfEqualLengthTexts) {
    // Both texts have three words, so they are compared position by position: the whole text makes
    // one entry and "cat" to "hat" another.
    await(store.learnFromCorrection("the cat sat", "the hat sat"));
    EXPECT_EQ(entry("the cat sat").occurrences, 1);
    EXPECT_EQ(entry("cat").corrected, "hat");
    EXPECT_FLOAT_EQ(entry("cat").confidence, 0.5f);
    EXPECT_EQ(await(store.getAllCorrections()).size(), 2u);

    // Unequal word counts yield an entry for the whole text only. The double space in the next
    // call makes the texts differ but not their words, so that adds one entry too: 2 + 1 + 1 = 4.
    await(store.learnFromCorrection("a b c", "a b"));
    await(store.learnFromCorrection("x  y", "x y"));
    const auto table = await(store.getAllCorrections());
    EXPECT_EQ(table.size(), 4u);
    EXPECT_FALSE(table.contains("c"));

    // A later, different correction of the same original strengthens the first one.
    await(store.learnFromCorrection("The cat sat", "The dog sat"));
    EXPECT_EQ(entry("the cat sat").corrected, "the hat sat");
    EXPECT_EQ(entry("the cat sat").occurrences, 2);
    EXPECT_FLOAT_EQ(entry("the cat sat").confidence, 0.6f);
    EXPECT_FLOAT_EQ(entry("cat").confidence, 0.55f);
    EXPECT_EQ(entry("cat").corrected, "hat");
}

TEST_F(LearningSystemTest, LearnsChosenAlternatives) {
    await(store.learnFromAlternativeSelection("Kubernets", "Kubernetes"));
    // A chosen alternative starts at 0.7 rather than 0.5, but a single occurrence is still too
    // little for getCorrection.
    EXPECT_EQ(entry("kubernets").occurrences, 1);
    EXPECT_FLOAT_EQ(entry("kubernets").confidence, 0.7f);
    EXPECT_FALSE(await(store.getCorrection("Kubernets")));
    await(store.learnFromAlternativeSelection("kubernets", "Something else"));
    // A repeated choice counts as two more occurrences and adds 0.2, even though its text differs;
    // the corrected text learned first stays.
    EXPECT_EQ(entry("kubernets").occurrences, 3);
    EXPECT_FLOAT_EQ(entry("kubernets").confidence, 0.9f);
    EXPECT_EQ(await(store.getCorrection("Kubernets")), "Kubernetes");
    EXPECT_FALSE(std::filesystem::exists(folder / "learning" / "corrections.json"));
}

TEST_F(LearningSystemTest, AppliesOnlyLongUncommonSingleWordCorrections) {
    struct Case {
        std::string original, corrected;
        bool applied;
    };
    // "whatever" is longer than the accepted "recieve" yet refused as a common word, "teh" is too
    // short, and "new york" has two words. A full stop at the end does not stand in the way.
    const std::vector<Case> cases{
        {"Kubernets", "Kubernetes", true}, {"Kubernets.", "Kubernetes.", true},
        {"new york", "New York", false},   {"teh", "the", false},
        {"there", "their", false},         {"whatever", "whatevers", false},
        {"recieve", "receive", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LearningSystem::shouldApplyAutoCorrection(c.original, c.corrected), c.applied)
            << c.original;
        // Three choices give 1 + 2 + 2 = 5 occurrences, which is enough evidence, so the outcome
        // depends on the rule for the pair alone.
        for (int i = 0; i < 3; ++i) {
            await(store.learnFromAlternativeSelection(c.original, c.corrected));
        }
        const auto correction = await(store.getCorrection(c.original));
        EXPECT_EQ(correction.has_value(), c.applied) << c.original;
        if (c.applied) {
            EXPECT_EQ(*correction, c.corrected);
        }
    }
}

TEST_F(LearningSystemTest, TracksTwoToFourWordPhrasesPerDomain) {
    await(store.learnFromSegment(segment("Hello, world! How are you?"),
                                 contextIn(DomainContext::Domain::general)));
    auto table = phrases();
    std::vector<std::string> keys;
    for (const auto& [key, record] : table) {
        keys.push_back(key);
        EXPECT_EQ(record.phrase, key);
        EXPECT_EQ(record.frequency, 1);
        EXPECT_EQ(record.contexts, std::vector<std::string>{"general"});
        EXPECT_EQ(record.firstSeen, clock.now);
    }
    // Punctuation is dropped and sentence ends are ignored, leaving five words in a row: 4 pairs,
    // 3 triples and 2 groups of four, nine keys in sorted order.
    EXPECT_EQ(keys, (std::vector<std::string>{"are you", "hello world", "hello world how",
                                              "hello world how are", "how are", "how are you",
                                              "world how", "world how are", "world how are you"}));

    // Moving the clock separates the two dates: firstSeen stays with the first segment, lastSeen
    // follows the latest.
    clock.now += std::chrono::seconds(10);
    await(store.learnFromSegment(segment("how are"), contextIn(DomainContext::Domain::medical)));
    await(store.learnFromSegment(segment("how are"), contextIn(DomainContext::Domain::medical)));
    table = phrases();
    EXPECT_EQ(table.at("how are").frequency, 3);
    // Two medical segments raise the frequency twice but add their domain once.
    EXPECT_EQ(table.at("how are").contexts, (std::vector<std::string>{"general", "medical"}));
    EXPECT_EQ(table.at("how are").lastSeen, clock.now);
    EXPECT_EQ(table.at("how are").firstSeen, clock.now - std::chrono::seconds(10));

    // The minimum is inclusive, so a frequency of 3 passes a minimum of 3. A limit of zero or
    // below gives an empty list instead of meaning "no limit".
    EXPECT_EQ(await(store.getFrequentPhrases(3, 5)), std::vector<std::string>{"how are"});
    EXPECT_TRUE(await(store.getFrequentPhrases(4, 5)).empty());
    EXPECT_TRUE(await(store.getFrequentPhrases(1, 0)).empty());
    EXPECT_TRUE(await(store.getFrequentPhrases(1, -1)).empty());
    EXPECT_EQ(await(store.getFrequentPhrases(1, 100)).size(), 9u);
}

TEST_F(LearningSystemTest, SegmentsFeedTheModelAndTheirOwnCorrections) {
    await(store.learnFromSegment(segment("i use kubernets", "I use Kubernetes", "I use Kubernetes"),
                                 contextIn(DomainContext::Domain::programming)));
    EXPECT_EQ(entry("i use kubernets").corrected, "I use Kubernetes");
    // The changed word is learned in lower case, whereas the whole text and the predictions keep
    // the capitals of the final text.
    EXPECT_EQ(entry("kubernets").corrected, "kubernetes");
    const auto predictions = await(store.getPredictions({"I", "use"}, 1));
    ASSERT_EQ(predictions.size(), 1u);
    EXPECT_EQ(predictions[0].word, "Kubernetes");
    EXPECT_EQ(phrases().at("use kubernetes").contexts, std::vector<std::string>{"programming"});
    // The temporary store lives until the end of the full expression, so it is still there while
    // the result is awaited.
    EXPECT_TRUE(await(LearningSystem(std::nullopt).getPredictions({}, 3)).empty());
}

TEST_F(LearningSystemTest, LearnsSelfCorrectionsOfASession) {
    const auto id = core::Uuid::random();
    await(store.saveSessionData(id, {segment("meet at 5"), segment("actually meet at 6")}));
    // The opening "actually" marks the second segment as a correction of the one before and is
    // removed from it. That leaves three words against three, so "5" to "6" is learned as well.
    EXPECT_EQ(entry("meet at 5").corrected, "meet at 6");
    EXPECT_EQ(entry("5").corrected, "6");
    // "5" and "6" each follow "at" once and score the same; "5" comes first in the tie.
    EXPECT_EQ(await(store.getPredictions({"at"}, 1))[0].word, "5");
    // Pairs run across segment boundaries.
    EXPECT_EQ(await(store.getPredictions({"5"}, 1))[0].word, "actually");
    EXPECT_TRUE(std::filesystem::exists(folder / "learning" / "ngram_model.json"));

    LearningSystem other(std::nullopt, clock.function());
    await(other.saveSessionData(
        id, {segment("Actually I mean go"), segment("I mean stop"), segment("Actually, meet at 6"),
             segment("actually no", "Actually no")}));
    const auto table = await(other.getAllCorrections());
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("actually i mean go").corrected, "stop");
    EXPECT_EQ(table.at("i mean stop").corrected, "Actually, meet at 6");
}

TEST_F(LearningSystemTest, WritesTheFilesAtEveryTenthCorrection) {
    for (int i = 0; i < 9; ++i) {
        await(store.learnFromAlternativeSelection("word" + std::to_string(i), "x"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "learning" / "corrections.json"));
    // Identical texts still create an entry, which brings the table to ten and triggers the write.
    await(store.learnFromCorrection("tenth", "tenth"));
    ASSERT_TRUE(std::filesystem::exists(folder / "learning" / "corrections.json"));
    EXPECT_EQ(core::parseJson(testing_support::readFile(folder / "learning" / "corrections.json"))
                  ->size(),
              10u);
    std::filesystem::remove(folder / "learning" / "corrections.json");
    // The table still holds ten entries, so this eleventh call writes again: the trigger is the
    // size of the table, not the number of calls.
    await(store.learnFromCorrection("tenth", "tenth"));
    EXPECT_TRUE(std::filesystem::exists(folder / "learning" / "corrections.json"));
}

}  // namespace
}  // namespace dovren
