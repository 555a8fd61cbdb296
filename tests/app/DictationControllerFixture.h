/*
 * Sets up a dictation controller whose collaborators are all members of the test fixture, so a
 * test decides what the engine hears, lets the scheduler run and then reads what was inserted,
 * logged or kept in the history. Engine, state and controller share one ManualScheduler. The base
 * fixture answers commands from a small set of known phrases. The derived fixture points the same
 * command fake at adapters over a parser and an executor, and joins key synthesizer, pasteboard
 * and text field, so that keystrokes change a string the test can compare. A test calls start,
 * sets the engine's text, perhaps says a command, then calls stopAndFinish.
 */
#pragma once

// The dictation controller with fakes around it: a speech engine, inserter, text processor,
// command parser and executor, bar and alerts the tests drive; and the same controller with the
// application's own command parser and executor working on a fake text field.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ApplicationAdapters.h"
#include "app/AlertPresenter.h"
#include "app/AppState.h"
#include "app/DictationBarDisplay.h"
#include "app/DictationController.h"
#include "app/DictationEngine.h"
#include "app/FinalTextProcessor.h"
#include "app/SpokenCommands.h"
#include "app/TextInsertion.h"
#include "commands/CommandExecutor.h"
#include "commands/FakeTextField.h"
#include "commands/LLMService.h"
#include "commands/LocalTextProcessor.h"
#include "commands/RecordingTextEnhancer.h"
#include "commands/VoiceCommandParser.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/DiagnosticLog.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeHardwareInfo.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FakeSpellChecker.h"
#include "fakes/FakeSystemSounds.h"
#include "fakes/FakeWorkspace.h"
#include "records/ActionHistory.h"

using namespace std::chrono_literals;
using dovren::DictationController;
using dovren::DictationMode;
using dovren::core::Duration;
using dovren::core::Task;
using dovren::fakes::kBrowser;
using dovren::fakes::kEditor;
using dovren::fakes::kOwnWindow;
using dovren::platform::RunningApplication;
using Strings = std::vector<std::string>;

namespace {

// The speech engine: the test sets the transcript, how long the final pass takes and what it
// gives, and the texts of the forced command passes.
class FakeEngine final : public dovren::DictationEngine {
  public:
    explicit FakeEngine(dovren::core::ManualScheduler& scheduler) : scheduler_(scheduler) {}

    // The result of startRecording, copied into `recording` too, so a refused start also leaves
    // the engine not recording.
    bool startSucceeds = true;
    std::string text;
    Duration finalPassDuration = 0ns;
    // What the final pass publishes when it runs to its end; nothing leaves the text as it is.
    std::optional<std::string> finalText;
    // Each forced pass takes the front text. Once the queue is empty, a forced pass is still noted
    // in `calls` but leaves `text` as it was.
    std::deque<std::string> forcedTexts;
    // The order in which the controller called the engine. A final pass leaves two entries,
    // "finalize" when it begins and "finalized" when it ends, so calls made during the wait stand
    // between them.
    Strings calls;
    // Scheduler time of each forced pass, one entry for every "force" in `calls`.
    std::vector<Duration> forcedAt;
    bool recording = false;
    bool finalPassCompleted = false;

    std::string modelStateDescription() const override { return "ready"; }
    bool startRecording() override {
        calls.push_back("startRecording");
        recording = startSucceeds;
        return startSucceeds;
    }
    void stopRecording() override {
        calls.push_back("stopRecording");
        recording = false;
    }
    Task<void> finalizeTranscription() override {
        calls.push_back("finalize");
        // When the wait gives false, `finalText` is not published, yet `recording` is still
        // cleared and "finalized" still noted. `finalPassCompleted` is what tells the two endings
        // apart.
        finalPassCompleted = co_await dovren::core::sleepFor(scheduler_, finalPassDuration);
        if (finalPassCompleted && finalText) {
            text = *finalText;
        }
        recording = false;
        calls.push_back("finalized");
    }
    Task<void> forceTranscribeNow() override {
        calls.push_back("force");
        forcedAt.push_back(scheduler_.elapsed());
        if (!forcedTexts.empty()) {
            text = forcedTexts.front();
            forcedTexts.pop_front();
        }
        co_return;
    }
    Task<void> saveBufferState() override {
        calls.push_back("save");
        co_return;
    }
    Task<void> restoreBufferState() override {
        calls.push_back("restore");
        co_return;
    }
    void clearText() override {
        calls.push_back("clear");
        text.clear();
    }
    std::string currentText() const override { return text; }
    void setCurrentText(std::string value) override { text = std::move(value); }

  private:
    dovren::core::ManualScheduler& scheduler_;
};

class FakeInserter final : public dovren::TextInsertion {
  public:
    struct Insertion {
        std::string text;
        std::optional<std::int32_t> target;
        bool operator==(const Insertion&) const = default;
    };
    bool succeeds = true;
    // Failed attempts are recorded as well, so an entry here does not show that the text went in;
    // check `succeeds` or the field for that.
    std::vector<Insertion> insertions;
    // Where inserted text goes, when it goes somewhere.
    dovren::testing_support::FakeTextField* field = nullptr;

