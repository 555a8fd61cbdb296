#pragma once

#include <cstdint>
#include <initializer_list>

// The project's own key space. Stored hotkeys keep these key codes and modifier bits, whatever
// the desktop underneath: the desktop layer maps its own key numbers onto them.
namespace dovren::platform {

using KeyCode = std::uint16_t;
using ModifierFlags = std::uint64_t;

namespace key {
inline constexpr KeyCode a = 0;
inline constexpr KeyCode s = 1;
inline constexpr KeyCode d = 2;
inline constexpr KeyCode f = 3;
inline constexpr KeyCode h = 4;
inline constexpr KeyCode g = 5;
inline constexpr KeyCode z = 6;
inline constexpr KeyCode x = 7;
inline constexpr KeyCode c = 8;
inline constexpr KeyCode v = 9;
inline constexpr KeyCode isoSection = 10;
inline constexpr KeyCode b = 11;
inline constexpr KeyCode q = 12;
inline constexpr KeyCode w = 13;
inline constexpr KeyCode e = 14;
inline constexpr KeyCode r = 15;
inline constexpr KeyCode y = 16;
inline constexpr KeyCode t = 17;
inline constexpr KeyCode digit1 = 18;
inline constexpr KeyCode digit2 = 19;
inline constexpr KeyCode digit3 = 20;
inline constexpr KeyCode digit4 = 21;
inline constexpr KeyCode digit6 = 22;
inline constexpr KeyCode digit5 = 23;
inline constexpr KeyCode equal = 24;
inline constexpr KeyCode digit9 = 25;
inline constexpr KeyCode digit7 = 26;
inline constexpr KeyCode minus = 27;
inline constexpr KeyCode digit8 = 28;
inline constexpr KeyCode digit0 = 29;
inline constexpr KeyCode rightBracket = 30;
inline constexpr KeyCode o = 31;
inline constexpr KeyCode u = 32;
inline constexpr KeyCode leftBracket = 33;
inline constexpr KeyCode i = 34;
inline constexpr KeyCode p = 35;
inline constexpr KeyCode returnKey = 36;
inline constexpr KeyCode l = 37;
inline constexpr KeyCode j = 38;
inline constexpr KeyCode quote = 39;
inline constexpr KeyCode k = 40;
inline constexpr KeyCode semicolon = 41;
inline constexpr KeyCode backslash = 42;
inline constexpr KeyCode comma = 43;
inline constexpr KeyCode slash = 44;
inline constexpr KeyCode n = 45;
inline constexpr KeyCode m = 46;
inline constexpr KeyCode period = 47;
inline constexpr KeyCode tab = 48;
inline constexpr KeyCode space = 49;
inline constexpr KeyCode grave = 50;
// Backward delete (the key above Return).
inline constexpr KeyCode deleteKey = 51;
inline constexpr KeyCode escape = 53;
inline constexpr KeyCode rightCommand = 54;
inline constexpr KeyCode command = 55;
inline constexpr KeyCode shift = 56;
inline constexpr KeyCode capsLock = 57;
inline constexpr KeyCode option = 58;
inline constexpr KeyCode control = 59;
inline constexpr KeyCode rightShift = 60;
inline constexpr KeyCode rightOption = 61;
inline constexpr KeyCode rightControl = 62;
inline constexpr KeyCode function = 63;
inline constexpr KeyCode f17 = 64;
inline constexpr KeyCode keypadDecimal = 65;
inline constexpr KeyCode keypadMultiply = 67;
inline constexpr KeyCode keypadPlus = 69;
inline constexpr KeyCode keypadClear = 71;
inline constexpr KeyCode volumeUp = 72;
inline constexpr KeyCode volumeDown = 73;
inline constexpr KeyCode mute = 74;
inline constexpr KeyCode keypadDivide = 75;
inline constexpr KeyCode keypadEnter = 76;
inline constexpr KeyCode keypadMinus = 78;
inline constexpr KeyCode f18 = 79;
inline constexpr KeyCode f19 = 80;
inline constexpr KeyCode keypadEquals = 81;
inline constexpr KeyCode keypad0 = 82;
inline constexpr KeyCode keypad1 = 83;
inline constexpr KeyCode keypad2 = 84;
inline constexpr KeyCode keypad3 = 85;
inline constexpr KeyCode keypad4 = 86;
inline constexpr KeyCode keypad5 = 87;
inline constexpr KeyCode keypad6 = 88;
inline constexpr KeyCode keypad7 = 89;
inline constexpr KeyCode f20 = 90;
inline constexpr KeyCode keypad8 = 91;
inline constexpr KeyCode keypad9 = 92;
inline constexpr KeyCode f5 = 96;
inline constexpr KeyCode f6 = 97;
inline constexpr KeyCode f7 = 98;
inline constexpr KeyCode f3 = 99;
inline constexpr KeyCode f8 = 100;
inline constexpr KeyCode f9 = 101;
inline constexpr KeyCode f11 = 103;
inline constexpr KeyCode f13 = 105;
inline constexpr KeyCode f16 = 106;
inline constexpr KeyCode f14 = 107;
inline constexpr KeyCode f10 = 109;
inline constexpr KeyCode f12 = 111;
inline constexpr KeyCode f15 = 113;
// The key in the Insert position of a PC keyboard.
inline constexpr KeyCode help = 114;
inline constexpr KeyCode home = 115;
inline constexpr KeyCode pageUp = 116;
inline constexpr KeyCode forwardDelete = 117;
inline constexpr KeyCode f4 = 118;
inline constexpr KeyCode end = 119;
inline constexpr KeyCode f2 = 120;
inline constexpr KeyCode pageDown = 121;
inline constexpr KeyCode f1 = 122;
inline constexpr KeyCode leftArrow = 123;
inline constexpr KeyCode rightArrow = 124;
inline constexpr KeyCode downArrow = 125;
inline constexpr KeyCode upArrow = 126;

// Keys without a code of their own above (media keys, the menu key, ...) get this base plus
// the desktop's own key number, so that they can still be recorded and recognised.
inline constexpr KeyCode firstUnnamed = 0x100;
}  // namespace key

namespace modifier {
// Device-independent bits: set while a key of that kind is held (Caps Lock: while locked).
inline constexpr ModifierFlags capsLock = 0x10000;
inline constexpr ModifierFlags shift = 0x20000;
inline constexpr ModifierFlags control = 0x40000;
inline constexpr ModifierFlags option = 0x80000;
inline constexpr ModifierFlags command = 0x100000;
inline constexpr ModifierFlags function = 0x800000;
// The four bits a shortcut may require.
inline constexpr ModifierFlags shortcutMask = shift | control | option | command;
inline constexpr ModifierFlags deviceIndependentMask = 0xFFFF0000;

// Device-dependent bits: one per physical key.
inline constexpr ModifierFlags leftControl = 0x1;
inline constexpr ModifierFlags leftShift = 0x2;
inline constexpr ModifierFlags rightShift = 0x4;
inline constexpr ModifierFlags leftCommand = 0x8;
inline constexpr ModifierFlags rightCommand = 0x10;
inline constexpr ModifierFlags leftOption = 0x20;
inline constexpr ModifierFlags rightOption = 0x40;
inline constexpr ModifierFlags rightControl = 0x2000;
}  // namespace modifier

// Whether the key is one whose presses are reported as modifier changes rather than key-downs:
// the two keys each of Command, Shift, Option and Control, Caps Lock and Fn.
constexpr bool isModifierKey(KeyCode code) {
    return code >= key::rightCommand && code <= key::function;
}

// The flags a held modifier key contributes: its kind's device-independent bit and its own
// device-dependent bit. Caps Lock contributes nothing while held (its bit follows the lock);
// any other key contributes nothing.
constexpr ModifierFlags modifierFlagsForKey(KeyCode code) {
    switch (code) {
        case key::command:
            return modifier::command | modifier::leftCommand;
        case key::rightCommand:
            return modifier::command | modifier::rightCommand;
        case key::shift:
            return modifier::shift | modifier::leftShift;
        case key::rightShift:
            return modifier::shift | modifier::rightShift;
        case key::option:
            return modifier::option | modifier::leftOption;
        case key::rightOption:
            return modifier::option | modifier::rightOption;
        case key::control:
            return modifier::control | modifier::leftControl;
        case key::rightControl:
            return modifier::control | modifier::rightControl;
        case key::function:
            return modifier::function;
        default:
            return 0;
    }
}

// The flags of a keyboard on which exactly these keys are held.
template <class Keys>
constexpr ModifierFlags modifierFlagsForHeldKeys(const Keys& heldKeys, bool capsLockOn = false) {
    ModifierFlags flags = capsLockOn ? modifier::capsLock : 0;
    for (KeyCode code : heldKeys) {
        flags |= modifierFlagsForKey(code);
    }
    return flags;
}

constexpr ModifierFlags modifierFlagsForHeldKeys(std::initializer_list<KeyCode> heldKeys,
                                                 bool capsLockOn = false) {
    return modifierFlagsForHeldKeys<std::initializer_list<KeyCode>>(heldKeys, capsLockOn);
}

}  // namespace dovren::platform
