#pragma once

#include <QDBusConnection>
#include <QObject>
#include <memory>
#include <string>

#include "app/ui/ErrorNotice.h"

namespace dovren {

// Shows a message as a desktop notification through the session's notification service
// (org.freedesktop.Notifications) and takes it away again with hide. Where the service cannot
// be reached, or refuses, the message goes to the fallback display instead. The calls never
// block: the answers arrive later on the main thread. Main thread only.
class DesktopNotifications final : public ErrorDisplay {
  public:
    static constexpr int kCallTimeoutMs = 5000;

    explicit DesktopNotifications(std::unique_ptr<ErrorDisplay> fallback,
                                  QDBusConnection bus = QDBusConnection::sessionBus());
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void show(const std::string& message) override;
    void hide() override;
    // The notification on screen as the service numbers it; 0 while the service shows none.
    unsigned notificationId() const { return id_; }

  private:
    void close(unsigned id);

    std::unique_ptr<ErrorDisplay> fallback_;
    QDBusConnection bus_;
    unsigned id_ = 0;
    // Counts the calls of show and hide, so that an answer knows whether it is still wanted.
    unsigned generation_ = 0;
    bool showing_ = false;
    // Receives the answers; they are dropped with it.
    std::unique_ptr<QObject> answers_ = std::make_unique<QObject>();
};

}  // namespace dovren