    Task<bool> insertText(std::string text, std::optional<std::int32_t> target) override {
        // Typing has to come before the record below, which moves `text` away.
        if (field && succeeds) {
            field->type(text);
        }
        insertions.push_back({std::move(text), target});
        co_return succeeds;
    }
};

class FakeTextProcessor final : public dovren::FinalTextProcessor {
  public:
    std::map<std::string, std::string> results;  // text -> cleaned; others unchanged
    Task<std::string> processText(std::string text) override {
        const auto it = results.find(text);
        co_return it == results.end() ? text : it->second;
    }
};

// Parser and executor in one object, which the fixture hands to the controller in both roles.
// `parser` and `executor` are meant to be set together, because the canned execute can only read
// commands made by the canned parse.
class FakeCommands final : public dovren::SpokenCommandParser,
                           public dovren::SpokenCommandExecutor {
  public:
    std::set<std::string> known = {"delete that", "make it formal"};
    bool executionSucceeds = true;
    Strings parsed;
    std::vector<std::pair<std::string, std::string>> executed;  // command, context
    // When set, the commands go to the application's own parser and executor.
    dovren::SpokenCommandParser* parser = nullptr;
    dovren::SpokenCommandExecutor* executor = nullptr;

    std::optional<dovren::SpokenCommand> parse(const std::string& text) override {
        // Noted before the text is looked up or passed on, so phrases that turn out to be no
        // command are listed too.
        parsed.push_back(text);
        if (parser) {
            return parser->parse(text);
        }
        if (!known.contains(text)) {
            return std::nullopt;
        }
        // The spoken text travels in `parsed` as a std::string; execute casts it back to fill
        // `executed`.
        return dovren::SpokenCommand{"Erase Last Words", std::nullopt, text};
    }
    Task<dovren::SpokenCommandOutcome> execute(const dovren::SpokenCommand& command,
                                               std::string context,
                                               std::string contextInField) override {
        if (executor) {
            // The context is copied here because the call below moves it away. On this path the
            // entry holds the command's display name, on the canned path the words that were
            // spoken.
            executed.emplace_back(command.displayName, context);
            co_return co_await executor
                ->execute(command, std::move(context), std::move(contextInField))
                .value();
        }
        // The cast throws std::bad_any_cast when `parsed` holds anything but a std::string, as it
        // may when a command comes from another parser.
        executed.emplace_back(std::any_cast<std::string>(command.parsed), std::move(context));
        co_return dovren::SpokenCommandOutcome{executionSucceeds};
    }
    bool worksOnDictationInField(const dovren::SpokenCommand& command) const override {
        return executor && executor->worksOnDictationInField(command);
    }
    void textInsertedElsewhere() override {
        if (executor) {
            executor->textInsertedElsewhere();
        }
    }
    Task<void> deselect() override {
        if (executor) {
            co_await executor->deselect();
        }
    }
};

class FakeBar final : public dovren::DictationBarDisplay {
  public:
    bool visible = false;
    // Counts the calls of show; hide does not lower it, so a bar shown twice and hidden once has 2
    // here.
    int shown = 0;
    void show() override {
        visible = true;
        ++shown;
    }
    void hide() override { visible = false; }
};

class FakeAlerts final : public dovren::AlertPresenter {
  public:
    std::size_t answer = 1;
    std::vector<dovren::AlertContent> shown;
    std::size_t runWarning(const dovren::AlertContent& alert) override {
        shown.push_back(alert);
        return answer;
    }
};

// The answer is a by-value parameter, so it lives in the coroutine's own frame and the task needs
// nothing from the lambda that started it.
Task<bool> answerWith(bool granted) {
    co_return granted;
}

class DictationControllerTest : public ::testing::Test {
  protected:
    // The starting point of every test: microphone permission given, editor and browser running,
    // the editor in front. A test that needs something else changes it before calling start.
    DictationControllerTest() {
        state.hasMicrophonePermission.set(true);
        workspace.running = {kEditor, kBrowser};
        workspace.frontmost = kEditor;
        controller.setDictationBar(&bar);
    }
    ~DictationControllerTest() override { std::filesystem::remove(logFile); }

    void start() {
        controller.startDictation();
        scheduler.runUntilIdle();
    }
    // Releases the key and lets the finalisation run to its end.
    void stopAndFinish() {
        controller.stopDictationAndInsert();
        scheduler.runAll();
    }
    void dictate(const std::string& text) {
        start();
        engine.text = text;
        stopAndFinish();
    }

