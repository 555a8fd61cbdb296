/*
 * Checks how recognised text is cleaned during and at the end of a dictation, and which text is
 * shown when a clean-up comes back late. The fixture starts a dictation and has the fake brain
 * mark its results with "Clean: " or "Final: ", so the display tells which clean-up produced it.
 * publish() runs one pass with a scripted text, and the clock moves only when a test advances it.
 * Table cases call SetUp() again, which gives them a new engine and a new recogniser. Later tests
 * cover spoken corrections and the prompt built from the dictation's context.
 */
#include "SpeechTestSupport.h"

#include <random>

#include "core/TextTokenizer.h"
#include "speech/HinglishText.h"

namespace dovren::testing_support {
namespace {

using namespace std::chrono_literals;

class CleanupTest : public EngineTest {
  public:
    // Belongs to the current engine and is replaced by each SetUp(), so a pointer kept from an
    // earlier case would script a recogniser no longer in use.
    std::shared_ptr<FakeLoadedRecognizer> recognizer;

    void SetUp() override {
        EngineTest::SetUp();
        recognizer = startDictation();
        // Below the loop's 8000 samples: only the passes the test runs happen.
        append(tone(7'000));
        // Set after the base SetUp(), which replaces the brain and would drop the transform.
        brain.transform = [](const std::string& text, bool isFinal) {
            return (isFinal ? "Final: " : "Clean: ") + text;
        };
    }

    // A pass over a little more of the speaker's audio (still below the loop's 8000 samples).
    void publish(const char* text, bool isFinal = false) {
        // Audible audio gives the pass something new to hear. Up to nine calls stay below the
        // loop's threshold: 7,000 + 9 × 100 is 7,900.
        append(tone(100));
        recognizer->script->queueText(text);
        pass(isFinal, 1'600);
    }
    // Publishes the first text, whose clean-up comes back only after a later pass published the
    // later one; gives the text shown then.
    std::string cleanLate(const std::string& first, const std::string& later) {
        Gate gate(scheduler);
        gate.close();
        brain.gate = &gate;
        // The pass has to finish although the clean-up it started is still held, as pass() checks
        // that its own task is done.
        publish(first.c_str());
        // The clock has not moved since the first text, so this pass falls within the 3 s limit
        // and starts no clean-up of its own.
        publish(later.c_str());
        gate.open();
        scheduler.runUntilIdle();
        // The gate is local to this function, so the brain must not keep its address after the
        // return.
        brain.gate = nullptr;
        return *engine->currentText;
    }
    // The brain records calls on arrival, so a clean-up still held at a gate is counted as well.
    std::size_t intermediateCleanups() const {
        return std::size_t(std::count_if(brain.calls.begin(), brain.calls.end(),
                                         [](const auto& call) { return !call.isFinal; }));
    }
};

TEST_F(CleanupTest, IntermediateTextIsCleanedAtMostEveryThreeSeconds) {
    publish("one two three four");
    EXPECT_EQ(intermediateCleanups(), 0u) << "four words are never cleaned";
    EXPECT_EQ(*engine->currentText, "one two three four");

    // Five words are the fewest that get an intermediate clean-up.
    publish("one two three four five");
    ASSERT_EQ(intermediateCleanups(), 1u);
    // The final clean-up takes its level from the settings instead.
    EXPECT_EQ(brain.calls[0].enhancementLevel, "minimal");
    EXPECT_EQ(*engine->currentText, "Clean: one two three four five");
    EXPECT_EQ(engine->lastIntermediateRawInput(),
              std::optional<std::string>("one two three four five"));

    publish("one two three four five six");
    EXPECT_EQ(intermediateCleanups(), 1u) << "within 3 s of the last one";
    // The display now shows this pass's raw text, so there is no cleaned text left that would need
    // its raw form kept.
    EXPECT_FALSE(engine->lastIntermediateRawInput()) << "a published pass clears the pair";

    // Exactly 3 s is enough. The loop may wake meanwhile, but the buffer is still below its
    // threshold, so no extra pass uses up a scripted text.
    scheduler.advanceBy(3s);
    publish("one two three four five six");
    EXPECT_EQ(intermediateCleanups(), 2u);
    scheduler.advanceBy(3s);
    // The time limit has passed again, so only the unchanged text can hold this clean-up back.
    publish("one two three four five six");
    EXPECT_EQ(intermediateCleanups(), 2u) << "the same text is cleaned once";
}

TEST_F(CleanupTest, CleanedTextIsShownOnlyWhileTheDisplayStillMatches) {
    struct Case {
        const char* name;
        const char* later;
        const char* shown;
    };
    // A late result replaces the start of the display only when the cleaned words are still there
    // as whole words; words added since then follow it raw. "echoes" begins with the letters of
    // "echo" but is another word, so the raw text stays.
    const Case cases[] = {
        {"the same text", "alpha bravo charlie delta echo",
         "Clean: alpha bravo charlie delta echo"},
        {"longer text with the same start", "alpha bravo charlie delta echo foxtrot golf",
         "Clean: alpha bravo charlie delta echo foxtrot golf"},
        {"the last word grew", "alpha bravo charlie delta echoes",
         "alpha bravo charlie delta echoes"},
        {"the end heard again otherwise", "alpha bravo charlie delta eco foxtrot",
         "alpha bravo charlie delta eco foxtrot"},
        {"display moved on", "something else entirely now", "something else entirely now"},
    };
    for (const auto& c : cases) {
        SetUp();
        EXPECT_EQ(cleanLate("alpha bravo charlie delta echo", c.later), c.shown) << c.name;
        // The final pass hears nothing new: its clean-up starts from the last raw text shown.
        recognizer->script->queueResults({});
        pass(true, 1'600);
        // The input is the raw later text, without "Clean: ", even where the display shows the
        // cleaned form. Otherwise text would be cleaned twice.
        EXPECT_EQ(brain.calls.back().text, c.later) << c.name;
        EXPECT_EQ(*engine->currentText, std::string("Final: ") + c.later) << c.name;
    }
}

// Generated pairs of a cleaned text and what a later pass showed before the clean-up came back:
// no word a pass showed is lost, on the display or in the final text.
TEST_F(CleanupTest, ALateCleanupKeepsEveryWordOfGeneratedLaterPasses) {
    const std::vector<std::string> words{"alpha",   "bravo", "charlie", "delta", "echo",
                                         "foxtrot", "golf",  "hotel",   "india", "juliet"};
    // The fixed seed gives the same pairs on every run, so a failure can be repeated.
    std::mt19937 random(53);
    const auto word = [&] { return words[random() % words.size()]; };
    for (int round = 0; round < 60; ++round) {
        // Five to eight words, so the first text is long enough to start a clean-up.
        std::vector<std::string> heard(5 + random() % 4);
        std::ranges::generate(heard, word);
        const auto first = core::join(heard, " ");
        auto laterWords = heard;
        switch (round % 4) {
            case 0:  // more words
                // Adds zero to three words; with zero the later text equals the first.
                for (auto extra = random() % 4; extra > 0; --extra) {
                    laterWords.push_back(word());
                }
                break;
            case 1:  // the last word grew
                laterWords.back() += "s";
                break;
            case 2:  // the end heard again otherwise, and more
                // "kilo" is not among the generated words, so the end is sure to differ. The same
                // goes for "lima" below.
                laterWords.back() = "kilo";
                laterWords.push_back(word());
                break;
            default:  // only the first words kept
                // Two words go and one comes, so five words become four.
                laterWords.resize(laterWords.size() - 2);
                laterWords.push_back("lima");
        }
        const auto later = core::join(laterWords, " ");
        SCOPED_TRACE(first + " / " + later);
        SetUp();
        const auto shown = cleanLate(first, later);
        // The transform only adds a prefix, so a cleaned start followed by the raw rest equals the
        // whole later text with that prefix. Anything else means that a word was lost or doubled.
        EXPECT_TRUE(shown == later || shown == "Clean: " + later) << shown;
        recognizer->script->queueResults({});
        pass(true, 1'600);
        EXPECT_EQ(brain.calls.back().text, later);
        EXPECT_EQ(*engine->currentText, "Final: " + later);
    }
}

TEST_F(CleanupTest, ACancelledIntermediateCleanupPublishesNothing) {
    Gate gate(scheduler);
    gate.close();
    brain.gate = &gate;
    publish("alpha bravo charlie delta echo");
    // Stopped while the clean-up is held. Opening the gate then lets the brain answer, and that
    // answer must not reach the display.
    engine->stopRecording();
    gate.open();
    scheduler.runUntilIdle();
    EXPECT_EQ(*engine->currentText, "alpha bravo charlie delta echo");
}

TEST_F(CleanupTest, FinalCleanupStartsFromTheRawTextBehindACleanedDisplay) {
    host.current.enhancementLevel = "aggressive";
    host.current.llmEnhancementEnabled = false;
    host.current.customDictionary = {"Dovren", "Kubernetes"};
    // Five words more than the final clean-up takes, to show where the boost list is cut.
    for (int i = 0; i < 25; ++i) {
        profile.boost.push_back("word" + std::to_string(i));
    }
    publish("alpha bravo charlie delta echo");
    ASSERT_EQ(*engine->currentText, "Clean: alpha bravo charlie delta echo");

    recognizer->script->queueResults({});  // the final pass publishes nothing new
    pass(true, 1'600);
    const auto& final = brain.calls.back();
    EXPECT_TRUE(final.isFinal);
    EXPECT_EQ(final.text, "alpha bravo charlie delta echo");
    EXPECT_EQ(final.enhancementLevel, "aggressive");
    // The switch is passed on once, although two clean-ups ran.
    EXPECT_EQ(brain.mlEnhancement, std::vector<bool>{false});
    ASSERT_EQ(final.customDictionary.size(), 22u) << "two entries and the first 20 of the boost";
    // The user's own entries come first, so the boost starts at index 2.
    EXPECT_EQ(final.customDictionary[2], "word0");
    EXPECT_EQ(final.customDictionary.back(), "word19");
    // The log gives the text's length, not the words.
    EXPECT_EQ(log.diag("Final pass: using raw intermediate input ('<30 characters>')"), 1u);
    EXPECT_EQ(*engine->currentText, "Final: alpha bravo charlie delta echo");
    // One entry only: the profile learns the final text, and the intermediate pass teaches it
    // nothing.
    EXPECT_EQ(profile.vocabulary,
              std::vector<std::string>{"Final: alpha bravo charlie delta echo"});
}

TEST_F(CleanupTest, AnUnchangedFinalTextTeachesItsInputToTheProfile) {
    // Without a transform the brain returns its input, so the final clean-up changes nothing.
    brain.transform = nullptr;
    publish("plain final words", true);
    EXPECT_EQ(*engine->currentText, "plain final words");
    EXPECT_EQ(profile.vocabulary, std::vector<std::string>{"plain final words"});
    EXPECT_EQ(log.diag("using raw intermediate input"), 0u);
}

TEST_F(CleanupTest, SpokenCorrectionsEditTheCleanedText) {
    struct Case {
        const char* name;
        bool enabled;
        const char* recognized;
        const char* result;
    };
    const Case cases[] = {
        {"erase", true, "The list is ready. please buy milk eggs and bread scratch that",
         "The list is ready."},
        {"switched off", false, "please buy milk eggs and bread scratch that",
         "please buy milk eggs and bread scratch that"},
        {"ordinary sentence", true, "Please delete that file", "Please delete that file"},
    };
    for (const auto& c : cases) {
        SetUp();
        // The brain leaves the text alone, so a difference in the result comes from the spoken
        // correction. In the first case only the last sentence is erased.
        brain.transform = nullptr;
        host.current.inlineCommandsEnabled = c.enabled;
        std::vector<std::string> observed;
        engine->onInlineCommandDetected = [&](const std::string& command, const std::string&) {
            observed.push_back(command);
        };
        publish(c.recognized, true);
        EXPECT_EQ(*engine->currentText, c.result) << c.name;
        // The expected count follows from the row: an unchanged text means that no command was
        // reported, a changed one that exactly one was.
        EXPECT_EQ(observed.size(), std::string(c.result) == c.recognized ? 0u : 1u) << c.name;
    }
    EXPECT_EQ(log.sys("milk"), 0u) << "the system log never carries dictated text";
}

TEST_F(CleanupTest, DynamicPromptGathersTheDictationContext) {
    auto none = engine->buildDynamicPrompt();
    finish(none);
    EXPECT_EQ(none.result(), std::nullopt) << "nothing to say, browser or nothing in front";

    host.current.customDictionary = {"Dovren", "Kubernetes"};
    // "kubernetes" repeats a dictionary entry in another case and is missing from the expected
    // prompt, which lists only the other two.
    profile.boost = {"kubernetes", "Grafana", "Prometheus"};
    // Only the corrected forms enter the prompt. "Dovren" appears there a second time although the
    // dictionary already has it.
    autoLearning.corrections = {{"cube cuddle", "kubectl"}, {"dove ren", "Dovren"}};
    learning.phrases = {"deploy to staging", "roll back"};
    host.context.appCategory = AppCategory::terminal;
    append(tone(30'000));  // enough for the anchor to move and confirm the text
    publish(
        "so the prompt builder quotes a long confirmed sentence from its very end only, not "
        "this");
    auto full = engine->buildDynamicPrompt();
    finish(full);
    // The parts come in a fixed order: confirmed text, dictionary, boost, corrections, frequent
    // phrases, then the sentence for the application. The quote is the last 80 characters of the
    // text; it starts at a whole word and leaves out "so the".
    EXPECT_EQ(
        full.result(),
        std::optional<std::string>(
            "prompt builder quotes a long confirmed sentence from its very end only, not this "
            "Terms: Dovren, Kubernetes. Grafana, Prometheus kubectl, Dovren deploy to staging. "
            "roll back Technical commands and code."));
    // The prompt asks for phrases with a minimum frequency of 3, and for at most 5 of them.
    EXPECT_EQ(learning.requests.back(), (std::pair<int, int>{3, 5}));

    host.context = {"com.microsoft.vscode", "Code", AppCategory::textEditor};
    host.current.customDictionary.clear();
    profile.boost.clear();
    autoLearning.corrections.clear();
    learning.phrases.clear();
    engine->stopRecording();
    auto editor = engine->buildDynamicPrompt();
    finish(editor);
    ASSERT_TRUE(editor.result());
    // Only the ending is compared, so text quoted before it would not matter.
    EXPECT_TRUE(
        editor.result()->ends_with("Software development discussion with technical terms."));

    engine->setLanguage("hinglish");
    auto hinglish = engine->buildDynamicPrompt();
    finish(hinglish);
    // The whole prompt equals the constant. The editor is still the application in front, yet its
    // sentence is not added.
    EXPECT_EQ(hinglish.result(), std::optional<std::string>(kHinglishPrompt));
}

}  // namespace
}  // namespace dovren::testing_support
