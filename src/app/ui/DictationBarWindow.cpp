/*
 * Hosts the capsule view in a floating window that leaves a margin on every side for the drop
 * shadow. The view reports size changes through onNaturalSizeChanged, which resizes the window
 * around it, while screen signals and each show() place it again from the pointer's position.
 * Showing and hiding share one opacity animation, so both stop it and drop its finished handler
 * before they set up their own run.
 */
#include "app/ui/DictationBarWindow.h"

#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

#include "app/ui/FloatingWindow.h"

namespace dovren {

DictationBarWindow::DictationBarWindow(core::Scheduler& scheduler, DictationBarSources sources)
    : window_(makeFloatingWindow("dictationbar", "Dovren Dictation Bar")) {
    // The window is the view's parent and deletes it, so view_ is a plain pointer that stays valid
    // as long as window_ does.
    view_ = new DictationBarView(scheduler, std::move(sources), window_.get());
    auto* shadow = new QGraphicsDropShadowEffect(view_);
    shadow->setColor(bar_colors::withOpacity(Qt::black, 0.4));
    shadow->setBlurRadius(32);
    shadow->setOffset(0, 6);
    view_->setGraphicsEffect(shadow);
    view_->onNaturalSizeChanged = [this](QSize size) { resizeToContent(size); };
    // The callback reports changes only, so the first size is applied by hand. It has to come
    // before the first placement, which reads view_->size().
    resizeToContent(view_->naturalSize());

    fade_ = new QPropertyAnimation(window_.get(), "windowOpacity", window_.get());
    repositionForCurrentScreen();
    watchScreens();
}

DictationBarWindow::~DictationBarWindow() {
    // The handlers capture this, so they are cut before the members they use go away.
    for (const auto& connection : screenConnections_) {
        QObject::disconnect(connection);
    }
    fade_->stop();
    window_->hide();
}

void DictationBarWindow::resizeToContent(QSize capsule) {
    const QSize old = window_->size();
    // A capsule of 146 x 44 sits at (24, 24) in a window of 194 x 92.
    view_->setGeometry(kShadowMargin, kShadowMargin, capsule.width(), capsule.height());
    window_->setFixedSize(capsule + QSize(2 * kShadowMargin, 2 * kShadowMargin));
    fitShape();
    // Keep the bar centred where it stands as its content grows or shrinks.
    if (window_->isVisible() && old.isValid()) {
        // Half the width difference goes to each side: growing from 194 to 324 moves the window 65
        // to the left. A hidden window is skipped because show() places it afresh.
        window_->move(window_->pos() - QPoint((window_->width() - old.width()) / 2, 0));
    }
}

void DictationBarWindow::fitShape() {
    // A radius of half the height gives the capsule fully round ends, 22 for a height of 44.
    fitToShape(*window_, QRectF(view_->geometry()), view_->height() / 2.0);
}

void DictationBarWindow::repositionForCurrentScreen() {
    std::vector<BarScreen> screens;
    std::optional<std::size_t> primary;
    const auto all = QGuiApplication::screens();
    for (qsizetype i = 0; i < all.size(); ++i) {
        screens.push_back({all[i]->geometry(), all[i]->availableGeometry()});
        if (all[i] == QGuiApplication::primaryScreen()) {
            primary = static_cast<std::size_t>(i);
        }
    }
    const auto origin = barOrigin(screens, primary, QCursor::pos(), view_->size());
    // Without an origin the window stays where it is.
    if (origin) {
        // The origin is worked out for the capsule's size, so the window starts one margin further
        // up and left: (500, 40) puts it at (476, 16).
        window_->move(*origin - QPoint(kShadowMargin, kShadowMargin));
    }
}

void DictationBarWindow::watchScreens() {
    const auto reposition = [this] { repositionForCurrentScreen(); };
    const auto watch = [this, reposition](QScreen* screen) {
        screenConnections_.push_back(
            QObject::connect(screen, &QScreen::geometryChanged, window_.get(), reposition));
        screenConnections_.push_back(QObject::connect(screen, &QScreen::availableGeometryChanged,
                                                      window_.get(), reposition));
    };
    for (QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    auto* app = qGuiApp;
    screenConnections_.push_back(QObject::connect(app, &QGuiApplication::screenAdded, window_.get(),
                                                  [watch, reposition](QScreen* s) {
                                                      // Geometry signals belong to a single screen, so a
                                                      // screen plugged in later needs its own pair of
                                                      // connections.
                                                      watch(s);
                                                      reposition();
                                                  }));
    screenConnections_.push_back(
        QObject::connect(app, &QGuiApplication::screenRemoved, window_.get(), reposition));
    screenConnections_.push_back(
        QObject::connect(app, &QGuiApplication::primaryScreenChanged, window_.get(), reposition));
}

void DictationBarWindow::show() {
    generation_.show();
    repositionForCurrentScreen();
    fitShape();
    fade_->stop();
    // A handler left by an earlier hide() would otherwise run at the end of this fade-in, since
    // both use the same animation.
    QObject::disconnect(fade_, &QPropertyAnimation::finished, nullptr, nullptr);
    // Set before the window is shown, so that it does not flash at full opacity ahead of the fade.
    window_->setWindowOpacity(0.0);
    window_->show();
    window_->raise();
    fade_->setDuration(150);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->start();
}

void DictationBarWindow::hide() {
    const auto hideGeneration = generation_.hide();
    fade_->stop();
    QObject::disconnect(fade_, &QPropertyAnimation::finished, nullptr, nullptr);
    fade_->setDuration(100);
    fade_->setEasingCurve(QEasingCurve::InCubic);
    // Starts from the present opacity, so hiding halfway through a fade-in continues from, say,
    // 0.4 instead of jumping to 1.
    fade_->setStartValue(window_->windowOpacity());
    fade_->setEndValue(0.0);
    QObject::connect(fade_, &QPropertyAnimation::finished, window_.get(), [this, hideGeneration] {
        // The window is taken down only if the token from this hide() is still the current one
        // when the fade ends.
        if (generation_.hideStillCurrent(hideGeneration)) {
            window_->hide();
        }
    });
    fade_->start();
}

}  // namespace dovren
