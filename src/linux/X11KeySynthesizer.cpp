#include "linux/X11KeySynthesizer.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <vector>

#include "linux/DesktopChords.h"
#include "linux/X11Connection.h"
#include "linux/X11InjectedKeys.h"
#include "linux/X11KeyMap.h"

namespace dovren::desktop {

namespace {

namespace modifier = platform::modifier;

// How long the target gets to turn keys into characters before their keycodes are mapped
// again: it looks a keycode up in the mapping current when it handles the event.
constexpr auto remapPause = std::chrono::milliseconds(50);
// How long the keycodes of a text's last batch keep their characters: a busy target (a terminal
// drawing its echo) may take longer than the remapping pause to read them, and nothing else
// needs these keycodes meanwhile.
constexpr auto spareResetDelay = std::chrono::seconds(2);

std::vector<char32_t> codePointsOf(const std::string& text) {
    const auto units = icu::UnicodeString::fromUTF8(text);
    std::vector<char32_t> result;
    for (int32_t i = 0; i < units.length(); i = units.moveIndex32(i, 1)) {
        const char32_t c = static_cast<char32_t>(units.char32At(i));
        // A CR LF pair is one line break (both type Return).
        if (c == U'\n' && !result.empty() && result.back() == U'\r') {
            continue;
        }
        // Other control characters have no key.
        if ((c < 0x20 && c != U'\n' && c != U'\r' && c != U'\t') || c == 0x7F) {
            continue;
        }
        result.push_back(c);
    }
    return result;
}

// The modifier bit a modifier key stands for, 0 for other keys.
platform::ModifierFlags modifierBitOf(KeySym keysym) {
    switch (keysym) {
        case XK_Control_L:
        case XK_Control_R:
            return modifier::control;
        case XK_Shift_L:
        case XK_Shift_R:
            return modifier::shift;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Meta_R:
            return modifier::option;
        case XK_Super_L:
        case XK_Super_R:
            return modifier::command;
        default:
            return 0;
    }
}

bool isLockKeysym(KeySym keysym) {
    return keysym == XK_Caps_Lock || keysym == XK_Shift_Lock || keysym == XK_Num_Lock ||
           keysym == XK_Scroll_Lock;
}

}  // namespace

struct X11KeySynthesizer::Impl {
    explicit Impl(core::Scheduler& scheduler) : scheduler(scheduler) {}
    // The keyboard mapping outlives this connection: the spare keycodes go back to typing
    // nothing.
    ~Impl() { resetSpares(); }

    // Keys held when a chord or a text starts, let go for it.
    struct Released {
        std::vector<unsigned int> keys;
        std::set<unsigned int> physicallyHeld;
        // Modifiers of the chord that a held key already gives, left held.
        platform::ModifierFlags kept = 0;
    };

    void fake(unsigned int keycode, bool press) {
        X11InjectedKeys::shared().record(keycode, press);
        XTestFakeKeyEvent(x->display(), keycode, press ? True : False, CurrentTime);
    }

    unsigned int keycodeFor(KeySym keysym) const {
        return keysym == NoSymbol ? 0 : XKeysymToKeycode(x->display(), keysym);
    }

    // Modifier keys held now (by anyone), lock keys left out: pressing those toggles them.
    std::vector<unsigned int> heldModifierKeys() const {
        Display* display = x->display();
        char keys[32] = {};
        XQueryKeymap(display, keys);
        std::vector<unsigned int> held;
        XModifierKeymap* map = XGetModifierMapping(display);
        if (!map) {
            return held;
        }
        std::set<unsigned int> seen;
        for (int i = 0; i < 8 * map->max_keypermod; ++i) {
            const unsigned int keycode = map->modifiermap[i];
            if (keycode == 0 || seen.contains(keycode) ||
                !(keys[keycode / 8] & (1 << (keycode % 8))) ||
                isLockKeysym(XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0))) {
                continue;
            }
            seen.insert(keycode);
            held.push_back(keycode);
        }
        XFreeModifiermap(map);
        return held;
    }

