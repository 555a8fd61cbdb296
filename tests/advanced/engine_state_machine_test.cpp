/*
 * Drives AdvancedCommandEngine through idle, listening, recognizing, confirming, executing,
 * follow-up and error on a clock that moves only when a test moves it. The fixture wires the
 * engine to fakes; enter() opens command mode, while say() hands in text and lets the scheduler
 * run until nothing is ready. Work that waits on time resumes only through advanceBy, so limits
 * can be pinned to the millisecond. Results are read back from the engine's state and history, the
 * executor's recorded calls, the cue names and the captured log. The history is newest first, the
 * executor's calls oldest first.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "advanced/AdvancedCommandEngine.h"
#include "advanced/CommandFeedbackSystem.h"
#include "advanced/ContextualCommandSuggester.h"
#include "advanced/IntentExecutorTarget.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeSpeechSynthesizer.h"
#include "fakes/FakeSystemSounds.h"
#include "platform/NotificationBus.h"
#include "platform/Workspace.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;
using enum CommandIntent;
using Kind = CommandState::Kind;

// The live executor's stand-in: records what it is asked and answers after a set time.
class RecordingExecutor final : public IntentExecutorTarget {
  public:
    explicit RecordingExecutor(core::Scheduler& scheduler) : scheduler_(scheduler) {}

    struct Call {
        ParsedVoiceCommand command;
        std::string context;
    };
    std::vector<Call> calls;
    // Read after the wait in execute, so a change made while a call is still running decides that
    // call's outcome too.
    bool answer = true;
    // Zero lets execute finish without a timer, so say() alone completes a command. A positive
    // value holds the command in its executing state until the test moves the clock that far.
    core::Duration executionTime{0};
    std::optional<std::string> selection;
    int selectionReads = 0;

    // The call is recorded before the sleep, so a test can see a command that has started but not
    // finished. The arguments are owned by the coroutine and moved into the record, which keeps
    // them valid across the suspension.
    core::Task<bool> execute(ParsedVoiceCommand command, std::string context) override {
        calls.push_back({std::move(command), std::move(context)});
        if (executionTime > core::Duration::zero()) {
            co_await core::sleepFor(scheduler_, executionTime);
        }
        co_return answer;
    }
    core::Task<std::optional<std::string>> getSelectedText() override {
        ++selectionReads;
        co_return selection;
    }

  private:
    core::Scheduler& scheduler_;
};

// Names one application as frontmost, which a test may swap between commands. The other workspace
// calls are inert: activation and settings report failure, and the activation handler is dropped.
class FrontmostApplication final : public platform::Workspace {
  public:
    std::optional<platform::RunningApplication> application;
    std::optional<platform::RunningApplication> frontmostApplication() override {
        return application;
    }
    std::int32_t currentProcessIdentifier() const override { return 1; }
    bool activateApplication(std::int32_t) override { return false; }
    core::Subscription onApplicationActivated(ActivationHandler) override { return {}; }
    bool openSettingsPane(platform::SettingsPane) override { return false; }
};

// Members are constructed in the order they are declared and destroyed in reverse. The engine is
// given references to the others, so it has to stay last: a new collaborator belongs above
// engine_.
class EngineTest : public ::testing::Test {
  protected:
    // The body runs after the members are built, so the engine already exists when the application
    // and the selection are set. It sees them because it asks for them later, when a command needs
    // them.
    EngineTest() {
        workspace_.application = platform::RunningApplication{42, "org.geany.Geany", "Geany"};
        executor_.selection = "SELECTED-PASSAGE";
    }

    void enter() {
        engine_.enterCommandMode();
        scheduler_.runUntilIdle();
    }
    // Passes one recognition result to the engine and runs whatever is ready. With an
    // executionTime set, the call returns while the command is still waiting on the clock and the
    // task handle goes out of scope; the tests that advance the clock afterwards rely on the
    // command still completing.
    void say(const std::string& text, bool isFinal = true) {
        auto task = engine_.processInput(text, isFinal);
        scheduler_.runUntilIdle();
    }
    Kind kind() const { return engine_.state->kind(); }
    std::vector<CommandIntent> historyIntents() const {
        std::vector<CommandIntent> intents;
        for (const auto& entry : engine_.commandHistory.get()) {
            intents.push_back(entry.command.intent);
        }
        return intents;
    }
    std::vector<VoiceCommandType> executedTypes() const {
        std::vector<VoiceCommandType> types;
        for (const auto& call : executor_.calls) {
            types.push_back(call.command.type);
        }
        return types;
    }

    core::ManualScheduler scheduler_;
    RecordingExecutor executor_{scheduler_};
    FrontmostApplication workspace_;
    CommandMacroSystem macros_{std::nullopt};
    ContextualCommandSuggester suggester_;
    fakes::FakeSystemSounds sounds_;
    fakes::FakeSpeechSynthesizer speech_;
    platform::NotificationBus bus_{scheduler_};
    CommandFeedbackSystem feedback_{sounds_, speech_, bus_};
    std::ostringstream log_;
    std::string recentText_ = "what was dictated";
    // The lambda reads recentText_ at the time of each call instead of keeping a copy, and log_
    // goes in by pointer so that tests can search what was written.
    AdvancedCommandEngine engine_{
        {scheduler_, executor_, workspace_, [this] { return recentText_; },
         NaturalLanguageCommandParser::shared(), macros_, suggester_, feedback_, &log_}};
};

// Construction itself counts as the first state change, hence generation 1 and one log line.
// Without enter(), final and partial text alike are ignored and the counter stays put.
TEST_F(EngineTest, StartsIdleWithOneStateChangeHandled) {
    EXPECT_EQ(kind(), Kind::idle);
    EXPECT_EQ(engine_.stateGeneration(), 1u);
    EXPECT_EQ(log_.str(), "AdvancedCommandEngine: State changed to idle\n");
    say("undo");
    say("hello", false);
    EXPECT_EQ(kind(), Kind::idle);
    EXPECT_TRUE(executor_.calls.empty());
    EXPECT_EQ(engine_.stateGeneration(), 1u);
}

TEST_F(EngineTest, EnteringListensPlaysTheCueAndOffersContextualSuggestions) {
    enter();
    EXPECT_EQ(kind(), Kind::listening);
    EXPECT_EQ(sounds_.names(), std::vector<std::string>{"Tink"});
    EXPECT_TRUE(engine_.commandStartTime());
    ASSERT_EQ(engine_.suggestions->size(), 5u);
    // fixGrammar leads because the selection has not been read at this point: the text editor
    // rules alone put it first, whereas a known selection would rank italic ahead of it.
    EXPECT_EQ(engine_.suggestions->front().intent, fixGrammar);

    // Entering again while already listening must not play the cue a second time.
    engine_.enterCommandMode();
    EXPECT_EQ(sounds_.names().size(), 1u);
}

TEST_F(EngineTest, PartialTextShowsTrimmedAndBlankTextChangesNothing) {
    enter();
    say("  hello  ", false);
    EXPECT_EQ(engine_.state.get(), CommandState::recognizing("hello"));
    EXPECT_TRUE(engine_.isProcessing.get());
    // The counter reveals any state change, even one that ends in an equal state, so comparing it
    // proves that blank final and blank partial text were both dropped.
    const auto generation = engine_.stateGeneration();
    say(" \n ", true);
    say("", false);
    EXPECT_EQ(engine_.stateGeneration(), generation);
}

// Follows one command from speech to follow-up: the number reaches the executor as the text "3",
// the selection goes along as context, and success adds the history entry, the last command and
// three follow-up suggestions.
TEST_F(EngineTest, ASureCommandRunsThenListensAgainAfterTheFollowUpWindow) {
    enter();
    say("Delete 3 words");
    ASSERT_EQ(executor_.calls.size(), 1u);
    EXPECT_EQ(executor_.calls[0].command.type, VoiceCommandType::eraseLastWords);
    EXPECT_EQ(executor_.calls[0].command.argument, "3");
    EXPECT_EQ(executor_.calls[0].context, "SELECTED-PASSAGE");
    EXPECT_EQ(kind(), Kind::awaitingFollowUp);
    // Tink comes from entering; the command itself adds Purr and Glass, in that order.
    EXPECT_EQ(sounds_.names(), (std::vector<std::string>{"Tink", "Purr", "Glass"}));
    EXPECT_FALSE(engine_.isProcessing.get());
    EXPECT_FLOAT_EQ(engine_.confidenceLevel.get(), 1.0f);

    const auto& entry = engine_.commandHistory->front();
    EXPECT_EQ(entry.command.rawText, "Delete 3 words");
    EXPECT_TRUE(entry.result.success);
    EXPECT_TRUE(entry.result.canUndo);
    EXPECT_EQ(entry.contextSnapshot, "SELECTED-PASSAGE");
    EXPECT_EQ(engine_.lastCommand()->intent, deleteWords);
    ASSERT_EQ(engine_.suggestions->size(), 3u);
    EXPECT_EQ(engine_.suggestions->front().reason, SuggestionReason::followUp);
    // The log names the intent and the confidence, not the spoken words.
    EXPECT_NE(log_.str().find("AdvancedCommandEngine: Executing deleteWords with confidence 1.0\n"),
              std::string::npos);

    // The follow-up window is exactly 500 ms: at 499 ms the engine still waits, and one more
    // millisecond returns it to listening.
    scheduler_.advanceBy(499ms);
    EXPECT_EQ(kind(), Kind::awaitingFollowUp);
    scheduler_.advanceBy(1ms);
    EXPECT_EQ(kind(), Kind::listening);
}

struct BandCase {
    std::string text;
    float confirmationThreshold;
    Kind expected;
};

// The threshold is inclusive: 0.8 against 0.8 runs, while 0.8 against 0.81 asks first. At the
// threshold of 0.7, a confidence of 0.5 still asks, but 0.1 is turned down with an error.
TEST_F(EngineTest, ConfidenceBandsDecideBetweenRunningAskingAndRejecting) {
    // "correct it" parses at 0.8, "coppy this" at 0.5, "purple elephants" at 0.1.
    const std::vector<BandCase> cases = {
        {"correct it", 0.8f, Kind::awaitingFollowUp},
        {"correct it", 0.81f, Kind::confirming},
        {"coppy this", 0.7f, Kind::confirming},
        {"purple elephants", 0.7f, Kind::error},
    };
    for (const auto& band : cases) {
        // Leaving and entering again gives each case a fresh start, so a confirmation left pending
        // by one phrase cannot affect the next.
        engine_.exitCommandMode();
        engine_.configure({.confirmationThreshold = band.confirmationThreshold});
        enter();
        say(band.text);
        EXPECT_EQ(kind(), band.expected) << band.text << " at " << band.confirmationThreshold;
    }
    EXPECT_EQ(engine_.state.get(), CommandState::error("Didn't understand: purple elephants"));
    EXPECT_EQ(sounds_.names().back(), "Basso");
}

// With the threshold at 0.9, a command parsed at 0.8 has to wait. The first confirmation runs it
// and clears the pending slot, so a second one finds nothing to run.
TEST_F(EngineTest, AConfirmedCommandRunsOnceAndOnlyOnce) {
    engine_.configure({.confirmationThreshold = 0.9f});
    enter();
    say("correct it");
    EXPECT_EQ(engine_.state.get(), CommandState::confirming("correct it"));
    EXPECT_EQ(sounds_.names().back(), "Morse");
    ASSERT_TRUE(engine_.pendingConfirmation());
    EXPECT_TRUE(executor_.calls.empty());

    auto confirmed = engine_.confirmCommand();
    scheduler_.runUntilIdle();
    EXPECT_EQ(executedTypes(), std::vector<VoiceCommandType>{VoiceCommandType::improveGrammar});
    EXPECT_FALSE(engine_.pendingConfirmation());
    auto again = engine_.confirmCommand();
    scheduler_.runUntilIdle();
    EXPECT_EQ(executor_.calls.size(), 1u);
}

// The confirmed command finishes, and is recorded, before the confirmation that started it. Newest
// first, that puts confirm ahead of fixGrammar, while lastCommand stays with the command that did
// the work.
TEST_F(EngineTest, ASpokenConfirmationRunsThePendingCommandInsideItsOwnEntry) {
    engine_.configure({.confirmationThreshold = 0.9f});
    enter();
    say("correct it");
    say("yes");
    EXPECT_EQ(historyIntents(), (std::vector<CommandIntent>{confirm, fixGrammar}));
    EXPECT_EQ(engine_.lastCommand()->intent, fixGrammar);
    EXPECT_EQ(kind(), Kind::awaitingFollowUp);
    scheduler_.advanceBy(500ms);
    EXPECT_EQ(kind(), Kind::listening);
}

// A cancellation is recorded as an intent of its own and clears the pending command without
// running it. "undo that" resembles the cancelling phrases but has to reach the executor as an
// undo.
TEST_F(EngineTest, SpokenCancellationsCancelAndUndoThatUndoes) {
    engine_.configure({.confirmationThreshold = 0.9f});
    for (const std::string phrase : {"cancel that", "never mind", "forget it"}) {
        engine_.exitCommandMode();
        enter();
        say("correct it");
        say(phrase);
        EXPECT_FALSE(engine_.pendingConfirmation()) << phrase;
        EXPECT_EQ(historyIntents().front(), cancel) << phrase;
    }
    EXPECT_TRUE(executor_.calls.empty());
    say("undo that");
    EXPECT_EQ(executedTypes(), std::vector<VoiceCommandType>{VoiceCommandType::undo});
}

// The current command is set by hand, so the test does not depend on the parser producing
// alternatives. The chosen entry keeps the original raw text but goes from 0.55 to 1.0, since the
// user picked it.
TEST_F(EngineTest, SelectingAnAlternativeRunsItAtFullConfidence) {
    enter();
    auto command = RecognizedCommand::make(help, 0.5f, "bolt it", {},
                                           {{bold, 0.6f, "Bold"}, {italic, 0.55f, "Italic"}});
    engine_.currentCommand.set(command);
    // With two alternatives the valid indexes are 0 and 1, so -1 and 2 lie just outside on either
    // side.
    for (const int index : {-1, 2}) {
        auto ignored = engine_.selectAlternative(index);
    }
    EXPECT_TRUE(executor_.calls.empty());
    auto selected = engine_.selectAlternative(1);
    scheduler_.runUntilIdle();
    // Comparing the whole list also shows that neither out-of-range call ran late, once the
    // scheduler had its turn.
    EXPECT_EQ(executedTypes(), std::vector<VoiceCommandType>{VoiceCommandType::makeItalic});
    const auto& entry = engine_.commandHistory->front().command;
    EXPECT_EQ(entry.rawText, "bolt it");
    EXPECT_FLOAT_EQ(entry.confidence, 1.0f);
}

TEST_F(EngineTest, AnErrorShowsForTwoSecondsUnlessTheStateMovesOn) {
    enter();
    say("purple elephants");
    const auto generation = engine_.stateGeneration();
    say("purple elephants");
    // Showing the same error again leaves an equal state, which is not counted as a change.
    EXPECT_EQ(engine_.stateGeneration(), generation);
    scheduler_.advanceBy(1999ms);
    EXPECT_EQ(kind(), Kind::error);
    scheduler_.advanceBy(1ms);
    EXPECT_EQ(kind(), Kind::listening);

    // The partial text arrives one second into the error. When the two seconds are up, the old
    // timer must notice that the state has moved on and leave recognizing alone.
    say("purple elephants");
    scheduler_.advanceBy(1s);
    say("more", false);
    scheduler_.advanceBy(5s);
    EXPECT_EQ(kind(), Kind::recognizing);
}

// Two kinds of failure: an intent the engine has no action for, which stops before the executor,
// and an executor that answers false. Both enter the history, but neither becomes the last
// command, so there is nothing to repeat.
TEST_F(EngineTest, FailuresAreRecordedAndExplained) {
    enter();
    say("make it a heading");
    EXPECT_EQ(engine_.state.get(), CommandState::error("Command not implemented"));
    EXPECT_NE(log_.str().find("Unhandled intent: heading"), std::string::npos);
    EXPECT_TRUE(executor_.calls.empty());

    executor_.answer = false;
    say("undo");
    EXPECT_EQ(engine_.state.get(), CommandState::error("Command failed"));
    EXPECT_EQ(historyIntents(), (std::vector<CommandIntent>{undo, heading}));
    EXPECT_FALSE(engine_.lastCommand());
}

// The count is checked before execution: 1000000 is above the limit of 100, so the user gets a
// message and no call is made.
TEST_F(EngineTest, HugeWordCountsAreRefusedWithoutReachingTheExecutor) {
    enter();
    say("delete 1000000 words");
    EXPECT_TRUE(executor_.calls.empty());
    EXPECT_EQ(engine_.state.get(),
              CommandState::error("At most 100 words can be erased at a time"));
}

TEST_F(EngineTest, ControlIntentsLeaveTheLastCommandAlone) {
    enter();
    say("new line");
    say("help");
    EXPECT_EQ(engine_.commandHistory->front().result.message, "Help displayed");
    say("again");
    // Read from the right: the first new line, help, the new line that "again" produced, then the
    // repeat itself, which is recorded after the command it ran. Help did not replace newLine as
    // the last command, otherwise it would have been repeated.
    EXPECT_EQ(historyIntents(), (std::vector<CommandIntent>{repeat_last, newLine, help, newLine}));
    EXPECT_EQ(engine_.lastCommand()->intent, newLine);
    EXPECT_EQ(executedTypes(), (std::vector<VoiceCommandType>{VoiceCommandType::newLine,
                                                              VoiceCommandType::newLine}));
}

// With nothing to repeat, the error cue plays but the state is not touched, so no error message
// takes the place of listening.
TEST_F(EngineTest, RepeatingWithoutALastCommandOnlySoundsAnError) {
    enter();
    const auto state = engine_.state.get();
    auto repeated = engine_.repeatLastCommand();
    scheduler_.runUntilIdle();
    EXPECT_EQ(engine_.state.get(), state);
    EXPECT_EQ(sounds_.names().back(), "Basso");
}

TEST_F(EngineTest, TheHistoryKeepsItsLimitNewestFirst) {
    engine_.configure({.maxHistorySize = 3});
    enter();
    for (const std::string text : {"new line", "undo", "redo", "select all"}) {
        say(text);
    }
    // Four commands against a limit of three push out the oldest, newLine.
    EXPECT_EQ(historyIntents(), (std::vector<CommandIntent>{selectAll, redo, undo}));
    // A negative limit must neither empty the history nor let it grow: after one more command
    // there are still three entries.
    engine_.configure({.maxHistorySize = -5});
    say("new line");
    EXPECT_EQ(engine_.commandHistory->size(), 3u);
}

// Leaving does not undo a command already handed to the executor. When it finishes a second later
// it is still recorded, but it must neither move the state away from idle nor play a cue after
// Pop.
TEST_F(EngineTest, LeavingDuringAnExecutionStaysIdle) {
    executor_.executionTime = 1s;
    enter();
    say("undo");
    EXPECT_EQ(kind(), Kind::executing);
    engine_.exitCommandMode();
    EXPECT_EQ(kind(), Kind::idle);
    EXPECT_EQ(sounds_.names().back(), "Pop");
    scheduler_.advanceBy(5s);
    EXPECT_EQ(kind(), Kind::idle);
    EXPECT_EQ(historyIntents(), std::vector<CommandIntent>{undo});
    EXPECT_EQ(sounds_.names().back(), "Pop");
}

// "new line" runs first so that there is a last command. The repeat is therefore refused because
// the engine is idle, and even the error cue stays silent.
TEST_F(EngineTest, StrayConfirmationsAndCancellationsDoNothingWhileIdle) {
    enter();
    say("new line");
    engine_.exitCommandMode();
    const auto generation = engine_.stateGeneration();
    const auto cues = sounds_.names().size();
    engine_.cancelCommand();
    auto confirmed = engine_.confirmCommand();
    auto repeated = engine_.repeatLastCommand();
    scheduler_.runUntilIdle();
    EXPECT_EQ(kind(), Kind::idle);
    EXPECT_EQ(engine_.stateGeneration(), generation);
    EXPECT_EQ(sounds_.names().size(), cues);
    EXPECT_EQ(executor_.calls.size(), 1u);
}

// A command or repeat that arrives during an execution is dropped, not queued. The final list
// holds a single redo, the one spoken after undo had finished.
TEST_F(EngineTest, ExecutionsNeverOverlap) {
    executor_.executionTime = 1s;
    enter();
    say("undo");
    say("redo");
    auto repeated = engine_.repeatLastCommand();
    scheduler_.runUntilIdle();
    EXPECT_EQ(executedTypes(), std::vector<VoiceCommandType>{VoiceCommandType::undo});
    scheduler_.advanceBy(1s);
    say("redo");
    scheduler_.advanceBy(1s);
    EXPECT_EQ(executedTypes(),
              (std::vector<VoiceCommandType>{VoiceCommandType::undo, VoiceCommandType::redo}));
}

// The first step runs at once and the second exactly 50 ms later. Each step gets its own history
// entry, carrying the macro's name instead of the spoken phrase, while the use count rises by one
// for the whole macro.
TEST_F(EngineTest, AMacroRunsEveryStepFiftyMillisecondsApart) {
    enter();
    say("Clean up");
    EXPECT_EQ(executedTypes(), std::vector<VoiceCommandType>{VoiceCommandType::fixSpelling});
    scheduler_.advanceBy(49ms);
    EXPECT_EQ(executor_.calls.size(), 1u);
    scheduler_.advanceBy(1ms);
    EXPECT_EQ(executedTypes(), (std::vector<VoiceCommandType>{VoiceCommandType::fixSpelling,
                                                              VoiceCommandType::improveGrammar}));
    // Another gap passes, so a step beyond the expected two would show up in the history.
    scheduler_.advanceBy(50ms);
    EXPECT_EQ(historyIntents(), (std::vector<CommandIntent>{fixGrammar, fixSpelling}));
    for (const auto& entry : engine_.commandHistory.get()) {
        EXPECT_EQ(entry.command.rawText, "Fix and Improve");
        EXPECT_FLOAT_EQ(entry.command.confidence, 1.0f);
    }
    EXPECT_EQ(macros_.macros->front().useCount, 1);
}

TEST_F(EngineTest, TheCodeCommentMacroEndsInAnIntentTheEngineDoesNotCarryOut) {
    enter();
    say("comment this");
    // One second is ample for gaps of 50 ms, yet short of the two seconds after which the error
    // would give way to listening.
    scheduler_.advanceBy(1s);
    EXPECT_EQ(engine_.state.get(), CommandState::error("Command not implemented"));
    EXPECT_EQ(historyIntents(), std::vector<CommandIntent>{codeBlock});
    EXPECT_TRUE(executor_.calls.empty());
}

// Leaving falls into the gap after the first step, so the second one must not start when its time
// comes.
TEST_F(EngineTest, LeavingStopsTheRestOfAMacro) {
    enter();
    say("clean up");
    engine_.exitCommandMode();
    scheduler_.advanceBy(1s);
    EXPECT_EQ(executor_.calls.size(), 1u);
    EXPECT_EQ(kind(), Kind::idle);
}

TEST_F(EngineTest, TheSelectionIsReadOnlyForCommandsThatUseItAndNeverInATerminal) {
    enter();
    say("undo");
    say("new line");
    EXPECT_EQ(executor_.selectionReads, 0);
    say("make it formal");
    EXPECT_EQ(executor_.selectionReads, 1);
    EXPECT_EQ(executor_.calls.back().context, "SELECTED-PASSAGE");

    workspace_.application = platform::RunningApplication{7, "org.gnome.Terminal", "Terminal"};
    say("bold");
    EXPECT_EQ(executor_.selectionReads, 1);
    // The empty context also proves that "bold" ran: had it not, the last call would still be the
    // one holding the selection.
    EXPECT_EQ(executor_.calls.back().context, "");
}

// States and commands carry user text, so each phrase takes a different route: partial, not
// understood, and waiting for confirmation. A partial text is logged by length only: "confidential
// plan" has 17 characters.
TEST_F(EngineTest, TheSystemLogNeverCarriesDictatedOrSelectedText) {
    engine_.configure({.confirmationThreshold = 0.9f});
    enter();
    say("confidential plan", false);
    say("confidential plan");
    say("correct it");
    say("make it formal");
    const auto text = log_.str();
    EXPECT_EQ(text.find("confidential"), std::string::npos) << text;
    EXPECT_EQ(text.find("SELECTED-PASSAGE"), std::string::npos) << text;
    EXPECT_EQ(text.find("correct it"), std::string::npos) << text;
    EXPECT_NE(text.find("recognizing(partial: 17 characters)"), std::string::npos) << text;
}

TEST_F(EngineTest, HelpListsEveryIntentByCategory) {
    // The local name hides the enumerator help that the using declaration brings in, so within
    // this test it means the returned table.
    const auto help = engine_.getHelp();
    EXPECT_EQ(help.size(), 8u);
    EXPECT_EQ(help.at(CommandCategory::textManipulation).front(), delete_);
    EXPECT_EQ(help.at(CommandCategory::textManipulation).size(), 9u);
    EXPECT_EQ(help.at(CommandCategory::custom), std::vector<CommandIntent>{macro});
}

// Checks both sources of suggestions, the contextual ones on entering and the follow-ups after a
// command. A negative count acts like zero in each.
TEST_F(EngineTest, NegativeSuggestionCountsOfferNothing) {
    engine_.configure({.suggestionCount = -2});
    enter();
    EXPECT_TRUE(engine_.suggestions->empty());
    say("undo");
    EXPECT_TRUE(engine_.suggestions->empty());
}

}  // namespace
}  // namespace dovren
