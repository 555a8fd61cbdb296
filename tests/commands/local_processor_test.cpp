/*
 * Checks the rule-based rewrites of LocalTextProcessor, both through process(), which picks a rule
 * from words in the instruction, and through the separate summarize, grammar, formal, casual and
 * spelling functions. The fake enhancer leaves "[enhanced]" in its output, so the expected text
 * shows which rules pass through it. Spelling depends on a checker that accepts or rejects words
 * and offers suggestions; fakes supply these except in the last test, which uses Hunspell. Most
 * checks are tables of input and exact output, so a changed rule shows up as a changed row.
 */
#include <gtest/gtest.h>

#include "RecordingTextEnhancer.h"
#include "commands/LocalTextProcessor.h"
#include "fakes/FakeSpellChecker.h"
#include "linux/HunspellSpellChecker.h"

namespace dovren {
namespace {

class LocalTextProcessorTest : public testing::Test {
  protected:
    // No scheduler is run here: with these fakes the task has to finish during the call itself,
    // and the check guards the read of result().
    std::optional<std::string> process(std::string text, std::string instruction) {
        auto task = processor.process(std::move(text), std::move(instruction));
        EXPECT_TRUE(task.isDone());
        return task.result();
    }

    // The enhancer and the checker come before the processor because it is constructed from them.
    testing_support::RecordingTextEnhancer enhancer;
    fakes::FakeSpellChecker spelling;
    LocalTextProcessor processor{enhancer, spelling};
};

TEST_F(LocalTextProcessorTest, InstructionKeywordsPickTheRewrite) {
    spelling.words = {"the", "cat"};
    spelling.suggestionsFor = {{"teh", {"the"}}};
    const std::string text = "One. Two. Three. Four";
    struct Row {
        std::string instruction;
        std::string text;
        std::optional<std::string> result;
    };
    // The rules are tried in a fixed order, so an instruction with several keywords gets the first
    // match, and keywords match in either case, as "SHORTER" shows. Summaries and spelling fixes
    // come back without the enhancer's mark. A nullopt means the processor declines the request,
    // unlike the vague "do something", which still goes to the enhancer.
    const Row rows[] = {
        {"Summarize this text concisely", text, "One. Two."},
        {"Make it SHORTER", text, "One. Two."},
        {"Fix grammar and improve the writing quality of this text", "hi", "hi [enhanced]"},
        {"improve the spelling", "hi", "hi [enhanced]"},  // grammar before spelling
        {"Rewrite this text in a formal, professional tone", "gonna go", "going to go [enhanced]."},
        {"Make this text formal", "Hello world", "Hello world [enhanced]."},
        {"keep it informal", "yeah", "yes [enhanced]."},  // "informal" holds "formal"
        {"Rewrite this text in a casual, friendly tone", "hello", "hey [enhanced]"},
        {"Fix all spelling errors in this text", "teh cat", "the cat"},
        {"add punctuation", "x", "x [enhanced]"},
        // No rule here can do these.
        {"Expand and elaborate on this text with more detail", "short", std::nullopt},
        {"Translate this text to Spanish", "hola", std::nullopt},
        {"Rewrite this text as asked: turn this into a tweet", "x", std::nullopt},
        {"Rewrite this text as asked: put it in the future tense", "x", std::nullopt},
        {"Rewrite this text as asked: improve the flow", "x", std::nullopt},
        {"do something", "x", "x [enhanced]"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(process(row.text, row.instruction), row.result) << row.instruction;
    }
}

TEST_F(LocalTextProcessorTest, SummarizeKeepsTwoOfFourOrMorePieces) {
    // Four pieces are cut to the first two. The next line has three pieces and comes back whole,
    // so the cut starts at four.
    EXPECT_EQ(LocalTextProcessor::summarize("A b. C d. E f. G h"), "A b. C d.");
    EXPECT_EQ(LocalTextProcessor::summarize("A b. C d. E f"), "A b. C d. E f");
    EXPECT_EQ(LocalTextProcessor::summarize(""), "");
}

TEST_F(LocalTextProcessorTest, ImproveGrammar) {
    // Contractions are repaired as whole words: "parent" holds "arent" and "significant" holds
    // "cant", yet both stay. A period is added unless the text already ends in a mark, and a
    // question mark, semicolon or colon counts as one. The first letter is raised even when it
    // takes several bytes, as in "élan".
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"i dont know", "I don't know."},
        {"is it ok?", "Is it ok?"},
        {"", ""},
        {"   ", "  "},  // nothing left to end: the untrimmed text
        {"so i think i'm done", "So I think I'm done."},
        {"well , yes .", "Well, yes."},
        {"a   b", "A  b."},  // one pass: three spaces become two
        {"the parent was significant", "The parent was significant."},
        {"they werent there. they cant wait! wont they",
         "They weren't there. They can't wait! "
         "Won't they."},
        {"Dont", "Dont."},  // case-sensitive, as written
        {"élan vital", "Élan vital."},
        {"meet me at noon;", "Meet me at noon;"},
        {"the agenda:", "The agenda:"},
    };
    for (const auto& [text, improved] : rows) {
        EXPECT_EQ(LocalTextProcessor::improveGrammar(text), improved) << text;
    }
}

TEST_F(LocalTextProcessorTest, FormalAndCasualRewriteWholeWordsOnly) {
    // The opening capital is lost when the first word is replaced, because the replacement goes in
    // as written: "Gonna" becomes "going to". A hyphen ends a word, so "hi-fi" turns into
    // "hello-fi". "like" becomes "such as" in "tools like these" but stays where it is a verb.
    const std::pair<std::string_view, std::string_view> formal[] = {
        {"Gonna do it", "going to do it."},
        {"it is kinda big", "It is somewhat substantial."},
        {"this is hi-fi", "This is hello-fi."},
        {"I like it", "I like it."},
        {"we would really like that", "We would particularly like that."},
        {"tools like these are cool", "Tools such as these are acceptable."},
        {"Thanks a lot", "thank you significantly."},
        {"the parent has significant stuff", "The parent has significant items."},
        {"this thing", "This thing."},
    };
    for (const auto& [text, rewritten] : formal) {
        EXPECT_EQ(LocalTextProcessor::makeFormal(text), rewritten) << text;
    }
    // The casual rewrite adds no capital and no closing period. "minor" becomes "small" while
    // "minority" stays, and "obtained" has its own replacement, "got".
    const std::pair<std::string_view, std::string_view> casual[] = {
        {"Hello there", "hey there"},
        {"I have to obtain numerous items", "I gotta get lots of items"},
        {"It is essentially minor", "It is basically small"},
        {"the minority obtained it", "the minority got it"},
    };
    for (const auto& [text, rewritten] : casual) {
        EXPECT_EQ(LocalTextProcessor::makeCasual(text), rewritten) << text;
    }
    // Asked after both tables have run, so that the formal and casual rewrites have already been
    // used by then.
    EXPECT_TRUE(LocalTextProcessor::failedPatterns().empty());
}

TEST_F(LocalTextProcessorTest, FixSpellingWalksEveryMisspelledWord) {
    spelling.words = {"the", "cat", "sat", "on", "mat"};
    spelling.suggestionsFor = {{"teh", {"the"}}, {"mta", {"mat"}}};
    // The same misspelling occurs twice and both must change, so the walk cannot stop after its
    // first correction.
    EXPECT_EQ(processor.fixSpelling("teh cat sat on teh mta"), "the cat sat on the mat");
    // No correction: the word stays and the walk goes on after it.
    EXPECT_EQ(processor.fixSpelling("zzz cat teh"), "zzz cat the");
    EXPECT_EQ(processor.fixSpelling(""), "");
}

// Only a rejected word with a suggestion that is surely meant changes; names, digits and the
// user's own words stay.
TEST_F(LocalTextProcessorTest, FixSpellingChangesOnlySureCorrections) {
    spelling.words = {"don't", "that's", "i'm", "the", "is", "a", "it", "ok", "my", "running"};
    spelling.suggestionsFor = {{"dont", {"font", "don't"}},    {"thats", {"thatch", "that's"}},
                               {"im", {"mi", "um"}},           {"Kubernetes", {"Rubbernecks"}},
                               {"teh", {"tech", "the"}},       {"zorp", {"zap", "warp"}},
                               {"kubectl", {"kubect"}},        {"k8s", {"ks"}},
                               {"cluser", {"cluster", "user"}}};
    // One edit is the limit for an ordinary suggestion: "cluser" to "cluster" adds one letter,
    // while "user" is two deletions away. "zap" and "warp" are each two edits from "zorp", so that
    // word stays.
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"dont", "don't"},
        {"thats ok", "that's ok"},
        {"im running", "I'm running"},
        {"Kubernetes is running", "Kubernetes is running"},
        {"teh", "tech"},       // the first suggestion one edit away
        {"zorp", "zorp"},      // nothing close
        {"my k8s", "my k8s"},  // digits
        {"my cluser", "my cluster"},
    };
    for (const auto& [text, fixed] : rows) {
        EXPECT_EQ(processor.fixSpelling(text), fixed) << text;
    }
    // "kubect" is one deletion from "kubectl" and would otherwise be close enough, so the user's
    // word is what protects it. The entry is written "Kubectl", so the comparison ignores case.
    EXPECT_EQ(processor.fixSpelling("my kubectl cluser", {"Kubectl"}), "my kubectl cluster");
}

