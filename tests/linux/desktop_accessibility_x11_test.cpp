// Accessibility over AT-SPI 2 with a real accessibility bus (in a private session bus) and real
// GTK and Qt text fields in other processes: the focused field's text and selection are read in
// UTF-16 units whatever the toolkit counts in, and an insertion replaces the selection only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "core/ManualScheduler.h"
#include "fakes/FakeWorkspace.h"
#include "linux/AtspiAccessibility.h"
#include "linux/AtspiText.h"

#include "desktop_test_support.h"
#include "services_private_session.h"

#include <X11/Xatom.h>

namespace dovren::desktop {
namespace {

using namespace desktoptest;
using platform::AccessibilityError;
using platform::TextRange;

// The text is 9 bytes, 4 code points and 5 UTF-16 units long. Since the three counts differ, using
// the wrong unit gives a wrong number.
TEST(AtspiText, OffsetsConvertBetweenCodePointsAndUtf16) {
    const std::string text = "a👋b\xe0\xa4\xa8";  // a, waving hand (two UTF-16 units), b, na
    // The first two code points are "a" with one unit and the hand with two, so offset 2 becomes
    // 3. The conversion back, further down, turns 3 into 2.
    EXPECT_EQ(utf16OffsetFrom(text, 2, AtspiOffsetUnit::codePoints), 3);
    EXPECT_EQ(utf16OffsetFrom(text, 4, AtspiOffsetUnit::codePoints), 5);
    EXPECT_EQ(utf16OffsetFrom(text, 9, AtspiOffsetUnit::codePoints), 5) << "clamped to the end";
    EXPECT_EQ(utf16OffsetFrom(text, 3, AtspiOffsetUnit::utf16), 3);
    EXPECT_EQ(toolkitOffsetFrom(text, 3, AtspiOffsetUnit::codePoints), 2);
    EXPECT_EQ(toolkitOffsetFrom(text, 3, AtspiOffsetUnit::utf16), 3);
    EXPECT_EQ(lengthIn(text, AtspiOffsetUnit::codePoints), 4);
    EXPECT_EQ(lengthIn(text, AtspiOffsetUnit::utf16), 5);
    EXPECT_EQ(insertLengthFor(text, AtspiOffsetUnit::utf16), 5);
    // For a toolkit that counts code points the insert length is -1 and not a count, unlike
    // lengthIn, which gives 4 for the same text.
    EXPECT_EQ(insertLengthFor(text, AtspiOffsetUnit::codePoints), -1);
    EXPECT_EQ(offsetUnitForToolkit("Qt"), AtspiOffsetUnit::utf16);
    EXPECT_EQ(offsetUnitForToolkit("gtk"), AtspiOffsetUnit::codePoints);
}

// The edit is what remains between the common beginning and the common end, as a start and length
// in UTF-16 units. The beginning is matched first: "aaa" to "aa" shares two letters there, so the
// third is removed, {2,1}. Equal texts give an empty edit at the end, {4,0}. The two emoji differ
// only in their second unit, so a plain comparison would start the edit at 2, in the middle of a
// character; it must start at 1 and cover both units.
TEST(AtspiText, TheMinimalEditKeepsWhatIsEqualAndWholeCharacters) {
    const struct {
        std::string before;
        std::string after;
        TextRange range;
        std::string replacement;
    } cases[] = {
        {"the quick fox", "the quick brown fox", {10, 0}, "brown "},
        {"hello world", "hello there", {6, 5}, "there"},
        {"same", "same", {4, 0}, ""},
        {"", "new", {0, 0}, "new"},
        {"gone", "", {0, 4}, ""},
        {"aaa", "aa", {2, 1}, ""},
        // Two emoji that share their high surrogate: the edit takes the whole character.
        {"x😀y", "x😁y", {1, 2}, "😁"},
    };
    for (const auto& c : cases) {
        const auto edit = minimalEdit(c.before, c.after);
        EXPECT_EQ(edit.range, c.range) << c.before << " -> " << c.after;
        EXPECT_EQ(edit.replacement, c.replacement) << c.before << " -> " << c.after;
    }
}

TEST(AtspiAccessibilityWithoutBus, IsNotTrustedAndFindsNothing) {
    PrivateHome home;
    const char* previous = getenv("DBUS_SESSION_BUS_ADDRESS");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer serves only to tell whether the variable was set.
    const std::string saved = previous ? previous : "";
    // Names a socket in the private home on which no bus listens, so connecting must fail.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home.root() / "no-bus").string()).c_str(),
           1);
    // This variable can name the accessibility bus directly and would bypass the dead session bus.
    unsetenv("AT_SPI_BUS_ADDRESS");
    {
        core::ManualScheduler scheduler;
        fakes::FakeWorkspace workspace;
        // A frontmost application is set so that the error below can only come from the missing
        // bus and not from having nothing to look at.
        workspace.frontmost = platform::RunningApplication{getpid(), "dovren", "dovren"};
        AtspiAccessibility accessibility(scheduler, workspace);
        EXPECT_FALSE(accessibility.isProcessTrusted());
        auto lookup = accessibility.focusedElement();
        // The result arrives through the manual scheduler, which runs nothing by itself, so the
        // wait has to drive it until the lookup is done.
        ASSERT_TRUE(
            waitUntil([&] { return lookup.isDone(); }, 5s, [&] { scheduler.runUntilIdle(); }));
        EXPECT_EQ(lookup.result().element, nullptr);
        EXPECT_EQ(lookup.result().error, AccessibilityError::apiDisabled);
    }
    if (previous) {
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

// Turning accessibility on where it cannot be done says why: there is no session bus, or the
// session bus cannot start the accessibility service.
TEST(AtspiAccessibilityWithoutBus, TurningItOnTellsWhyItCannot) {
    // A std::string must not be built from a null pointer, hence the check. The display is put
    // back at the end, after the private session is gone.
    const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    const char* previous = getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = previous ? previous : "";
    unsetenv("AT_SPI_BUS_ADDRESS");
    // The root window is another place where the bus address may be found. Like the variable
    // above, it must be empty, or the request could succeed.
    deleteRootProperty("AT_SPI_BUS");
    // Builds a new accessibility object for each request, so that it meets the environment as it
    // is at that moment. The answer is returned by value, because the task and the scheduler end
    // with the call.
    const auto request = [] {
        core::ManualScheduler scheduler;
        fakes::FakeWorkspace workspace;
        AtspiAccessibility accessibility(scheduler, workspace);
        auto asked = accessibility.requestTrust();
        EXPECT_TRUE(
            waitUntil([&] { return asked.isDone(); }, 15s, [&] { scheduler.runUntilIdle(); }));
        return asked.result();
    };
    {
        PrivateHome home;
        setenv("DBUS_SESSION_BUS_ADDRESS",
               ("unix:path=" + (home.root() / "no-bus").string()).c_str(), 1);
        const auto answer = request();
        EXPECT_FALSE(answer.trusted);
        EXPECT_EQ(answer.problem,
                  "this session has no session bus (D-Bus) to start the accessibility service on");
    }
    {
        testing_support::PrivateSession session;  // a bus that starts no service
        const auto answer = request();
        EXPECT_FALSE(answer.trusted);
        // Only the start of the message and the service name are compared; the rest of the text in
        // parentheses is left open.
        EXPECT_THAT(answer.problem, ::testing::StartsWith("the session bus could not start the "
                                                          "accessibility service ("));
        EXPECT_THAT(answer.problem, ::testing::HasSubstr("org.a11y.Bus"));
    }
    setenv("DISPLAY", display.c_str(), 1);
    if (previous) {
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

// Starting a bus and a window manager is slow, so the tests of this suite share them. The
// scheduler, workspace and accessibility object are new for each test.
class AccessibilityTest : public ::testing::Test {
  protected:
    // The order matters: the private home comes first so that the bus and the window manager start
    // within it, and the teardown runs in reverse. They are held by pointer so that they live only
    // between these two functions.
    static void SetUpTestSuite() {
        home = new PrivateHome;
        bus = new AccessibilityBus;
        windowManager = new WindowManager;
    }
    static void TearDownTestSuite() {
        delete windowManager;
        delete bus;
        delete home;
    }

    template <class T>
    T await(const core::Task<T>& task) {
        // EXPECT is used because ASSERT returns without a value, which a function with a result
        // cannot do. A timeout is recorded as a failure and the result is still read.
        EXPECT_TRUE(
            waitUntil([&] { return task.isDone(); }, 10s, [&] { scheduler.runUntilIdle(); }));
        return task.result();
    }

    // The focused element of the window's process, retried while the toolkit is still
    // registering with the accessibility bus.
    std::shared_ptr<platform::AccessibleElement> focusedElementOf(pid_t pid) {
        // The fake workspace decides which process is searched, so the window does not need to be
        // frontmost for the window manager.
        workspace.frontmost = platform::RunningApplication{pid, "test", "test"};
        std::shared_ptr<platform::AccessibleElement> element;
        waitUntil(
            [&] {
                // Each attempt makes a new lookup. If none succeeds within 10 seconds the element
                // stays null, which is why the callers assert on it before using it.
                element = await(accessibility.focusedElement()).element;
                return element != nullptr;
            },
            10s);
        return element;
    }

    static inline PrivateHome* home = nullptr;
    static inline AccessibilityBus* bus = nullptr;
    static inline WindowManager* windowManager = nullptr;
    core::ManualScheduler scheduler;
    fakes::FakeWorkspace workspace;
    // Declared after the scheduler and the workspace it refers to, so it is built last and
    // destroyed first.
    AtspiAccessibility accessibility{scheduler, workspace};
};

TEST_F(AccessibilityTest, IsTrustedWithTheBusUp) {
    EXPECT_TRUE(accessibility.isProcessTrusted());
    const auto request = await(accessibility.requestTrust());
    EXPECT_TRUE(request.trusted);
    EXPECT_EQ(request.problem, "");
}

// Where the session bus cannot tell the accessibility bus's address, the address a launcher left
// on the root window serves.
TEST_F(AccessibilityTest, TheBusIsFoundOnTheRootWindowWhenTheSessionBusCannotTell) {
    // The address has to be asked for now, while the session bus can still be reached.
    Child query({"gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                 "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"});
    const auto reply = query.readLine(10s).value_or("");  // ('unix:path=...',)
    // Takes what stands between the first two quotation marks: in ('unix:path=/x',) the first mark
    // is at 1, so the address starts at 2 and ends before the next mark.
    const auto start = reply.find('\'') + 1;
    const auto address = reply.substr(start, reply.find('\'', start) - start);
    ASSERT_FALSE(address.empty()) << reply;
    Display* display = XOpenDisplay(nullptr);
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "AT_SPI_BUS", False),
                    XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(address.data()),
                    static_cast<int>(address.size()));
    // Xlib buffers requests. Closing the connection sends them, so the property is on the root
    // window before the lookup below opens its own connection.
    XCloseDisplay(display);
    const std::string session = getenv("DBUS_SESSION_BUS_ADDRESS");
    // From here on the session bus cannot be reached, which leaves the address on the root window
    // to be found.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home->root() / "no-bus").string()).c_str(),
           1);

    // Uses a new object, since the fixture's was created while the session bus was still
    // reachable.
    EXPECT_TRUE(AtspiAccessibility(scheduler, workspace).isProcessTrusted());

    // Later tests share this process and display, so both the address and the root window must be
    // as they were.
    setenv("DBUS_SESSION_BUS_ADDRESS", session.c_str(), 1);
    deleteRootProperty("AT_SPI_BUS");
}

TEST_F(AccessibilityTest, AGtkEntryGetsTheSelectionReplacedOnly) {
    GtkTextWindow window("dovren-a11y-gtk", "hello world", std::make_pair(6, 11));
    auto element = focusedElementOf(window.pid());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(await(element->value()), "hello world");
    // The window is given its selection as start and end, 6 and 11, while a TextRange holds start
    // and length, hence {6,5}.
    EXPECT_EQ(await(element->selectedTextRange()), (TextRange{6, 5}));

    EXPECT_TRUE(await(element->replaceText({6, 5}, "there")));
    // The entry belongs to another process, so the new text may take a moment to show and has to
    // be waited for.
    EXPECT_EQ(window.waitForText("hello there"), "hello there");
    EXPECT_EQ(await(element->selectedTextRange()), (TextRange{11, 0})) << "caret after the text";
}

TEST_F(AccessibilityTest, GtkOffsetsAreCodePointsOutside) {
    // नमस्ते is six code points; the waving hand is one code point and two UTF-16 units.
    GtkTextWindow window("dovren-a11y-gtk", "नमस्ते 👋 world", std::make_pair(9, 14));
    auto element = focusedElementOf(window.pid());
    ASSERT_NE(element, nullptr);
    // Before "world" stand six letters, a space, the hand and a space: 9 code points for GTK, but
    // 10 UTF-16 units as the hand counts twice. The start therefore moves from 9 to 10, and the
    // length stays 5.
    EXPECT_EQ(await(element->selectedTextRange()), (TextRange{10, 5}));
    EXPECT_TRUE(await(element->replaceText({10, 5}, "दुनिया")));
    EXPECT_EQ(window.waitForText("नमस्ते 👋 दुनिया"), "नमस्ते 👋 दुनिया");
    // The new word has six code points of one unit each, so the caret ends at 10 + 6 = 16.
    EXPECT_EQ(await(element->selectedTextRange()), (TextRange{16, 0}));
}

TEST_F(AccessibilityTest, SettingTheValueEditsOnlyWhatDiffers) {
    GtkTextWindow window("dovren-a11y-gtk", "the quick fox");
    auto element = focusedElementOf(window.pid());
    ASSERT_NE(element, nullptr);
    // The texts share "the quick " and "fox", so only "brown " has to be inserted, at offset 10.
    // Rewriting the whole text would give the same result, which is why the changes are counted as
    // well.
    EXPECT_TRUE(await(element->setValue("the quick brown fox")));
    EXPECT_EQ(window.waitForText("the quick brown fox"), "the quick brown fox");
    EXPECT_EQ(window.changes, 1) << "one insertion, not a clear and a rewrite";
}

TEST_F(AccessibilityTest, AQtLineEditCountsInUtf16) {
    QtTextWindow window("hello 👋 world", std::make_pair(9, 14));
    auto element = focusedElementOf(window.pid());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(await(element->value()), "hello 👋 world");
    // Qt already counts in UTF-16 units, so its 9 must come through unchanged. Treated as a count
    // of code points it would be moved to 10, past the "w".
    EXPECT_EQ(await(element->selectedTextRange()), (TextRange{9, 5}));
    EXPECT_TRUE(await(element->replaceText({9, 5}, "नमस्ते")));
    EXPECT_EQ(window.waitForText("hello 👋 नमस्ते"), "hello 👋 नमस्ते");
}

TEST_F(AccessibilityTest, AnApplicationWithoutAccessibilityHasNoFocusedElement) {
    // The process number is meant to match no application on the accessibility bus. As the bus
    // itself is up, the error is noFocusedApplication and not apiDisabled.
    workspace.frontmost = platform::RunningApplication{999999, "none", "none"};
    const auto lookup = await(accessibility.focusedElement());
    EXPECT_EQ(lookup.element, nullptr);
    EXPECT_EQ(lookup.error, AccessibilityError::noFocusedApplication);
    // Having no frontmost application at all gives the same error as one that cannot be found.
    workspace.frontmost.reset();
    EXPECT_EQ(await(accessibility.focusedElement()).error,
              AccessibilityError::noFocusedApplication);
}

}  // namespace
}  // namespace dovren::desktop
