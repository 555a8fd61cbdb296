/*
 * Translates between X keysyms, the project's key codes and Unicode characters, and gives keysyms
 * readable names. One table serves both directions: several keysyms may share a key code, so
 * lookup by keysym is exact while lookup by key code takes the first matching row. X11KeyTable
 * runs the keysym lookup once per X keycode when built and keeps the results beside the raw
 * keysyms. Keycodes without a named key are numbered from key::firstUnnamed upward, which lets
 * their keysym be found again later.
 */
#include "linux/X11KeyMap.h"

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cctype>

#include <utility>

namespace dovren::desktop {

namespace {

namespace key = platform::key;
using platform::KeyCode;

// XF86XK_Fn, whose macro the header leaves undefined outside itself.
constexpr unsigned long fnKeysym = 0x10081000 + 0x1D0;

// Where a key code has several keysyms, the first is the one sent.
constexpr std::pair<unsigned long, KeyCode> keysymTable[] = {
    {XK_a, key::a},
    {XK_s, key::s},
    {XK_d, key::d},
    {XK_f, key::f},
    {XK_h, key::h},
    {XK_g, key::g},
    {XK_z, key::z},
    {XK_x, key::x},
    {XK_c, key::c},
    {XK_v, key::v},
    {XK_less, key::isoSection},
    {XK_b, key::b},
    {XK_q, key::q},
    {XK_w, key::w},
    {XK_e, key::e},
    {XK_r, key::r},
    {XK_y, key::y},
    {XK_t, key::t},
    {XK_1, key::digit1},
    {XK_2, key::digit2},
    {XK_3, key::digit3},
    {XK_4, key::digit4},
    {XK_6, key::digit6},
    {XK_5, key::digit5},
    {XK_equal, key::equal},
    {XK_9, key::digit9},
    {XK_7, key::digit7},
    {XK_minus, key::minus},
    {XK_8, key::digit8},
    {XK_0, key::digit0},
    {XK_bracketright, key::rightBracket},
    {XK_o, key::o},
    {XK_u, key::u},
    {XK_bracketleft, key::leftBracket},
    {XK_i, key::i},
    {XK_p, key::p},
    {XK_Return, key::returnKey},
    {XK_l, key::l},
    {XK_j, key::j},
    {XK_apostrophe, key::quote},
    {XK_k, key::k},
    {XK_semicolon, key::semicolon},
    {XK_backslash, key::backslash},
    {XK_comma, key::comma},
    {XK_slash, key::slash},
    {XK_n, key::n},
    {XK_m, key::m},
    {XK_period, key::period},
    {XK_Tab, key::tab},
    {XK_ISO_Left_Tab, key::tab},
    {XK_space, key::space},
    {XK_grave, key::grave},
    {XK_BackSpace, key::deleteKey},
    {XK_Escape, key::escape},
    {XK_Super_R, key::rightCommand},
    {XK_Super_L, key::command},
    {XK_Shift_L, key::shift},
    {XK_Caps_Lock, key::capsLock},
    {XK_Alt_L, key::option},
    {XK_Meta_L, key::option},
    {XK_Control_L, key::control},
    {XK_Shift_R, key::rightShift},
    {XK_Alt_R, key::rightOption},
    {XK_ISO_Level3_Shift, key::rightOption},
    {XK_Meta_R, key::rightOption},
    {XK_Control_R, key::rightControl},
    {fnKeysym, key::function},
    {XK_F17, key::f17},
    {XK_KP_Decimal, key::keypadDecimal},
    {XK_KP_Delete, key::keypadDecimal},
    {XK_KP_Multiply, key::keypadMultiply},
    {XK_KP_Add, key::keypadPlus},
    {XK_Num_Lock, key::keypadClear},
    {XF86XK_AudioRaiseVolume, key::volumeUp},
    {XF86XK_AudioLowerVolume, key::volumeDown},
    {XF86XK_AudioMute, key::mute},
    {XK_KP_Divide, key::keypadDivide},
    {XK_KP_Enter, key::keypadEnter},
    {XK_KP_Subtract, key::keypadMinus},
    {XK_F18, key::f18},
    {XK_F19, key::f19},
    {XK_KP_Equal, key::keypadEquals},
    {XK_KP_0, key::keypad0},
    {XK_KP_Insert, key::keypad0},
    {XK_KP_1, key::keypad1},
    {XK_KP_End, key::keypad1},
    {XK_KP_2, key::keypad2},
    {XK_KP_Down, key::keypad2},
    {XK_KP_3, key::keypad3},
    {XK_KP_Next, key::keypad3},
    {XK_KP_4, key::keypad4},
    {XK_KP_Left, key::keypad4},
    {XK_KP_5, key::keypad5},
    {XK_KP_Begin, key::keypad5},
    {XK_KP_6, key::keypad6},
    {XK_KP_Right, key::keypad6},
    {XK_KP_7, key::keypad7},
    {XK_KP_Home, key::keypad7},
    {XK_F20, key::f20},
    {XK_KP_8, key::keypad8},
    {XK_KP_Up, key::keypad8},
    {XK_KP_9, key::keypad9},
    {XK_KP_Prior, key::keypad9},
    {XK_F5, key::f5},
    {XK_F6, key::f6},
    {XK_F7, key::f7},
    {XK_F3, key::f3},
    {XK_F8, key::f8},
    {XK_F9, key::f9},
    {XK_F11, key::f11},
    {XK_F13, key::f13},
    {XK_F16, key::f16},
    {XK_F14, key::f14},
    {XK_F10, key::f10},
    {XK_F12, key::f12},
    {XK_F15, key::f15},
    {XK_Insert, key::help},
    {XK_Help, key::help},
    {XK_Home, key::home},
    {XK_Prior, key::pageUp},
    {XK_Delete, key::forwardDelete},
    {XK_F4, key::f4},
    {XK_End, key::end},
    {XK_F2, key::f2},
    {XK_Next, key::pageDown},
    {XK_F1, key::f1},
    {XK_Left, key::leftArrow},
    {XK_Right, key::rightArrow},
    {XK_Down, key::downArrow},
    {XK_Up, key::upArrow},
};

}  // namespace

// Shifted symbols such as XK_exclam have no row and give nullopt. Both keysyms of a keypad key
// have one, so XK_KP_7 and XK_KP_Home each give key::keypad7, whichever is on the key's first
// level.
std::optional<KeyCode> keyCodeForKeysym(unsigned long keysym) {
    // Upper-case letters (layouts where the first level is a capital) count as their key.
    if (keysym >= XK_A && keysym <= XK_Z) {
        // Both letter ranges run in the same order at a fixed distance: XK_Q (0x51) plus 0x20 is
        // XK_q (0x71).
        keysym += XK_a - XK_A;
    }
    for (const auto& [sym, code] : keysymTable) {
        if (sym == keysym) {
            return code;
        }
    }
    return std::nullopt;
}

// Row order matters here: key::option gives XK_Alt_L because that row precedes XK_Meta_L, and
// key::help gives XK_Insert rather than XK_Help. Swapping such rows changes which key is pressed
// but not what keyCodeForKeysym returns.
std::optional<unsigned long> keysymForKeyCode(KeyCode code) {
    for (const auto& [sym, tableCode] : keysymTable) {
        if (tableCode == code) {
            return sym;
        }
    }
    return std::nullopt;
}

unsigned long keysymForCodePoint(char32_t codePoint) {
    switch (codePoint) {
        case U'\n':
        case U'\r':
            return XK_Return;
        case U'\t':
            return XK_Tab;
        default:
            break;
    }
    // Latin-1 characters have keysyms equal to their code points; every other character has
    // the Unicode keysym range.
    if ((codePoint >= 0x20 && codePoint <= 0x7E) || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return codePoint;
    }
    // The Unicode range is the code point plus 0x1000000, so the euro sign U+20AC gives 0x10020AC.
    // Nothing is rejected here; codePointsOf in the synthesizer drops the control characters below
    // 0x20 that have no case above, and 0x7F, before calling.
    return 0x1000000 + static_cast<unsigned long>(codePoint);
}

std::string keysymDisplayName(unsigned long keysym) {
    static constexpr std::pair<unsigned long, const char*> kNames[] = {
        {XF86XK_AudioPlay, "Play/Pause"},
        {XF86XK_AudioPause, "Pause Media"},
        {XF86XK_AudioStop, "Stop Media"},
        {XF86XK_AudioNext, "Next Track"},
        {XF86XK_AudioPrev, "Previous Track"},
        {XF86XK_AudioMicMute, "Microphone Mute"},
        {XF86XK_AudioMedia, "Media"},
        {XF86XK_AudioRecord, "Record"},
        {XF86XK_HomePage, "Home Page"},
        {XF86XK_Back, "Browser Back"},
        {XF86XK_Forward, "Browser Forward"},
        {XF86XK_Refresh, "Refresh"},
        {XF86XK_MyComputer, "My Computer"},
        {XF86XK_Explorer, "File Manager"},
        {XF86XK_MonBrightnessUp, "Brightness Up"},
        {XF86XK_MonBrightnessDown, "Brightness Down"},
        {XK_Print, "Print Screen"},
        {XK_Sys_Req, "Print Screen"},
        {XK_Scroll_Lock, "Scroll Lock"},
        {XK_Pause, "Pause"},
        {XK_Break, "Pause"},
        {XK_Menu, "Menu"},
    };
    if (keysym == 0) {
        return {};
    }
    // The fixed names go first because splitting the symbol would read worse: XF86AudioPlay would
    // become "Audio Play" instead of "Play/Pause".
    for (const auto& [sym, name] : kNames) {
        if (sym == keysym) {
            return name;
        }
    }
    const char* raw = XKeysymToString(keysym);
    // Xlib gives null for a keysym it has no name for, so the result can be empty for a nonzero
    // keysym too.
    if (raw == nullptr) {
        return {};
    }
    // Copied because the string belongs to Xlib and must not be modified, while the prefix is cut
    // off below.
    std::string symbol = raw;
    if (symbol.rfind("XF86", 0) == 0) {
        symbol.erase(0, 4);
    }
    // "AudioRaiseVolume" and "Num_Lock" in words.
    std::string words;
    for (std::size_t i = 0; i < symbol.size(); ++i) {
        const char c = symbol[i];
        if (c == '_') {
            words += ' ';
            continue;
        }
        // A capital opens a word only right after a lower-case letter, so "AudioMute" splits but
        // "F13" stays whole, and the L of "Num_Lock" adds no second space after the underscore's.
        // The casts are needed because the ctype functions are undefined for negative char values.
        const bool startsWord = i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
                                std::islower(static_cast<unsigned char>(symbol[i - 1]));
        if (startsWord) {
            words += ' ';
        }
        words += c;
    }
    return words;
}

// codes_ and keysyms_ stay parallel: index i in both belongs to X keycode first_ + i, which the
// two lookups below rely on.
X11KeyTable::X11KeyTable(unsigned int firstKeycode,
                         const std::vector<unsigned long>& keysymsByKeycode)
    : first_(firstKeycode), keysyms_(keysymsByKeycode) {
    codes_.reserve(keysymsByKeycode.size());
    for (std::size_t i = 0; i < keysymsByKeycode.size(); ++i) {
        const auto code =
            keysymsByKeycode[i] ? keyCodeForKeysym(keysymsByKeycode[i]) : std::nullopt;
        // The fallback uses the X keycode, not the index: with first_ 8, an unmatched entry at i =
        // 30 becomes firstUnnamed + 38, the number keyCodeFor also gives for keycodes outside the
        // table.
        codes_.push_back(code ? *code : static_cast<KeyCode>(key::firstUnnamed + first_ + i));
    }
}

// Undoes the firstUnnamed offset: with first_ 8, firstUnnamed + 38 is keycode 38 and reads
// keysyms_[30]. Codes below firstUnnamed give 0, as does a keycode whose stored keysym is 0.
unsigned long X11KeyTable::keysymOfUnnamed(KeyCode code) const {
    if (code < key::firstUnnamed) {
        return 0;
    }
    const unsigned int xKeycode = code - key::firstUnnamed;
    // The lower bound is tested first because the subtraction is unsigned: keycode 5 with first_ 8
    // would wrap round to a huge index.
    if (xKeycode >= first_ && xKeycode - first_ < keysyms_.size()) {
        return keysyms_[xKeycode - first_];
    }
    return 0;
}

// Works on a default-constructed table as well: codes_ is empty then, so each keycode takes the
// unnamed fallback.
KeyCode X11KeyTable::keyCodeFor(unsigned int xKeycode) const {
    if (xKeycode >= first_ && xKeycode - first_ < codes_.size()) {
        return codes_[xKeycode - first_];
    }
    return static_cast<KeyCode>(key::firstUnnamed + xKeycode);
}

}  // namespace dovren::desktop