    // Keys held on the real keyboards, leaving out what programs hold through XTest.
    std::set<unsigned int> physicallyHeldKeys() const {
        Display* display = x->display();
        std::set<unsigned int> held;
        int count = 0;
        XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
        for (int i = 0; i < count; ++i) {
            if (devices[i].use != XISlaveKeyboard || std::strstr(devices[i].name, "XTEST")) {
                continue;
            }
            XDevice* device = nullptr;
            x->trapErrors([&] { device = XOpenDevice(display, devices[i].deviceid); });
            if (!device) {
                continue;
            }
            if (XDeviceState* state = XQueryDeviceState(display, device)) {
                auto* cls = state->data;
                for (int c = 0; c < state->num_classes; ++c) {
                    if (cls->c_class == KeyClass) {
                        const auto* keyState = reinterpret_cast<XKeyState*>(cls);
                        for (int key = 0; key < keyState->num_keys && key < 256; ++key) {
                            if (keyState->keys[key / 8] & (1 << (key % 8))) {
                                held.insert(static_cast<unsigned int>(key));
                            }
                        }
                    }
                    cls =
                        reinterpret_cast<XInputClass*>(reinterpret_cast<char*>(cls) + cls->length);
                }
                XFreeDeviceState(state);
            }
            XCloseDevice(display, device);
        }
        XIFreeDeviceInfo(devices);
        return held;
    }

    // A held key whose modifier the chord needs itself stays down, so that the chord joins it
    // (a neutral key pressed while the user holds Alt must reach the target with Alt held).
    Released releaseHeldModifiers(platform::ModifierFlags keep = 0) {
        Released released;
        for (unsigned int keycode : heldModifierKeys()) {
            const auto bit = modifierBitOf(XkbKeycodeToKeysym(x->display(), keycode, 0, 0));
            if (bit != 0 && (keep & bit) != 0) {
                released.kept |= bit;
            } else {
                released.keys.push_back(keycode);
            }
        }
        if (!released.keys.empty()) {
            released.physicallyHeld = physicallyHeldKeys();
        }
        for (unsigned int keycode : released.keys) {
            fake(keycode, false);
        }
        return released;
    }

    // Presses again what was let go: a key held on a real keyboard only if it still is (the
    // user may have let go meanwhile, and a key pressed for good would stick), a key another
    // program held through XTest as it was.
    void restore(const Released& released) {
        if (released.keys.empty()) {
            return;
        }
        const auto stillHeld =
            released.physicallyHeld.empty() ? std::set<unsigned int>{} : physicallyHeldKeys();
        for (unsigned int keycode : released.keys) {
            if (!released.physicallyHeld.contains(keycode) || stillHeld.contains(keycode)) {
                fake(keycode, true);
            }
        }
    }

    // The keyboard's own keycodes that type a character with no modifier held in the group in
    // use: text made of these needs no remapping, and so cannot be misread by a target that
    // reads its keys late.
    std::map<KeySym, unsigned int> plainKeycodes() const {
        Display* display = x->display();
        std::map<KeySym, unsigned int> plain;
        XkbStateRec state{};
        XkbDescPtr xkb = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
        if (xkb && XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
            for (int keycode = xkb->min_key_code; keycode <= xkb->max_key_code; ++keycode) {
                const int groups = XkbKeyNumGroups(xkb, keycode);
                const bool spare = std::any_of(spares.begin(), spares.end(), [&](const Spare& s) {
                    return s.keycode == static_cast<unsigned int>(keycode);
                });
                if (groups > 0 && !spare) {
                    const KeySym keysym = XkbKeySymEntry(xkb, keycode, 0, state.group % groups);
                    if (keysym != NoSymbol) {
                        plain.emplace(keysym, static_cast<unsigned int>(keycode));
                    }
                }
            }
        }
        if (xkb) {
            XkbFreeKeyboard(xkb, 0, True);
        }
        return plain;
    }

    // Caps Lock would turn typed letters into capitals: it is let go for the text, and locked
    // again after (each key event keeps the state it was sent with). Gives whether it was on.
    bool unlockCapsLock() const {
        XkbStateRec state{};
        if (XkbGetState(x->display(), XkbUseCoreKbd, &state) != Success ||
            !(state.locked_mods & LockMask)) {
            return false;
        }
        XkbLockModifiers(x->display(), XkbUseCoreKbd, LockMask, 0);
        return true;
    }

