#include <gtest/gtest.h>

#include "pipeline/VocabularyCorrections.h"

namespace dovren {
namespace {

struct VocabularyCase {
    const char* input;
    std::vector<std::string> vocabulary;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& out, const VocabularyCase& c) {
        return out << '"' << c.input << '"';
    }
};

class VocabularyCorrectionsTest : public testing::TestWithParam<VocabularyCase> {};

TEST_P(VocabularyCorrectionsTest, Corrects) {
    EXPECT_EQ(applyVocabularyCorrections(GetParam().input, GetParam().vocabulary),
              GetParam().expected);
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
                    // A word that is a term keeps it; a later term within reach still replaces it.
                    VocabularyCase{"nginx ingres", {"ingres", "ingress"}, "nginx ingress"},
                    // Terms with anything but letters, short terms and common words are never used.
                    VocabularyCase{"run kubectl1", {"kubectl-1"}, "run kubectl1"},
                    VocabularyCase{"a vault value", {"vaul"}, "a vault value"},
                    VocabularyCase{"over there", {"theres"}, "over there"},
                    VocabularyCase{"where whare", {"where"}, "where whare"},
                    VocabularyCase{"their  house", {"theirs"}, "their  house"}));

}  // namespace
}  // namespace dovren
