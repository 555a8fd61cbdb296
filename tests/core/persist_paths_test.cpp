/*
 * Checks how Paths derives its folders from the environment, creates them, and writes a folder for
 * display. Each test starts with HOME on a fresh temporary folder and no XDG variables. The
 * environment belongs to the whole process, so these tests must not run side by side in one
 * process, and Paths has to look at the variables on each call. Asking for a folder also creates
 * it, which is why the disk is inspected right after.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Paths.h"

using namespace dovren::core;
namespace fs = std::filesystem;

namespace {

// A temporary home; every XDG variable is cleared, so the defaults under HOME apply unless a
// test sets one.
class PathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "persist-paths-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so it needs a buffer it may
        // change.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ::setenv("HOME", root.c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            ::unsetenv(name);
        }
    }
    void TearDown() override { fs::remove_all(root); }

    static mode_t modeOf(const fs::path& folder) {
        struct stat info {};
        EXPECT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so comparing
        // with 0700 rules those out too.
        return info.st_mode & 07777;
    }

    fs::path root;
};

}  // namespace

TEST_F(PathsTest, DefaultsLiveUnderHome) {
    EXPECT_EQ(Paths::home(), root);
    EXPECT_EQ(Paths::configDirectory(), root / ".config/dovrena");
    EXPECT_EQ(Paths::defaultsFile(), root / ".config/dovrena/defaults.json");
    EXPECT_EQ(Paths::applicationSupport(), root / ".local/share/Dovrena");
    EXPECT_EQ(Paths::cacheDirectory(), root / ".cache/dovrena");
    // Parents made on the way, such as .config and .local, must be private as well.
    for (const char* folder :
         {".config", ".config/dovrena", ".local", ".local/share/Dovrena", ".cache/dovrena"}) {
        EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
        EXPECT_EQ(modeOf(root / folder), 0700u) << folder;
    }
}

TEST_F(PathsTest, AbsoluteXdgVariablesWinAndRelativeOnesAreIgnored) {
    ::setenv("XDG_CONFIG_HOME", (root / "cfg").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    EXPECT_EQ(Paths::configDirectory(), root / "cfg/dovrena");
    EXPECT_EQ(Paths::applicationSupport(), root / "data/Dovrena");
    EXPECT_EQ(Paths::cacheDirectory(), root / ".cache/dovrena");
}

TEST_F(PathsTest, SubfoldersStayInsideApplicationSupport) {
    EXPECT_EQ(Paths::applicationSupportSubfolder("language_packs"),
              root / ".local/share/Dovrena/language_packs");
    EXPECT_EQ(modeOf(root / ".local/share/Dovrena/language_packs"), 0700u);
    EXPECT_EQ(Paths::applicationSupportSubfolder("a/b"), root / ".local/share/Dovrena/a/b");
    // The last text starts inside the folder but climbs out: a, back, then one above.
    for (const char* bad : {"", "/etc", "../escape", "a/../../b"}) {
        EXPECT_FALSE(Paths::applicationSupportSubfolder(bad)) << bad;
    }
}

TEST_F(PathsTest, AFileInTheWayIsNoFolder) {
    std::ofstream(root / ".cache") << "x";
    EXPECT_FALSE(Paths::cacheDirectory());
    EXPECT_FALSE(Paths::ensureDirectory(""));
}

TEST_F(PathsTest, RelativeHomeFallsBackToThePasswordEntry) {
    ::setenv("HOME", "not/absolute", 1);
    const auto home = Paths::home();
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->is_absolute());
}

TEST_F(PathsTest, FoldersAreShownAsTheUserWouldTypeThem) {
    struct Case {
        fs::path folder;
        std::string shown;
    };
    // The result ends in exactly one slash. The -other folder begins with the same characters as
    // the home but is not inside it, so it gets no tilde.
    const std::vector<Case> cases = {
        {root / ".local/share/Dovrena/models", "~/.local/share/Dovrena/models/"},
        {root / ".local/share/Dovrena/models/", "~/.local/share/Dovrena/models/"},
        {root, "~/"},
        {root / "a/../b", "~/b/"},
        {"/var/lib/models", "/var/lib/models/"},
        {root.string() + "-other/models", root.string() + "-other/models/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::folderForDisplay(c.folder), c.shown) << c.folder;
    }
}
