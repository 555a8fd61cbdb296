/*
 * Finds the focused object of an application on the accessibility bus, then reads and edits its
 * text there, blocking on each D-Bus call. Calls about accessible objects go through call(), which
 * takes its connection from connection(); a null Variant stands for a failed call, and most
 * callers turn it into an absent value, false or an error code. focusedElement() supplies the
 * object and its toolkit's offset unit, and the text methods need that unit back to convert to and
 * from UTF-16 ranges. connection_ is the only state kept between calls and has no lock.
 */
#include "linux/AtspiBus.h"

#include <atspi/atspi-constants.h>

#include <cstdlib>
#include <vector>

#include "linux/X11Connection.h"

namespace dovren::desktop {

namespace {

// Every call is bounded: an application that does not answer within this is given up on.
constexpr int callTimeoutMs = 500;
constexpr int serviceStartTimeoutMs = 3000;
// The most objects looked at in one search for the focus.
constexpr int searchLimit = 5000;

// The shift is done in 64 bits because states() joins two 32-bit words, so a state numbered 32 or
// higher still gets its own bit.
constexpr std::uint64_t stateBit(AtspiStateType state) {
    return std::uint64_t{1} << state;
}

// Frees the GError on every way out of the scope, so a message needed later must be copied first.
// GLib expects the pointer to be null when its address is passed, hence a fresh holder for each
// call.
struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder() {
        if (error) {
            g_error_free(error);
        }
    }
};

// The caller owns the result, which is null on failure, with the reason dropped. The message-bus
// flag makes GDBus register with the daemon, which gives the connection the name it needs to call
// others.
GDBusConnection* openBus(const char* address) {
    ErrorHolder holder;
    return g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &holder.error);
}

// Gives up the caller's reference, so the pointer must not be used afterwards. Replies already
// received stay valid, being counted separately.
void closeBus(GDBusConnection* connection) {
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
}

// A private connection to the session bus (the shared one ends the process when the bus goes).
GDBusConnection* openSessionBus() {
    ErrorHolder holder;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &holder.error);
    if (!address) {
        return nullptr;
    }
    GDBusConnection* connection = openBus(address);
    g_free(address);
    return connection;
}

// The address that the bus launcher leaves on the X server's root window.
std::optional<std::string> rootWindowBusAddress() {
    auto x = X11Connection::open();
    if (!x) {
        return std::nullopt;
    }
    auto address = x->textProperty(x->root(), "AT_SPI_BUS");
    if (!address || address->empty()) {
        return std::nullopt;
    }
    return address;
}

// The address the session bus's launcher gives.
std::optional<std::string> sessionBusAddress() {
    GDBusConnection* session = openSessionBus();
    if (!session) {
        return std::nullopt;
    }
    ErrorHolder holder;
    GVariant* reply = g_dbus_connection_call_sync(
        session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, &holder.error);
    closeBus(session);
    if (!reply) {
        return std::nullopt;
    }
    const gchar* address = nullptr;
    // "&s" lends a pointer into the reply, so the text is copied before the reply is released.
    g_variant_get(reply, "(&s)", &address);
    std::string result = address ? address : "";
    g_variant_unref(reply);
    if (result.empty()) {
        return std::nullopt;
    }
    return result;
}

// Tries the environment, then the session bus, then the X root window, and stops at the first
// address found. A variable that is set but empty counts as unset.
std::optional<std::string> accessibilityBusAddress() {
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address && *address) {
        return std::string(address);
    }
    if (auto address = sessionBusAddress()) {
        return address;
    }
    return rootWindowBusAddress();
}

}  // namespace

AtspiBus::~AtspiBus() {
    if (connection_) {
        closeBus(connection_);
    }
}

// Opens the connection on first use and replaces it once it has closed, looking the address up
// again since a restarted bus may have a new one. Null when no address is found or connecting
// fails; the next call then tries again. The object keeps ownership, so callers must not release
// the result.
GDBusConnection* AtspiBus::connection() {
    if (connection_ && !g_dbus_connection_is_closed(connection_)) {
        return connection_;
    }
    if (connection_) {
        g_object_unref(connection_);
        connection_ = nullptr;
    }
    if (const auto address = accessibilityBusAddress()) {
        connection_ = openBus(address->c_str());
    }
    return connection_;
}

