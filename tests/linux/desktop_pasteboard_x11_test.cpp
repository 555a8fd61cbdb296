// The clipboard on a real X server, with a GTK program in another process on the other side:
// text round-trips both ways, the change counter counts every change once, a snapshot of every
// offered type comes back as it was, and what the application holds as it quits is handed over
// to the keeper, which serves it until the next copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "desktop_qt_support.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "linux/ClipboardHandOver.h"
#include "linux/ClipboardPasteboard.h"

#include "desktop_test_support.h"

namespace dovren::desktop {
namespace {

using namespace desktoptest;
using platform::PasteboardEntry;

// Lets events that may still be on their way (the server's notices of our own writes) arrive.
void settle() {
    waitUntil([] { return false; }, 200ms, pump);
}

// The GTK program's command line: the command, then the type (for "offer") and the bytes.
std::vector<std::string> clipboardTool(const std::string& command,
                                       const std::string& typeOrText = "",
                                       const std::string& bytes = "") {
    std::vector<std::string> argv{"/usr/bin/python3",
                                  fixtureSource("desktop_gtk_clipboard.py").string(), command};
    if (command == "set") {
        argv.push_back(toHex(typeOrText));
    } else if (command == "offer") {
        argv.insert(argv.end(), {typeOrText, toHex(bytes)});
    }
    return argv;
}

// What another program gets when it pastes now; absent when it gets no text.
std::optional<std::string> pastedElsewhere() {
    Child reader(clipboardTool("get"));
    auto line = reader.waitForLine("CLIP ", 10s, pump);
    if (!line || *line == "NONE") {
        return std::nullopt;
    }
    return fromHex(*line);
}

// Every type another program is offered now, with the bytes it gets for it; the types about the
// clipboard rather than its contents left out.
std::map<std::string, std::string> offeredElsewhere() {
    Child reader(clipboardTool("types"));
    std::map<std::string, std::string> offered;
    while (auto line = reader.waitForLine("", 10s, pump)) {
        if (*line == "END") {
            break;
        }
        std::istringstream fields(*line);
        std::string tag, type, hex;
        fields >> tag >> type >> hex;
        if (tag == "TYPE" && type != "TARGETS" && type != "TIMESTAMP" && type != "MULTIPLE" &&
            type != "SAVE_TARGETS") {
            offered[type] = fromHex(hex);
        }
    }
    return offered;
}

std::map<std::string, std::string> byType(const std::vector<PasteboardEntry>& entries) {
    std::map<std::string, std::string> result;
    for (const auto& entry : entries) {
        result[entry.type] = entry.data;
    }
    return result;
}

class PasteboardTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { application(); }

    ClipboardPasteboard pasteboard;
};

TEST_F(PasteboardTest, EachOwnChangeCountsOnce) {
    const auto start = pasteboard.changeCount();
    pasteboard.setString("first");
    EXPECT_EQ(pasteboard.changeCount(), start + 1);
    settle();
    EXPECT_EQ(pasteboard.changeCount(), start + 1);
    EXPECT_EQ(pasteboard.string(), "first");
    EXPECT_EQ(byType(pasteboard.entries())[platform::Pasteboard::plainTextType], "first");

    pasteboard.clearContents();
    EXPECT_EQ(pasteboard.changeCount(), start + 2);
    settle();
    EXPECT_EQ(pasteboard.changeCount(), start + 2);
    EXPECT_EQ(pasteboard.string(), std::nullopt);
    EXPECT_TRUE(pasteboard.entries().empty());
}

TEST_F(PasteboardTest, TextRoundTripsWithAnotherProgram) {
    pasteboard.setString("héllo 👋 नमस्ते");
    EXPECT_EQ(pastedElsewhere(), "héllo 👋 नमस्ते");

    const auto before = pasteboard.changeCount();
    Child writer(clipboardTool("set", "from GTK ✓"));
    ASSERT_TRUE(writer.waitForLine("READY", 10s, pump));
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before; }, 5s, pump));
    settle();
    EXPECT_EQ(pasteboard.changeCount(), before + 1) << "another program's copy counts once";
    EXPECT_EQ(pasteboard.string(), "from GTK ✓");

    pasteboard.setString("ours again");
    EXPECT_TRUE(writer.waitForLine("LOST", 5s, pump)) << "the other program lost the clipboard";
}

TEST_F(PasteboardTest, ClearingLeavesNothingToPaste) {
    pasteboard.setString("gone soon");
    pasteboard.clearContents();
    EXPECT_EQ(pastedElsewhere(), std::nullopt);
}

TEST_F(PasteboardTest, ASnapshotOfEveryTypeComesBack) {
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const std::vector<PasteboardEntry> original{
        {"text/plain", "plain text"},
        {"text/html", "<b>bold</b>"},
        {"image/png", png},
    };
    pasteboard.writeEntries(original);
    const auto snapshot = pasteboard.entries();
    EXPECT_EQ(byType(snapshot), byType(original));

    pasteboard.setString("inserted");
    EXPECT_EQ(pasteboard.string(), "inserted");
    pasteboard.writeEntries(snapshot);
    EXPECT_EQ(byType(pasteboard.entries()), byType(original));
    EXPECT_EQ(pastedElsewhere(), "plain text");
}

