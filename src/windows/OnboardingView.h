#pragma once

#include <QWidget>
#include <vector>

#include "windows/OnboardingPage.h"

class QPushButton;
class QStackedWidget;
class QToolButton;

namespace dovren {

class OnboardingManager;
namespace platform {
class NotificationBus;
}

// One page of the tour: its symbol, title, subtitle and feature list.
class OnboardingPageView final : public QWidget {
  public:
    explicit OnboardingPageView(const OnboardingPage& page, QWidget* parent = nullptr);
};

// The four-page onboarding tour, 500 by 450: the pages sit in a tab container whose tabs are the
// page dots, with Back and Next below. "Get Started" on the last page records that the tour was
// seen and asks the application to close the window ("CloseOnboarding").
class OnboardingView final : public QWidget {
  public:
    // The window's width, and its height where the pages' texts need no more.
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 450;

    OnboardingView(OnboardingManager& manager, platform::NotificationBus& notifications,
                   const std::vector<HotkeyConfig>& hotkeys, QWidget* parent = nullptr);

    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    const std::vector<OnboardingPage>& pages() const { return pages_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* getStartedButton() const { return getStarted_; }
    // The tab of each page, in page order.
    const std::vector<QToolButton*>& pageTabs() const { return dots_; }

  private:
    void refresh();

    OnboardingManager& manager_;
    platform::NotificationBus& notifications_;
    std::vector<OnboardingPage> pages_;
    int currentPage_ = 0;
    QStackedWidget* stack_;
    std::vector<QToolButton*> dots_;
    QPushButton* back_;
    QPushButton* next_;
    QPushButton* getStarted_;
};

}  // namespace dovren
