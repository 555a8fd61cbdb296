#include "app/ui/ErrorBanner.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "app/ui/FloatingWindow.h"
#include "app/ui/StatusBarLogic.h"
#include "app/ui/StatusSymbolIcon.h"

namespace dovren {
namespace {

// A click anywhere on the banner closes it, so that it no longer covers what lies below.
class CloseOnClick final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            static_cast<QWidget*>(watched)->hide();
            return true;
        }
        return false;
    }
};

// The windows of every banner that exists.
std::vector<const QWidget*>& bannerWindows() {
    static std::vector<const QWidget*> windows;
    return windows;
}

// The first place from `top` down where the window covers no other visible banner.
int firstFreeTop(const QWidget& window, int left, int top) {
    for (bool moved = true; moved;) {
        moved = false;
        for (const QWidget* other : bannerWindows()) {
            const QRect place(left, top, window.width(), window.height());
            if (other != &window && other->isVisible() && place.intersects(other->geometry())) {
                top = other->geometry().bottom() + 1 + ErrorBanner::kGap;
                moved = true;
            }
        }
    }
    return top;
}

}  // namespace

ErrorBanner::ErrorBanner() : window_(makeFloatingWindow("errorbanner", "Dovren Error")) {
    bannerWindows().push_back(window_.get());
    window_->installEventFilter(new CloseOnClick(window_.get()));
    auto* outer = new QHBoxLayout(window_.get());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    panel_ = new QFrame;
    panel_->setObjectName("errorpanel");
    panel_->setStyleSheet(
        QStringLiteral("#errorpanel { background: palette(window); border: 1px solid palette(mid);"
                       " border-radius: %1px; }")
            .arg(kCornerRadius));
    outer->addWidget(panel_);
    auto* layout = new QHBoxLayout(panel_);
    layout->setContentsMargins(14, 10, 16, 10);
    layout->setSpacing(10);
    auto* symbol = new QLabel;
    symbol->setPixmap(
        QPixmap::fromImage(renderStatusSymbol(modelStatusSymbol(ModelState::Kind::error), 20)));
    layout->addWidget(symbol, 0, Qt::AlignTop);
    text_ = new QLabel;
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    layout->addWidget(text_);
}

ErrorBanner::~ErrorBanner() {
    std::erase(bannerWindows(), window_.get());
}

void ErrorBanner::show(const std::string& message) {
    const QString text = QString::fromStdString(message);
    text_->setText(text);
    // As wide as the text, up to the maximum; longer messages wrap.
    text_->setFixedWidth(
        std::min(kMaximumTextWidth, text_->fontMetrics().horizontalAdvance(text) + 1));
    // The panel's layout takes the new text's size at once (it would only on the next turn of
    // the event loop), so that the window is measured, shaped and centred at the new size.
    panel_->layout()->activate();
    window_->adjustSize();
    fitToShape(*window_, QRectF(window_->rect()), kCornerRadius);
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        const int left = area.center().x() - window_->width() / 2;
        window_->move(left, firstFreeTop(*window_, left, area.top() + kTopOffset));
    }
    window_->show();
    window_->raise();
}

void ErrorBanner::hide() {
    window_->hide();
}

}  // namespace dovren
