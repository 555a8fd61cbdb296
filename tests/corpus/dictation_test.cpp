// The dictation corpus through the application's path after recognition, in one speaker profile
// as for a user who dictates every day: correct sentences (as written and as the recogniser often
// gives them, lower case without punctuation) come out as said, and spoken self-corrections and
// fillers come out as meant.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CorpusReplay.h"
#include "TranscriptReplay.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"

namespace dovren {
namespace {

using corpus::dataLines;
using corpus::FormChanges;
using corpus::lowered;

// The sentence as the recogniser often gives it: lower case, without the punctuation around its
// words.
std::string unpunctuated(const std::string& sentence) {
    std::vector<std::string> words;
    for (const auto& piece : core::splitAtWhitespaceAndNewlines(sentence, false)) {
        words.push_back(core::toLower(core::trimPunctuation(piece)));
    }
    return core::join(words, " ");
}

bool endsSentence(std::string_view piece) {
    const auto closed = core::trimCharacters(piece, "\"')”’");
    return closed.ends_with('.') || closed.ends_with('!') || closed.ends_with('?');
}

// What went wrong with the dictations, by kind.
struct Faults {
    std::vector<std::string> words, capitals, endMarks, punctuation, questionMarks, corrections;

    static void add(std::vector<std::string>& kind, const std::string& said,
                    const std::string& inserted,
                    const std::optional<std::string>& meant = std::nullopt) {
        kind.push_back("  \"" + said + "\"\n    -> \"" + inserted + "\"" +
                       (meant ? " (meant: \"" + *meant + "\")" : ""));
    }
};

void expectNone(const std::vector<std::string>& faults, const char* what, std::size_t of) {
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << of << " " << what << ":\n"
                                << core::join(faults, "\n");
}

class DictationCorpus : public corpus::ReplayInFreshProfile {};

TEST_F(DictationCorpus, EveryCorrectSentenceKeepsItsWordsAndEveryCorrectionGivesItsText) {
    const FormChanges forms;
    const auto sentences = dataLines("sentences.txt");
    const auto corrections = dataLines("corrections.txt");
    ASSERT_GE(sentences.size(), 400u);
    ASSERT_GE(corrections.size(), 60u);

    TranscriptReplay replay;
    Faults faults;
    for (const auto& sentence : sentences) {
        const auto said = forms.words(sentence);

        // As written: the same text, up to the listed forms.
        const auto inserted = replay.insertedText(sentence);
        const auto got = forms.words(inserted);
        if (lowered(got) != lowered(said)) {
            Faults::add(faults.words, sentence, inserted);
        } else if (std::vector(got.begin() + 1, got.end()) !=
                   std::vector(said.begin() + 1, said.end())) {
            Faults::add(faults.capitals, sentence, inserted);
        } else if (core::lastCodePoint(core::trimWhitespace(inserted)) !=
                   core::lastCodePoint(sentence)) {
            Faults::add(faults.endMarks, sentence, inserted);
        } else if (forms.written(inserted) != forms.written(sentence)) {
            Faults::add(faults.punctuation, sentence, inserted);
        }

        // As the recogniser often gives it: the same words; a capital only for a name or at a
        // sentence start, and a question mark only for a question.
        const auto raw = unpunctuated(sentence);
        const auto rawInserted = replay.insertedText(raw);
        const auto rawPieces =
            core::splitAtWhitespaceAndNewlines(forms.written(rawInserted), false);
        const auto rawGot = forms.words(rawInserted);
        if (lowered(rawGot) != lowered(said)) {
            Faults::add(faults.words, raw, rawInserted);
            continue;
        }
        if (rawInserted.find('?') != std::string::npos && !sentence.ends_with('?')) {
            Faults::add(faults.questionMarks, raw, rawInserted);
        }
        for (std::size_t i = 1; i < said.size() && rawPieces.size() == said.size(); ++i) {
            if (!core::startsWithUppercase(said[i]) && core::startsWithUppercase(rawGot[i]) &&
                !endsSentence(rawPieces[i - 1])) {
                Faults::add(faults.capitals, raw, rawInserted);
                break;
            }
        }
    }
    for (const auto& line : corrections) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const auto spoken = line.substr(0, tab);
        const auto meant = line.substr(tab + 1);
        const auto inserted = replay.insertedText(spoken);
        if (lowered(forms.words(inserted)) != lowered(forms.words(meant))) {
            Faults::add(faults.corrections, spoken, inserted, meant);
        }
    }

    const auto dictated = 2 * sentences.size();
    expectNone(faults.words, "correct dictations came out with their words changed", dictated);
    expectNone(faults.capitals,
               "correct dictations came out with a capital added to or taken from a word",
               dictated);
    expectNone(faults.endMarks, "punctuated sentences lost or changed their end mark",
               sentences.size());
    expectNone(faults.punctuation, "punctuated sentences came out with their punctuation changed",
               sentences.size());
    expectNone(faults.questionMarks, "statements came out as questions", sentences.size());
    expectNone(faults.corrections, "corrections and fillers came out other than meant",
               corrections.size());
}

}  // namespace
}  // namespace dovren
