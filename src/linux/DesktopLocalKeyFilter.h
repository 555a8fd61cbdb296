#pragma once

#include <functional>
#include <memory>

namespace dovren::desktop {

// Sees the key events that Qt delivers to this application's own windows, before the windows
// do, and lets a handler consume them; tells when the keyboard focus leaves those windows.
class DesktopLocalKeyFilter {
  public:
    struct NativeKey {
        unsigned int xKeycode = 0;
        bool press = true;
        bool autoRepeat = false;
        // The X modifier state before the event.
        unsigned int xState = 0;
        // X server time in milliseconds.
        unsigned long time = 0;
    };
    // Returns false to consume the event.
    using Handler = std::function<bool(const NativeKey&)>;

    // Nullptr when there is no Qt GUI application.
    static std::unique_ptr<DesktopLocalKeyFilter> install(Handler handler,
                                                          std::function<void()> focusLost);
    // Whether one of this application's windows has the keyboard focus.
    static bool applicationHasFocus();

    virtual ~DesktopLocalKeyFilter() = default;

  protected:
    DesktopLocalKeyFilter() = default;
};

}  // namespace dovren::desktop