TEST_F(LocalTextProcessorTest, FixSpellingAsksForTheUserWords) {
    int asked = 0;
    LocalTextProcessor withUserWords{enhancer, spelling,
                                     [&]() -> core::Task<std::vector<std::string>> {
                                         ++asked;
                                         co_return std::vector<std::string>{"zorp"};
                                     }};
    // "zorn" is one letter away from "zorp", so without the user's list the word would be
    // corrected.
    spelling.suggestionsFor = {{"zorp", {"zorn"}}, {"teh", {"the"}}};
    auto task = withUserWords.process("teh zorp", "Fix all spelling errors in this text");
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.result(), "the zorp");
    // Two words are rejected, yet the list is fetched once for the whole text and not once per
    // word.
    EXPECT_EQ(asked, 1);
}

// The real English dictionary, with the examples that once went wrong.
TEST(LocalSpellingTest, HunspellSuggestionsAreTakenOnlyWhenSure) {
    desktop::HunspellSpellChecker hunspell;
    testing_support::RecordingTextEnhancer enhancer;
    LocalTextProcessor processor{enhancer, hunspell};
    // These results depend on the installed dictionary. In the last row "its" stays because it is
    // a correct word by itself: the check looks at single words, not at grammar, which is also why
    // the lone "i" keeps its case.
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"dont", "don't"},
        {"thats", "that's"},
        {"im", "I'm"},
        {"Kubernetes", "Kubernetes"},
        {"teh", "the"},
        {"recieve", "receive"},
        {"k8s", "k8s"},
        {"youre right, i dont think its done", "you're right, i don't think its done"},
    };
    for (const auto& [text, fixed] : rows) {
        EXPECT_EQ(processor.fixSpelling(text), fixed) << text;
    }
}

}  // namespace
}  // namespace dovren
