/*
 * Builds, fronts and closes the application's on-demand windows. A slot asks appWindowSpec for the
 * names and size, lets its factory make the content, and keeps only a QPointer to the result,
 * because a closed window deletes itself. That pointer and the window's visibility decide whether
 * show reuses the window or builds another.
 */
#include "app/ui/AppWindows.h"

#include <QScreen>
#include <QVBoxLayout>

namespace dovren {

AppWindowSpec appWindowSpec(AppWindowKind kind) {
    switch (kind) {
        case AppWindowKind::history:
            return {"history", "Dovren History", QSize(600, 600)};
        case AppWindowKind::onboarding:
            return {"onboarding", "Welcome to Dovren", std::nullopt};
        case AppWindowKind::cheatSheet:
            return {"cheatsheet", "Command Reference", std::nullopt};
        case AppWindowKind::settings:
            break;
    }
    return {"settings", "Dovren Settings", QSize(820, 640)};
}

void bringForward(QWidget& window) {
    // Clears only the minimised bit, so the window's other states survive the return to the
    // screen.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

AppWindowSlot::AppWindowSlot(AppWindowKind kind, AppWindowContentFactory makeContent)
    : kind_(kind), makeContent_(std::move(makeContent)) {}

AppWindowSlot::~AppWindowSlot() {
    delete window_.data();
}

QWidget& AppWindowSlot::show(bool showInTaskbar) {
    if (window_ && window_->isVisible()) {
        bringForward(*window_);
        return *window_;
    }
    // A window the user closed is hidden but lives until the event loop deletes it, so it is
    // removed here first. Deleting null does nothing.
    delete window_.data();
    const auto spec = appWindowSpec(kind_);
    // Every window keeps one size, so the window manager offers no maximise button.
    auto* window =
        new QWidget(nullptr, (showInTaskbar ? Qt::Window : Qt::Tool) | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                 Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QString::fromStdString(spec.identifier));
    window->setWindowTitle(QString::fromStdString(spec.title));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeContent_ ? makeContent_(kind_) : new QWidget);
    // Not resizable.
    if (spec.size) {
        // Content that needs more room at a larger font gets it.
        window->setFixedSize(spec.size->expandedTo(window->minimumSizeHint()));
    } else {
        layout->setSizeConstraint(QLayout::SetFixedSize);
        window->adjustSize();
    }
    if (const QScreen* screen = window->screen()) {
        // Centres on the area free of panels: 1920x1040 at the origin and a 600x600 window give
        // (959, 519) - (299, 299) = (660, 220).
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
    bringForward(*window);
    window_ = window;
    return *window;
}

void AppWindowSlot::setShownInTaskbar(bool show) {
    if (window_ && window_->isVisible()) {
        // The type is a multi-bit value, so the old one is cleared before the new one is set.
        // Changing flags hides the window, hence the show afterwards.
        window_->setWindowFlags((window_->windowFlags() & ~Qt::WindowType_Mask) |
                                (show ? Qt::Window : Qt::Tool));
        window_->show();
    }
}

void AppWindowSlot::close() {
    if (window_) {
        window_->close();
    }
    // Deletion is deferred, so the slot forgets the window at once and window() returns null
    // straight away.
    window_.clear();
}

}  // namespace dovren
