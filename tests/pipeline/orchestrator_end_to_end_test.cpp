/*
 * Checks the text a dictation finally inserts, for final speech dictated into an e-mail
 * application. Each case goes through clean(), which hands the orchestrator's result on to the
 * text processor and compares only what comes out of the second step, so a failing case does not
 * tell which of the two went wrong. About half of the cases must change and the rest must come
 * through as spoken.
 */
#include <gtest/gtest.h>

#include "orchestrator_rig.h"
#include "pipeline/TextProcessor.h"

namespace dovren {
namespace {

struct DictationCase {
    const char* spoken;
    const char* inserted;
    // GoogleTest finds this operator when it prints a parameter, so a failing case is named by its
    // spoken text.
    friend std::ostream& operator<<(std::ostream& out, const DictationCase& c) {
        return out << '"' << c.spoken << '"';
    }
};

// A final transcript as the speech engine and the dictation controller clean it: the orchestrator
// at the default level for an e-mail application, then the final text processor with the
// default settings.
class DictationCleanupTest : public testing::TestWithParam<DictationCase> {
  protected:
    std::string clean(const std::string& spoken) {
        // The category is what makes this an e-mail; language and level are given outright, so no
        // language has to be recognised.
        const auto brain = rig_.run(
            spoken, true, AppContext{"org.gnome.Evolution", "Evolution", AppCategory::email},
            "balanced", "en");
        return processor_.processText(brain.processedText).result();
    }

    // GoogleTest builds a new fixture for each case, so nothing the rig's learning store or
    // profile holds passes from one case to the next.
    pipelinetest::OrchestratorRig rig_;
    TextProcessor processor_{[] { return DovrenaSettings{}; }};
};

TEST_P(DictationCleanupTest, InsertsCleanText) {
    EXPECT_EQ(clean(GetParam().spoken), GetParam().inserted);
}

INSTANTIATE_TEST_SUITE_P(
    Dictations, DictationCleanupTest,
    testing::Values(
        DictationCase{"How are you? I am fine.", "How are you? I am fine."},
        DictationCase{"I have no idea.", "I have no idea."},
        DictationCase{"I said no to him.", "I said no to him."},
        DictationCase{"I like tea", "I like tea."},
        DictationCase{"you know the answer", "You know the answer."},
        DictationCase{"I meant to call you", "I meant to call you."},
        DictationCase{"visit example.com and email john.doe@example.com about version 2.5.1",
                      "Visit example.com and email john.doe@example.com about version 2.5.1."},
        DictationCase{"um so i think we should meet at five no six tomorrow",
                      "So I think we should meet at six tomorrow."},
        DictationCase{"So it wouldn't be for days.", "So it wouldn\u2019t be for days."},
        DictationCase{"Well done, everyone.", "Well done, everyone."},
        DictationCase{"So is everyone who is born of the Spirit.",
                      "So is everyone who is born of the Spirit."},
        DictationCase{"She met a man who was actually worthy of him.",
                      "She met a man who was actually worthy of him."},
        DictationCase{"could you send me the file i will review it tomorrow",
                      "Could you send me the file? I will review it tomorrow."},
        DictationCase{"send it to John scratch that send it to Mary", "Send it to Mary."},
        DictationCase{"Tuesday actually Wednesday works for me", "Wednesday works for me."},
        DictationCase{"what time is the meeting", "What time is the meeting?"}));

}  // namespace
}  // namespace dovren
