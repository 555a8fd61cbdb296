// The project's key space: which keys are modifiers, the flags they set, and event masks.
#include <gtest/gtest.h>

#include <vector>

#include "platform/KeyCodes.h"
#include "platform/KeyboardMonitor.h"

namespace dovren::platform {
namespace {

TEST(KeyCodes, ModifierKeysAreTheTenFromRightCommandToFn) {
    for (KeyCode code = 0; code < 200; ++code) {
        EXPECT_EQ(isModifierKey(code), code >= 54 && code <= 63) << code;
    }
}

TEST(KeyCodes, EachModifierKeySetsItsKindAndItsSide) {
    const std::pair<KeyCode, ModifierFlags> cases[] = {
        {key::command, 0x100000 | 0x8},
        {key::rightCommand, 0x100000 | 0x10},
        {key::shift, 0x20000 | 0x2},
        {key::rightShift, 0x20000 | 0x4},
        {key::option, 0x80000 | 0x20},
        {key::rightOption, 0x80000 | 0x40},
        {key::control, 0x40000 | 0x1},
        {key::rightControl, 0x40000 | 0x2000},
        {key::function, 0x800000},
        {key::capsLock, 0},
        {key::escape, 0},
        {key::space, 0},
    };
    for (const auto& [code, flags] : cases) {
        EXPECT_EQ(modifierFlagsForKey(code), flags) << code;
    }
}

TEST(KeyCodes, HeldKeysCombine) {
    EXPECT_EQ(modifierFlagsForHeldKeys({}), 0u);
    EXPECT_EQ(modifierFlagsForHeldKeys({key::option, key::rightShift}),
              modifier::option | modifier::leftOption | modifier::shift | modifier::rightShift);
    EXPECT_EQ(modifierFlagsForHeldKeys({key::shift, key::rightShift}),
              modifier::shift | modifier::leftShift | modifier::rightShift);
    EXPECT_EQ(modifierFlagsForHeldKeys({key::a}, true), modifier::capsLock);
    const std::vector<KeyCode> held{key::control, key::command};
    EXPECT_EQ(modifierFlagsForHeldKeys(held) & modifier::shortcutMask,
              modifier::control | modifier::command);
}

TEST(KeyCodes, EventMasksFollowTheEventTypes) {
    EXPECT_EQ(keyDownMask | flagsChangedMask, 0x1400u);
    EXPECT_TRUE(maskIncludes(keyDownMask, KeyEventType::keyDown));
    EXPECT_FALSE(maskIncludes(keyDownMask, KeyEventType::flagsChanged));
    EXPECT_TRUE(maskIncludes(0x1400, KeyEventType::flagsChanged));
}

TEST(MonitorHandle, RemovesOnceWhenDroppedMovedOrRemoved) {
    int removals = 0;
    {
        MonitorHandle handle([&] { ++removals; });
        EXPECT_TRUE(handle);
        MonitorHandle moved = std::move(handle);
        EXPECT_FALSE(handle);
        EXPECT_EQ(removals, 0);
    }
    EXPECT_EQ(removals, 1);

    MonitorHandle handle([&] { ++removals; });
    handle.remove();
    handle.remove();
    EXPECT_EQ(removals, 2);
    handle = MonitorHandle([&] { ++removals; });
    handle = MonitorHandle();
    EXPECT_EQ(removals, 3) << "assigning over a handle removes its monitor";
    EXPECT_FALSE(MonitorHandle());
}

}  // namespace
}  // namespace dovren::platform
