/*
 * Exercises the diagnostic log against real files: line format, prefixes and echoes of the
 * writers, rotation, refusal of unsuitable files, concurrent writes, default location and masking
 * of user text. The fixture gives each of its tests a new temporary folder and a log whose echo
 * and error output go to string streams, so a test can compare the file with both streams. Tests
 * outside the fixture change process-wide state, such as TZ, HOME, XDG_STATE_HOME, the shared log
 * or the user-text switch, and set it back at the end because later tests run in the same process.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/AtomicFile.h"
#include "core/DiagnosticLog.h"

using namespace dovren::core;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Owns the folder and the log of one test. The log is declared after the two streams it is given,
// so it is destroyed before them.
class DiagnosticLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, which is why the pattern is a modifiable
        // string and is read back as the folder's name.
        std::string pattern = (fs::temp_directory_path() / "log-diagnostic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "dovrena_debug.log";
        log = std::make_unique<DiagnosticLog>(file, out, err);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string contentsOf(const fs::path& path) {
        const auto read = AtomicFile::read(path);
        EXPECT_EQ(read.status, AtomicFile::ReadStatus::ok) << path;
        return read.contents;
    }
    // Writes one byte and lets resize_file extend the file with zero bytes, which gives an exact
    // size of several megabytes without writing them out.
    static void makeFileOfSize(const fs::path& path, std::uintmax_t size) {
        std::ofstream(path, std::ios::binary) << "x";
        fs::resize_file(path, size);
    }
    // "[HH:mm:ss.SSS] "
    static bool startsWithStamp(const std::string& line) {
        // A 'd' in the shape stands for one digit and any other character for itself. The shape is
        // 15 characters long: two brackets, twelve for the time and a space. The literal 15 used
        // in other places in these tests is this length.
        const std::string shape = "[dd:dd:dd.ddd] ";
        if (line.size() < shape.size()) {
            return false;
        }
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const bool ok = shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                                            : line[i] == shape[i];
            if (!ok) {
                return false;
            }
        }
        return true;
    }
    // The lines of the file with their time stamps taken off; every stamp must be well-formed.
    std::vector<std::string> messages() const {
        std::vector<std::string> result;
        std::istringstream lines(contentsOf(file));
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(startsWithStamp(line)) << line;
            result.push_back(line.substr(15));
        }
        return result;
    }

    fs::path folder;
    fs::path file;
    std::ostringstream out;
    std::ostringstream err;
    std::unique_ptr<DiagnosticLog> log;
};

// The order matters twice: the expected lists below follow it, and commandParser must stay last
// because the concurrency test takes the first five entries as the writers that create the file.
const LogWriter* const allWriters[] = {
    &DiagnosticLog::controller,          &DiagnosticLog::hotkeyManager,
    &DiagnosticLog::transcriptionEngine, &DiagnosticLog::offlineBrain,
    &DiagnosticLog::commandExecutor,     &DiagnosticLog::commandParser,
};

}  // namespace

TEST(DiagnosticLogFormat, StampsLocalTimeToTheMillisecond) {
    const char* previous = std::getenv("TZ");
    // Copied before setenv is called, since changing the environment may invalidate the pointer
    // that getenv returned.
    const std::string saved = previous ? previous : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 2024-05-01 13:04:05.0999 UTC: milliseconds are cut off, not rounded.
    const WallTime time = WallTime(std::chrono::seconds(1'714'568'645)) + 99'900us;
    // The time is 99,900 microseconds past the second, or 99.9 ms. Rounding would give .100;
    // cutting off gives .099.
    EXPECT_EQ(DiagnosticLog::formatLine(time, "HotkeyManager: ", "Monitoring started"),
              "[13:04:05.099] HotkeyManager: Monitoring started\n");
    // Taking off 13 h, 4 min and 5 s lands on midnight, which must show as hour 00 with every
    // field padded.
    EXPECT_EQ(DiagnosticLog::formatLine(time - 13h - 4min - 5s, "", "midnight"),
              "[00:00:00.099] midnight\n");
    ::setenv("TZ", "Asia/Kolkata", 1);
    ::tzset();
    // Kolkata is 5:30 ahead of UTC, so 13:04:05 becomes 18:34:05. The same time value now gives
    // another stamp, so the zone is not fixed by the first call.
    EXPECT_EQ(DiagnosticLog::formatLine(time, "", "m"), "[18:34:05.099] m\n");
    // A variable that was not set is removed again, not set to empty text, because an empty TZ
    // selects UTC instead of the system's zone.
    previous ? ::setenv("TZ", saved.c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
}

TEST_F(DiagnosticLogTest, FirstLineCreatesAPrivateFile) {
    log->write(DiagnosticLog::hotkeyManager, "Starting");
    struct stat info {};
    // lstat describes the entry itself, so a symbolic link would not pass as a regular file. The
    // mask 07777 also covers the set-id and sticky bits.
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(messages(), std::vector<std::string>{"HotkeyManager: Starting"});
}

TEST_F(DiagnosticLogTest, EachWriterHasItsPrefixAndEcho) {
    for (const LogWriter* writer : allWriters) {
        log->write(*writer, "event");
    }
    // The controller and the parser have no prefix, so the first and last lines are the bare
    // message.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "event", "HotkeyManager: event", "TranscriptionEngine: event",
                              "OfflineBrain: event", "CommandExecutor: event", "event"}));
    // Three writers echo to the first stream and the offline brain to the second; the hotkey
    // manager and the transcription engine write to the file without an echo.
    EXPECT_EQ(out.str(), "event\nCommandExecutor: event\nevent\n");
    EXPECT_EQ(err.str(), "OfflineBrain: event\n");
}

TEST_F(DiagnosticLogTest, ParserNeverCreatesTheFileButStillEchoes) {
    // The parser goes first, while there is no file yet. Once another writer has created it, the
    // parser's line is appended like any other.
    log->write(DiagnosticLog::commandParser, "Parsing: 'undo'");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(out.str(), "Parsing: 'undo'\n");
    EXPECT_EQ(err.str(), "");  // no file to append to is no failure

    log->write(DiagnosticLog::transcriptionEngine, "created");
    log->write(DiagnosticLog::commandParser, "appended");
    EXPECT_EQ(messages(), (std::vector<std::string>{"TranscriptionEngine: created", "appended"}));
}

TEST_F(DiagnosticLogTest, EveryWriterRotatesOnlyAFileLargerThanTheLimit) {
    // One write against a file of a given size. The last field is separate from rotates because
    // the parser moves a large file away but creates no new one for its line.
    struct Case {
        const LogWriter* writer;
        std::uintmax_t size;
        bool rotates;
        bool lineInNewFile;
    };
    // The limit is 5 x 1024 x 1024 = 5,242,880 bytes. A file of exactly that size is still
    // appended to; one byte more and it is rotated before the line is written.
    const Case cases[] = {
        {&DiagnosticLog::commandExecutor, 5'242'880, false, false},
        {&DiagnosticLog::commandExecutor, 5'242'881, true, true},
        {&DiagnosticLog::commandParser, 5'242'880, false, false},
        {&DiagnosticLog::commandParser, 5'242'881, true, false},
        {&DiagnosticLog::controller, 5'242'880, false, false},
        {&DiagnosticLog::controller, 5'242'881, true, true},
        {&DiagnosticLog::hotkeyManager, 5'242'881, true, true},
        {&DiagnosticLog::transcriptionEngine, 5'242'881, true, true},
        {&DiagnosticLog::offlineBrain, 6'000'000, true, true},
    };
    const fs::path rotated = log->rotatedFile();
    EXPECT_EQ(rotated, folder / "dovrena_debug.log.old");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.writer->prefix) + " " + std::to_string(c.size));
        // Each case starts from the same state: the file of the case before is removed and the
        // rotated copy is overwritten with known text, so a replaced copy can be told from an
        // untouched one.
        fs::remove(file);
        std::ofstream(rotated) << "older generation";
        makeFileOfSize(file, c.size);

        log->write(*c.writer, "next");

        if (c.rotates) {
            // The new copy has exactly the planted size, which shows that the line was not
            // appended before the file was moved.
            EXPECT_EQ(fs::file_size(rotated), c.size) << "the older .old is replaced";
            EXPECT_EQ(fs::exists(file), c.lineInNewFile);
            if (c.lineInNewFile) {
                EXPECT_EQ(messages(),
                          std::vector<std::string>{std::string(c.writer->prefix) + "next"});
            }
        } else {
            EXPECT_EQ(contentsOf(rotated), "older generation");
            EXPECT_GT(fs::file_size(file), c.size) << "the line is appended";
        }
    }
}

TEST_F(DiagnosticLogTest, MessageWithLineBreaksIsWrittenUnchanged) {
    log->write(DiagnosticLog::controller, "first\nsecond\r\nthird");
    // The stamp stands once, before the first line of the message. messages() cannot be used here,
    // as it expects a stamp on each line of the file.
    EXPECT_EQ(contentsOf(file).substr(15), "first\nsecond\r\nthird\n");
}

TEST_F(DiagnosticLogTest, PlantedSymlinkIsNeverFollowed) {
    const fs::path target = folder / "victim";
    std::ofstream(target) << "do not touch";
    fs::create_symlink(target, file);
    // Goes through the whole list because writers differ in whether they create the file, and
    // neither kind may write through the link.
    for (const LogWriter* writer : allWriters) {
        log->write(*writer, "line");
    }
    EXPECT_EQ(contentsOf(target), "do not touch");
    EXPECT_TRUE(fs::is_symlink(file));

    // Also a link to a missing file: nothing gets created through it.
    fs::remove(file);
    fs::create_symlink(folder / "created-through-link", file);
    log->write(DiagnosticLog::controller, "line");
    EXPECT_FALSE(fs::exists(folder / "created-through-link"));
}

TEST_F(DiagnosticLogTest, RotationMovesALinkButNeverItsTarget) {
    const fs::path target = folder / "victim";
    // At 6,000,000 bytes the target is over the rotation limit, so a size taken through the link
    // would call for a rotation. The checks cover both targets and leave open what becomes of the
    // links themselves.
    makeFileOfSize(target, 6'000'000);
    fs::create_symlink(target, file);
    const fs::path oldLinkTarget = folder / "other-victim";
    std::ofstream(oldLinkTarget) << "keep";
    fs::create_symlink(oldLinkTarget, log->rotatedFile());
    log->write(DiagnosticLog::commandExecutor, "line");
    EXPECT_EQ(fs::file_size(target), 6'000'000u);
    EXPECT_EQ(contentsOf(oldLinkTarget), "keep");
}

TEST_F(DiagnosticLogTest, NonRegularFilesAreNotWritten) {
    // Opening a FIFO for writing normally waits for a reader. None exists here, so a log that
    // opened it that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    log->write(DiagnosticLog::controller, "into a fifo");  // must not block
    // The echo does not depend on the file: it appears even though nothing could be written.
    EXPECT_EQ(out.str(), "into a fifo\n");
    fs::remove(file);
    fs::create_directory(file);
    log->write(DiagnosticLog::commandExecutor, "into a folder");
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(DiagnosticLogTest, AnotherUsersFileIsNotWritten) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs the superuser to give a file away";
    }
    std::ofstream(file) << "theirs\n";
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    // The superuser could write to this file whoever owns it, so the unchanged content shows that
    // the log compares the owner itself and does not rely on the system to refuse.
    log->write(DiagnosticLog::controller, "mine");
    EXPECT_EQ(contentsOf(file), "theirs\n");
}

TEST_F(DiagnosticLogTest, ALogThatIsNotWrittenSaysWhyOnce) {
    // One obstacle: plant puts it at the log's path, and reason is the text that must end the line
    // on the error stream.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"symbolic link",
         [](const fs::path& path) { fs::create_symlink(path.parent_path() / "victim", path); },
         "it is a symbolic link"},
        {"folder", [](const fs::path& path) { fs::create_directory(path); },
         "it is not a regular file"},
        {"fifo", [](const fs::path& path) { ::mkfifo(path.c_str(), 0600); },
         "it is not a regular file"},
        {"another user's file",
         [](const fs::path& path) {
             std::ofstream(path) << "theirs\n";
             [[maybe_unused]] const int changed = ::chown(path.c_str(), 65534, 65534);
         },
         "it belongs to another user"},
        {"missing folder", [](const fs::path& path) { fs::remove_all(path.parent_path()); },
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        if (std::string(c.name) == "another user's file" && ::geteuid() != 0) {
            continue;  // only the superuser can give a file away
        }
        // The case name becomes a folder of its own, so the obstacles do not meet and the
        // missing-folder case deletes just its own parent. In the link case the target does not
        // exist, yet the reason must name the link and not a missing file.
        const fs::path place = folder / c.name / "dovrena_debug.log";
        fs::create_directories(place.parent_path());
        c.plant(place);
        std::ostringstream lines;
        std::ostringstream reasons;
        // A new log for each case, because whether the reason was already given is remembered by
        // the log object.
        DiagnosticLog planted(place, lines, reasons);
        planted.write(DiagnosticLog::controller, "one");
        planted.write(DiagnosticLog::commandExecutor, "two");
        // Two writes by different writers give one reason line, while both messages are still
        // echoed below.
        EXPECT_EQ(reasons.str(),
                  "DiagnosticLog: not writing the log " + place.string() + ": " + c.reason + "\n")
            << c.name;
        EXPECT_EQ(lines.str(), "one\nCommandExecutor: two\n") << c.name;
    }
}

TEST_F(DiagnosticLogTest, ConcurrentWritersKeepEveryLineWhole) {
    constexpr int threadCount = 8;
    // The bodies add up to 400 x 4,316 = 1,726,400 bytes. With stamps and prefixes the file stays
    // far below the 5,242,880 byte limit; a rotation would move lines out of the file that is
    // counted below.
    constexpr int linesPerThread = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([this, t] {
            const LogWriter& writer = *allWriters[t % 5];  // every writer that creates the file
            // Each thread has its own letter and length, from 200 characters for thread 0 to 879
            // for thread 7, so a line that was cut or mixed with another does not match its thread
            // number.
            const std::string body(200 + 97 * t, static_cast<char>('a' + t));
            for (int i = 0; i < linesPerThread; ++i) {
                log->write(writer, std::to_string(t) + ":" + std::to_string(i) + ":" + body);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::map<int, int> linesByThread;
    for (std::string message : messages()) {
        for (const LogWriter* writer : allWriters) {
            if (!writer->prefix.empty() && message.starts_with(writer->prefix)) {
                message.erase(0, writer->prefix.size());
            }
        }
        const auto colon = message.find(':');
        const int t = std::stoi(message.substr(0, colon));
        const std::string body = message.substr(message.find(':', colon + 1) + 1);
        EXPECT_EQ(body, std::string(200 + 97 * t, static_cast<char>('a' + t)));
        ++linesByThread[t];
    }
    // Checked before the counts, since a thread whose lines were all lost would have no entry in
    // the map and the loop would pass over it.
    ASSERT_EQ(linesByThread.size(), static_cast<std::size_t>(threadCount));
    for (const auto& [t, count] : linesByThread) {
        EXPECT_EQ(count, linesPerThread) << "thread " << t;
    }
}

// The log is the user's own: in their state folder (mode 0700), the file mode 0600 and its
// rotated copy beside it; never a file shared with other users in /tmp.
TEST(DiagnosticLogPlace, IsInTheUsersStateFolder) {
    std::string pattern = (fs::temp_directory_path() / "log-place-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    ::setenv("HOME", (root / "home").c_str(), 1);
    // An empty stateHome means that the variable is unset for the case.
    struct Case {
        const char* what;
        std::optional<fs::path> stateHome;
        fs::path expected;
    };
    const Case cases[] = {
        {"XDG_STATE_HOME", root / "state", root / "state/Dovrena/dovrena_debug.log"},
        {"default", std::nullopt, root / "home/.local/state/Dovrena/dovrena_debug.log"},
        {"relative XDG_STATE_HOME is ignored", fs::path("state"),
         root / "home/.local/state/Dovrena/dovrena_debug.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stateHome) {
            ::setenv("XDG_STATE_HOME", c.stateHome->c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        // Called anew in each round, after the environment was changed, and must follow the new
        // values.
        const auto file = DiagnosticLog::defaultFile();
        EXPECT_EQ(file, c.expected);
        std::ostringstream out, err;
        DiagnosticLog log(file, out, err);
        log.write(DiagnosticLog::hotkeyManager, "started");
        EXPECT_EQ(log.rotatedFile(), c.expected.string() + ".old");
        struct stat fileInfo {
        }, folderInfo{};
        ASSERT_EQ(::stat(file.c_str(), &fileInfo), 0);
        ASSERT_EQ(::stat(file.parent_path().c_str(), &folderInfo), 0);
        EXPECT_EQ(fileInfo.st_mode & 0777, 0600u);
        EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);
        // An empty error stream means that the log had no reason to report for not writing.
        EXPECT_TRUE(err.str().empty()) << err.str();
    }
    ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", home.c_str(), 1);
    fs::remove_all(root);
}

// What the user said appears in the log only as its length, unless they ask for it to debug.
TEST(DiagnosticLogUserText, ShowsTheLengthUnlessAskedForTheText) {
    EXPECT_FALSE(DiagnosticLog::showsUserText());
    // Characters are counted as a reader sees them, not as bytes or code points. The hand and its
    // skin tone are two code points but one character: 5 + 1 + 4 + 1 + 1 = 12.
    EXPECT_EQ(DiagnosticLog::userText("naïve café 👋🏽"), "<12 characters>");
    EXPECT_EQ(DiagnosticLog::userText(""), "<0 characters>");
    DiagnosticLog::setShowsUserText(true);
    EXPECT_EQ(DiagnosticLog::userText("naïve café 👋🏽"), "naïve café 👋🏽");
    // The switch belongs to the class and not to one log, so it would stay on for later tests.
    DiagnosticLog::setShowsUserText(false);
}

TEST(DiagnosticLogShared, DebugLogWritesTheControllersLine) {
    std::string pattern = (fs::temp_directory_path() / "log-shared-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    ::setenv("XDG_STATE_HOME", (fs::path(pattern) / "state").c_str(), 1);
    const fs::path file = fs::path(pattern) / "debug.log";
    // XDG_STATE_HOME has to be set before this call, because the path expected on the next line
    // comes from it.
    auto& shared = DiagnosticLog::shared();
    EXPECT_EQ(shared.file(), fs::path(pattern) / "state/Dovrena/dovrena_debug.log");
    // The same log object can be pointed at another file, and the line written next must land
    // there.
    shared.setFile(file);
    testing::internal::CaptureStdout();
    dovren::debugLog("Dictation started");
    const std::string printed = testing::internal::GetCapturedStdout();
    shared.setFile(DiagnosticLog::defaultFile());

    EXPECT_EQ(printed, "Dictation started\n");
    const auto contents = AtomicFile::read(file).contents;
    // The stamp takes 15 characters and the message with its line break 18, so 33 bytes prove that
    // a single line was written. The time itself varies and is left out of the check below.
    EXPECT_EQ(contents.size(), 15 + std::string("Dictation started\n").size());
    EXPECT_TRUE(contents.ends_with("] Dictation started\n"));
    ::unsetenv("XDG_STATE_HOME");
    fs::remove_all(pattern);
}
