/*
 * Feeds hand-made hotkey entries, modifier flags and event times to the matching functions and
 * compares the answers with tables. The flags of an event can carry a bit for the kind of modifier
 * and a bit for its side, and much of what is tested is how these are weighed against the one key
 * or modifier asked for. Modifiers used as a dictation key go through one function, key-down
 * hotkeys through another. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HotkeyMatching.h"
#include "platform/KeyCodes.h"
#include "records/HotkeyConfig.h"

using dovren::HotkeyConfig;
namespace matching = dovren::hotkey_matching;
namespace key = dovren::platform::key;
namespace modifier = dovren::platform::modifier;
using dovren::platform::ModifierFlags;

namespace {

// Only the key code and the modifiers vary; the texts are fillers and the entry is enabled.
// Leaving the modifiers out gives 0, which key-down matching takes as no condition on modifiers.
HotkeyConfig entry(dovren::platform::KeyCode keyCode, ModifierFlags modifiers = 0) {
    return HotkeyConfig{"x", keyCode, modifiers, "x", true};
}

}  // namespace

TEST(HotkeyMatching, DictationKeyHeldByEitherSide) {
    struct Case {
        dovren::platform::KeyCode dictateKey;
        ModifierFlags flags;
        dovren::platform::KeyCode eventKey;
        bool held;
    };
    // A modifier chosen as dictation key counts as held from either side: with rightOption
    // configured, the leftOption bit is enough. A side bit without its kind bit, such as
    // rightCommand alone, is enough too.
    const std::vector<Case> cases = {
        {key::option, modifier::option | modifier::leftOption, key::option, true},
        {key::option, modifier::option | modifier::rightOption, key::rightOption, true},
        {key::rightOption, modifier::leftOption, key::option, true},
        {key::option, modifier::shift | modifier::leftShift, key::shift, false},
        {key::option, 0, key::option, false},
        {key::command, modifier::rightCommand, key::rightCommand, true},
        {key::rightShift, modifier::leftShift, key::shift, true},
        {key::control, modifier::rightControl, key::rightControl, true},
        {key::function, modifier::function, key::function, true},
        {key::function, modifier::option, key::option, false},
        // Other keys are compared by the key code of the modifier change.
        {key::space, modifier::option, key::option, false},
        {key::capsLock, modifier::capsLock, key::capsLock, true},
        {key::capsLock, modifier::capsLock, key::shift, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matching::isDictationKeyHeld(entry(c.dictateKey), c.flags, c.eventKey), c.held)
            << c.dictateKey << " flags " << std::hex << c.flags;
    }
}

TEST(HotkeyMatching, ModifierOnlyKeys) {
    for (auto code : {key::option, key::rightOption, key::shift, key::rightShift, key::control,
                      key::rightControl, key::command, key::rightCommand, key::function}) {
        EXPECT_TRUE(matching::isModifierOnlyKey(code)) << code;
    }
    for (auto code : {key::capsLock, key::space, key::escape, key::a}) {
        EXPECT_FALSE(matching::isModifierOnlyKey(code)) << code;
    }
    EXPECT_EQ(matching::kindBitForModifierKey(key::rightOption), modifier::option);
    EXPECT_EQ(matching::kindBitForModifierKey(key::function), modifier::function);
    // Zero means that the key has no kind bit, in step with isModifierOnlyKey refusing Caps Lock
    // above.
    EXPECT_EQ(matching::kindBitForModifierKey(key::capsLock), 0u);
}

TEST(HotkeyMatching, KeyDownModifierMatch) {
    struct Case {
        const char* what;
        HotkeyConfig entry;
        dovren::platform::KeyCode key;
        ModifierFlags flags;
        ModifierFlags ignored;
        bool matches;
    };
    const auto commandLeft = modifier::command | modifier::leftCommand;
    const auto optionLeft = modifier::option | modifier::leftOption;
    const auto controlLeft = modifier::control | modifier::leftControl;
    // Side bits do not count in the exact comparison, so command matches command with leftCommand.
    // An ignored kind does not spoil a match, yet still satisfies an entry that asks for it:
    // control and option held with option ignored matches control, and option asked for and held
    // matches as well.
    const std::vector<Case> cases = {
        {"no modifiers asked: any held", entry(key::escape), key::escape, commandLeft, 0, true},
        {"other key", entry(key::escape), key::space, 0, 0, false},
        {"exact command", entry(key::escape, modifier::command), key::escape, commandLeft, 0, true},
        {"command missing", entry(key::escape, modifier::command), key::escape, 0, 0, false},
        {"extra shift", entry(key::escape, modifier::command), key::escape,
         commandLeft | modifier::shift, 0, false},
        {"caps lock and fn ignored", entry(key::space, modifier::control), key::space,
         controlLeft | modifier::capsLock | modifier::function, 0, true},
        {"legacy bits normalised", entry(key::space, 0x1000), key::space, controlLeft, 0, true},
        {"held dictation key spoils an exact match", entry(key::space, modifier::control),
         key::space, controlLeft | optionLeft, 0, false},
        {"unless its kind is ignored", entry(key::space, modifier::control), key::space,
         controlLeft | optionLeft, modifier::option, true},
        {"ignored kind asked for", entry(key::space, modifier::option), key::space, optionLeft,
         modifier::option, true},
        {"ignored kind does not excuse another", entry(key::space, modifier::control), key::space,
         optionLeft, modifier::option, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matching::keyDownMatches(c.entry, c.key, c.flags, c.ignored), c.matches)
            << c.what;
    }
}

TEST(HotkeyMatching, EventClockDifferences) {
    struct Case {
        double earlier;
        double later;
        double seconds;
    };
    const double wrap = 4294967.296;  // 2^32 ms
    // Across a wrap one full turn of the clock is added: from wrap - 0.01 to 0.02 is 0.01 before
    // the wrap and 0.02 after it, 0.03 in all. The same rule makes 5.0 to 4.99 almost a whole
    // turn, so a stamp out of order cannot pass for a short gap.
    const std::vector<Case> cases = {
        {1.0, 1.04, 0.04},
        {1.0, 1.05, 0.05},
        {10.0, 12.5, 2.5},
        // The 32-bit millisecond clock wrapped between the two events.
        {wrap - 0.01, 0.02, 0.03},
        {wrap - 0.1, 0.5, 0.6},
        // A time stamp from before the earlier one reads as a long time.
        {5.0, 4.99, wrap - 0.01},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(matching::secondsBetweenEvents(c.earlier, c.later), c.seconds, 1e-6)
            << c.earlier << " -> " << c.later;
    }
    // The tolerance above would accept a value just under 0.05. This pins that a gap of 50 ms does
    // not compare as shorter than 0.05.
    EXPECT_FALSE(matching::secondsBetweenEvents(1.0, 1.05) < 0.05);
}
