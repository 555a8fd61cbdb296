#pragma once

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "linux/AtspiText.h"
#include "platform/Accessibility.h"

namespace dovren::desktop {

// An accessible object: the D-Bus name of its application and its object path.
struct AtspiRef {
    std::string busName;
    std::string path;
};

// A client of the AT-SPI 2 accessibility bus, speaking its D-Bus protocol through GDBus with a
// time-out on every call. Used from one thread (the accessibility worker).
class AtspiBus {
  public:
    AtspiBus() = default;
    ~AtspiBus();
    AtspiBus(const AtspiBus&) = delete;
    AtspiBus& operator=(const AtspiBus&) = delete;

    // Connects when needed; false when the accessibility bus cannot be reached.
    bool isReachable();
    // Sets the session's accessibility switch (org.a11y.Status IsEnabled), on which toolkits
    // such as Qt start to expose their windows; the bus's service starts on the way. Empty when
    // it is set, else why not, in words for the user.
    std::string enableAccessibility();
    // The processes of the applications that show themselves on the bus.
    std::vector<std::int32_t> applicationProcesses();

    struct Focus {
        AtspiRef element;
        AtspiOffsetUnit unit = AtspiOffsetUnit::codePoints;
        platform::AccessibilityError error = platform::AccessibilityError::none;
    };
    // The focused object of the application with that process (any application when 0),
    // searched in its active window first, until the deadline.
    Focus focusedElement(std::int32_t processId, std::chrono::steady_clock::time_point deadline);

    // The object's whole text; absent when it has no text interface.
    std::optional<std::string> text(const AtspiRef& ref);
    // The first selection, else the caret as an empty range, in UTF-16 code units.
    std::optional<platform::TextRange> selection(const AtspiRef& ref, AtspiOffsetUnit unit);
    // Replaces the UTF-16 range and puts the caret after the new text.
    bool replaceText(const AtspiRef& ref, AtspiOffsetUnit unit, platform::TextRange range,
                     const std::string& replacement);
    // Makes the text the given one by replacing only the part that differs.
    bool setText(const AtspiRef& ref, AtspiOffsetUnit unit, const std::string& value);

  private:
    struct VariantDeleter {
        void operator()(GVariant* variant) const { g_variant_unref(variant); }
    };
    using Variant = std::unique_ptr<GVariant, VariantDeleter>;

    GDBusConnection* connection();
    Variant call(const AtspiRef& ref, const char* interface, const char* method,
                 GVariant* parameters, const char* replyType);
    Variant property(const AtspiRef& ref, const char* interface, const char* name);
    std::uint64_t states(const AtspiRef& ref);
    // The process of an application's connection to the bus.
    std::optional<std::int32_t> processOf(const AtspiRef& application);
    std::optional<std::vector<AtspiRef>> children(const AtspiRef& ref);
    bool hasInterface(const AtspiRef& ref, const char* interface);
    std::optional<AtspiRef> searchFocused(const AtspiRef& root,
                                          std::chrono::steady_clock::time_point deadline);

    GDBusConnection* connection_ = nullptr;
};

}  // namespace dovren::desktop
