/*
 * Creates the application state over an in-memory store and over a real settings file, and checks
 * what it loads, repairs, writes back and tells the user. Loading happens in the constructor, so a
 * test prepares the store first, makes the state, and then looks at its observable fields, at the
 * store and at the notices. The file tests damage a stored document in a known way and expect the
 * loss to stay as small as possible. Many of them then open the file a second time, because a
 * repair must hold and its notice must not come back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "core/AtomicFile.h"
#include "core/DefaultsStoreInMemory.h"
#include "core/DefaultsStoreOnDisk.h"
#include "core/ManualScheduler.h"
#include "core/Paths.h"
#include "fakes/FakeHardwareInfo.h"
#include "records/ActionHistory.h"

using namespace std::chrono_literals;
using dovren::AppState;
using dovren::DictationEntry;
using dovren::HotkeyConfig;
using nlohmann::json;

namespace {

// One store serves the whole test, so a second state made from it stands for the next start of the
// application.
class AppStateTest : public ::testing::Test {
  protected:
    dovren::core::ManualScheduler scheduler;
    dovren::core::DefaultsStoreInMemory defaults;
    dovren::fakes::FakeHardwareInfo hardware;
    dovren::ActionHistory actionHistory;
    std::map<std::string, int> writes;
    // Counts the writes for each key. It is declared after the map and the store, so it is set up
    // once both exist and ends before either is destroyed.
    dovren::core::Subscription counter =
        defaults.onChange([this](const std::string& key) { ++writes[key]; });

    // Starts the write counts afresh, so they cover the creation of this state and what follows,
    // but not the test's own preparation of the store. What the creation prints to stderr is kept
    // for the tests that look for a message.
    std::unique_ptr<AppState> makeState() {
        writes.clear();
        ::testing::internal::CaptureStderr();
        auto state = std::make_unique<AppState>(collaborators());
        stderrDuringCreation = ::testing::internal::GetCapturedStderr();
        return state;
    }

    // The nulls leave the engine makers out. A test that needs them sets them on the returned
    // value before it makes the state.
    AppState::Collaborators collaborators() {
        return {scheduler, defaults, hardware, nullptr, nullptr, nullptr, actionHistory};
    }

    // The list is stored with the newest entry first, so "old 0" is the newest and the highest
    // number the oldest.
    void storeHistoryOf(int count) {
        std::vector<DictationEntry> entries;
        for (int i = 0; i < count; ++i) {
            entries.push_back(
                DictationEntry::make("old " + std::to_string(i), false, scheduler.wallNow()));
        }
        DictationEntry::saveHistory(defaults, entries);
    }

    std::string stderrDuringCreation;
};

}  // namespace

TEST_F(AppStateTest, CreatedWithNothingStored) {
    auto state = makeState();
    // The default hotkeys are used but not stored, as the write counts at the end of this test
    // show.
    EXPECT_EQ(state->hotkeys.get(), HotkeyConfig::defaults());
    EXPECT_TRUE(state->history->empty());
    EXPECT_EQ(state->settings->whisperModel, "base");
    EXPECT_FALSE(*state->hasMicrophonePermission);
    EXPECT_FALSE(*state->hasAccessibilityPermission);
    EXPECT_FALSE(*state->isDictating);
    EXPECT_FALSE(*state->isHandsFreeMode);
    EXPECT_FALSE(*state->isCommandModeActive);
    EXPECT_EQ(*state->dictationMode, dovren::DictationMode::normal);
    EXPECT_FALSE(state->errorMessage->has_value());
    EXPECT_FALSE(*state->showingError);
    EXPECT_TRUE(state->commandBuffer->empty());
    EXPECT_EQ(&state->actionHistory(), &actionHistory);
    // Asking for an executor that was not supplied throws, so a wrong setup shows up at the call.
    EXPECT_THROW(state->commandExecutor(), std::logic_error);

    // Only the first-launch settings are stored.
    EXPECT_EQ(writes, (std::map<std::string, int>{{"DovrenaSettings", 1}}));
}

TEST_F(AppStateTest, EnginesAreMadeAfterSettingsAndHistoryAudioFirst) {
    storeHistoryOf(3);
    std::vector<std::string> order;
    auto parts = collaborators();
    // The maker receives the state while it is still being constructed and may already read
    // history and settings. Making the engines earlier would give "audio with 0 entries" here.
    parts.makeAudioEngine = [&order](AppState& state) {
        order.push_back("audio with " + std::to_string(state.history->size()) + " entries, " +
                        state.settings->whisperModel);
        // An empty pointer is accepted; the test is about the order of the calls.
        return std::shared_ptr<dovren::AudioEngine>();
    };
    parts.makeTranscriptionEngine = [&order](AppState&) {
        order.push_back("transcription");
        return std::shared_ptr<dovren::TranscriptionEngine>();
    };
    ::testing::internal::CaptureStderr();
    AppState state(std::move(parts));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(order, (std::vector<std::string>{"audio with 3 entries, base", "transcription"}));
}

TEST_F(AppStateTest, LegacyHotkeysAreNormalisedAndWrittenBackOnce) {
    // An older list: hands-free on Option+Space, both stored in the legacy bits.
    std::vector<HotkeyConfig> legacy = HotkeyConfig::defaults();
    legacy[2].modifiers = 0x800;   // legacy Option
    // 0x1000 turns into the value the defaults already have, which is why the expected list below
    // differs from the defaults at index 2 alone.
    legacy[4].modifiers = 0x1000;  // legacy Control
    defaults.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(legacy));
    std::vector<HotkeyConfig> current = HotkeyConfig::defaults();
    current[2].modifiers = dovren::platform::modifier::option;

    auto state = makeState();
    EXPECT_EQ(state->hotkeys.get(), current);
    // Two entries changed, but the list is stored as a whole and once.
    EXPECT_EQ(writes["DovrenaHotkeys"], 1);
    EXPECT_EQ(defaults.get(HotkeyConfig::kStorageKey), HotkeyConfig::listToJson(current));

    // Now in the current form: read as is and not written again.
    auto again = makeState();
    EXPECT_EQ(again->hotkeys.get(), current);
    EXPECT_EQ(writes.count("DovrenaHotkeys"), 0u);
}

TEST_F(AppStateTest, StoredHotkeysAreKeptInStoredOrder) {
    // A list that differs from the defaults in length and order. It must not be sorted or filled
    // up with the missing default actions.
    const std::vector<HotkeyConfig> custom = {{"cancel", 53, 0, "Cancel", true},
                                              {"dictate", 61, 0, "Right Option", true}};
    defaults.set(HotkeyConfig::kStorageKey, HotkeyConfig::listToJson(custom));
    auto state = makeState();
    EXPECT_EQ(state->hotkeys.get(), custom);
    EXPECT_EQ(writes.count("DovrenaHotkeys"), 0u);
}

TEST_F(AppStateTest, UnreadableHotkeysFallBackAndAreKeptAside) {
    json stored = HotkeyConfig::listToJson(HotkeyConfig::defaults());
    // Damages one entry out of the list. The hotkeys are taken all together or not at all, so the
    // complete list falls back to the defaults.
    stored[1].erase("isEnabled");
    defaults.set(HotkeyConfig::kStorageKey, stored);

    auto state = makeState();
    EXPECT_EQ(state->hotkeys.get(), HotkeyConfig::defaults());
    // The fallback stays in memory: writing the defaults over the stored value would destroy what
    // might still be recovered.
    EXPECT_EQ(defaults.get(HotkeyConfig::kStorageKey), stored);  // left as it was
    EXPECT_FALSE(defaults.contains("DovrenaHotkeys.corrupt")) << "no key grows in the store";
    EXPECT_NE(stderrDuringCreation.find("Stored hotkeys are unreadable"), std::string::npos)
        << stderrDuringCreation;
}

TEST_F(AppStateTest, SaveHotkeysNormalisesAndStores) {
    auto state = makeState();
    auto list = state->hotkeys.get();
    list[0].modifiers = 0x100;
    // Setting the list does not normalise it; saveHotkeys does, and changes the list in memory as
    // well as the stored one. Here 0x100 becomes 0x100000 in both.
    state->hotkeys.set(list);
    state->saveHotkeys();
    EXPECT_EQ(state->hotkeys->at(0).modifiers, 0x100000u);
    EXPECT_EQ(HotkeyConfig::listFromJson(*defaults.get(HotkeyConfig::kStorageKey)),
              state->hotkeys.get());
}

TEST_F(AppStateTest, AddToHistoryCountsWordsAndStoresNewestFirst) {
    auto state = makeState();
    // Moves the clock away from the creation time, so the time stamp check below shows that an
    // entry takes the time at which it is added.
    scheduler.advanceBy(5s);
    state->addToHistory("", false);
    state->addToHistory("  two   words ", true);
    state->addToHistory("one\nword", false);

    const auto& history = state->history.get();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].text, "one\nword");
    // Words are separated by spaces here, and a run of spaces counts as one gap: "  two   words "
    // has 2 words, but a line break does not split, so "one\nword" has 1. An empty text is stored
    // too, with 0.
    EXPECT_EQ(history[0].wordCount, 1);
    EXPECT_EQ(history[1].wordCount, 2);
    EXPECT_TRUE(history[1].cancelled);
    EXPECT_EQ(history[2].wordCount, 0);
    EXPECT_EQ(history[2].timestamp, scheduler.wallNow());
    // One write for each addition, so a crash between two dictations loses none of the earlier
    // ones.
    EXPECT_EQ(writes["DovrenaHistory"], 3);
    EXPECT_EQ(DictationEntry::loadHistory(defaults).size(), 3u);
}

TEST_F(AppStateTest, HistoryCapTable) {
    struct Case {
        int stored;
        std::size_t afterLoad;
    };
    // The cap of 100 is applied when an entry is added, not when this store is loaded: 150 stored
    // entries all load, and the next addition cuts them to 100. With 99 the new entry still fits;
    // with 100 it pushes the oldest out.
    for (const Case c : {Case{99, 99}, Case{100, 100}, Case{150, 150}}) {
        storeHistoryOf(c.stored);
        auto state = makeState();
        ASSERT_EQ(state->history->size(), c.afterLoad);
        // Both texts are copied before the addition, since the vector they come from changes with
        // it.
        const std::string previousOldest = state->history->back().text;
        const std::string previousNewest = state->history->front().text;

        state->addToHistory("newest", false);
        const auto& history = state->history.get();
        EXPECT_EQ(history.size(), std::min<std::size_t>(c.stored + 1, 100)) << c.stored;
        EXPECT_EQ(history.front().text, "newest");
        EXPECT_EQ(history[1].text, previousNewest);
        // The old last entry is still last only if nothing had to be dropped, which means fewer
        // than 100 entries before.
        EXPECT_EQ(history.back().text == previousOldest, c.stored < 100) << c.stored;
        EXPECT_EQ(DictationEntry::loadHistory(defaults).size(), history.size());
    }
}

TEST_F(AppStateTest, UnreadableHistoryStartsEmptyAndSurvivesTheNextAddition) {
    // These braces make an object with the key "not", where the loader expects a list of entries.
    const json stored = {{"not", "a list"}};
    defaults.set(DictationEntry::kStorageKey, stored);

    auto state = makeState();
    EXPECT_TRUE(state->history->empty());
    state->addToHistory("fresh", false);
    // The addition stores a list of its own, so the next load finds a readable history again.
    EXPECT_EQ(DictationEntry::loadHistory(defaults).size(), 1u);
    EXPECT_FALSE(defaults.contains("DovrenaHistory.corrupt")) << "no key grows in the store";
}

TEST_F(AppStateTest, ShowErrorClearsThreeSecondsAfterTheLatestCall) {
    auto state = makeState();
    std::vector<bool> flags;
    auto watch = state->showingError.onChange([&flags](bool showing) { flags.push_back(showing); });

    state->showError("first");
    scheduler.advanceBy(2s);
    // The first reset is due at 3 s, the second at 5 s. The second call has to cancel the first
    // reset, or the new message would vanish after one second.
    state->showError("second");
    EXPECT_EQ(*state->errorMessage, "second");

    scheduler.advanceBy(1s);  // 3 s after the first call
    EXPECT_TRUE(*state->showingError);
    scheduler.advanceBy(2s - 1ms);
    EXPECT_TRUE(*state->showingError);
    scheduler.advanceBy(1ms);  // 3 s after the second call
    EXPECT_FALSE(*state->showingError);
    EXPECT_EQ(*state->errorMessage, "second");  // the message stays
    // The second call reports true again although the flag was already set, so an observer learns
    // of the new message too.
    EXPECT_EQ(flags, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(AppStateTest, PendingErrorResetDoesNotOutliveTheState) {
    auto state = makeState();
    // Measured after creation, so that anything the state scheduled for itself does not disturb
    // the comparison.
    const auto before = scheduler.pendingCount();
    state->showError("late");
    ASSERT_EQ(scheduler.pendingCount(), before + 1);
    state.reset();
    // The reset is cancelled with the state: it is dropped without the clock reaching its due
    // time, so it never runs on the destroyed state.
    scheduler.runAll();
    // The clock did not move, so there was no live task left for runAll to wait for.
    EXPECT_EQ(scheduler.elapsed(), 0s);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(AppStateShared, MadeOnceThenShared) {
    dovren::core::ManualScheduler scheduler;
    dovren::core::DefaultsStoreInMemory defaults;
    dovren::fakes::FakeHardwareInfo hardware;
    // Has to come before makeShared: the shared state belongs to the whole process, and once it
    // exists this call no longer throws.
    EXPECT_THROW(AppState::shared(), std::logic_error);
    ::testing::internal::CaptureStderr();
    AppState& made = AppState::makeShared({scheduler, defaults, hardware, nullptr, nullptr, nullptr,
                                           dovren::ActionHistory::shared()});
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(&AppState::shared(), &made);
    EXPECT_EQ(&made.actionHistory(), &dovren::ActionHistory::shared());
}

namespace {

// The application state made from a real settings file in a temporary folder.
class AppStateFromFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "app-state-file-XXXXXX").string();
        // mkdtemp writes the real name over the X characters, so the pattern must be a buffer that
        // can be changed.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // Asked for after the environment is set, because the path is derived from it. HOME is the
        // temporary folder too, which is why notices show the file as
        // ~/config/dovrena/defaults.json.
        file = *dovren::core::Paths::defaultsFile();
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // The document a user with these settings and three dictations has stored.
    std::string storedText() {
        // Goes through a real state and a real store, so the text has the exact form the
        // application writes and the tests need no hand-written copy of it.
        dovren::core::DefaultsStoreOnDisk store(file);
        // The temporary state stores the first-launch settings and ends with this statement;
        // settings is a copy that is changed and saved below.
        auto settings = AppState(collaborators(store)).settings.get();
        settings.language = "de";
        settings.playSounds = false;
        settings.customDictionary = {"Kubernetes", "Dovren"};
        settings.customAliases = {{"brb", "be right back"}};
        settings.save(store);
        std::vector<DictationEntry> entries;
        // Newest first, so "third dictation" is at index 0 of the stored list.
        for (const char* text : {"third dictation", "second dictation", "first dictation"}) {
            entries.push_back(DictationEntry::make(text, false, scheduler.wallNow()));
        }
        DictationEntry::saveHistory(store, entries);
        return dovren::core::AtomicFile::read(file).contents;
    }
    void write(const std::string& text) {
        // Goes around the store, so damaged content reaches the disk unchanged. The stream is a
        // temporary and closes at the end of the statement, before a store opens the file.
        std::ofstream(file, std::ios::trunc | std::ios::binary) << text;
    }

    AppState::Collaborators collaborators(dovren::core::DefaultsStore& store) {
        return {scheduler, store, hardware, nullptr, nullptr, nullptr, actionHistory};
    }
    std::vector<std::string> historyTexts(const AppState& state) {
        std::vector<std::string> texts;
        for (const auto& entry : state.history.get()) {
            texts.push_back(entry.text);
        }
        return texts;
    }

    std::filesystem::path root;
    std::filesystem::path file;
    dovren::core::ManualScheduler scheduler;
    dovren::fakes::FakeHardwareInfo hardware;
    dovren::ActionHistory actionHistory;
};

}  // namespace

TEST_F(AppStateFromFileTest, FileCutShortKeepsTheSettingsAndEntriesBeforeTheCutAndSaysSo) {
    const std::string text = storedText();
    // Cut inside the second history entry: the first survives; the settings come after the
    // history in the file and take the first-launch values.
    {
        // Keeps three characters of the text, so the file ends in "sec" within an open string. An
        // entry cut like this is dropped, not kept with half a text.
        write(text.substr(0, text.find("second dictation") + 3));
        dovren::core::DefaultsStoreOnDisk store(file);
        AppState state(collaborators(store));
        EXPECT_EQ(historyTexts(state), std::vector<std::string>{"third dictation"});
        // The stored value was "de"; "auto" is what a first launch gives.
        EXPECT_EQ(state.settings->language, "auto");
        ASSERT_EQ(state.notices->size(), 1u);
        EXPECT_EQ(state.notices->front().topic, dovren::UserNotice::kSettingsFileTopic);
        EXPECT_NE(state.notices->front().text.find("could be read: 1 history entry."),
                  std::string::npos)
            << "no settings were read: " << state.notices->front().text;
        EXPECT_NE(state.notices->front().text.find("~/config/dovrena/defaults.json.corrupt"),
                  std::string::npos)
            << state.notices->front().text;
        // The copy is the cut file byte for byte, taken before the repaired document replaced it.
        EXPECT_EQ(dovren::core::AtomicFile::read(file.string() + ".corrupt").contents,
                  text.substr(0, text.find("second dictation") + 3));
    }
    // Cut inside the settings, in the middle of the dictionary: the whole history, the fields
    // before the cut and the words before it.
    std::filesystem::remove(file.string() + ".corrupt");
    // The file now ends in an unfinished "Do. The closing quote in the search text matters:
    // without it the search would stop at an earlier key that begins with the same letters, such
    // as DovrenaHistory.
    write(text.substr(0, text.find("\"Dovren\"") + 3));
    dovren::core::DefaultsStoreOnDisk store(file);
    AppState state(collaborators(store));
    EXPECT_EQ(historyTexts(state),
              (std::vector<std::string>{"third dictation", "second dictation", "first dictation"}));
    // The word that was cut is left out, not kept as "Do".
    EXPECT_EQ(state.settings->customDictionary, std::vector<std::string>{"Kubernetes"});
    EXPECT_EQ(state.settings->language, "auto") << "comes after the cut";
    ASSERT_EQ(state.notices->size(), 1u);
    EXPECT_NE(state.notices->front().text.find(
                  "could be read: the settings stored there and 3 history entries."),
              std::string::npos)
        << state.notices->front().text;
}

// One value that cannot be read loses only itself: the settings and history entries around it
// are read, the user is told once what was left out, and the original file is kept aside.
TEST_F(AppStateFromFileTest, OneUnreadableValueLosesOnlyItself) {
    const std::string text = storedText();
    // Opening and closing brackets balance, so this is well-formed JSON and its depth of 60,000
    // nested lists is the one difficulty. Reading it by plain recursion could exhaust the stack.
    const std::string deep = std::string(60'000, '[') + std::string(60'000, ']');
    // Changes the first occurrence and works on a copy, so the cases stay independent. Searching
    // for "{" hits the opening brace of the document, which is how two cases below put a new key
    // in front of the others. A text that is not found makes replace throw, so a case cannot pass
    // undamaged.
    const auto replaced = [&text](const std::string& what, const std::string& by) {
        auto changed = text;
        changed.replace(changed.find(what), what.size(), by);
        return changed;
    };
    const std::vector<std::string> allEntries{"third dictation", "second dictation",
                                              "first dictation"};
    const std::vector<std::string> withoutSecond{"third dictation", "first dictation"};
    struct Case {
        const char* name;
        std::string stored;
        std::vector<std::string> history;
        std::map<std::string, std::string> aliases;
        // A part of the notice; the sentences around it are checked separately because they are
        // the same for all cases.
        std::string says;
    };
    // The loss is as small as the place allows. The two bytes \xff\xfe become one replacement
    // character each and the entry stays. A deep value beside an alias costs that alias alone. A
    // deep value in place of a history text costs that entry, since nothing worth keeping is left,
    // and its neighbours stay.
    const std::vector<Case> cases = {
        {"a history entry's text that is not UTF-8",
         replaced("second dictation", "second \xff\xfe dictation"),
         {"third dictation", "second \uFFFD\uFFFD dictation", "first dictation"},
         {{"brb", "be right back"}},
         "left out: characters in the history (replaced by \"\uFFFD\")."},
        {"a deep value inside customAliases",
         replaced(R"("brb":"be right back")", R"("brb":"be right back","deep":)" + deep),
         allEntries,
         {{"brb", "be right back"}},
         R"(left out: part of the setting "Custom Voice Command Aliases".)"},
        {"a deep value in one history entry",
         replaced(R"("second dictation")", deep),
         withoutSecond,
         {{"brb", "be right back"}},
         "left out: 1 history entry without a text."},
        {"a deep value under an unknown key",
         replaced("{", R"({"SomethingElse":)" + deep + ","),
         allEntries,
         {{"brb", "be right back"}},
         R"(left out: a value stored under "SomethingElse".)"},
        {"a deep value in the learned corrections",
         replaced("{", R"({"DovrenaLearnedCorrections":{"teh":"the","deep":)" + deep + "},"),
         allEntries,
         {{"brb", "be right back"}},
         "left out: some learned corrections."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the copy of the previous case, so the comparison below is made with this case's
        // own original.
        std::filesystem::remove(file.string() + ".corrupt");
        write(c.stored);
        dovren::core::DefaultsStoreOnDisk store(file);
        AppState state(collaborators(store));
        EXPECT_EQ(historyTexts(state), c.history);
        EXPECT_EQ(state.settings->language, "de");
        EXPECT_FALSE(state.settings->playSounds);
        EXPECT_EQ(state.settings->customDictionary,
                  (std::vector<std::string>{"Kubernetes", "Dovren"}));
        EXPECT_EQ(state.settings->customAliases, c.aliases);
        ASSERT_EQ(state.notices->size(), 1u);
        const auto& notice = state.notices->front().text;
        EXPECT_NE(notice.find(c.says), std::string::npos) << notice;
        EXPECT_NE(notice.find("Everything else was kept. The original file is kept as "
                              "~/config/dovrena/defaults.json.corrupt."),
                  std::string::npos)
            << notice;
        // The copy keeps the damage as well, so whatever was left out can still be recovered by
        // hand.
        EXPECT_EQ(dovren::core::AtomicFile::read(file.string() + ".corrupt").contents, c.stored);

        // Opens the same file as a restart would. No notice means the file was rewritten in a
        // readable form, and the equal contents mean the rewrite lost nothing more.
        dovren::core::DefaultsStoreOnDisk restarted(file);
        AppState again(collaborators(restarted));
        EXPECT_TRUE(again.notices->empty()) << "told once";
        EXPECT_EQ(historyTexts(again), c.history);
        EXPECT_EQ(again.settings->customAliases, c.aliases);
    }
}

// A setting or a history entry's field of the wrong type takes its default (a word count is
// counted again) alone, every entry keeps its text, the stored values are kept beside the file
// (never as keys inside it), and the user is told once, in the settings window's names.
TEST_F(AppStateFromFileTest, AWrongTypedValueIsRepairedAndToldOnce) {
    // Parsed once; each case damages its own copy, so the changes do not add up.
    const auto original = json::parse(storedText());
    const std::vector<std::string> allEntries{"third dictation", "second dictation",
                                              "first dictation"};
    struct Case {
        const char* name;
        // Puts values of the wrong type into a document that stays valid JSON. The file as a whole
        // can be read, so the repair concerns single fields.
        std::function<void(json&)> damage;
        std::string says;
        std::vector<std::string> copied;  // the keys whose values are kept beside the file
    };
    // The notice uses the labels of the settings window, not the stored keys: commandSensitivity
    // appears as "Detection Sensitivity". In the last case the word count of entry 0 and the time
    // stamp of entry 2 are damaged, which gives 2 history entries, and each key concerned gets a
    // copy file of its own.
    const std::vector<Case> cases = {
        {"a setting",
         [](json& d) {
             d["DovrenaSettings"]["commandSensitivity"] = "high";
             d["DovrenaSettings"]["uiComplexity"] = "expert";
         },
         "left out: the settings \"Detection Sensitivity\" and \"Mode (Simple or Power)\" (back "
         "to defaults). Everything else was kept. The values as they were stored are kept in "
         "~/config/dovrena/defaults.json.DovrenaSettings.corrupt. Check your settings in "
         "Dovren's settings window.",
         {"DovrenaSettings"}},
        {"a word count as text",
         [](json& d) { d["DovrenaHistory"][1]["wordCount"] = "three"; },
         "left out: details of 1 history entry (its text is kept). Everything else was kept. "
         "The values as they were stored are kept in "
         "~/config/dovrena/defaults.json.DovrenaHistory.corrupt.",
         {"DovrenaHistory"}},
        {"both",
         [](json& d) {
             d["DovrenaSettings"]["customAliases"] = 7;
             d["DovrenaHistory"][0]["wordCount"] = "two";
             d["DovrenaHistory"][2]["timestamp"] = nullptr;
         },
         "left out: the setting \"Custom Voice Command Aliases\" (back to its default) and "
         "details of 2 history entries (their texts are kept). Everything else was kept. The "
         "values as they were stored are kept in "
         "~/config/dovrena/defaults.json.DovrenaSettings.corrupt and "
         "~/config/dovrena/defaults.json.DovrenaHistory.corrupt.",
         {"DovrenaSettings", "DovrenaHistory"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copies are named after the key, so those of both keys have to go before the next
        // case.
        for (const char* key : {"DovrenaSettings", "DovrenaHistory"}) {
            std::filesystem::remove(file.string() + "." + key + ".corrupt");
        }
        auto document = original;
        c.damage(document);
        write(document.dump());
        {
            // The store and the state live in a block of their own, so the file is examined below
            // after both are gone.
            dovren::core::DefaultsStoreOnDisk store(file);
            AppState state(collaborators(store));
            EXPECT_EQ(state.settings->language, "de");
            EXPECT_EQ(historyTexts(state), allEntries);
            for (const auto& entry : state.history.get()) {
                // Each text has two words, so a damaged count that is counted again comes out as
                // 2, just like the intact ones.
                EXPECT_EQ(entry.wordCount, 2) << entry.text;
            }
            ASSERT_EQ(state.notices->size(), 1u);
            EXPECT_NE(state.notices->front().text.find(c.says), std::string::npos)
                << state.notices->front().text;
            for (const auto& key : c.copied) {
                const auto copy = file.string() + "." + key + ".corrupt";
                // The copy holds the complete value of the key, intact parts included, and is
                // compared as JSON because formatting does not matter here.
                EXPECT_EQ(json::parse(dovren::core::AtomicFile::read(copy).contents), document[key])
                    << copy;
            }
        }
        // Reads the file directly, since a store could hide an extra key that is in it.
        const auto rewritten = json::parse(dovren::core::AtomicFile::read(file).contents);
        for (const auto& [key, value] : rewritten.items()) {
            EXPECT_EQ(key.find(".corrupt"), std::string::npos) << "no key grows in the file";
        }
        dovren::core::DefaultsStoreOnDisk store(file);
        EXPECT_TRUE(AppState(collaborators(store)).notices->empty()) << "told once";
    }
}

// The process-wide store reads a long stored history only as far as the newest entries it keeps:
// what the next dictation writes back is what it would be had the whole list been read.
TEST_F(AppStateFromFileTest, ALongStoredHistoryIsReadAsFarAsItIsKept) {
    std::vector<DictationEntry> stored;
    for (int i = 0; i < 150; ++i) {
        stored.push_back(
            DictationEntry::make("entry " + std::to_string(i), false, scheduler.wallNow()));
    }
    {
        // Opened without list limits, so that all 150 entries really get into the file.
        dovren::core::DefaultsStoreOnDisk store(file);
        DictationEntry::saveHistory(store, stored);
    }
    // With the limits the list is already cut while the file is read, unlike in the cap table
    // above, where all 150 entries were loaded.
    dovren::core::DefaultsStoreOnDisk store(file,
                                            dovren::core::DefaultsStore::standardListLimits());
    AppState state(collaborators(store));
    ASSERT_EQ(state.history->size(), AppState::kMaxHistoryEntries);
    EXPECT_EQ(state.history->front(), stored.front());
    EXPECT_EQ(state.history->back(), stored[AppState::kMaxHistoryEntries - 1]);
    // Leaving out entries beyond the cap is not damage, so the user is not told.
    EXPECT_TRUE(state.notices->empty());

    state.addToHistory("newest", false);
    std::vector<DictationEntry> expected{state.history->front()};
    // The new entry and the first 99 stored ones make up the 100 that are kept.
    expected.insert(expected.end(), stored.begin(),
                    stored.begin() + AppState::kMaxHistoryEntries - 1);
    // Opened without limits again, so that entries beyond the cap would show up if they were still
    // in the file.
    dovren::core::DefaultsStoreOnDisk reread(file);
    EXPECT_EQ(DictationEntry::loadHistory(reread), expected);
}

TEST_F(AppStateFromFileTest, EverySettingsFileProblemBecomesANotice) {
    struct Case {
        const char* name;
        // Brings the settings path into the state to be tested, after the folder around it was
        // emptied.
        std::function<void()> arrange;
        std::string says;
    };
    // The second case puts a directory at the very path of the file. Nothing can be stored there,
    // so the notice says that changes last until the application quits, instead of naming a copy.
    const std::vector<Case> cases = {
        {"not JSON", [&] { write("settings?"); },
         "could not be read, so Dovren started with default settings and an empty history. The "
         "original file is kept as ~/config/dovrena/defaults.json.corrupt."},
        {"a folder", [&] { std::filesystem::create_directories(file); },
         "cannot use its settings file ~/config/dovrena/defaults.json (it is a folder). Changes "
         "to the settings and the history are kept only until Dovren quits."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the whole folder, since a case may leave a copy or a directory where the next
        // one needs a file.
        std::filesystem::remove_all(file.parent_path());
        std::filesystem::create_directories(file.parent_path());
        c.arrange();
        dovren::core::DefaultsStoreOnDisk store(file);
        AppState state(collaborators(store));
        ASSERT_EQ(state.notices->size(), 1u);
        EXPECT_NE(state.notices->front().text.find(c.says), std::string::npos)
            << state.notices->front().text;
    }
    // A good file: no notice.
    std::filesystem::remove_all(file.parent_path());
    // Called for the file it writes; the text is not needed. The folder was just removed, so this
    // also relies on the store creating it again.
    storedText();
    dovren::core::DefaultsStoreOnDisk store(file);
    EXPECT_TRUE(AppState(collaborators(store)).notices->empty());
}

TEST_F(AppStateTest, NoticesAreOnePerTopicNewestFirstAndWithdrawn) {
    auto state = makeState();
    int changes = 0;
    const auto counting = state->notices.onChange([&](const auto&) { ++changes; });
    state->postNotice({"a", "first"});
    state->postNotice({"b", "second"});
    state->postNotice({"a", "first"});  // already there
    // The third call has the same topic and text as a notice already there, so observers hear
    // nothing.
    EXPECT_EQ(changes, 2);
    // A known topic with a new text replaces the old notice and moves to the front; until now "b"
    // was first.
    state->postNotice({"a", "newer"});
    EXPECT_EQ(state->notices.get(),
              (std::vector<dovren::UserNotice>{{"a", "newer"}, {"b", "second"}}));
    state->withdrawNotice("b");
    // Withdrawing a topic that is not there is harmless and not reported. The 4 changes are two
    // new notices, one replacement and one withdrawal.
    state->withdrawNotice("absent");
    EXPECT_EQ(state->notices.get(), (std::vector<dovren::UserNotice>{{"a", "newer"}}));
    EXPECT_EQ(changes, 4);
}

// A raw control character in a history text (a NUL among them) is kept: the user is told the
// file was written again with nothing lost, never that something was left out.
TEST_F(AppStateFromFileTest, ARawControlCharacterInATextIsKeptAndSaidSo) {
    const std::string text = storedText();
    // JSON does not allow these characters unescaped inside a string, so the file is malformed
    // although its meaning is clear.
    for (const char control : {'\0', '\x01', '\t', '\n', '\x1f'}) {
        SCOPED_TRACE(int(control));
        std::filesystem::remove(file.string() + ".corrupt");
        auto stored = text;
        // Position 6 is right after "second". The form with a count and a character is needed for
        // the NUL, which would end a C string.
        stored.insert(stored.find("second dictation") + 6, 1, control);
        write(stored);
        dovren::core::DefaultsStoreOnDisk store(file);
        AppState state(collaborators(store));
        const auto kept = std::string("second") + control + " dictation";
        EXPECT_EQ(historyTexts(state),
                  (std::vector<std::string>{"third dictation", kept, "first dictation"}));
        EXPECT_EQ(state.settings->language, "de");
        ASSERT_EQ(state.notices->size(), 1u);
        // Compared in full, not by a part as in the other tests, so that no sentence about
        // something left out can slip in.
        EXPECT_EQ(state.notices->front().text,
                  "Dovren's settings file was not written correctly, but all of it could be read "
                  "and nothing was lost; Dovren has written it again. The original file is kept "
                  "as ~/config/dovrena/defaults.json.corrupt.");

        dovren::core::DefaultsStoreOnDisk restarted(file);
        AppState again(collaborators(restarted));
        EXPECT_TRUE(again.notices->empty()) << "told once";
        // The rewritten file has to carry the character in a form that reads back to the same
        // text.
        EXPECT_EQ(historyTexts(again)[1], kept);
    }
}
