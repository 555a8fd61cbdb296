#include <gtest/gtest.h>

#include "linux/HunspellSpellChecker.h"
#include "pipeline/VocabularyCorrections.h"

namespace dovren {
namespace {

struct VocabularyCase {
    const char* input;
    std::vector<std::string> vocabulary;
    const char* expected;
    // The user's own words.
    std::vector<std::string> dictionary = {};
    friend std::ostream& operator<<(std::ostream& out, const VocabularyCase& c) {
        return out << '"' << c.input << '"';
    }
};

class VocabularyCorrectionsTest : public testing::TestWithParam<VocabularyCase> {
  public:
    static void SetUpTestSuite() { ASSERT_TRUE(spelling.isAvailable()); }
    static const desktop::HunspellSpellChecker spelling;
};

const desktop::HunspellSpellChecker VocabularyCorrectionsTest::spelling;

TEST_P(VocabularyCorrectionsTest, Corrects) {
    const auto& c = GetParam();
    EXPECT_EQ(applyVocabularyCorrections(c.input, c.vocabulary,
                                         LearnedTermGuard(&spelling, c.dictionary)),
              c.expected);
}

const std::vector<std::string> kTerms = {"Kubernetes"};

INSTANTIATE_TEST_SUITE_P(
    NearMisses, VocabularyCorrectionsTest,
    testing::Values(VocabularyCase{"deploy  it  now", {}, "deploy  it  now"},
                    // Ten letters, one substitution away: the term as stored, in the word's case.
                    VocabularyCase{"we run kubernetis here", kTerms, "we run Kubernetes here"},
                    VocabularyCase{"we run KUBERNETIS here", kTerms, "we run KUBERNETES here"},
                    VocabularyCase{"Kubernetis runs", {"kubernetes"}, "Kubernetes runs"},
                    // The punctuation around the word stays, a sentence's full stop included.
                    VocabularyCase{"kubernetis, docker", kTerms, "Kubernetes, docker"},
                    VocabularyCase{"we use kubernetis.", kTerms, "we use Kubernetes."},
                    VocabularyCase{"(kubernetis)!", kTerms, "(Kubernetes)!"},
                    VocabularyCase{"\"Kubernetis\"", {"kubernetes"}, "\"Kubernetes\""},
                    // Six letters: one edit only; seven letters: two edits.
                    VocabularyCase{"the grafna board", {"grafana"}, "the grafana board"},
                    VocabularyCase{"use ansibel", {"ansible"}, "use ansible"},
                    VocabularyCase{"use pulumy", {"pulumi"}, "use pulumi"},
                    VocabularyCase{"use pulxmy", {"pulumi"}, "use pulxmy"},
                    VocabularyCase{"use terrafrom", {"terraform"}, "use terraform"},
                    // A word of the vocabulary itself stays, whatever other term is within reach.
                    VocabularyCase{"nginx ingres", {"ingres", "ingress"}, "nginx ingres"},
                    // Terms with anything but letters, short terms and common words are never used.
                    VocabularyCase{"run kubectl1", {"kubectl-1"}, "run kubectl1"},
                    VocabularyCase{"a vault value", {"vaul"}, "a vault value"},
                    VocabularyCase{"over there", {"theres"}, "over there"},
                    VocabularyCase{"where whare", {"where"}, "where whare"},
                    VocabularyCase{"their  house", {"theirs"}, "their  house"},
                    // Only whole words are compared: code that holds a term stays as typed.
                    VocabularyCase{"def noOne(x): return x", {"noOne"}, "def noOne(x): return x"},
                    VocabularyCase{"scratchThat(x);", {"scratchThat"}, "scratchThat(x);"},
                    VocabularyCase{"kubernetis_v2 kubernetis.yaml", kTerms,
                                   "kubernetis_v2 kubernetis.yaml"}));

// Names the profile learned, and words it should never have learned, next to dictionary words,
// inflections and the user's own words within one or two edits of them: only words that are no
// words in their own right are replaced.
const std::vector<std::string> kLearned = {"Chile",  "State",  "Charles",  "Soviet",    "President",
                                           "Spain",  "Europe", "Israel",   "America",   "Tuesday",
                                           "Albert", "Dovren", "Katarina", "Kubernetes"};

INSTANTIATE_TEST_SUITE_P(
    WordsInTheirOwnRight, VocabularyCorrectionsTest,
    testing::Values(
        VocabularyCase{"while the stage changes, society is present", kLearned,
                       "while the stage changes, society is present"},
        VocabularyCase{"the spacing of the European table", kLearned,
                       "the spacing of the European table"},
        VocabularyCase{"see you on Thursday", kLearned, "see you on Thursday"},
        VocabularyCase{"the Israeli team toured the Americas", kLearned,
                       "the Israeli team toured the Americas"},
        VocabularyCase{"a book by Adelbert Stone", kLearned, "a book by Adelbert Stone"},
        // An inflection of a term that no dictionary knows stays too.
        VocabularyCase{"both Dovrens started", kLearned, "both Dovrens started"},
        // A word of the user's dictionary stays.
        VocabularyCase{"ask Katerina", kLearned, "ask Katerina", {"Katerina"}},
        VocabularyCase{"ask Katerina", kLearned, "ask Katarina"},
        // A real misrecognition of a learned term is still corrected.
        VocabularyCase{"we deploy with kubernetis", kLearned, "we deploy with Kubernetes"},
        VocabularyCase{"Dovran inserts the text", kLearned, "Dovren inserts the text"},
        VocabularyCase{"we run cubernetes", kLearned, "we run Kubernetes"},
        // Another name said right, whose first sound is not the term's, stays.
        VocabularyCase{"we land at gatwick", {"Patrick"}, "we land at gatwick"},
        VocabularyCase{"hi reece", {"Greece"}, "hi reece"}));

}  // namespace
}  // namespace dovren
