#include "linux/X11KeyboardMonitor.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "linux/DesktopLocalKeyFilter.h"
#include "linux/X11Connection.h"
#include "linux/X11EventThread.h"
#include "linux/X11InjectedKeys.h"
#include "linux/X11KeyMap.h"

namespace dovren::desktop {

namespace {

using platform::KeyCode;
using platform::KeyEvent;
using platform::KeyEventType;
using platform::ModifierFlags;

X11KeyTable readKeyTable(Display* display) {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    std::vector<unsigned long> keysyms;
    for (int keycode = first; keycode <= last; ++keycode) {
        keysyms.push_back(XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0));
    }
    return X11KeyTable(static_cast<unsigned int>(first), keysyms);
}

bool capsLockIsOn(Display* display) {
    XkbStateRec state{};
    return XkbGetState(display, XkbUseCoreKbd, &state) == Success &&
           (state.locked_mods & LockMask) != 0;
}

// The device through which XTest events arrive; -1 when there is none.
int xtestKeyboard(Display* display) {
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    int id = -1;
    for (int i = 0; i < count; ++i) {
        if (devices[i].use == XISlaveKeyboard && std::strstr(devices[i].name, "XTEST")) {
            id = devices[i].deviceid;
            break;
        }
    }
    XIFreeDeviceInfo(devices);
    return id;
}

// Selects raw key events of every master keyboard; gives the XInput opcode, or -1 when the
// server has no XInput 2.
int selectRawKeyEvents(X11Connection& x) {
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (!XQueryExtension(x.display(), "XInputExtension", &opcode, &event, &error)) {
        return -1;
    }
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(x.display(), &major, &minor) != Success) {
        return -1;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    if (!x.trapErrors([&] { XISelectEvents(x.display(), x.root(), &mask, 1); })) {
        return -1;
    }
    return opcode;
}

// Each modifier kind with the key assumed when the side is not known.
constexpr std::pair<ModifierFlags, KeyCode> modifierKinds[] = {
    {platform::modifier::shift, platform::key::shift},
    {platform::modifier::control, platform::key::control},
    {platform::modifier::option, platform::key::option},
    {platform::modifier::command, platform::key::command},
    {platform::modifier::function, platform::key::function},
};

// Which modifier kind each of the eight bits of an X modifier state stands for, from the keys
// the server's modifier mapping puts on it.
std::array<ModifierFlags, 8> readStateKinds(Display* display, const X11KeyTable& table) {
    std::array<ModifierFlags, 8> kinds{};
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) {
        return kinds;
    }
    for (int bit = 0; bit < 8; ++bit) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            const unsigned int keycode = map->modifiermap[bit * map->max_keypermod + i];
            if (keycode != 0) {
                kinds[static_cast<std::size_t>(bit)] |=
                    platform::modifierFlagsForKey(table.keyCodeFor(keycode)) &
                    platform::modifier::deviceIndependentMask;
            }
        }
    }
    XFreeModifiermap(map);
    return kinds;
}

// Turns the server's 32-bit millisecond clock, which wraps after 49 days, into seconds.
class ServerClock {
  public:
    double seconds(unsigned long serverMillis) {
        const auto now = static_cast<std::uint32_t>(serverMillis);
        if (!started_) {
            started_ = true;
            last_ = now;
            lastFull_ = now;
        }
        const auto delta = static_cast<std::int32_t>(now - last_);
        const std::int64_t full = lastFull_ + delta;
        if (delta > 0) {
            last_ = now;
            lastFull_ = full;
        }
        return static_cast<double>(full) / 1000.0;
    }

  private:
    bool started_ = false;
    std::uint32_t last_ = 0;
    std::int64_t lastFull_ = 0;
};

// What a key going down or up is reported as: modifier keys as modifier changes (Caps Lock
// only when it goes down, which is when the lock changes), other keys as key-downs.
std::optional<KeyEvent> eventFor(KeyCode code, bool press, ModifierFlags flags, double time) {
    if (platform::isModifierKey(code)) {
        if (code == platform::key::capsLock && !press) {
            return std::nullopt;
        }
        return KeyEvent{KeyEventType::flagsChanged, code, flags, time};
    }
    if (!press) {
        return std::nullopt;
    }
    return KeyEvent{KeyEventType::keyDown, code, flags, time};
}

}  // namespace

struct X11KeyboardMonitor::State {
    State(core::Scheduler& scheduler, Options options) : scheduler(scheduler), options(options) {}

