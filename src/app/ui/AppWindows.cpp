#include "app/ui/AppWindows.h"

#include <QScreen>
#include <QVBoxLayout>

namespace dovren {

AppWindowSpec appWindowSpec(AppWindowKind kind) {
    switch (kind) {
        case AppWindowKind::history:
            return {"history", "Dovren History", 600, 600};
        case AppWindowKind::onboarding:
            return {"onboarding", "Welcome to Dovren", 500, 450};
        case AppWindowKind::cheatSheet:
            return {"cheatsheet", "Command Reference", 520, 560};
        case AppWindowKind::settings:
            break;
    }
    return {"settings", "Dovren Settings", 820, 640};
}

AppWindowSlot::AppWindowSlot(AppWindowKind kind, AppWindowContentFactory makeContent)
    : kind_(kind), makeContent_(std::move(makeContent)) {}

AppWindowSlot::~AppWindowSlot() {
    delete window_.data();
}

QWidget& AppWindowSlot::show(bool showInTaskbar) {
    if (window_ && window_->isVisible()) {
        window_->raise();
        window_->activateWindow();
        return *window_;
    }
    delete window_.data();
    const auto spec = appWindowSpec(kind_);
    auto* window = new QWidget(nullptr, showInTaskbar ? Qt::Window : Qt::Tool);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QString::fromStdString(spec.identifier));
    window->setWindowTitle(QString::fromStdString(spec.title));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeContent_ ? makeContent_(kind_) : new QWidget);
    window->setFixedSize(spec.width, spec.height);  // not resizable
    if (const QScreen* screen = window->screen()) {
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
    window->show();
    window->raise();
    window->activateWindow();
    window_ = window;
    return *window;
}

void AppWindowSlot::setShownInTaskbar(bool show) {
    if (window_ && window_->isVisible()) {
        window_->setWindowFlags((window_->windowFlags() & ~Qt::WindowType_Mask) |
                                (show ? Qt::Window : Qt::Tool));
        window_->show();
    }
}

void AppWindowSlot::close() {
    if (window_) {
        window_->close();
    }
    window_.clear();
}

}  // namespace dovren
