/*
 * Sends error messages to the session's notification service and falls back to another display
 * when that fails. Because the service answers later, show and hide each raise a counter, and the
 * answer handler compares its own copy to decide whether to keep the notification's number, close
 * it or drop the matter.
 */
#include "app/ui/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <iostream>

namespace dovren {
namespace {

QDBusMessage notificationCall(const char* method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                          QStringLiteral("/org/freedesktop/Notifications"),
                                          QStringLiteral("org.freedesktop.Notifications"),
                                          QString::fromLatin1(method));
}

}  // namespace

DesktopNotifications::DesktopNotifications(std::unique_ptr<ErrorDisplay> fallback,
                                           QDBusConnection bus)
    : fallback_(std::move(fallback)), bus_(std::move(bus)) {}

DesktopNotifications::~DesktopNotifications() {
    hide();
}

void DesktopNotifications::show(const std::string& message) {
    const unsigned generation = ++generation_;
    showing_ = true;
    if (!bus_.isConnected()) {
        fallback_->show(message);
        return;
    }
    QDBusMessage call = notificationCall("Notify");
    const QVariantMap hints = {{QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)},
                               {QStringLiteral("desktop-entry"), QStringLiteral("dovren")}};
    // The second argument names the notification to replace, 0 asking for a new one, so repeated
    // messages reuse one bubble. The final -1 leaves the expiry time to the service.
    call << QStringLiteral("Dovren") << uint(id_) << QStringLiteral("dovren")
         << QStringLiteral("Dovren") << QString::fromStdString(message) << QStringList() << hints
         << int(-1);
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), answers_.get());
    // With answers_ as context and as the watcher's parent, destroying it ends the connection, so
    // the handler cannot run on a destroyed object.
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, answers_.get(),
        [this, watcher, generation, message] {
            // Deferred, because the watcher is still emitting the signal handled here.
            watcher->deleteLater();
            const QDBusPendingReply<uint> reply = *watcher;
            const bool current = generation == generation_ && showing_;
            if (reply.isError()) {
                std::cerr << "Dovren: the desktop notification service refused the error notice ("
                          << reply.error().name().toStdString() << "); showing it in a window"
                          << std::endl;
                if (current) {
                    fallback_->show(message);
                }
            } else if (current) {
                id_ = reply.value();
            } else if (reply.value() != id_) {
                // Show then hide before answer 7 leaves id_ at 0, so 7 is closed here. If 7 is
                // already in id_, a newer show is reusing it and it must stay.
                close(reply.value());  // hidden or replaced before the service answered
            }
        });
}

void DesktopNotifications::hide() {
    ++generation_;
    if (!showing_) {
        return;
    }
    showing_ = false;
    fallback_->hide();
    // While the first answer is pending there is no number to close yet; the handler closes it
    // when it comes.
    if (id_ != 0) {
        close(id_);
        id_ = 0;
    }
}

void DesktopNotifications::close(unsigned id) {
    QDBusMessage call = notificationCall("CloseNotification");
    call << uint(id);
    bus_.asyncCall(call, kCallTimeoutMs);
}

}  // namespace dovren