    enum class Kind { global, local };

    // Puts the entry into one of the handler tables; the handle takes it out again.
    template <class Entry>
    static platform::MonitorHandle add(const std::shared_ptr<State>& state,
                                       std::map<std::uint64_t, Entry> State::*table, Entry entry) {
        const auto id = state->nextId++;
        ((*state).*table).emplace(id, std::move(entry));
        return platform::MonitorHandle([weak = std::weak_ptr(state), table, id] {
            if (auto alive = weak.lock()) {
                ((*alive).*table).erase(id);
            }
        });
    }

    // The flags with these X keys held.
    ModifierFlags flagsFor(const std::set<unsigned int>& keys, bool caps) const {
        std::vector<KeyCode> codes;
        for (unsigned int keycode : keys) {
            codes.push_back(table.keyCodeFor(keycode));
        }
        return platform::modifierFlagsForHeldKeys(codes, caps);
    }

    void onXEvent(X11Connection& x, XEvent& event, const std::weak_ptr<State>& self) {
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            if (event.xmapping.request == MappingKeyboard) {
                auto fresh = readKeyTable(x.display());
                const auto kinds = readStateKinds(x.display(), fresh);
                std::lock_guard lock(mutex);
                table = std::move(fresh);
                stateKinds = kinds;
            }
            return;
        }
        if (event.type != GenericEvent || event.xcookie.extension != xiOpcode ||
            !XGetEventData(x.display(), &event.xcookie)) {
            return;
        }
        const int type = event.xcookie.evtype;
        const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
        const auto keycode = static_cast<unsigned int>(raw->detail);
        const int source = raw->sourceid;
        const Time time = raw->time;
        XFreeEventData(x.display(), &event.xcookie);
        if (type != XI_RawKeyPress && type != XI_RawKeyRelease) {
            return;
        }
        const bool press = type == XI_RawKeyPress;
        if (options.ignoreOwnInjectedKeys && source == xtestDevice &&
            X11InjectedKeys::shared().consume(keycode, press)) {
            return;
        }
        const bool caps = capsLockIsOn(x.display());
        std::optional<KeyEvent> keyEvent;
        {
            std::lock_guard lock(mutex);
            if (press) {
                held.insert(keycode);
            } else {
                held.erase(keycode);  // a release without a press changes nothing
            }
            keyEvent = eventFor(table.keyCodeFor(keycode), press, flagsFor(held, caps),
                                clock.seconds(time));
        }
        if (keyEvent) {
            scheduler.post([self, e = *keyEvent, keycode, press] {
                if (auto state = self.lock()) {
                    state->onRawKey(e, keycode, press);
                }
            });
        }
    }

    // A modifier key's press and release (Caps Lock reports its press only), which go to the
    // same kind of monitor.
    static bool isPaired(const KeyEvent& event) {
        return event.type == KeyEventType::flagsChanged && event.keyCode != platform::key::capsLock;
    }

    void onRawKey(const KeyEvent& event, unsigned int keycode, bool press) {
        const bool ownFocus = DesktopLocalKeyFilter::applicationHasFocus();
        if (isPaired(event) && !press) {
            if (const auto it = pressedFor.find(keycode); it != pressedFor.end()) {
                // The release goes out now, whichever window has the focus: a window manager
                // that takes the keyboard for a chord (Alt+Tab) moves the focus before our
                // window would see it. Should the window's copy come after all, it is not reported
                // again, and goes on to the window as the monitors said.
                const Kind kind = it->second;
                pressedFor.erase(it);
                const bool handOn = deliverTo(kind, event);
                if (ownFocus) {
                    windowCopyPending[keycode] = handOn;
                }
                return;
            }
        }
        if (ownFocus) {
            return;  // our own window has the key: the local monitors see it
        }
        if (isPaired(event) && press) {
            pressedFor[keycode] = Kind::global;
        }
        deliverGlobal(event);
    }

    bool deliverTo(Kind kind, const KeyEvent& event) {
        if (kind == Kind::local) {
            return deliverLocal(event);
        }
        deliverGlobal(event);
        return true;
    }

    void deliverGlobal(const KeyEvent& event) {
        std::vector<GlobalHandler> handlers;
        for (const auto& [id, entry] : global) {
            if (platform::maskIncludes(entry.first, event.type)) {
                handlers.push_back(entry.second);
            }
        }
        for (auto& handler : handlers) {
            handler(event);
        }
    }

    // The flags of a key event for our own window. Qt's events run behind the raw events, so
    // the kinds held come from the event's own modifier state (as it was before the event);
    // the sides come from the keys seen going down in our window, else from the raw events,
    // else the left key is assumed.
    ModifierFlags localFlags(const DesktopLocalKeyFilter::NativeKey& key, KeyCode code, bool caps) {
        ModifierFlags kinds = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (key.xState & (1u << bit)) {
                kinds |= stateKinds[static_cast<std::size_t>(bit)];
            }
        }
        std::set<KeyCode> keys;
        for (const auto& [kind, leftKey] : modifierKinds) {
            const bool function = kind == platform::modifier::function;
            if (!function && !(kinds & kind)) {
                continue;
            }
            auto sides = codesOfKind(localHeld, kind);
            if (sides.empty() && !function) {
                sides = codesOfKind(held, kind);
            }
            if (sides.empty() && !function) {
                sides.insert(!key.press && kindOf(code) == kind ? code : leftKey);
            }
            keys.insert(sides.begin(), sides.end());
        }
        if (key.press) {
            keys.insert(code);
            localHeld.insert(key.xKeycode);
        } else {
            keys.erase(code);
            localHeld.erase(key.xKeycode);
        }
        return platform::modifierFlagsForHeldKeys(keys, caps);
    }

    static ModifierFlags kindOf(KeyCode code) {
        return platform::modifierFlagsForKey(code) & platform::modifier::deviceIndependentMask;
    }

    std::set<KeyCode> codesOfKind(const std::set<unsigned int>& keycodes,
                                  ModifierFlags kind) const {
        std::set<KeyCode> codes;
        for (unsigned int keycode : keycodes) {
            const KeyCode code = table.keyCodeFor(keycode);
            if (kindOf(code) == kind) {
                codes.insert(code);
            }
        }
        return codes;
    }

    bool onLocalKey(const DesktopLocalKeyFilter::NativeKey& key) {
        std::optional<KeyEvent> event;
        {
            std::lock_guard lock(mutex);
            const KeyCode code = table.keyCodeFor(key.xKeycode);
            if (key.autoRepeat && platform::isModifierKey(code)) {
                return true;
            }
            bool caps = (key.xState & LockMask) != 0;
            if (code == platform::key::capsLock && key.press) {
                caps = !caps;
            }
            event = eventFor(code, key.press, localFlags(key, code, caps), clock.seconds(key.time));
        }
        if (!event) {
            return true;
        }
        if (isPaired(*event)) {
            if (key.press) {
                windowCopyPending.erase(key.xKeycode);
                pressedFor[key.xKeycode] = Kind::local;
            } else if (const auto copy = windowCopyPending.find(key.xKeycode);
                       copy != windowCopyPending.end()) {
                const bool handOn = copy->second;  // the raw events reported it already
                windowCopyPending.erase(copy);
                return handOn;
            } else if (const auto it = pressedFor.find(key.xKeycode); it != pressedFor.end()) {
                const Kind kind = it->second;
                pressedFor.erase(it);
                if (kind == Kind::global) {
                    deliverGlobal(*event);
                    return true;
                }
            }
        }
        return deliverLocal(*event);
    }

    bool deliverLocal(const KeyEvent& event) {
        std::vector<LocalHandler> handlers;
        for (const auto& [id, entry] : local) {
            if (platform::maskIncludes(entry.first, event.type)) {
                handlers.push_back(entry.second);
            }
        }
        bool handOn = true;
        for (auto& handler : handlers) {
            handOn = handler(event) && handOn;
        }
        return handOn;
    }

    void onFocusLost() {
        {
            // Keys let go while another program held the keyboard are up, whatever was seen.
            std::lock_guard lock(mutex);
            std::erase_if(localHeld, [&](unsigned int keycode) { return !held.contains(keycode); });
            std::erase_if(pressedFor,
                          [&](const auto& entry) { return !held.contains(entry.first); });
        }
        windowCopyPending.clear();
        std::vector<FocusLossHandler> handlers;
        for (const auto& [id, handler] : focusLoss) {
            handlers.push_back(handler);
        }
        for (auto& handler : handlers) {
            handler();
        }
    }

    core::Scheduler& scheduler;
    const Options options;
    // For questions asked on the main thread.
    std::unique_ptr<X11Connection> query;
    int xiOpcode = -1;
    int xtestDevice = -1;

    // Shared by the event thread and the main thread.
    mutable std::mutex mutex;
    X11KeyTable table;
    // The modifier kind each bit of an X modifier state stands for.
    std::array<ModifierFlags, 8> stateKinds{};
    std::set<unsigned int> held;
    ServerClock clock;

    // Main thread only.
    std::set<unsigned int> localHeld;
    // Modifier keys whose press went to monitors of that kind and whose release has not.
    std::map<unsigned int, Kind> pressedFor;
    // Releases reported from the raw events before our window saw them, with whether the
    // monitors let them go on to the window.
    std::map<unsigned int, bool> windowCopyPending;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::pair<platform::KeyEventMask, GlobalHandler>> global;
    std::map<std::uint64_t, std::pair<platform::KeyEventMask, LocalHandler>> local;
    std::map<std::uint64_t, FocusLossHandler> focusLoss;
};

