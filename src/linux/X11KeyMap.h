#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/KeyCodes.h"

namespace dovren::desktop {

// X keysyms and the project's key codes. A key is known by the keysym of its first level, so
// that the key that types "a" is key::a on any layout.
std::optional<platform::KeyCode> keyCodeForKeysym(unsigned long keysym);
// The keysym that stands for the key when it is sent.
std::optional<unsigned long> keysymForKeyCode(platform::KeyCode code);

// The keysym that types one Unicode code point.
unsigned long keysymForCodePoint(char32_t codePoint);

// A key's name for people, from its keysym: "Play/Pause" for XF86AudioPlay, "Print Screen",
// "Scroll Lock"; other keysyms by their own name in words ("XF86MonBrightnessUp" gives
// "Mon Brightness Up"). Empty for no keysym.
std::string keysymDisplayName(unsigned long keysym);

// Every X keycode of a keyboard mapping, translated to the project's key space.
class X11KeyTable {
  public:
    // keysymsByKeycode[i] is the first-level keysym of X keycode firstKeycode + i (0: none).
    X11KeyTable() = default;
    X11KeyTable(unsigned int firstKeycode, const std::vector<unsigned long>& keysymsByKeycode);

    // A key with no code of its own gets key::firstUnnamed plus its X keycode.
    platform::KeyCode keyCodeFor(unsigned int xKeycode) const;
    // The first-level keysym of the X key behind such a code; 0 when unknown.
    unsigned long keysymOfUnnamed(platform::KeyCode code) const;

  private:
    unsigned int first_ = 0;
    std::vector<platform::KeyCode> codes_;
    std::vector<unsigned long> keysyms_;
};

}  // namespace dovren::desktop
