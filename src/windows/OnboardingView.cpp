/*
 * Draws the onboarding tour and moves through it. The constructor builds one widget and one dot
 * for each page, in the same order, so a single index serves the page list, the stack and the
 * dots. Dots, Back and Next all go through setCurrentPage, which checks the index and calls
 * refresh; refresh alone decides what is shown for the current page. Get Started leaves the view
 * as it is and reports through the manager and the notification bus.
 */
#include "windows/OnboardingView.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/NotificationBus.h"
#include "windows/OnboardingManager.h"
#include "windows/SettingsBlocks.h"
#include "windows/SymbolIcons.h"

namespace dovren {
namespace {

// Blue is also the fallback: a name that matches none of the tests gives blue, with no error.
QColor pageColor(const std::string& name) {
    if (name == "orange") {
        return systemColor(SystemColor::orange);
    }
    if (name == "purple") {
        return systemColor(SystemColor::purple);
    }
    if (name == "yellow") {
        return systemColor(SystemColor::yellow);
    }
    return systemColor(SystemColor::blue);
}

constexpr int kDotSide = 8;
constexpr int kSideMargin = 24;

QPixmap dot(const QColor& color) {
    QPixmap pixmap(kDotSide, kDotSide);
    // A new pixmap has undefined contents, so the corners around the circle must be cleared before
    // painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(0, 0, kDotSide, kDotSide);
    return pixmap;
}

}  // namespace

OnboardingPageView::OnboardingPageView(const OnboardingPage& page, QWidget* parent)
    : QWidget(parent) {
    const QColor color = pageColor(page.color);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    layout->setSpacing(24);
    layout->addSpacing(24);
    layout->addWidget(makeSymbolLabel(page.icon, 60, color), 0, Qt::AlignHCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(8);
    // Every text wraps within the window's width, whatever the size of the desktop's font.
    auto* title = makeWrappingLabel(QString::fromStdString(page.title), TextStyle::title3);
    // The label is made with the smaller title3 style; this font then replaces it.
    auto font = textStyleFont(TextStyle::largeTitle);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignHCenter);
    titles->addWidget(title);
    auto* subtitle = makeWrappingLabel(QString::fromStdString(page.subtitle),
                                       TextStyle::subheadline, TextTone::secondary);
    subtitle->setAlignment(Qt::AlignHCenter);
    titles->addWidget(subtitle);
    layout->addLayout(titles);

    auto* features = new RoundedPanel;
    features->setRadius(12);
    // The colour is captured by value because the panel keeps the function after this constructor
    // has returned.
    features->setFill([color](const QPalette&) { return withAlpha(color, 0.1); });
    auto* list = new QVBoxLayout(features);
    list->setContentsMargins(32, 16, 32, 16);
    list->setSpacing(12);
    for (const auto& feature : page.features) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        // Aligned to the top, the mark stays beside the first line when the feature text wraps.
        row->addWidget(makeSymbolLabel("checkmark.circle.fill", 16, color), 0, Qt::AlignTop);
        row->addWidget(makeWrappingLabel(QString::fromStdString(feature), TextStyle::body), 1);
        list->addLayout(row);
    }
    layout->addWidget(features);
    layout->addStretch();
}

OnboardingView::OnboardingView(OnboardingManager& manager, platform::NotificationBus& notifications,
                               const std::vector<HotkeyConfig>& hotkeys, QWidget* parent)
    : QWidget(parent),
      manager_(manager),
      notifications_(notifications),
      pages_(OnboardingPage::tour(hotkeys)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stack_ = new QStackedWidget;
    for (const auto& page : pages_) {
        // Added in page order, so that the stack's index equals the index into pages_.
        stack_->addWidget(new OnboardingPageView(page));
    }
    layout->addWidget(stack_, 1);

    auto* controls = new QVBoxLayout;
    controls->setContentsMargins(24, 24, 24, 24);
    controls->setSpacing(16);
    // The page dots are the tabs: a click on one shows its page.
    auto* dots = new QHBoxLayout;
    dots->setSpacing(8);
    dots->addStretch();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        auto* tab = new QToolButton;
        tab->setAutoRaise(true);
        // A click toggles a checkable button by itself. The refresh that follows sets every dot
        // again, so a click on the current page's dot leaves it checked.
        tab->setCheckable(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setIconSize(QSize(kDotSide, kDotSide));
        // Makes a 16 pixel square around the 8 pixel dot, so the clickable area is larger than the
        // drawing.
        tab->setFixedSize(kDotSide + 8, kDotSide + 8);
        const QString title = QString::fromStdString(pages_[i].title);
        tab->setToolTip(title);
        tab->setAccessibleName(title);
        connect(tab, &QToolButton::clicked, this,
                [this, page = static_cast<int>(i)] { setCurrentPage(page); });
        dots_.push_back(tab);
        dots->addWidget(tab);
    }
    dots->addStretch();
    controls->addLayout(dots);

    auto* navigation = new QHBoxLayout;
    navigation->setSpacing(16);
    back_ = new QPushButton("Back");
    back_->setFlat(true);
    next_ = new QPushButton("Next");
    next_->setDefault(true);
    getStarted_ = new QPushButton("Get Started");
    getStarted_->setDefault(true);
    navigation->addWidget(back_);
    navigation->addStretch();
    navigation->addWidget(next_);
    navigation->addWidget(getStarted_);
    controls->addLayout(navigation);
    layout->addLayout(controls);

    // The usual size, taller where a larger font wraps the texts of a page onto more lines.
    setFixedWidth(kWidth);
    // The stack reports the height of its tallest page, so the window keeps one size while the
    // user moves through the tour. A needed height of 430 gives 450, and 510 gives 510. It is
    // measured once, after all pages and controls are in the layout.
    setFixedHeight(std::max(kHeight, layout->heightForWidth(kWidth)));

    // No range check is needed here or for Next, since setCurrentPage ignores an index outside the
    // tour.
    connect(back_, &QPushButton::clicked, this, [this] { setCurrentPage(currentPage_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { setCurrentPage(currentPage_ + 1); });
    connect(getStarted_, &QPushButton::clicked, this, [this] {
        // The flag is set before the message is posted, so whoever handles the closing already
        // finds the tour marked as seen.
        manager_.setHasSeenOnboarding(true);
        notifications_.post(platform::notification_names::closeOnboarding);
    });
    // Until this first call the dots have no icons and all three buttons count as visible.
    refresh();
}

void OnboardingView::setCurrentPage(int page) {
    // With four pages the valid range is 0 to 3; -1 and 4 leave the current page as it is.
    if (page < 0 || page >= static_cast<int>(pages_.size())) {
        return;
    }
    currentPage_ = page;
    refresh();
}

void OnboardingView::refresh() {
    stack_->setCurrentIndex(currentPage_);
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        const bool current = static_cast<int>(i) == currentPage_;
        dots_[i]->setChecked(current);
        dots_[i]->setIcon(QIcon(dot(current ? pageColor(pages_[i].color)
                                            : withAlpha(systemColor(SystemColor::gray), 0.3))));
    }
    // Next and Get Started are never shown together: with four pages, index 3 swaps one for the
    // other, and Back is missing only at index 0.
    const bool last = currentPage_ == static_cast<int>(pages_.size()) - 1;
    back_->setVisible(currentPage_ > 0);
    next_->setVisible(!last);
    getStarted_->setVisible(last);
}

}  // namespace dovren