    // Entries in the order the state holds them. A cancelled one is marked in its text, so "hello"
    // becomes "hello (cancelled)" and one comparison covers both text and flag.
    Strings history() const {
        Strings texts;
        for (const auto& entry : state.history.get()) {
            texts.push_back(entry.text + (entry.cancelled ? " (cancelled)" : ""));
        }
        return texts;
    }
    Strings logLines() const {
        std::ifstream in(logFile);
        Strings lines;
        for (std::string line; std::getline(in, line);) {
            // Drops the first 15 characters of a longer line: one of 20 characters keeps its last
            // 5, one of 15 or fewer is kept whole.
            lines.push_back(line.size() > 15 ? line.substr(15) : line);
        }
        return lines;
    }
    // Compares with whole lines as logLines cuts them, so `line` must be given without the dropped
    // characters and a mere part of a line does not match.
    bool logged(const std::string& line) const {
        const auto lines = logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    dovren::core::ManualScheduler scheduler;
    dovren::core::DefaultsStoreInMemory defaults;
    dovren::fakes::FakeHardwareInfo hardware;
    dovren::ActionHistory actionHistory;
    dovren::AppState state{dovren::AppState::Collaborators{scheduler, defaults, hardware, nullptr,
                                                           nullptr, nullptr, actionHistory}};
    FakeEngine engine{scheduler};
    FakeInserter inserter;
    FakeTextProcessor textProcessor;
    FakeCommands commands;
    dovren::fakes::FakeWorkspace workspace;
    dovren::fakes::FakePasteboard pasteboard;
    dovren::fakes::FakeSystemSounds sounds;
    FakeAlerts alerts;
    FakeBar bar;
    // Process id and test name keep tests that run at the same time in separate processes from
    // writing to one file. The destructor removes it.
    std::filesystem::path logFile =
        std::filesystem::temp_directory_path() /
        ("dictation-controller-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
    std::ostringstream console;
    dovren::core::DiagnosticLog log{logFile, console, console};
    bool microphoneGranted = false;
    int microphoneRequests = 0;
    // Looked up each time the controller asks, so erasing an id in the middle of a test makes that
    // process count as gone.
    std::set<std::int32_t> runningProcesses = {kEditor.processIdentifier,
                                               kBrowser.processIdentifier};
    // Declared last because it is built from the members above: it is constructed after them and
    // destroyed before them. A new collaborator belongs above this line.
    DictationController controller{DictationController::Collaborators{
        scheduler, state, engine, inserter, textProcessor, commands, commands, workspace,
        pasteboard, sounds, alerts, log,
        [this] {
            ++microphoneRequests;
            // `microphoneGranted` is read when the request is made; changing it later does not
            // alter a task already handed out.
            return answerWith(microphoneGranted);
        },
        [this](std::int32_t pid) { return runningProcesses.contains(pid); }, console}};
};

// The application's own command parser and executor behind the controller. The text field of
// the application in front answers the executor's keystrokes; no AI provider is set up, so
// rewrites are made on this computer.
class DictationControllerRewriteTest : public DictationControllerTest {
  protected:
    // The pointers are set before any test body runs, so parsing and executing both go to the
    // adapters from the first command on.
    DictationControllerRewriteTest() {
        commands.parser = &parserAdapter;
        commands.executor = &executorAdapter;
        field.attach(keys);
    }
    // Dictates "gonna be late", then says "make it formal" with the command key held.
    void dictateThenMakeItFormal() {
        // Returns with the command key still held and the scheduler not yet run again. The test
        // itself calls exitCommandMode and runs the scheduler, and can look at or change things in
        // between.
        start();
        engine.text = "gonna be late";
        controller.enterCommandMode();
        engine.forcedTexts = {"gonna be late make it formal"};
    }
    // Says the command with the command key held, while the transcript is `dictated`.
    void sayCommand(const std::string& dictated, const std::string& command) {
        engine.text = dictated;
        controller.enterCommandMode();
        // Filled only after enterCommandMode has returned, so a pass forced during that call would
        // find no text waiting. With nothing dictated the text begins with a blank, as in " make
        // it a heading".
        engine.forcedTexts = {dictated + " " + command};
        controller.exitCommandMode();
        scheduler.runAll();
    }

    dovren::fakes::FakeKeySynthesizer keys;
    dovren::testing_support::RecordingTextEnhancer enhancer;
    dovren::fakes::FakeSpellChecker spelling;
    dovren::LocalTextProcessor local{enhancer, spelling};
    dovren::fakes::FakeHttpClient http;
    dovren::fakes::FakeSecretStore secrets;
    dovren::LLMService llm{{http, secrets, defaults, local}};
    dovren::VoiceCommandParser parser{
        [] {
            return dovren::AppContext{"org.gnome.gedit", "Text Editor", {}};
        },
        dovren::commands::CommandLog::silent()};
    // Messages the executor reports, in order. A test expecting a clean run compares this with an
    // empty list.
    Strings errors;
    // Shares pasteboard, workspace, sounds and action history with the controller's fixture. The
    // text field uses that same pasteboard, so what one side copies the other can paste.
    dovren::CommandExecutor executor{
        {scheduler, keys, pasteboard, workspace, sounds, actionHistory, llm,
         [this](const std::string& message) { errors.push_back(message); }, [] { return true; },
         dovren::commands::CommandLog::silent(), &field}};
    dovren::VoiceCommandParserAdapter parserAdapter{parser};
    dovren::CommandExecutorAdapter executorAdapter{executor};
    dovren::testing_support::FakeTextField field{pasteboard};
};

}  // namespace
