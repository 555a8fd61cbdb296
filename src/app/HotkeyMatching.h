#pragma once

#include "platform/KeyCodes.h"
#include "records/HotkeyConfig.h"

// The pure rules by which the hotkey manager reads keyboard events.
namespace dovren::hotkey_matching {

// The nine keys whose presses arrive as modifier changes and can serve as a hold-to-dictate
// key: both Option, Shift, Control and Command keys, and Fn (Caps Lock is not one of them).
bool isModifierOnlyKey(platform::KeyCode keyCode);

// The flag bits, device-independent and left/right, that show a key of this kind held; 0 for a
// key outside the modifier-only set.
platform::ModifierFlags heldMaskForModifierKey(platform::KeyCode keyCode);

// The device-independent bit of the key's kind (Fn included); 0 for other keys.
platform::ModifierFlags kindBitForModifierKey(platform::KeyCode keyCode);

// Whether a modifier-change event shows the dictation key held: a modifier-only key by any bit
// of its kind (either side counts), any other key by the event's key code. The entry's own
// modifiers play no part.
bool isDictationKeyHeld(const HotkeyConfig& dictate, platform::ModifierFlags flags,
                        platform::KeyCode eventKeyCode);

// Whether a key-down event triggers the entry: the key code matches and, unless the entry asks
// for no modifiers at all, Shift, Control, Option and Command are held exactly as it asks.
// `ignored` holds modifier bits left out of the comparison on both sides (the kind of a
// dictation key held at the time).
bool keyDownMatches(const HotkeyConfig& entry, platform::KeyCode keyCode,
                    platform::ModifierFlags flags, platform::ModifierFlags ignored = 0);

// Seconds from one event time stamp to a later one. Time stamps come from a 32-bit millisecond
// event clock that wraps after about 49.7 days, so the difference is taken modulo 2^32 ms: a
// wrap reads as the short step it is, and a time stamp from before the earlier one as a long
// time.
double secondsBetweenEvents(double earlier, double later);

}  // namespace dovren::hotkey_matching
