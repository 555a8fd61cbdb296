/*
 * Translates editing chords from the project's key space into chords to send on this desktop, and
 * sorts applications into the targets that steer the translation. chordTargetOf looks up an
 * application's names in two fixed tables and yields the target that desktopChordFor takes.
 * desktopChordFor first remaps arrows and Command alike for every target, then adjusts or
 * withholds the result for terminals. Neither function keeps state or sends anything.
 */
#include "linux/DesktopChords.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>

namespace dovren::desktop {

namespace {

namespace key = platform::key;
namespace modifier = platform::modifier;

bool isHorizontalArrow(platform::KeyCode code) {
    return code == key::leftArrow || code == key::rightArrow;
}

bool isVerticalArrow(platform::KeyCode code) {
    return code == key::upArrow || code == key::downArrow;
}

// Desktop identifiers and window classes of terminal emulators, lower-case.
constexpr std::string_view terminalNames[] = {
    "alacritty",
    "aterm",
    "blackbox",
    "com.gexperts.tilix",
    "com.mitchellh.ghostty",
    "com.raggesilver.blackbox",
    "contour",
    "cool-retro-term",
    "deepin-terminal",
    "eterm",
    "foot",
    "footclient",
    "ghostty",
    "gnome-terminal",
    "gnome-terminal-server",
    "guake",
    "hyper",
    "io.elementary.terminal",
    "kgx",
    "kitty",
    "konsole",
    "lxterm",
    "lxterminal",
    "mate-terminal",
    "org.codeberg.dnkl.foot",
    "org.gnome.console",
    "org.gnome.ptyxis",
    "org.gnome.terminal",
    "org.kde.konsole",
    "org.kde.yakuake",
    "org.wezfurlong.wezterm",
    "ptyxis",
    "qterminal",
    "roxterm",
    "rxvt",
    "rxvt-unicode",
    "sakura",
    "st",
    "st-256color",
    "terminator",
    "terminology",
    "tilda",
    "tilix",
    "urxvt",
    "urxvt-256color",
    "uxterm",
    "warp",
    "wezterm",
    "x-terminal-emulator",
    "xfce4-terminal",
    "xterm",
    "yakuake",
    "zutty",
};

// The terminals among them whose Control-Shift-C and -V are known to copy and paste.
constexpr std::string_view clipboardChordTerminalNames[] = {
    "alacritty",
    "com.gexperts.tilix",
    "gnome-terminal",
    "gnome-terminal-server",
    "kitty",
    "konsole",
    "org.gnome.terminal",
    "org.kde.konsole",
    "terminator",
    "tilix",
    "xfce4-terminal",
};

// The name in lower case, without a ".desktop" ending.
std::string normalizedName(std::string name) {
    // Lower-casing comes first so that an ending such as ".Desktop" is also recognised below. The
    // unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::string_view suffix = ".desktop";
    if (name.ends_with(suffix)) {
        // "org.kde.konsole.desktop" has 23 characters; taking off 8 leaves "org.kde.konsole", as
        // the tables spell it.
        name.resize(name.size() - suffix.size());
    }
    return name;
}

// Compares whole names, so "st" does not match "steam". Only the name looked up is normalised, so
// table entries must be lower-case and without ".desktop". An absent name matches nothing.
template <std::size_t N>
bool contains(const std::string_view (&names)[N], const std::optional<std::string>& name) {
    return name &&
           std::find(std::begin(names), std::end(names), normalizedName(*name)) != std::end(names);
}

}  // namespace

std::optional<Chord> desktopChordFor(Chord chord, ChordTarget target) {
    const bool command = (chord.modifiers & modifier::command) != 0;
    const bool option = (chord.modifiers & modifier::option) != 0;
    platform::ModifierFlags modifiers = chord.modifiers & modifier::shortcutMask;
    platform::KeyCode code = chord.key;

    // Command is tested before Option, so Command-Option-Left becomes plain Home, not a word move.
    // Other modifiers within shortcutMask stay.
    if (command && isHorizontalArrow(code)) {
        // Start or end of the line.
        code = code == key::leftArrow ? key::home : key::end;
        modifiers &= ~(modifier::command | modifier::option);
    } else if (command && isVerticalArrow(code)) {
        // Start or end of the document.
        code = code == key::upArrow ? key::home : key::end;
        modifiers = (modifiers & ~(modifier::command | modifier::option)) | modifier::control;
    } else if (option && (isHorizontalArrow(code) || isVerticalArrow(code))) {
        // Word by word (paragraph by paragraph up and down).
        modifiers = (modifiers & ~modifier::option) | modifier::control;
    } else if (command) {
        // Option survives here: Command-Option-C becomes Control-Option-C.
        modifiers = (modifiers & ~modifier::command) | modifier::control;
    }

    if (target != ChordTarget::application) {
        // Tests the Command flag saved at the top, because modifiers now holds Control in its
        // place.
        if (command && (code == key::c || code == key::v)) {
            if (target == ChordTarget::terminalWithoutClipboardChords) {
                return std::nullopt;
            }
            modifiers |= modifier::shift;
        }
        // Judged after the remapping, so Command-Z, by now a bare Control-Z, is withheld just like
        // a Control-Z that came in as such. Copy has gained Shift above and passes.
        const bool bareControl = (modifiers & modifier::shortcutMask) == modifier::control;
        if (bareControl && (code == key::c || code == key::z)) {
            return std::nullopt;
        }
    }
    return Chord{code, modifiers};
}

ChordTarget chordTargetOf(const platform::RunningApplication& application) {
    const auto& id = application.bundleIdentifier;
    const auto& name = application.localizedName;
    // A match on either the identifier or the name is enough, here and below. "org.gnome.console"
    // is only in the first table, so it yields terminalWithoutClipboardChords.
    if (!contains(terminalNames, id) && !contains(terminalNames, name)) {
        return ChordTarget::application;
    }
    return contains(clipboardChordTerminalNames, id) || contains(clipboardChordTerminalNames, name)
               ? ChordTarget::terminal
               : ChordTarget::terminalWithoutClipboardChords;
}

}  // namespace dovren::desktop
