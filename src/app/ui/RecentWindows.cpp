/*
 * Keeps windows ordered by last activation, fed by the application's focus changes, and searches
 * from the newest end.
 */
#include "app/ui/RecentWindows.h"

#include <QApplication>
#include <QWindow>
#include <algorithm>

namespace dovren {

RecentWindows::RecentWindows() {
    if (qApp != nullptr) {
        // The connection's context is the application, not this object, so the destructor has to
        // disconnect it.
        activation_ = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp,
                                       [this] { note(QApplication::activeWindow()); });
    }
}

RecentWindows::~RecentWindows() {
    QObject::disconnect(activation_);
}

void RecentWindows::note(QWidget* window) {
    // Removing before appending keeps each window listed once: A, B, C becomes B, C, A when A is
    // noted.
    std::erase_if(windows_, [window](const QPointer<QWidget>& known) {
        return known.isNull() || known == window;
    });
    if (window != nullptr) {
        windows_.emplace_back(window);
    }
}

QWidget* RecentWindows::mostRecentVisible() const {
    const auto found = std::find_if(windows_.rbegin(), windows_.rend(), [](const auto& window) {
        return window && window->isVisible();
    });
    return found == windows_.rend() ? nullptr : found->data();
}

}  // namespace dovren
