// Correct English through the application's path after recognition: every sentence of the
// correct_sentences_*.txt files keeps its words, and a spoken self-correction still replaces
// what it corrects. The sentences use the words of the correction cues and fillers in their
// ordinary meanings ("no one", "never mind", "no wait staff", "delete that file").
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CorpusReplay.h"
#include "TranscriptReplay.h"
#include "core/TextTokenizer.h"

namespace dovren {
namespace {

// Every file of correct sentences in the corpus folder, in name order.
std::vector<std::filesystem::path> correctSentenceFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus::kCorpus)) {
        const auto name = entry.path().filename().string();
        if (name.starts_with("correct_sentences_") && name.ends_with(".txt")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One replay for the suite: the clean-up components it wires are process-wide.
class CorrectEnglish : public corpus::ReplayInFreshProfile {
  protected:
    static void SetUpTestSuite() {
        ReplayInFreshProfile::SetUpTestSuite();
        replay_ = std::make_unique<TranscriptReplay>();
    }
    static void TearDownTestSuite() {
        replay_.reset();
        ReplayInFreshProfile::TearDownTestSuite();
    }
    static TranscriptReplay& replay() { return *replay_; }

  private:
    static inline std::unique_ptr<TranscriptReplay> replay_;
};

TEST_F(CorrectEnglish, EverySentenceKeepsItsWords) {
    const corpus::FormChanges forms;
    const auto files = correctSentenceFiles();
    ASSERT_FALSE(files.empty());
    std::size_t dictated = 0;
    std::vector<std::string> changed;
    for (const auto& file : files) {
        for (const auto& sentence : corpus::dataLines(file)) {
            ++dictated;
            const auto inserted = replay().insertedText(sentence);
            if (corpus::lowered(forms.words(inserted)) != corpus::lowered(forms.words(sentence))) {
                changed.push_back("  " + file.filename().string() + ": \"" + sentence +
                                  "\"\n    -> \"" + inserted + "\"");
            }
        }
    }
    EXPECT_GE(dictated, 1200u);
    EXPECT_TRUE(changed.empty()) << changed.size() << " of " << dictated
                                 << " correct sentences came out with their words changed:\n"
                                 << core::join(changed, "\n");
}

// Each sentence whose cue or filler words belong to it, with a self-correction beside it that
// uses the same words and must still correct.
TEST_F(CorrectEnglish, CueWordsInASentenceStayAndCorrectionsBesideThemStillCorrect) {
    struct Case {
        const char* said;
        const char* inserted;
    };
    const Case cases[] = {
        {"she said never mind and walked away", "She said never mind and walked away."},
        {"send it to john never mind send it to mary", "Send it to Mary."},
        {"she said never mind", "She said never mind."},
        {"forget it, never mind", ""},
        {"we arrived at 3 no one was there", "We arrived at 3, no one was there."},
        {"we arrived at 3 no 4", "We arrived at 4."},
        {"he said no wait was necessary", "He said no wait was necessary."},
        {"the table is for 5 no wait 6 people", "The table is for 6 people."},
        {"tell them no wait is required", "Tell them no wait is required."},
        {"tell them monday no wait tuesday", "Tell them Tuesday."},
        {"I said delete that file now please", "I said delete that file now please."},
        {"send the file to tom delete that send it to anna", "Send it to Anna."},
        {"nobody said scratch that before", "Nobody said scratch that before."},
        {"send it to John scratch that send it to Mary", "Send it to Mary."},
        {"the patient was rushed to the ER last night",
         "The patient was rushed to the ER last night."},
        {"the patient was rushed to the er last night",
         "The patient was rushed to the er last night."},
        {"the meeting is, er, at 3", "The meeting is at 3."},
        {"let's meet on tuesday no wait wednesday at 3", "Let\u2019s meet on Wednesday at 3."},
        {"let's meet on tuesday no wait wednesday", "Let\u2019s meet on Wednesday."},
        {"if you are busy never mind", "If you are busy never mind."},
        {"the answer to question 4 no wait 5 is wrong", "The answer to question 5 is wrong."},
        {"Please tell Anna sorry Mark could not come.",
         "Please tell Anna sorry Mark could not come."},
        {"Send it to Peter, I mean Paul.", "Send it to Paul."},
        {"Invite Tom actually Jerry to the call.", "Invite Jerry to the call."},
        {"Send it to Peter, sorry, Paul.", "Send it to Paul."},
        {"I told Sarah actually Tom was right.", "I told Sarah actually Tom was right."},
        {"The call is on Monday, actually Tuesday.", "The call is on Tuesday."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replay().insertedText(c.said), c.inserted) << c.said;
    }
}

// Self-corrections made from templates, "<clause about X> <cue> <Y of the same kind> [more of
// the sentence]": each gives the clause about Y with the rest of the sentence.
TEST_F(CorrectEnglish, EverySelfCorrectionReplacesItsItem) {
    struct Clause {
        const char* text;  // "{}" stands for the item
        const char* taken;
        const char* given;
        std::vector<const char*> tails;
    };
    const Clause clauses[] = {
        {"let's meet on {}", "monday", "wednesday", {"", " at 3", " morning", " after lunch"}},
        {"the call is on {}", "tuesday", "thursday", {"", " at 10", " afternoon"}},
        {"please send the report by {}", "monday", "friday", {""}},
        {"move the review to {}", "friday", "monday", {"", " morning", " at noon"}},
        {"the meeting is at {}", "3", "4", {""}},
        {"we need {} chairs", "4", "6", {""}},
        {"book a table for {}", "5", "6", {""}},
        {"i will be there at {}", "8", "9", {""}},
    };
    const auto withItem = [](std::string text, const std::string& item) {
        return text.replace(text.find("{}"), 2, item);
    };
    const corpus::FormChanges forms;
    std::size_t said = 0;
    std::vector<std::string> wrong;
    for (const auto& clause : clauses) {
        // A unit after the item is said again after the correction: "4 chairs no 6 chairs".
        const std::string text = clause.text;
        const std::string unit = text.substr(text.find("{}") + 2);
        const std::string opening = text.substr(0, text.find("{}")) + clause.taken;
        for (const char* cue : {"no wait", "scratch that", "actually", "i mean", "sorry", "no"}) {
            for (const char* gap : {" ", ", "}) {
                for (const std::string tail : clause.tails) {
                    const auto spoken =
                        opening + unit + gap + cue + gap + clause.given + unit + tail;
                    const auto meant = withItem(text, clause.given) + tail;
                    const auto inserted = replay().insertedText(spoken);
                    ++said;
                    if (corpus::lowered(forms.words(inserted)) !=
                        corpus::lowered(forms.words(meant))) {
                        wrong.push_back("  \"" + spoken + "\"\n    -> \"" + inserted + "\"");
                    }
                }
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << said
                               << " self-corrections came out other than meant:\n"
                               << core::join(wrong, "\n");
}

}  // namespace
}  // namespace dovren