// Tells only that a connection is open or could be opened; no application is asked anything.
bool AtspiBus::isReachable() {
    return connection() != nullptr;
}

std::string AtspiBus::enableAccessibility() {
    GDBusConnection* session = openSessionBus();
    if (!session) {
        return "this session has no session bus (D-Bus) to start the accessibility service on";
    }
    ErrorHolder holder;
    // Starting the service may take a moment longer than an ordinary call.
    GVariant* reply = g_dbus_connection_call_sync(
        session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)),
        nullptr, G_DBUS_CALL_FLAGS_NONE, serviceStartTimeoutMs, nullptr, &holder.error);
    closeBus(session);
    if (!reply) {
        // Removes the D-Bus error name that GDBus puts before a remote message, as this text is
        // shown to the user.
        g_dbus_error_strip_remote_error(holder.error);
        return std::string("the session bus could not start the accessibility service (") +
               holder.error->message + ")";
    }
    g_variant_unref(reply);
    return {};
}

// The children of the registry's root are the applications. Those whose process cannot be told are
// left out, and a failed listing gives an empty result, so an empty list does not prove that no
// application is there.
std::vector<std::int32_t> AtspiBus::applicationProcesses() {
    std::vector<std::int32_t> processes;
    const auto applications = children(AtspiRef{ATSPI_DBUS_NAME_REGISTRY, ATSPI_DBUS_PATH_ROOT});
    for (const auto& application : applications.value_or(std::vector<AtspiRef>{})) {
        if (const auto pid = processOf(application)) {
            processes.push_back(*pid);
        }
    }
    return processes;
}