TEST_F(PasteboardTest, ALaterEntryOfATypeWins) {
    pasteboard.writeEntries(
        {{"text/plain", "one"}, {"text/html", "<i>x</i>"}, {"text/plain", "two"}});
    EXPECT_EQ(pasteboard.string(), "two");
    EXPECT_EQ(byType(pasteboard.entries()).at("text/html"), "<i>x</i>");
}

TEST_F(PasteboardTest, AnotherProgramsContentSurvivesASnapshotAndRestore) {
    {
        Child writer(clipboardTool("set", "theirs"));
        ASSERT_TRUE(writer.waitForLine("READY", 10s, pump));
        ASSERT_TRUE(waitUntil([&] { return pasteboard.string() == "theirs"; }, 5s, pump));
        const auto snapshot = pasteboard.entries();
        ASSERT_FALSE(snapshot.empty());
        pasteboard.setString("ours for a moment");
        ASSERT_TRUE(writer.waitForLine("LOST", 5s, pump));
        pasteboard.writeEntries(snapshot);
    }
    // The other program has gone; its text is still there to paste.
    EXPECT_EQ(pasteboard.string(), "theirs");
    EXPECT_EQ(pastedElsewhere(), "theirs");
}

// A copied image comes back as the one type it was offered as, with its bytes; Qt's own name for
// "some image" is no type of it, and restoring it would offer every image format, all empty.
TEST_F(PasteboardTest, ARestoredImageOffersExactlyItsOwnType) {
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20);
    Child owner(clipboardTool("offer", "image/png", png));
    ASSERT_TRUE(owner.waitForLine("READY", 10s, pump));
    const std::map<std::string, std::string> copied{{"image/png", png}};
    ASSERT_EQ(offeredElsewhere(), copied);

    const auto snapshot = pasteboard.entries();
    pasteboard.setString("inserted");
    ASSERT_TRUE(owner.waitForLine("LOST", 5s, pump));
    pasteboard.writeEntries(snapshot);
    EXPECT_EQ(offeredElsewhere(), copied);
}

// Everything written to the descriptor until its writers closed it; marked when time ran out.
std::string readToEnd(int descriptor, std::chrono::milliseconds timeout) {
    std::string text;
    const bool ended = waitUntil(
        [&] {
            pollfd ready{descriptor, POLLIN, 0};
            char buffer[4096];
            ssize_t count = 1;
            while (poll(&ready, 1, 0) > 0 &&
                   (count = read(descriptor, buffer, sizeof buffer)) > 0) {
                text.append(buffer, std::size_t(count));
            }
            return count == 0;
        },
        timeout, pump);
    return ended ? text : text + "(still open)";
}

// What the application holds as it quits outlives it: every type, one larger than a request can
// carry too (it comes in parts), is there to paste once the keeper has it, until another program
// copies something. The keeper says nothing on its standard error meanwhile.
TEST_F(PasteboardTest, TheKeeperServesEveryTypeAfterTheHandOver) {
    std::string large(20 << 20, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 7 % 251);
    }
    const std::vector<PasteboardEntry> original{
        {"text/plain", "kept after quitting ✓"},
        {"text/html", "<b>kept</b>"},
        {"image/png", large},
    };
    pasteboard.writeEntries(original);
    int errors[2];
    ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
    ClipboardHandOver handOver(DOVREN_CLIPBOARD_KEEPER, errors[1]);
    bool done = false;
    handOver.handOver([&] { done = true; });
    close(errors[1]);
    // The hand-over bounds its own wait by the keeper's progress.
    ASSERT_TRUE(waitUntil([&] { return done; }, 60s, pump));
    EXPECT_FALSE(QGuiApplication::clipboard()->ownsClipboard()) << "the keeper holds it now";

    auto kept = byType(pasteboard.entries());
    for (const auto& [type, data] : original) {
        EXPECT_EQ(kept[type].size(), data.size()) << type;
        EXPECT_TRUE(kept[type] == data) << type;
    }
    EXPECT_EQ(pastedElsewhere(), "kept after quitting ✓");

    Child writer(clipboardTool("set", "copied next"));
    ASSERT_TRUE(writer.waitForLine("READY", 10s, pump));
    EXPECT_EQ(pastedElsewhere(), "copied next");
    EXPECT_EQ(readToEnd(errors[0], 10s), "") << "the keeper's standard error, up to its end";
    close(errors[0]);
}

TEST_F(PasteboardTest, NothingHeldIsHandedOverAtOnce) {
    Child writer(clipboardTool("set", "theirs"));
    ASSERT_TRUE(writer.waitForLine("READY", 10s, pump));
    ASSERT_TRUE(waitUntil([&] { return pasteboard.string() == "theirs"; }, 5s, pump));
    ClipboardHandOver handOver(DOVREN_CLIPBOARD_KEEPER);
    bool done = false;
    handOver.handOver([&] { done = true; });
    EXPECT_TRUE(done);
    settle();
    EXPECT_FALSE(writer.waitForLine("LOST", 200ms, pump)) << "the other program keeps it";
}

}  // namespace
}  // namespace dovren::desktop
