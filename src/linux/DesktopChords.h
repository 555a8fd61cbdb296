#pragma once

#include <optional>

#include "platform/KeyCodes.h"
#include "platform/Workspace.h"

namespace dovren::desktop {

// A key with the modifiers held for it. In a chord meant for the desktop, the modifier bits
// name the desktop's keys: control is Control, option is Alt, command is Super.
struct Chord {
    platform::KeyCode key = 0;
    platform::ModifierFlags modifiers = 0;

    bool operator==(const Chord&) const = default;
};

// What takes the chord.
enum class ChordTarget {
    application,
    // A terminal emulator that copies and pastes with Control-Shift-C and -V.
    terminal,
    // A terminal emulator whose copy and paste chords are not known to work: xterm, for one,
    // takes Control-Shift-V as a bare ^V.
    terminalWithoutClipboardChords,
};

// The chord that does on this desktop what the given editing chord does in the project's key
// space: Command chords go out with Control, word-wise moves (Option with an arrow) with
// Control, and line-wise moves (Command with an arrow) as Home and End. In a terminal, copy and
// paste take Control-Shift, and a chord that would interrupt or suspend the terminal's job
// (Control-C, Control-Z) is never sent: the result is then absent. So is copy or paste for a
// terminal without those chords.
std::optional<Chord> desktopChordFor(Chord chord, ChordTarget target);

// What kind of target the application is, by its desktop identifier or window class.
ChordTarget chordTargetOf(const platform::RunningApplication& application);

}  // namespace dovren::desktop
