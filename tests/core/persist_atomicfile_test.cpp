/*
 * Tests replacing a file as a whole, reading it back with a status, and setting a damaged file
 * aside under a free name. Each test works in a new temporary folder and looks at the result from
 * outside, through contents, mode bits and the names left in the folder. Failures are provoked
 * with a file-size limit, a missing folder and a read-only folder, and after each failure that has
 * an earlier file, its content must still be there.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AtomicFile.h"

using namespace dovren::core;
namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "persist-atomic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // One test takes away the write permission of the folder. It is given back first, because
        // entries cannot be deleted from a folder that is not writable.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    static void put(const fs::path& file, const std::string& contents) {
        std::ofstream(file, std::ios::binary) << contents;
    }
    static std::string contentsOf(const fs::path& file) {
        const auto result = AtomicFile::read(file);
        EXPECT_EQ(result.status, AtomicFile::ReadStatus::ok) << file;
        return result.contents;
    }
    // Names in the folder, to check that no temporary file is left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator returns names in no fixed order, so they are sorted before they are
        // compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

// Reads the mode of the entry itself, without following a link, and includes the set-id and sticky
// bits.
mode_t modeOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0);
    return info.st_mode & 07777;
}

}  // namespace

TEST_F(AtomicFileTest, WritesNewFileWithTheRequestedMode) {
    const auto file = folder / "a.json";
    // No mode is passed here, so this also fixes the default: private to the owner.
    ASSERT_TRUE(AtomicFile::write(file, "{}"));
    EXPECT_EQ(contentsOf(file), "{}");
    EXPECT_EQ(modeOf(file), 0600u);

    const auto shared = folder / "b.txt";
    ASSERT_TRUE(AtomicFile::write(shared, "x", 0644));
    EXPECT_EQ(modeOf(shared), 0644u);
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.json", "b.txt"}));
}

TEST_F(AtomicFileTest, ReplacesContentAndTheLinkNotItsTarget) {
    const auto target = folder / "target";
    const auto link = folder / "link";
    put(target, "precious");
    fs::create_symlink(target, link);
    ASSERT_TRUE(AtomicFile::write(link, "new"));
    // The name must now belong to a regular file. Writing through the link would have kept the
    // link and changed the target.
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(contentsOf(link), "new");
    EXPECT_EQ(contentsOf(target), "precious");
}

TEST_F(AtomicFileTest, FailureMidwayLeavesTheOldContentAndNoTemporaryFile) {
    const auto file = folder / "doc.json";
    put(file, "old content");
    // A file-size limit makes the write fail part of the way through, as a full disk would.
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns an error that the code under test can handle.
    auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Lowers just the soft limit; the hard limit stays, so the old value can be restored without
    // special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // 100,000 bytes do not fit under the 4,096 byte limit. The limit and the signal handler are
    // put back before the first expectation, so output of the test program is not cut off as well.
    const bool written = AtomicFile::write(file, std::string(100'000, 'x'), 0600, &error);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(contentsOf(file), "old content");
    EXPECT_EQ(entries(), std::vector<std::string>{"doc.json"});
}

TEST_F(AtomicFileTest, FailsWithoutAFolderToWriteIn) {
    std::string error;
    EXPECT_FALSE(AtomicFile::write(folder / "missing" / "doc.json", "x", 0600, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AtomicFileTest, UnwritableFolderKeepsTheOldContent) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    }
    const auto file = folder / "doc.json";
    put(file, "old content");
    // Leaves reading and entering the folder but not creating names in it. The file itself is
    // still writable, so overwriting it in place would have succeeded; the expected failure shows
    // that a new entry in the folder is needed.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(AtomicFile::write(file, "new content"));
    EXPECT_EQ(contentsOf(file), "old content");
}

TEST_F(AtomicFileTest, ReadTellsMissingFromUnreadable) {
    EXPECT_EQ(AtomicFile::read(folder / "none").status, AtomicFile::ReadStatus::missing);
    EXPECT_EQ(AtomicFile::read(folder).status, AtomicFile::ReadStatus::failed);
    // No writer ever opens this FIFO, so the read has to report a failure without waiting for one.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(AtomicFile::read(folder / "fifo").status, AtomicFile::ReadStatus::failed);
}

TEST_F(AtomicFileTest, KeepAsideCopiesToAFreeCorruptName) {
    const auto file = folder / "defaults.json";
    put(file, "{broken");
    const auto first = AtomicFile::keepAside(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, folder / "defaults.json.corrupt");
    EXPECT_EQ(contentsOf(*first), "{broken");
    EXPECT_EQ(modeOf(*first), 0600u);
    EXPECT_EQ(contentsOf(file), "{broken") << "the original stays until its owner replaces it";

    // The same content again is not copied twice; different content gets the next name.
    EXPECT_EQ(AtomicFile::keepAside(file), first);
    put(file, "[also broken");
    const auto second = AtomicFile::keepAside(file);
    ASSERT_TRUE(second);
    // The plain suffix is taken by other content, so a number is added; the first copy must stay
    // as it was.
    EXPECT_EQ(*second, folder / "defaults.json.corrupt.1");
    EXPECT_EQ(contentsOf(*first), "{broken");
    EXPECT_EQ(contentsOf(*second), "[also broken");

    // With no file to copy there is no name to return, and the result is empty.
    EXPECT_FALSE(AtomicFile::keepAside(folder / "absent.json"));
}