X11KeyboardMonitor::X11KeyboardMonitor(core::Scheduler& scheduler)
    : X11KeyboardMonitor(scheduler, Options{}) {}

X11KeyboardMonitor::X11KeyboardMonitor(core::Scheduler& scheduler, Options options)
    : state_(std::make_shared<State>(scheduler, options)) {
    state_->query = X11Connection::open();
    auto events = X11Connection::open();
    if (!state_->query || !events) {
        return;
    }
    state_->table = readKeyTable(state_->query->display());
    state_->stateKinds = readStateKinds(state_->query->display(), state_->table);
    state_->xiOpcode = selectRawKeyEvents(*events);
    if (state_->xiOpcode < 0) {
        return;
    }
    state_->xtestDevice = xtestKeyboard(events->display());
    // Keys already held when watching starts.
    char keys[32] = {};
    XQueryKeymap(events->display(), keys);
    for (unsigned int keycode = 0; keycode < 256; ++keycode) {
        if (keys[keycode / 8] & (1 << (keycode % 8))) {
            state_->held.insert(keycode);
        }
    }
    thread_ = std::make_unique<X11EventThread>(
        std::move(events),
        [state = state_.get(), weak = std::weak_ptr(state_)](X11Connection& x, XEvent& event) {
            state->onXEvent(x, event, weak);
        });
}

