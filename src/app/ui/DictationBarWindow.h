#pragma once

#include <memory>
#include <vector>

#include <QMetaObject>

#include "app/DictationBarDisplay.h"
#include "app/ui/DictationBarLogic.h"
#include "app/ui/DictationBarView.h"

class QPropertyAnimation;
class QWidget;

namespace dovren {

// The floating bar's window: frameless, above other windows, never focused, on every
// workspace; placed at the top centre of the screen under the pointer and faded in and out.
class DictationBarWindow final : public DictationBarDisplay {
  public:
    // Room around the capsule for its shadow.
    static constexpr int kShadowMargin = 24;

    DictationBarWindow(core::Scheduler& scheduler, DictationBarSources sources);
    ~DictationBarWindow() override;
    DictationBarWindow(const DictationBarWindow&) = delete;
    DictationBarWindow& operator=(const DictationBarWindow&) = delete;

    void show() override;
    void hide() override;

    QWidget& window() const { return *window_; }
    DictationBarView& view() const { return *view_; }

  private:
    void repositionForCurrentScreen();
    void resizeToContent(QSize capsule);
    // Without a compositor, cuts the window to the capsule.
    void fitShape();
    void watchScreens();

    std::unique_ptr<QWidget> window_;
    DictationBarView* view_ = nullptr;
    QPropertyAnimation* fade_ = nullptr;
    BarShowGeneration generation_;
    std::vector<QMetaObject::Connection> screenConnections_;
};

}  // namespace dovren
