/*
 * Exercises the macro list from its built-in defaults through matching, editing, import and
 * storage in a JSON file. Each fixture test works in its own temporary folder, and building a
 * second system on the same path plays the part of a restart. What one system saves is thus what
 * the next one loads, with missing built-ins added after the stored entries. Several tests check
 * the absence of a file as closely as its contents, since loading the defaults and rejected
 * changes must not write. The damaged-file tests cover what is kept aside and when the stored
 * document may be replaced.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "advanced/CommandMacroSystem.h"
#include "advanced/IntentExecutor.h"
#include "core/AtomicFile.h"

namespace dovren {
namespace {

namespace fs = std::filesystem;
using Macro = CommandMacroSystem::Macro;
using MacroStep = CommandMacroSystem::MacroStep;
using enum CommandIntent;

// The subfolder for the macro file is not created in SetUp, so a test that finds the file knows
// that the system made both the folder and the file.
class MacroSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the trailing X characters in place, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/dovren-macros-XXXXXX";
        folder_ = mkdtemp(pattern);
        file_ = folder_ / "Dovrena" / "macros.json";
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::unique_ptr<CommandMacroSystem> makeSystem() {
        // The clock reads now_ at each call, so moving now_ forward also affects systems that
        // already exist. The lambda holds a pointer to the fixture, which must outlive the system.
        return std::make_unique<CommandMacroSystem>(file_, [this] { return now_; });
    }
    void writeFile(const std::string& contents) {
        // An output stream does not create folders, so the parent has to exist first. The
        // temporary stream closes at the end of its statement, which puts the contents on disk
        // before a system is built on them.
        fs::create_directories(file_.parent_path());
        std::ofstream(file_) << contents;
    }
    std::string readFile(const fs::path& path) const {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::vector<std::string> names(const std::vector<Macro>& macros) {
        std::vector<std::string> result;
        for (const auto& macro : macros) {
            result.push_back(macro.name);
        }
        return result;
    }
    // Returns a copy, so a test can edit the macro and pass it to updateMacro without touching the
    // live list. The name must be present, because the search result is dereferenced directly.
    static Macro find(const CommandMacroSystem& system, const std::string& name) {
        const auto& list = system.macros.get();
        return *std::find_if(list.begin(), list.end(),
                             [&](const Macro& macro) { return macro.name == name; });
    }

    fs::path folder_;
    fs::path file_;
    core::WallTime now_ = std::chrono::system_clock::now();
};

// Stored dates keep about a microsecond.
void expectSameMacros(const std::vector<Macro>& actual, const std::vector<Macro>& expected) {
    // Ends this helper on a size mismatch, so the loop cannot index past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        auto a = actual[i];
        auto b = expected[i];
        EXPECT_LT(std::chrono::abs(a.createdAt - b.createdAt), std::chrono::microseconds(10));
        EXPECT_LT(std::chrono::abs(a.updatedAt - b.updatedAt), std::chrono::microseconds(10));
        // Once both dates are known to be close enough, they are made identical. The equality
        // check below then compares every other field exactly without failing on rounding.
        a.createdAt = b.createdAt;
        a.updatedAt = b.updatedAt;
        EXPECT_EQ(a, b) << a.name;
    }
}

// The order counts as well as the names: tests compare this list with the whole macro list and
// index into it by position.
const std::vector<std::string> builtInNames = {"Fix and Improve", "Professional Email",
                                               "Quick Summary", "Start Fresh", "Code Comment"};

// The defaults are held in memory until something changes. Saving them at start would make an
// untouched installation look as if it had user data.
TEST_F(MacroSystemTest, FirstStartHoldsTheBuiltInsAndWritesNothing) {
    auto system = makeSystem();
    EXPECT_EQ(names(system->macros.get()), builtInNames);
    for (const auto& macro : system->macros.get()) {
        EXPECT_TRUE(macro.isEnabled);
        EXPECT_EQ(macro.useCount, 0);
    }
    EXPECT_FALSE(fs::exists(file_));
}

// Every built-in step but the code format and the simplification is an intent the engine
// carries out. The engine leaves those to the editor and the AI: such a step fails with the
// message the engine gives every intent outside its set, and the macro run says so.
TEST_F(MacroSystemTest, BuiltInStepsAreCarriedOutExceptTheCodeFormatAndSimplify) {
    for (const auto& macro : CommandMacroSystem::builtInMacros()) {
        for (const auto& step : macro.steps) {
            EXPECT_EQ(IntentExecutor::isCarriedOut(step.intent),
                      step.intent != codeBlock && step.intent != simplify)
                << macro.name << ": " << rawValue(step.intent);
        }
    }
    auto system = makeSystem();
    struct Row {
        std::string spoken;
        std::string name;
        std::vector<CommandIntent> intents;
    };
    // codeBlock and simplify stay in the matched macros even though the engine does not carry them
    // out. The match must return the complete step list and not a filtered one.
    const Row rows[] = {{"comment this", "Code Comment", {codeBlock}},
                        {"tldr please", "Quick Summary", {summarize, simplify}}};
    for (const auto& row : rows) {
        const auto macro = system->checkMacro(row.spoken);
        ASSERT_TRUE(macro) << row.spoken;
        EXPECT_EQ(macro->name, row.name);
        std::vector<CommandIntent> intents;
        for (const auto& step : macro->steps) {
            intents.push_back(step.intent);
        }
        EXPECT_EQ(intents, row.intents);
    }
    // The delay belongs to the step itself and is kept on the last step too, where no further step
    // follows.
    EXPECT_EQ(find(*system, "Quick Summary").steps.back().delayAfter, 100);
}

TEST_F(MacroSystemTest, ATriggerMatchCountsTheUseAndSaves) {
    auto system = makeSystem();
    const auto created = find(*system, "Fix and Improve").updatedAt;
    // The clock stands still unless a test moves it. Without this step the new updatedAt would
    // equal the old one and the comparison below would fail.
    now_ += std::chrono::seconds(30);
    // Surrounding blanks, the line break and capitals must not matter: this has to match the
    // trigger "clean up".
    const auto result = system->checkMacro("  Clean Up \n");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name, "Fix and Improve");
    ASSERT_EQ(result->steps.size(), 2u);
    EXPECT_EQ(result->steps[0].intent, fixSpelling);
    EXPECT_EQ(result->steps[1].intent, fixGrammar);
    EXPECT_EQ(find(*system, "Fix and Improve").useCount, 1);
    EXPECT_GT(find(*system, "Fix and Improve").updatedAt, created);
    ASSERT_TRUE(fs::exists(file_));
    // The mask limits the comparison to the permission bits for owner, group and others. The file
    // must be readable and writable by its owner and closed to everyone else.
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    auto reloaded = makeSystem();
    expectSameMacros(reloaded->macros.get(), system->macros.get());
}

TEST_F(MacroSystemTest, TriggersMatchWhenMoreThanEightyFivePercentSimilar) {
    struct Case {
        std::string utterance;
        bool matches;
    };
    // The cases sit on both sides of the limit. Measured as one minus the edits over the longer
    // length, "polishh" against "polish" gives 1 - 1/7, about 0.857, and passes, while "polis"
    // gives 1 - 1/6, about 0.833, and fails. "clean upp" gives 1 - 1/9, about 0.889. Empty input
    // must match nothing.
    for (const auto& [utterance, matches] : std::vector<Case>{{"polishh", true},
                                                              {"polis", false},
                                                              {"clean upp", true},
                                                              {"POLISH", true},
                                                              {"", false},
                                                              {"something else", false}}) {
        // A match saves the list, so later rounds start from the file of earlier ones. That
        // changes use counts but not triggers, and only the match itself is checked here.
        auto system = makeSystem();
        EXPECT_EQ(system->checkMacro(utterance).has_value(), matches) << utterance;
    }
}

TEST_F(MacroSystemTest, DisabledMacrosNeverMatchUntilEnabledAgain) {
    auto system = makeSystem();
    const auto id = find(*system, "Start Fresh").id;
    system->toggleMacro(id);
    EXPECT_FALSE(system->checkMacro("start fresh"));
    // A disabled macro also drops out of the most-used list, leaving four of the five built-ins
    // even though the limit is ten.
    EXPECT_TRUE(system->getMostUsedMacros(10).size() == 4u);
    system->toggleMacro(id);
    EXPECT_TRUE(system->checkMacro("start fresh"));
}

TEST_F(MacroSystemTest, AMacroFromTheFileComesBeforeTheBuiltInsAndWinsASharedTrigger) {
    {
        auto system = makeSystem();
        // A new macro goes to the end of the list, behind the built-in that already owns "clean
        // up". Rewriting the file below is what moves it to the front.
        system->createMacro("Mine", {"clean up"}, {{undo, {}, 0}}, "");
    }
    std::string contents = readFile(file_);
    auto list = nlohmann::json::parse(contents);
    // Keep only the user's macro in the file: the built-ins come after it at the next start.
    nlohmann::json mine = nlohmann::json::array();
    for (const auto& element : list) {
        if (element["name"] == "Mine") {
            mine.push_back(element);
        }
    }
    writeFile(mine.dump());
    auto system = makeSystem();
    EXPECT_EQ(system->macros.get().front().name, "Mine");
    // Both macros match the phrase equally well, so the earlier position in the list decides.
    EXPECT_EQ(system->checkMacro("clean up")->name, "Mine");
}

TEST_F(MacroSystemTest, MostUsedSortsStablyAndClampsTheLimit) {
    auto system = makeSystem();
    // The counts go to the first four built-ins in order. "Fix and Improve" and "Quick Summary"
    // tie at 5 and must keep their list order, followed by "Professional Email" with 2.
    const std::vector<std::int64_t> counts = {5, 2, 5, 0};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // This is a copy; the change takes effect through updateMacro, which finds the entry by
        // its identifier. Indexing by position in the next round relies on an update leaving the
        // order alone.
        auto macro = system->macros.get()[i];
        macro.useCount = counts[i];
        system->updateMacro(macro);
    }
    EXPECT_EQ(names(system->getMostUsedMacros(3)),
              (std::vector<std::string>{"Fix and Improve", "Quick Summary", "Professional Email"}));
    // Zero and negative limits both give an empty list. A negative value converted straight to an
    // unsigned size would instead ask for a huge number of entries.
    EXPECT_TRUE(system->getMostUsedMacros(0).empty());
    EXPECT_TRUE(system->getMostUsedMacros(-3).empty());
}

TEST_F(MacroSystemTest, ImportAddsNewNamesOnceWithFreshIdentifiers) {
    auto system = makeSystem();
    auto fresh = Macro::make("Fresh", {"fresh"}, {{newLine, {}, 0}}, "", now_);
    auto clash = Macro::make("Start Fresh", {"x"}, {}, "", now_);
    auto again = Macro::make("Fresh", {"other"}, {}, "", now_);
    CommandMacroSystem other(std::nullopt);
    // Setting the list directly puts two macros named "Fresh" into one document, next to a name
    // that the importing system already holds.
    other.macros.set({fresh, clash, again});
    const auto document = other.exportMacros();
    ASSERT_TRUE(document);

    // Only the first "Fresh" is added. "Start Fresh" clashes with a built-in, and the second
    // "Fresh" clashes with the one just imported, so names must also be checked against entries
    // added during the same import.
    EXPECT_EQ(system->importMacros(*document), 1);
    const auto& last = system->macros.get().back();
    EXPECT_EQ(last.name, "Fresh");
    EXPECT_EQ(last.triggerPhrases, std::vector<std::string>{"fresh"});
    // The imported macro gets a new identifier, so importing a document cannot bring in an
    // identifier that is already in use.
    EXPECT_NE(last.id, fresh.id);
    EXPECT_TRUE(fs::exists(file_));
}

TEST_F(MacroSystemTest, ImportOfABrokenDocumentChangesNothing) {
    auto system = makeSystem();
    auto document = nlohmann::json::parse(*system->exportMacros());
    document[0].erase("useCount");
    // The new name matters: under its old name the entry would be skipped as a duplicate, and a
    // result of 0 would say nothing about the missing field. The other four names already exist
    // and add nothing in any case.
    document[0]["name"] = "Renamed";
    const auto before = system->macros.get();
    EXPECT_EQ(system->importMacros(document.dump()), 0);
    EXPECT_EQ(system->importMacros("not json"), 0);
    EXPECT_EQ(system->macros.get(), before);
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(MacroSystemTest, DeletedBuiltInsComeBackAtTheNextStart) {
    {
        auto system = makeSystem();
        auto fresh = find(*system, "Start Fresh");
        // The use count marks this copy. Finding 0 after the restart shows that the built-in was
        // created anew and not restored from the saved entry.
        fresh.useCount = 7;
        system->updateMacro(fresh);
        system->deleteMacro(fresh.id);
        EXPECT_EQ(names(system->macros.get()).size(), 4u);
        EXPECT_TRUE(fs::exists(file_));
    }
    auto system = makeSystem();
    EXPECT_EQ(find(*system, "Start Fresh").useCount, 0);
}

TEST_F(MacroSystemTest, UpdatingAnUnknownMacroChangesAndWritesNothing) {
    auto system = makeSystem();
    const auto before = system->macros.get();
    // The new macro has an identifier that the list does not contain. An update must not turn into
    // an insertion, and neither call may save when nothing was found.
    system->updateMacro(Macro::make("Ghost", {}, {}, "", now_));
    system->toggleMacro(core::Uuid::random());
    EXPECT_EQ(system->macros.get(), before);
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(MacroSystemTest, TheFileFormatRoundTrips) {
    auto system = makeSystem();
    auto created = system->createMacro("Again", {"once more"},
                                       {{repeat_last, {{"count", "2"}}, 12.5}}, "Repeat it");
    const auto document = nlohmann::json::parse(readFile(file_));
    ASSERT_TRUE(document.is_array());
    // New macros are appended, so the one just created is the last element.
    const auto& stored = document.back();
    EXPECT_EQ(stored["id"], created.id.toString());
    // Steps store the raw value of the intent, "repeat", and not the case name repeat_last.
    // Changing a raw value would make stored macros unreadable.
    EXPECT_EQ(stored["steps"][0]["intent"], "repeat");
    EXPECT_EQ(stored["steps"][0]["parameters"]["count"], "2");
    // A fractional delay must survive as it is; storing it as an integer would turn 12.5 into 12.
    EXPECT_EQ(stored["steps"][0]["delayAfter"], 12.5);
    EXPECT_TRUE(stored["createdAt"].is_number());
    EXPECT_TRUE(stored["useCount"].is_number_integer());

    auto reloaded = makeSystem();
    expectSameMacros(reloaded->macros.get(), system->macros.get());
}

TEST_F(MacroSystemTest, AnUnreadableFileIsKeptAsideAndGivesTheBuiltIns) {
    writeFile("{ this is not a macro list");
    auto system = makeSystem();
    EXPECT_EQ(names(system->macros.get()), builtInNames);
    // The copy must hold the damaged text unchanged, so that its contents can still be recovered
    // by hand.
    const auto kept = fs::path(file_.string() + ".corrupt");
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(readFile(kept), "{ this is not a macro list");
    // The cleaned list replaced the damaged document, so the next start copies nothing aside.
    makeSystem();
    EXPECT_FALSE(fs::exists(file_.string() + ".corrupt.1"));
}

TEST_F(MacroSystemTest, AFileThatCannotBeReadNorKeptAsideIsNeverReplaced) {
    // A folder where the file should be: it cannot be read as a file nor copied aside.
    fs::create_directories(file_ / "inside");
    // Confirms that the setup produces a failed read and not a missing file. A missing file is the
    // ordinary first start, where saving is allowed.
    ASSERT_EQ(core::AtomicFile::read(file_).status, core::AtomicFile::ReadStatus::failed);
    auto system = makeSystem();
    EXPECT_EQ(names(system->macros.get()), builtInNames);
    system->createMacro("Mine", {"mine"}, {}, "");
    // The session goes on in memory: the new macro can be matched although it cannot be stored.
    EXPECT_TRUE(system->checkMacro("mine"));
    // The nested folder is still there, which shows that createMacro did not put a file in place
    // of what could not be read.
    EXPECT_TRUE(fs::is_directory(file_ / "inside"));
}

TEST_F(MacroSystemTest, OneBadEntrySkipsOnlyThatEntry) {
    {
        auto system = makeSystem();
        system->createMacro("Good", {"good"}, {{bold, {}, 0}}, "");
        system->createMacro("Bad", {"bad"}, {{italic, {}, 0}}, "");
    }
    auto document = nlohmann::json::parse(readFile(file_));
    for (auto& element : document) {
        if (element["name"] == "Bad") {
            // Intent names are matched with exact case, so "Italic" is unknown while "italic"
            // would load. The document stays valid JSON and only this one entry is unusable.
            element["steps"][0]["intent"] = "Italic";
        }
    }
    writeFile(document.dump());
    auto system = makeSystem();
    const auto loaded = names(system->macros.get());
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), "Good"), loaded.end());
    EXPECT_EQ(std::find(loaded.begin(), loaded.end(), "Bad"), loaded.end());
    // Five built-ins plus "Good". This is more lenient than an import, where one broken entry
    // rejects the document.
    EXPECT_EQ(loaded.size(), 6u);
    // The dropped entry survives in the copy kept aside, because the cleaned list no longer
    // contains it.
    EXPECT_TRUE(fs::exists(file_.string() + ".corrupt"));
}

TEST_F(MacroSystemTest, WithoutADataFolderMacrosLiveInMemoryOnly) {
    // An empty path switches storage off, while creating and matching macros work as usual.
    CommandMacroSystem system(std::nullopt);
    system.createMacro("Mine", {"mine"}, {}, "");
    EXPECT_TRUE(system.checkMacro("mine"));
    EXPECT_FALSE(system.storageFile());
}

}  // namespace
}  // namespace dovren
