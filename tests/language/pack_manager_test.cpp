/*
 * Runs the language pack manager against real folders: start-up, lookup, activation, install,
 * uninstall and loading from disk. Each fixture test gets its own temporary root, with the
 * manager's packs in one subfolder and most install sources built outside it, so an install has to
 * copy. Outcomes are checked through the log, the files on disk and the text that a looked-up pack
 * corrects. Uninstalling and failed installs are checked on disk as well as in memory, because the
 * two must agree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LanguageTestSupport.h"
#include "language/LanguagePackManager.h"

namespace dovren {
namespace {

namespace fs = std::filesystem;
using PackError = LanguagePackManager::PackError;
using testing_support::await;
using testing_support::LogLines;
using testing_support::readFile;
using testing_support::TemporaryFolder;
using testing_support::writeFile;

// The arguments are pasted in without escaping, so they must not hold quotes or backslashes. The
// same text is later compared with the installed copy.
std::string manifestFor(std::string_view code, std::string_view version = "1.0.0") {
    return R"({"languageCode":")" + std::string(code) + R"(","displayName":"Test","version":")" +
           std::string(version) + R"(","sizeBytes":10,"description":"d","isBundled":false})";
}

class PackManagerTest : public ::testing::Test {
  protected:
    fs::path packs() const { return root / "language_packs"; }

    // A pack folder outside the packs folder with one spelling correction.
    fs::path makeSource(std::string_view name, std::string_view code, std::string_view from,
                        std::string_view to, std::string_view version = "1.0.0") {
        // The folder is named by name while code goes only into the manifest, so several versions
        // of one language can lie side by side as sources.
        const fs::path source = root / "sources" / name;
        writeFile(source / "manifest.json", manifestFor(code, version));
        writeFile(source / "corrections" / "spelling.json",
                  R"({")" + std::string(from) + R"(":")" + std::string(to) + R"("})");
        return source;
    }

    std::string correctWith(const std::string& code, const std::string& text) {
        const auto pack = await(manager.getPackForLanguage(code));
        // A missing pack gives a marker text, so the test fails with a readable mismatch instead
        // of a null dereference.
        return pack ? await(pack->applyCorrections(text)) : "<no pack>";
    }

    std::string activeCode() {
        const auto pack = await(manager.activePack());
        return pack ? pack->languageCode() : "<none>";
    }

    TemporaryFolder root;
    LogLines log;
    // Declared last because its initializer uses root and log. Members are destroyed in reverse
    // order, so the manager also goes before the folder and the log. It exists before the test
    // body runs, which is why the start-up line is already logged.
    LanguagePackManager manager{root / "language_packs", log.sink()};
};

TEST_F(PackManagerTest, StartsWithTheCompiledInPacksAndTheCatalogue) {
    // Nothing else has created this folder; the manager's constructor does.
    EXPECT_TRUE(fs::is_directory(packs()));
    EXPECT_EQ(log.lines.front(),
              "LanguagePackManager: Initialized with built-in en-US + hi-IN packs");
    EXPECT_EQ(activeCode(), "en-US");

    const auto list = await(manager.listAvailablePacks());
    std::vector<std::string> codes;
    // Only the two compiled-in packs count as installed; the other six entries are just offered.
    for (const auto& info : list) {
        codes.push_back(info.manifest.languageCode);
        EXPECT_EQ(info.isInstalled,
                  info.manifest.languageCode == "en-US" || info.manifest.languageCode == "hi-IN");
        EXPECT_EQ(info.isActive, info.manifest.languageCode == "en-US");
        EXPECT_FALSE(info.downloadProgress);
        EXPECT_FALSE(info.manifest.downloadURL);
        EXPECT_EQ(info.manifest.version, "1.0.0");
    }
    // The list is sorted by code. The indexes below, and the [1] for en-GB in the install test,
    // depend on this order.
    EXPECT_EQ(codes, (std::vector<std::string>{"de-DE", "en-GB", "en-IN", "en-US", "es-ES", "fr-FR",
                                               "hi-IN", "ja-JP"}));
    // hi-IN is installed from the start but not marked as bundled, while en-US is. The flag
    // therefore does not tell whether a pack is installed.
    EXPECT_EQ(list[6].manifest.displayName, "Hindi");
    EXPECT_FALSE(list[6].manifest.isBundled);
    EXPECT_TRUE(list[3].manifest.isBundled);
    EXPECT_EQ(list[7].manifest.sizeBytes, 8000000);
    EXPECT_FALSE(await(manager.getDownloadProgress("en-US")));
}

TEST_F(PackManagerTest, FindsPacksByCodeOrLocaleCode) {
    struct Case {
        std::string code;
        std::string expected;
    };
    // A bare language such as "en" finds its pack, but case must match exactly. "fr-FR" is in the
    // list of offered packs and still gives nothing, because it is not installed.
    for (const auto& [code, expected] : std::vector<Case>{{"en", "en-US"},
                                                          {"en-US", "en-US"},
                                                          {"hi", "hi-IN"},
                                                          {"hi-IN", "hi-IN"},
                                                          {"auto", ""},
                                                          {"fr", ""},
                                                          {"fr-FR", ""},
                                                          {"EN", ""},
                                                          {"en-us", ""}}) {
        const auto pack = await(manager.getPackForLanguage(code));
        EXPECT_EQ(pack ? pack->languageCode() : "", expected) << code;
        EXPECT_EQ(await(manager.isPackAvailable(code)), !expected.empty()) << code;
    }
}

TEST_F(PackManagerTest, ActivatesPacksWithFallback) {
    // This call accepts a short code and falls back to en-US when no pack fits, without an error.
    await(manager.setActivePackForLanguage("hi"));
    EXPECT_EQ(activeCode(), "hi-IN");
    EXPECT_EQ(log.lines.back(), "LanguagePackManager: Active pack set to hi-IN");
    await(manager.setActivePackForLanguage("auto"));
    EXPECT_EQ(activeCode(), "en-US");
    EXPECT_EQ(log.lines.back(), "LanguagePackManager: No pack for 'auto', falling back to en-US");

    // Switching by setActivePack() is strict: it wants the full code, so "hi" throws although
    // lookup would find it, and the pack that was active stays active.
    await(manager.setActivePack("hi-IN"));
    EXPECT_EQ(log.lines.back(), "LanguagePackManager: Switched to hi-IN");
    try {
        await(manager.setActivePack("hi"));
        FAIL() << "no error";
    } catch (const PackError& error) {
        EXPECT_EQ(error.kind(), PackError::Kind::notInstalled);
        EXPECT_EQ(error.payload(), "hi");
    }
    EXPECT_EQ(activeCode(), "hi-IN");
}

TEST_F(PackManagerTest, InstallsAndUninstallsAFolderPack) {
    const auto source = makeSource("british", "en-GB", "colour", "color");
    await(manager.installPack(source));
    EXPECT_EQ(log.lines.back(), "LanguagePackManager: Installed en-GB v1.0.0");
    EXPECT_EQ(readFile(packs() / "en-GB.dvlang" / "manifest.json"), manifestFor("en-GB"));
    EXPECT_EQ(correctWith("en-GB", "colour"), "color");
    // Installing does not activate the new pack.
    EXPECT_EQ(activeCode(), "en-US");
    EXPECT_TRUE(await(manager.listAvailablePacks())[1].isInstalled);

    // A fresh manager sees the installed copy only after loading the packs folder.
    LogLines otherLog;
    LanguagePackManager restarted(packs(), otherLog.sink());
    EXPECT_FALSE(await(restarted.getPackForLanguage("en-GB")));
    await(restarted.loadInstalledPacks());
    EXPECT_TRUE(await(restarted.getPackForLanguage("en-GB")));
    EXPECT_EQ(otherLog.lines.back(), "LanguagePackManager: Loaded installed pack en-GB");

    // Removing the active pack must not leave the manager without one: en-US takes over.
    await(manager.setActivePack("en-GB"));
    await(manager.uninstallPack("en-GB"));
    EXPECT_EQ(log.lines.back(), "LanguagePackManager: Uninstalled en-GB");
    EXPECT_FALSE(fs::exists(packs() / "en-GB.dvlang"));
    EXPECT_FALSE(await(manager.getPackForLanguage("en-GB")));
    EXPECT_EQ(activeCode(), "en-US");

    // Removing a pack that was never installed is no error and is logged like a real removal, so
    // that log line does not prove a folder was deleted.
    await(manager.uninstallPack("xx-YY"));
    EXPECT_EQ(log.lines.back(), "LanguagePackManager: Uninstalled xx-YY");
}

TEST_F(PackManagerTest, ReplacesAnInstalledVersionOnlyWhenTheNewOneIsComplete) {
    await(manager.installPack(makeSource("v1", "en-GB", "colour", "color", "1.0.0")));
    await(manager.installPack(makeSource("v2", "en-GB", "favour", "favor", "2.0.0")));
    EXPECT_EQ(log.lines.back(), "LanguagePackManager: Installed en-GB v2.0.0");
    // The new version replaces the old table as a whole and is not merged with it: "colour" stays
    // because only version 1 corrected it.
    EXPECT_EQ(correctWith("en-GB", "colour favour"), "colour favor");
    // No folder of this name may be left behind, neither after a good install nor after the failed
    // one below.
    EXPECT_FALSE(fs::exists(packs() / ".en-GB.dvlang.installing"));

    // A source that cannot be copied whole (a pipe is no file to copy) leaves version 2 in
    // place, on disk and in memory.
    const auto broken = makeSource("v3", "en-GB", "theatre", "theater", "3.0.0");
    ASSERT_EQ(::mkfifo((broken / "zz-pipe").c_str(), 0600), 0);
    // The copy error reaches the caller as a filesystem_error and is not wrapped in a PackError.
    EXPECT_THROW(await(manager.installPack(broken)), fs::filesystem_error);
    // One word per version: "colour" would change under version 1 and "theatre" under version 3,
    // so changing only "favour" shows that version 2 is the one in use.
    EXPECT_EQ(correctWith("en-GB", "colour favour theatre"), "colour favor theatre");
    EXPECT_EQ(readFile(packs() / "en-GB.dvlang" / "manifest.json"), manifestFor("en-GB", "2.0.0"));
    EXPECT_FALSE(fs::exists(packs() / ".en-GB.dvlang.installing"));
}

TEST_F(PackManagerTest, AFolderPackMayReplaceACompiledInOne) {
    await(manager.installPack(makeSource("us", "en-US", "colour", "color")));
    // The short code leads to the folder pack too. Its single row changes "colour" and leaves
    // "dont" alone.
    EXPECT_EQ(correctWith("en", "colour dont"), "color dont");
    EXPECT_EQ(activeCode(), "en-US");  // still the compiled-in pack, made active at start
    // Refused by code: en-US cannot be uninstalled even while a folder pack is installed under
    // that name.
    EXPECT_THROW(await(manager.uninstallPack("en-US")), PackError);
    try {
        await(manager.uninstallPack("hi-IN"));
        FAIL() << "no error";
    } catch (const PackError& error) {
        EXPECT_EQ(error.kind(), PackError::Kind::cannotRemoveBuiltin);
    }
}

TEST_F(PackManagerTest, RejectsFoldersWithoutAUsableManifest) {
    fs::create_directories(root / "empty");
    try {
        await(manager.installPack(root / "empty"));
        FAIL() << "no error";
    } catch (const PackError& error) {
        EXPECT_EQ(error.errorDescription(), "Invalid language pack: No manifest.json found");
    }
    // This manifest is valid JSON but lacks the other required fields.
    writeFile(root / "bad" / "manifest.json", R"({"languageCode":"en-GB"})");
    EXPECT_THROW(await(manager.installPack(root / "bad")), PackError);
    EXPECT_FALSE(await(manager.getPackForLanguage("en-GB")));
}

// A language code names a folder: nothing outside the packs folder may be written or removed.
TEST_F(PackManagerTest, RefusesLanguageCodesThatAreNotPlainTags) {
    // Joined to the packs folder, "../victim" with the .dvlang ending would lead to this folder,
    // so its file shows whether an install or uninstall reached outside.
    writeFile(root / "victim.dvlang" / "keep.txt", "keep");
    writeFile(root / "keep.txt", "keep");
    // The first codes try to leave the packs folder by relative or absolute paths. The rest are
    // wrong in form: underscore, space, empty, a single letter, a hyphen at either end, a leading
    // digit.
    for (const std::string code : {"../victim", "..", "en/../../victim", "/tmp/x", "en_GB", "", "e",
                                   "en GB", "en-", "-en", "1a"}) {
        const auto source = root / "sources" / "evil";
        // Clears the previous round, so each manifest is tried in a fresh folder.
        fs::remove_all(source);
        writeFile(source / "manifest.json", manifestFor(code));
        try {
            await(manager.installPack(source));
            FAIL() << "installed " << code;
        } catch (const PackError& error) {
            EXPECT_EQ(error.errorDescription(), "Invalid language pack: Invalid language code");
        }
        // Uninstalling deletes a folder named after the code, so it has to refuse these codes as
        // well. The empty code is tried on install only.
        if (!code.empty()) {
            EXPECT_THROW(await(manager.uninstallPack(code)), PackError) << code;
        }
    }
    EXPECT_EQ(readFile(root / "victim.dvlang" / "keep.txt"), "keep");
    EXPECT_EQ(readFile(root / "keep.txt"), "keep");
    // Several parts are allowed, and a later part may be digits, as in "es-419", although a code
    // may not begin with one.
    for (const std::string code : {"en", "en-GB", "zh-Hant-TW", "es-419"}) {
        EXPECT_TRUE(isPlainLanguageTag(code)) << code;
    }
}

TEST_F(PackManagerTest, LoadingSkipsUnreadableAndForeignEntries) {
    // One good entry among bad ones: broken JSON, a code that is no plain tag, and a folder
    // without the .dvlang ending whose manifest is fine. They are skipped without an exception,
    // and the good packs still load.
    writeFile(packs() / "en-GB.dvlang" / "manifest.json", manifestFor("en-GB"));
    writeFile(packs() / "broken.dvlang" / "manifest.json", "{");
    writeFile(packs() / "evil.dvlang" / "manifest.json", manifestFor("../evil"));
    writeFile(packs() / "fr-FR.txt" / "manifest.json", manifestFor("fr-FR"));
    // The manifest's code decides, not the folder name, so this pack is found as de-DE.
    writeFile(packs() / "named-otherwise.dvlang" / "manifest.json", manifestFor("de-DE"));
    await(manager.loadInstalledPacks());
    EXPECT_TRUE(await(manager.getPackForLanguage("en-GB")));
    EXPECT_TRUE(await(manager.getPackForLanguage("de-DE")));
    EXPECT_FALSE(await(manager.getPackForLanguage("fr-FR")));
    EXPECT_FALSE(await(manager.getPackForLanguage("../evil")));
    EXPECT_EQ(activeCode(), "en-US");
}

TEST(PackManagerWithoutDataFolder, WorksWithTheCompiledInPacks) {
    LogLines log;
    // Without a packs folder, the compiled-in packs work, and loading and uninstalling return
    // without an error.
    LanguagePackManager manager(std::nullopt, log.sink());
    EXPECT_TRUE(await(manager.getPackForLanguage("hi")));
    await(manager.loadInstalledPacks());
    await(manager.uninstallPack("en-GB"));
    TemporaryFolder source;
    writeFile(source / "manifest.json", manifestFor("en-GB"));
    // The source is valid, so the failure comes from having nowhere to copy it. The pack must not
    // be registered in memory either.
    EXPECT_THROW(await(manager.installPack(source.path())), fs::filesystem_error);
    EXPECT_FALSE(await(manager.getPackForLanguage("en-GB")));
}

}  // namespace
}  // namespace dovren
