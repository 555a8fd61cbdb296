// The desktop test doubles behave as the real layer does where other tests rely on it.
#include <gtest/gtest.h>

#include <vector>

#include "fakes/FakeAccessibility.h"
#include "fakes/FakeKeyboardMonitor.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeWorkspace.h"

namespace dovren::fakes {
namespace {

using platform::KeyEvent;
using platform::KeyEventType;
namespace key = platform::key;
namespace modifier = platform::modifier;

TEST(FakeKeyboardMonitor, PhysicalKeysGiveTheEventsOfARealKeyboard) {
    FakeKeyboardMonitor keyboard;
    std::vector<KeyEvent> events;
    auto handle =
        keyboard.addGlobalMonitor(platform::keyDownMask | platform::flagsChangedMask,
                                  [&](const KeyEvent& event) { events.push_back(event); });
    keyboard.press(key::option, 1.0);
    keyboard.press(key::rightShift, 1.1);
    keyboard.press(key::space, 1.2);
    keyboard.release(key::space, 1.25);
    keyboard.release(key::option, 1.3);
    const auto option = modifier::option | modifier::leftOption;
    const auto shift = modifier::shift | modifier::rightShift;
    const std::vector<KeyEvent> expected{
        {KeyEventType::flagsChanged, key::option, option, 1.0},
        {KeyEventType::flagsChanged, key::rightShift, option | shift, 1.1},
        {KeyEventType::keyDown, key::space, option | shift, 1.2},
        {KeyEventType::flagsChanged, key::option, shift, 1.3},
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(keyboard.currentModifierFlags(), shift);
}

TEST(FakeKeyboardMonitor, LocalMonitorsCanConsumeAndMasksFilter) {
    FakeKeyboardMonitor keyboard;
    int flagsSeen = 0;
    auto consumer =
        keyboard.addLocalMonitor(platform::keyDownMask, [](const KeyEvent&) { return false; });
    auto watcher = keyboard.addLocalMonitor(platform::flagsChangedMask, [&](const KeyEvent&) {
        ++flagsSeen;
        return true;
    });
    EXPECT_FALSE(keyboard.press(key::escape, 0, FakeKeyboardMonitor::Target::ownWindow));
    EXPECT_TRUE(keyboard.press(key::shift, 0, FakeKeyboardMonitor::Target::ownWindow));
    EXPECT_EQ(flagsSeen, 1);
    consumer.remove();
    EXPECT_TRUE(keyboard.press(key::escape, 0, FakeKeyboardMonitor::Target::ownWindow));
    EXPECT_EQ(keyboard.localMonitorCount(), 1u);

    keyboard.setGlobalMonitorsAvailable(false);
    EXPECT_FALSE(keyboard.addGlobalMonitor(platform::keyDownMask, [](const KeyEvent&) {}));
}

TEST(FakePasteboard, ASnapshotOfSeveralItemsComesBackAsOne) {
    FakePasteboard pasteboard;
    pasteboard.copyFromElsewhere({{{"image/png", "PNG"}}, {{"text/plain", "hi"}}});
    pasteboard.unreadableTypes.insert("image/tiff");
    pasteboard.items.front().push_back({"image/tiff", "TIFF"});
    const auto snapshot = pasteboard.entries();
    ASSERT_EQ(snapshot.size(), 2u) << "unreadable data is left out";

    const auto before = pasteboard.changeCount();
    pasteboard.setString("inserted");
    EXPECT_EQ(pasteboard.string(), "inserted");
    pasteboard.writeEntries(snapshot);
    EXPECT_EQ(pasteboard.changeCount(), before + 2);
    ASSERT_EQ(pasteboard.items.size(), 1u);
    EXPECT_EQ(pasteboard.items.front(), snapshot);
    EXPECT_EQ(pasteboard.string(), "hi");

    pasteboard.writeEntries({});
    EXPECT_TRUE(pasteboard.items.empty());
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

TEST(FakeAccessibility, ReplacingARangeCountsUtf16Units) {
    FakeAccessibility accessibility;
    auto element = std::make_shared<FakeAccessibleElement>();
    element->text = "a👋 world";
    accessibility.element = element;
    auto lookup = accessibility.focusedElement();
    ASSERT_TRUE(lookup.isDone());
    ASSERT_EQ(lookup.result().element, element);
    auto replaced = element->replaceText({4, 5}, "there");
    EXPECT_TRUE(replaced.result());
    EXPECT_EQ(element->text, "a👋 there");
    EXPECT_EQ(element->selection, (platform::TextRange{9, 0}));
    EXPECT_FALSE(element->replaceText({8, 5}, "x").result()) << "past the end";

    accessibility.element.reset();
    EXPECT_EQ(accessibility.focusedElement().result().error,
              platform::AccessibilityError::noFocusedElement);
}

TEST(FakeWorkspace, ActivationBringsRunningApplicationsToTheFront) {
    FakeWorkspace workspace;
    const platform::RunningApplication editor{10, "org.example.Editor", "Editor"};
    workspace.running = {editor};
    std::vector<std::int32_t> announced;
    auto subscription =
        workspace.onApplicationActivated([&](const platform::RunningApplication& application) {
            announced.push_back(application.processIdentifier);
        });
    EXPECT_FALSE(workspace.activateApplication(11));
    EXPECT_TRUE(workspace.activateApplication(10));
    EXPECT_EQ(workspace.frontmostApplication(), editor);
    EXPECT_EQ(announced, (std::vector<std::int32_t>{10}));
}

}  // namespace
}  // namespace dovren::fakes