    // A keycode with no keysym of the keyboard's own, and what it types for us now.
    struct Spare {
        unsigned int keycode;
        KeySym keysym = NoSymbol;
    };

    // The same keysym in every column, so that held Shift or another group changes nothing.
    void mapKeycode(Spare& spare, KeySym keysym) {
        std::vector<KeySym> columns(static_cast<std::size_t>(keysymsPerKeycode), keysym);
        XChangeKeyboardMapping(x->display(), static_cast<int>(spare.keycode), keysymsPerKeycode,
                               columns.data(), 1);
        spare.keysym = keysym;
    }

    void resetSpares() {
        spareReset.cancel();
        if (!x) {
            return;
        }
        for (auto& spare : spares) {
            if (spare.keysym != NoSymbol) {
                mapKeycode(spare, NoSymbol);
            }
        }
        XFlush(x->display());
    }

    static core::Task<bool> typeAfter(core::Task<bool> previous, std::shared_ptr<Impl> impl,
                                      std::string text);
    static core::Task<bool> type(std::shared_ptr<Impl> impl, std::string text);

    core::Scheduler& scheduler;
    std::unique_ptr<X11Connection> x;
    std::vector<Spare> spares;
    int keysymsPerKeycode = 0;
    core::Task<bool> lastTyping;
    core::TimerHandle spareReset;
};

X11KeySynthesizer::X11KeySynthesizer(core::Scheduler& scheduler, platform::Workspace& workspace)
    : impl_(std::make_shared<Impl>(scheduler)), workspace_(workspace) {
    auto x = X11Connection::open();
    if (!x) {
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(x->display(), &eventBase, &errorBase, &major, &minor)) {
        return;
    }
    // Keycodes with no keysym at all are free for typing.
    int first = 0;
    int last = 0;
    XDisplayKeycodes(x->display(), &first, &last);
    int perKeycode = 0;
    KeySym* keysyms = XGetKeyboardMapping(x->display(), static_cast<KeyCode>(first),
                                          last - first + 1, &perKeycode);
    if (keysyms) {
        for (int keycode = first; keycode <= last; ++keycode) {
            const KeySym* row = keysyms + (keycode - first) * perKeycode;
            bool empty = true;
            for (int column = 0; column < perKeycode; ++column) {
                empty = empty && row[column] == NoSymbol;
            }
            if (empty) {
                impl_->spares.push_back({static_cast<unsigned int>(keycode)});
            }
        }
        XFree(keysyms);
    }
    impl_->keysymsPerKeycode = perKeycode;
    impl_->x = std::move(x);
}

X11KeySynthesizer::~X11KeySynthesizer() = default;

bool X11KeySynthesizer::isAvailable() const {
    return impl_->x != nullptr;
}

std::optional<Chord> X11KeySynthesizer::chordForFront(platform::KeyCode key,
                                                      platform::ModifierFlags modifiers) const {
    const auto front = workspace_.frontmostApplication();
    const auto target = front ? chordTargetOf(*front) : ChordTarget::application;
    return desktopChordFor(Chord{key, modifiers}, target);
}

bool X11KeySynthesizer::canPostKeyPress(platform::KeyCode key, platform::ModifierFlags modifiers) {
    return impl_->x && chordForFront(key, modifiers);
}

bool X11KeySynthesizer::postKeyPress(platform::KeyCode key, platform::ModifierFlags modifiers) {
    return postKeyPresses(key, modifiers, 1);
}