// Asks the bus daemon rather than the application, so it needs no answer from the application
// itself. Only the bus name counts here; the path is ignored.
std::optional<std::int32_t> AtspiBus::processOf(const AtspiRef& application) {
    auto reply = call(AtspiRef{"org.freedesktop.DBus", "/org/freedesktop/DBus"},
                      "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                      g_variant_new("(s)", application.busName.c_str()), "(u)");
    if (!reply) {
        return std::nullopt;
    }
    guint32 pid = 0;
    g_variant_get(reply.get(), "(u)", &pid);
    return static_cast<std::int32_t>(pid);
}

AtspiBus::Variant AtspiBus::call(const AtspiRef& ref, const char* interface, const char* method,
                                 GVariant* parameters, const char* replyType) {
    GDBusConnection* bus = connection();
    if (!bus) {
        // g_variant_new() returns a floating reference that the D-Bus call would have consumed.
        // With no call made, it is sunk and released here, so callers can pass parameters without
        // freeing them in either case.
        if (parameters) {
            g_variant_unref(g_variant_ref_sink(parameters));
        }
        return nullptr;
    }
    ErrorHolder holder;
    // Null on an error, a time-out or a reply of another type than replyType, so a caller that
    // names a type can unpack a non-null reply without checking it. A null replyType accepts any
    // reply.
    return Variant(
        g_dbus_connection_call_sync(bus, ref.busName.c_str(), ref.path.c_str(), interface, method,
                                    parameters, replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                    G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, &holder.error));
}

AtspiBus::Variant AtspiBus::property(const AtspiRef& ref, const char* interface, const char* name) {
    auto reply = call(ref, "org.freedesktop.DBus.Properties", "Get",
                      g_variant_new("(ss)", interface, name), "(v)");
    if (!reply) {
        return nullptr;
    }
    GVariant* value = nullptr;
    // Unpacking "v" yields a new reference to the inner value, which the returned Variant owns and
    // which outlives the reply. Its type is whatever the application sent, since only the outer
    // "(v)" has been checked.
    g_variant_get(reply.get(), "(v)", &value);
    return Variant(value);
}

// A failed call gives 0, the same as no states set: searchFocused() then treats a window as
// inactive and any object below it as hidden.
std::uint64_t AtspiBus::states(const AtspiRef& ref) {
    auto reply = call(ref, ATSPI_DBUS_INTERFACE_ACCESSIBLE, "GetState", nullptr, "(au)");
    if (!reply) {
        return 0;
    }
    Variant words(g_variant_get_child_value(reply.get(), 0));
    gsize count = 0;
    const auto* values = static_cast<const guint32*>(
        g_variant_get_fixed_array(words.get(), &count, sizeof(guint32)));
    std::uint64_t bits = 0;
    for (gsize i = 0; i < count && i < 2; ++i) {
        // The first word holds states 0 to 31, the second 32 to 63: state 33 is bit 1 of the
        // second word and becomes bit 33 here. Further words are ignored.
        bits |= static_cast<std::uint64_t>(values[i]) << (32 * i);
    }
    return bits;
}

// Absent when the call fails, empty when the object has no children; focusedElement() reports the
// first as an error. Null references in the list are dropped, as there is nothing to ask them.
std::optional<std::vector<AtspiRef>> AtspiBus::children(const AtspiRef& ref) {
    auto reply = call(ref, ATSPI_DBUS_INTERFACE_ACCESSIBLE, "GetChildren", nullptr, "(a(so))");
    if (!reply) {
        return std::nullopt;
    }
    std::vector<AtspiRef> result;
    GVariantIter* iter = nullptr;
    g_variant_get(reply.get(), "(a(so))", &iter);
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    // Name and path are borrowed from the reply and copied into the result, so the reply must live
    // until the loop ends. The iterator was allocated by g_variant_get() and is freed separately.
    while (g_variant_iter_next(iter, "(&s&o)", &name, &path)) {
        if (std::string_view(path) != ATSPI_DBUS_PATH_NULL) {
            result.push_back({name, path});
        }
    }
    g_variant_iter_free(iter);
    return result;
}

bool AtspiBus::hasInterface(const AtspiRef& ref, const char* interface) {
    auto reply = call(ref, ATSPI_DBUS_INTERFACE_ACCESSIBLE, "GetInterfaces", nullptr, "(as)");
    if (!reply) {
        return false;
    }
    GVariantIter* iter = nullptr;
    g_variant_get(reply.get(), "(as)", &iter);
    const gchar* name = nullptr;
    bool found = false;
    while (!found && g_variant_iter_next(iter, "&s", &name)) {
        found = std::string_view(name) == interface;
    }
    g_variant_iter_free(iter);
    return found;
}

// Walks each window depth first with a stack of its own instead of recursion. An absent result can
// mean that nothing has the focus, that the windows could not be listed, or that the limit or the
// deadline was reached.
std::optional<AtspiRef> AtspiBus::searchFocused(const AtspiRef& root,
                                                std::chrono::steady_clock::time_point deadline) {
    auto windows = children(root);
    if (!windows) {
        return std::nullopt;
    }
    // The active window first: the focus is there when the application is in front.
    std::vector<AtspiRef> ordered;
    std::vector<AtspiRef> inactive;
    for (auto& window : *windows) {
        (states(window) & stateBit(ATSPI_STATE_ACTIVE) ? ordered : inactive).push_back(window);
    }
    ordered.insert(ordered.end(), inactive.begin(), inactive.end());

    // Counted across all windows of this application, not for each one.
    int visited = 0;
    for (const auto& window : ordered) {
        std::vector<AtspiRef> pending{window};
        while (!pending.empty()) {
            // Time is checked between objects, not during a call, so a search can end later than
            // the deadline by the calls in progress.
            if (++visited > searchLimit || std::chrono::steady_clock::now() > deadline) {
                return std::nullopt;
            }
            const AtspiRef node = std::move(pending.back());
            pending.pop_back();
            const auto bits = states(node);
            // Tested before the hidden check, so an object that reports the focus is accepted even
            // if it does not report that it is showing.
            if (bits & stateBit(ATSPI_STATE_FOCUSED)) {
                return node;
            }
            // Hidden parts cannot hold the focus; lists that manage their descendants may have
            // huge numbers of children.
            const bool hidden = !(bits & stateBit(ATSPI_STATE_SHOWING)) && node.path != window.path;
            if (hidden || (bits & stateBit(ATSPI_STATE_MANAGES_DESCENDANTS))) {
                continue;
            }
            // Pushed in reverse because the stack is read from its end: children A, B, C go in as
            // C, B, A, and A is visited first, with all below it before B.
            if (auto kids = children(node)) {
                pending.insert(pending.end(), kids->rbegin(), kids->rend());
            }
        }
    }
    return std::nullopt;
}

AtspiBus::Focus AtspiBus::focusedElement(std::int32_t processId,
                                         std::chrono::steady_clock::time_point deadline) {
    Focus focus;
    if (!isReachable()) {
        focus.error = platform::AccessibilityError::apiDisabled;
        return focus;
    }
    const auto applications = children(AtspiRef{ATSPI_DBUS_NAME_REGISTRY, ATSPI_DBUS_PATH_ROOT});
    if (!applications) {
        focus.error = platform::AccessibilityError::cannotComplete;
        return focus;
    }
    bool applicationFound = false;
    for (const auto& application : *applications) {
        // An application whose process cannot be told counts as 0 and so never matches a positive
        // processId. The loop goes on after a match without focus, as one process may have several
        // connections to the bus.
        if (processId > 0 && processOf(application).value_or(0) != processId) {
            continue;
        }
        applicationFound = true;
        if (auto found = searchFocused(application, deadline)) {
            focus.element = *found;
            // The toolkit name belongs to the application object, not to the focused one. Without
            // an answer the unit stays at its default, code points.
            if (auto toolkit =
                    property(application, ATSPI_DBUS_INTERFACE_APPLICATION, "ToolkitName")) {
                focus.unit = offsetUnitForToolkit(g_variant_get_string(toolkit.get(), nullptr));
            }
            return focus;
        }
    }
    focus.error = applicationFound ? platform::AccessibilityError::noFocusedElement
                                   : platform::AccessibilityError::noFocusedApplication;
    return focus;
}

std::optional<std::string> AtspiBus::text(const AtspiRef& ref) {
    if (!hasInterface(ref, ATSPI_DBUS_INTERFACE_TEXT)) {
        return std::nullopt;
    }
    auto count = property(ref, ATSPI_DBUS_INTERFACE_TEXT, "CharacterCount");
    // property() does not check the inner type, and g_variant_get_int32() may only be used on an
    // INT32.
    if (!count || !g_variant_is_of_type(count.get(), G_VARIANT_TYPE_INT32)) {
        return std::nullopt;
    }
    auto reply = call(ref, ATSPI_DBUS_INTERFACE_TEXT, "GetText",
                      g_variant_new("(ii)", 0, g_variant_get_int32(count.get())), "(s)");
    if (!reply) {
        return std::nullopt;
    }
    const gchar* value = nullptr;
    g_variant_get(reply.get(), "(&s)", &value);
    return std::string(value ? value : "");
}

// Reads the whole text first, because the toolkit's offsets can be turned into UTF-16 only by
// walking the characters before them.
std::optional<platform::TextRange> AtspiBus::selection(const AtspiRef& ref, AtspiOffsetUnit unit) {
    const auto current = text(ref);
    if (!current) {
        return std::nullopt;
    }
    gint32 selections = 0;
    // If this call fails the count stays 0 and the caret is used instead.
    if (auto reply = call(ref, ATSPI_DBUS_INTERFACE_TEXT, "GetNSelections", nullptr, "(i)")) {
        g_variant_get(reply.get(), "(i)", &selections);
    }
    if (selections > 0) {
        auto reply =
            call(ref, ATSPI_DBUS_INTERFACE_TEXT, "GetSelection", g_variant_new("(i)", 0), "(ii)");
        if (!reply) {
            return std::nullopt;
        }
        gint32 start = 0;
        gint32 end = 0;
        g_variant_get(reply.get(), "(ii)", &start, &end);
        if (start > end) {
            std::swap(start, end);
        }
        // Both ends are converted before subtracting, since a length in code points is not one in
        // UTF-16. With an emoji after "a" in a three-character text, code points 2 to 3 become
        // UTF-16 3 to 4: location 3, length 1.
        const auto from = utf16OffsetFrom(*current, start, unit);
        return platform::TextRange{from, utf16OffsetFrom(*current, end, unit) - from};
    }
    auto caret = property(ref, ATSPI_DBUS_INTERFACE_TEXT, "CaretOffset");
    if (!caret || !g_variant_is_of_type(caret.get(), G_VARIANT_TYPE_INT32)) {
        return std::nullopt;
    }
    const gint32 offset = g_variant_get_int32(caret.get());
    // A negative offset means there is no caret, which is reported as notFound rather than as
    // position 0.
    if (offset < 0) {
        return platform::TextRange{platform::TextRange::notFound, 0};
    }
    return platform::TextRange{utf16OffsetFrom(*current, offset, unit), 0};
}

bool AtspiBus::replaceText(const AtspiRef& ref, AtspiOffsetUnit unit, platform::TextRange range,
                           const std::string& replacement) {
    if (!hasInterface(ref, ATSPI_DBUS_INTERFACE_EDITABLE_TEXT)) {
        return false;
    }
    const auto current = text(ref);
    if (!current) {
        return false;
    }
    // The range must lie within the text as it is now, so one computed from a longer, older text
    // is refused instead of being cut to fit.
    if (range.location < 0 || range.length < 0 ||
        range.location + range.length > lengthIn(*current, AtspiOffsetUnit::utf16)) {
        return false;
    }
    // Both offsets come from the text before the deletion. start still holds for the insertion,
    // because deleting from start onwards moves nothing before it.
    const auto start = static_cast<gint32>(toolkitOffsetFrom(*current, range.location, unit));
    const auto end =
        static_cast<gint32>(toolkitOffsetFrom(*current, range.location + range.length, unit));
    // Starts as true so that a pure insertion, which skips the deletion, goes on to insert.
    gboolean ok = TRUE;
    if (end > start) {
        auto reply = call(ref, ATSPI_DBUS_INTERFACE_EDITABLE_TEXT, "DeleteText",
                          g_variant_new("(ii)", start, end), "(b)");
        if (!reply) {
            return false;
        }
        g_variant_get(reply.get(), "(b)", &ok);
    }
    if (ok && !replacement.empty()) {
        auto reply = call(
            ref, ATSPI_DBUS_INTERFACE_EDITABLE_TEXT, "InsertText",
            g_variant_new("(isi)", start, replacement.c_str(), insertLengthFor(replacement, unit)),
            "(b)");
        if (!reply) {
            return false;
        }
        g_variant_get(reply.get(), "(b)", &ok);
    }
    if (!ok) {
        return false;
    }
    // Toolkits leave the caret where it was; it belongs after the new text.
    call(ref, ATSPI_DBUS_INTERFACE_TEXT, "SetCaretOffset",
         g_variant_new("(i)", start + static_cast<gint32>(lengthIn(replacement, unit))), "(b)");
    // The answer about the caret is ignored: the text has already changed, so a refused move does
    // not make the edit fail.
    return true;
}

// Equal text succeeds without an edit, even on an object that is not editable. Otherwise
// replaceText() reads the text again to check and convert the range.
bool AtspiBus::setText(const AtspiRef& ref, AtspiOffsetUnit unit, const std::string& value) {
    const auto current = text(ref);
    if (!current) {
        return false;
    }
    const auto edit = minimalEdit(*current, value);
    if (edit.range.length == 0 && edit.replacement.empty()) {
        return true;
    }
    return replaceText(ref, unit, edit.range, edit.replacement);
}

}  // namespace dovren::desktop