X11KeyboardMonitor::~X11KeyboardMonitor() {
    thread_.reset();
    localFilter_.reset();
}

bool X11KeyboardMonitor::watchesGlobally() const {
    return thread_ != nullptr;
}

platform::MonitorHandle X11KeyboardMonitor::addGlobalMonitor(platform::KeyEventMask mask,
                                                             GlobalHandler handler) {
    if (!thread_) {
        return {};
    }
    return State::add(state_, &State::global, std::make_pair(mask, std::move(handler)));
}

void X11KeyboardMonitor::installLocalFilter() {
    if (localFilter_) {
        return;
    }
    const auto weak = std::weak_ptr(state_);
    localFilter_ = DesktopLocalKeyFilter::install(
        [weak](const DesktopLocalKeyFilter::NativeKey& key) {
            auto state = weak.lock();
            return !state || state->onLocalKey(key);
        },
        [weak] {
            if (auto state = weak.lock()) {
                state->onFocusLost();
            }
        });
}

platform::MonitorHandle X11KeyboardMonitor::addLocalMonitor(platform::KeyEventMask mask,
                                                            LocalHandler handler) {
    installLocalFilter();
    return State::add(state_, &State::local, std::make_pair(mask, std::move(handler)));
}

platform::MonitorHandle X11KeyboardMonitor::addFocusLossMonitor(FocusLossHandler handler) {
    installLocalFilter();
    return State::add(state_, &State::focusLoss, std::move(handler));
}

std::string X11KeyboardMonitor::unnamedKeyName(KeyCode code) const {
    const std::lock_guard lock(state_->mutex);
    return keysymDisplayName(state_->table.keysymOfUnnamed(code));
}

ModifierFlags X11KeyboardMonitor::currentModifierFlags() const {
    if (!state_->query) {
        return 0;
    }
    Display* display = state_->query->display();
    char keys[32] = {};
    XQueryKeymap(display, keys);
    std::set<unsigned int> held;
    for (unsigned int keycode = 0; keycode < 256; ++keycode) {
        if (keys[keycode / 8] & (1 << (keycode % 8))) {
            held.insert(keycode);
        }
    }
    const bool caps = capsLockIsOn(display);
    std::lock_guard lock(state_->mutex);
    return state_->flagsFor(held, caps);
}

}  // namespace dovren::desktop