bool X11KeySynthesizer::postKeyPresses(platform::KeyCode key, platform::ModifierFlags modifiers,
                                       int count) {
    if (!impl_->x) {
        return false;
    }
    if (count <= 0) {
        return true;
    }
    const auto chord = chordForFront(key, modifiers);
    if (!chord) {
        std::cerr << "X11KeySynthesizer: chord refused: the terminal cannot take it (key " << key
                  << ", modifiers " << modifiers << ")\n";
        return false;
    }
    const auto keysym = keysymForKeyCode(chord->key);
    const unsigned int keycode = keysym ? impl_->keycodeFor(*keysym) : 0;
    if (keycode == 0) {
        return false;
    }
    const auto released = impl_->releaseHeldModifiers(chord->modifiers);
    std::vector<unsigned int> modifierKeys;
    const std::pair<platform::ModifierFlags, KeySym> modifierKeysyms[] = {
        {modifier::control, XK_Control_L},
        {modifier::shift, XK_Shift_L},
        {modifier::option, XK_Alt_L},
        {modifier::command, XK_Super_L},
    };
    for (const auto& [bit, modifierKeysym] : modifierKeysyms) {
        if ((chord->modifiers & bit) != 0 && (released.kept & bit) == 0) {
            const unsigned int modifierKeycode = impl_->keycodeFor(modifierKeysym);
            if (modifierKeycode == 0) {
                impl_->restore(released);
                return false;
            }
            modifierKeys.push_back(modifierKeycode);
        }
    }

    for (unsigned int modifierKeycode : modifierKeys) {
        impl_->fake(modifierKeycode, true);
    }
    for (int i = 0; i < count; ++i) {
        impl_->fake(keycode, true);
        impl_->fake(keycode, false);
    }
    for (auto it = modifierKeys.rbegin(); it != modifierKeys.rend(); ++it) {
        impl_->fake(*it, false);
    }
    impl_->restore(released);
    XFlush(impl_->x->display());
    return true;
}

core::Task<bool> X11KeySynthesizer::typeText(std::string text) {
    // One text at a time: they share the spare keycodes.
    auto task = Impl::typeAfter(impl_->lastTyping, impl_, std::move(text));
    impl_->lastTyping = task;
    return task;
}

core::Task<bool> X11KeySynthesizer::Impl::typeAfter(core::Task<bool> previous,
                                                    std::shared_ptr<Impl> impl, std::string text) {
    if (previous.isValid() && !previous.isDone()) {
        co_await previous.value();
    }
    auto typing = type(std::move(impl), std::move(text));
    const bool typed = co_await typing;
    co_return typed;
}

core::Task<bool> X11KeySynthesizer::Impl::type(std::shared_ptr<Impl> impl, std::string text) {
    const auto characters = codePointsOf(text);
    if (characters.empty()) {
        co_return true;
    }
    if (!impl->x || impl->spares.empty()) {
        co_return false;
    }
    Display* display = impl->x->display();
    impl->spareReset.cancel();
    const auto released = impl->releaseHeldModifiers();
    const bool capsLocked = impl->unlockCapsLock();
    const auto plain = impl->plainKeycodes();
    std::size_t next = 0;
    while (next < characters.size()) {
        // The longest run of the text whose distinct characters fit the spare keycodes (those
        // the keyboard types as they are need none). Every remapping makes each client on the
        // display reload its keymap: a keycode that already types the character is used as it
        // is.
        std::map<KeySym, unsigned int> batch = plain;
        std::set<const Impl::Spare*> taken;
        std::size_t end = next;
        for (; end < characters.size(); ++end) {
            const KeySym keysym = keysymForCodePoint(characters[end]);
            if (batch.contains(keysym)) {
                continue;
            }
            Impl::Spare* chosen = nullptr;
            for (auto& spare : impl->spares) {
                if (taken.contains(&spare)) {
                    continue;
                }
                if (spare.keysym == keysym) {
                    chosen = &spare;
                    break;
                }
                if (!chosen || (chosen->keysym != NoSymbol && spare.keysym == NoSymbol)) {
                    chosen = &spare;
                }
            }
            if (!chosen) {
                break;
            }
            if (chosen->keysym != keysym) {
                impl->mapKeycode(*chosen, keysym);
            }
            batch.emplace(keysym, chosen->keycode);
            taken.insert(chosen);
        }
        XSync(display, False);
        for (std::size_t i = next; i < end; ++i) {
            const unsigned int keycode = batch.at(keysymForCodePoint(characters[i]));
            impl->fake(keycode, true);
            impl->fake(keycode, false);
        }
        XSync(display, False);
        next = end;
        if (next < characters.size()) {
            co_await core::sleepFor(impl->scheduler, remapPause);
        }
    }
    impl->spareReset = impl->scheduler.postAfter(spareResetDelay, [weak = std::weak_ptr(impl)] {
        if (auto alive = weak.lock()) {
            alive->resetSpares();
        }
    });
    if (capsLocked) {
        XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
    }
    impl->restore(released);
    XFlush(display);
    co_return true;
}

}  // namespace dovren::desktop
