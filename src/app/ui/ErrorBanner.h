#pragma once

#include <memory>
#include <string>

#include "app/ui/ErrorNotice.h"

class QFrame;
class QLabel;
class QWidget;

namespace dovren {

// A small window at the top centre of the screen under the pointer that shows an error: above
// other windows, never focused, so the application in front keeps the keyboard. A click closes
// it. Banners shown at the same time stand one below the other instead of covering each other.
class ErrorBanner final : public ErrorDisplay {
  public:
    static constexpr int kMaximumTextWidth = 420;
    static constexpr int kTopOffset = 96;
    static constexpr int kCornerRadius = 10;
    static constexpr int kGap = 8;

    ErrorBanner();
    ~ErrorBanner() override;

    void show(const std::string& message) override;
    void hide() override;

    QWidget& window() const { return *window_; }
    QLabel& text() const { return *text_; }

  private:
    std::unique_ptr<QWidget> window_;
    QFrame* panel_ = nullptr;
    QLabel* text_ = nullptr;
};

}  // namespace dovren
