/*
 * Hooks into Qt's event delivery to show key events to a handler before the windows get them.
 * install creates a QtKeyFilter, which registers itself with the application object, translates
 * each window key event into a NativeKey and lets the handler's answer decide whether Qt goes on
 * delivering it.
 */
#include "linux/DesktopLocalKeyFilter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace dovren::desktop {

namespace {

class QtKeyFilter final : public QObject, public DesktopLocalKeyFilter {
  public:
    QtKeyFilter(Handler handler, std::function<void()> focusLost) : handler_(std::move(handler)) {
        QGuiApplication::instance()->installEventFilter(this);
        // Passing this as context ends the connection with the filter. A null window means that no
        // window of the application has focus; a change to another of its windows is not reported.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                [focusLost = std::move(focusLost)](QWindow* window) {
                    if (!window) {
                        focusLost();
                    }
                });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A key event reaches the window first and is then re-sent to the focused widget; only
        // the window's copy is looked at, so that each key is seen once.
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
            !watched->isWindowType()) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const NativeKey native{key->nativeScanCode(), event->type() == QEvent::KeyPress,
                               key->isAutoRepeat(), key->nativeModifiers(),
                               static_cast<unsigned long>(key->timestamp())};
        // The meanings are opposite: the handler returns false to consume, while Qt stops delivery
        // on true.
        return !handler_(native);
    }

  private:
    Handler handler_;
};

}  // namespace

std::unique_ptr<DesktopLocalKeyFilter> DesktopLocalKeyFilter::install(
    Handler handler, std::function<void()> focusLost) {
    // The cast also yields null for a plain QCoreApplication, which has no windows to watch.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return nullptr;
    }
    return std::make_unique<QtKeyFilter>(std::move(handler), std::move(focusLost));
}

bool DesktopLocalKeyFilter::applicationHasFocus() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::focusWindow() != nullptr;
}

}  // namespace dovren::desktop
